// Rigidbody2D: angles, rotate-to, forces by where they are added, mass and centre of mass, and
// bad values.
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "PhysicsTestKit.h"

using namespace engine;
using namespace physics_test;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct BodyTest : PhysicsFixture {
    void SetUp() override {
        PhysicsFixture::SetUp();
        world->SetGravity({0, 0});
    }
    // A 2 × 1 m box body; density 5 gives it 10 kg.
    Rigidbody2D* Box(const std::string& name = "Box") {
        GameObject* o = scene->CreateObject(name);
        auto& rb = o->AddComponent<Rigidbody2D>();
        auto& box = o->AddComponent<BoxCollider2D>();
        box.size = {2, 1};
        box.density = 5;
        box.Refresh();
        return &rb;
    }
};

// A body moved under another moving body is written after it (its pose is taken from the
// parent's new one), also when game code teleports it after the move.
struct Reparent {
    const char* name;
    bool teleportAfter;
};

class BodyUnderBody : public BodyTest, public ::testing::WithParamInterface<Reparent> {};

TEST_P(BodyUnderBody, IsWrittenAfterItsNewParent) {
    Rigidbody2D* child = Box("Child");  // registered first, so written first while both are roots
    Rigidbody2D* parent = Box("Parent");
    child->SetPosition({0, 5});
    parent->SetVelocity({3, -4});
    child->SetVelocity({-2, 1});
    Frames(3);
    child->gameObject().SetParent(&parent->gameObject());
    if (GetParam().teleportAfter) child->SetPosition({0.5f, 5.5f});
    for (int i = 0; i < 5; ++i) {
        Frames(1);
        const Vec2 object = child->transform().position().xy();
        const b2Vec2 body = child->body()->GetPosition();
        EXPECT_NEAR(object.x, body.x, 1e-4f) << "frame " << i;
        EXPECT_NEAR(object.y, body.y, 1e-4f) << "frame " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Moves, BodyUnderBody,
                         ::testing::Values(Reparent{"Reparented", false}, Reparent{"ReparentedThenTeleported", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A body follows its object however game code moves it (teleported, with no velocity), also
// after steps in which nothing moved at all: the object, a parent, a new parent.
struct ObjectMove {
    const char* name;
    // Moves the body's object (under the holder); returns where the body should now be.
    Vec2 (*apply)(GameObject& holder, GameObject& object, GameObject& other);
};

class BodyFollowsObject : public BodyTest, public ::testing::WithParamInterface<ObjectMove> {};

TEST_P(BodyFollowsObject, AfterStillSteps) {
    GameObject* holder = scene->CreateObject("Holder");
    GameObject* other = scene->CreateObject("Other");
    other->transform.SetPosition({40, 5, 0});
    Rigidbody2D* rb = Box();
    rb->gameObject().SetParent(holder, false);
    rb->transform().SetLocalPosition({10, 0, 0});
    Frames(5);  // steps in which nothing moves
    ASSERT_NEAR(rb->position().x, 10.f, 1e-5f);

    const Vec2 expected = GetParam().apply(*holder, rb->gameObject(), *other);
    Frames(1);
    EXPECT_NEAR(rb->position().x, expected.x, 1e-4f);
    EXPECT_NEAR(rb->position().y, expected.y, 1e-4f);
    EXPECT_NEAR(rb->transform().position().x, expected.x, 1e-4f);
    EXPECT_NEAR(rb->transform().position().y, expected.y, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, BodyFollowsObject,
    ::testing::Values(
        ObjectMove{"Object", [](GameObject&, GameObject& o, GameObject&) {
                       o.transform.SetPosition({20, 3, 0});
                       return Vec2{20, 3};
                   }},
        ObjectMove{"Parent", [](GameObject& holder, GameObject&, GameObject&) {
                       holder.transform.SetPosition({0, -4, 0});
                       return Vec2{10, -4};
                   }},
        ObjectMove{"ParentTurned", [](GameObject& holder, GameObject&, GameObject&) {
                       holder.transform.SetLocalRotation(90);
                       return Vec2{0, 10};
                   }},
        ObjectMove{"NewParentKeepingLocalPose", [](GameObject&, GameObject& o, GameObject& other) {
                       o.SetParent(&other, false);
                       return Vec2{50, 5};
                   }},
        ObjectMove{"NewParentThatMovesAfterwards", [](GameObject&, GameObject& o, GameObject& other) {
                       o.SetParent(&other, false);
                       other.transform.SetPosition({60, 2, 0});
                       return Vec2{70, 2};
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

// A chain of objects longer than the watch keeps in itself (body, parent, grandparent) is
// followed as a short one is: each time a grandparent moves after steps that moved nothing.
TEST_F(BodyTest, BodyFollowsAGrandparentMovedAgainAndAgain) {
    GameObject* grand = scene->CreateObject("Grand");
    GameObject* holder = grand->CreateChild("Holder");
    holder->transform.SetLocalPosition({0, 2, 0});
    Rigidbody2D* rb = Box();
    rb->gameObject().SetParent(holder, false);
    rb->transform().SetLocalPosition({10, 0, 0});
    for (int i = 1; i <= 3; ++i) {
        Frames(3);
        grand->transform.SetPosition({5.f * float(i), 0, 0});
        Frames(1);
        EXPECT_NEAR(rb->position().x, 10 + 5.f * float(i), 1e-4f) << "move " << i;
        EXPECT_NEAR(rb->position().y, 2.f, 1e-4f) << "move " << i;
    }
}

// The steps look only at bodies that have come into the world and have not left it, each with
// what was pushed on it before: one that came after the first steps is written and pushed, one
// destroyed with a push still waiting is forgotten with it.
TEST_F(BodyTest, BodiesThatComeAndGoBetweenStepsAreWrittenAndPushed) {
    Rigidbody2D* stays = Box("Stays");
    Rigidbody2D* goes = Box("Goes");
    goes->SetPosition({0, 5});
    stays->SetVelocity({1, 0});
    Frames(2);
    goes->AddForce({100, 0});  // waits for the next frame's steps
    Destroy(&goes->gameObject());
    GameObject* late = scene->CreateObject("Late");
    late->SetActive(false);
    late->transform.SetPosition({0, -5, 0});
    auto& lateBody = late->AddComponent<Rigidbody2D>();
    lateBody.SetMass(2);
    lateBody.AddForce({10, 0});  // before the body is in a world: acts in its first frame's steps
    late->AddComponent<BoxCollider2D>();
    late->SetActive(true);
    Frames(1);
    EXPECT_NEAR(lateBody.velocity().x, 0.1f, 1e-4f);
    Frames(1);
    EXPECT_NEAR(lateBody.velocity().x, 0.1f, 1e-4f);  // and no longer
    EXPECT_NEAR(late->transform.position().x, lateBody.position().x, 1e-5f);
    EXPECT_NEAR(stays->transform().position().x, stays->position().x, 1e-5f);
    EXPECT_NEAR(stays->position().x, 4 * 0.02f, 1e-4f);
}

// Something else moving (a collider without a body) leaves a body game code did not move where
// it is: not placed again, not woken.
TEST_F(BodyTest, AnUnmovedBodyStaysPutWhenSomethingElseMoves) {
    Rigidbody2D* rb = Box();
    GameObject* post = scene->CreateObject("Post");
    post->transform.SetPosition({30, 0, 0});
    post->AddComponent<CircleCollider2D>();
    rb->SetVelocity({3, 1});
    rb->SetAngularVelocity(40);
    Frames(3);
    rb->Sleep();
    Frames(1);
    const b2Transform before = rb->body()->GetTransform();
    post->transform.SetPosition({30, 5, 0});
    Frames(1);
    EXPECT_FALSE(rb->IsAwake());
    const b2Transform after = rb->body()->GetTransform();
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
}

// A static body under a moving one is not written back: it follows its object, carried by the
// parent, at every step.
TEST_F(BodyTest, StaticBodyFollowsAMovingParent) {
    Rigidbody2D* parent = Box("Parent");
    Rigidbody2D* post = Box("Post");
    post->SetBodyType(RigidbodyType2D::Static);
    post->gameObject().SetParent(&parent->gameObject(), false);
    post->transform().SetLocalPosition({0, 3, 0});
    parent->SetVelocity({2, 0});
    for (int i = 1; i <= 5; ++i) {
        Frames(1);
        const Vec2 expected = parent->position() + Vec2{0, 3};
        // One step behind: it is placed before the step that moves the parent.
        EXPECT_NEAR(post->position().x, expected.x - 0.04f, 1e-4f) << "frame " << i;
        EXPECT_NEAR(post->position().y, expected.y, 1e-4f) << "frame " << i;
    }
}

struct SpinCase {
    float degreesPerSecond;
    float after1s;
};

class RotationWrap : public BodyTest, public ::testing::WithParamInterface<SpinCase> {};

TEST_P(RotationWrap, RotationReadsZeroTo360AfterFullTurns) {
    Rigidbody2D* rb = Box();
    rb->SetAngularDamping(0);
    rb->SetAngularVelocity(GetParam().degreesPerSecond);
    for (int i = 0; i < 50; ++i) {
        Frames(1);
        ASSERT_GE(rb->rotation(), 0.f);
        ASSERT_LT(rb->rotation(), 360.f);
        ASSERT_NEAR(rb->transform().rotation(), rb->rotation(), 1e-3f);
    }
    EXPECT_NEAR(WrapAngle180(rb->rotation() - GetParam().after1s), 0.f, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Cases, RotationWrap,
                         ::testing::Values(SpinCase{765, 45}, SpinCase{-765, 315}, SpinCase{-1080, 0}),
                         [](const auto& info) {
                             return (info.param.degreesPerSecond < 0 ? "Minus" : "Plus") +
                                    std::to_string(int(std::fabs(info.param.degreesPerSecond)));
                         });

struct RotateToCase {
    float from, to;
};

class RotateTo : public BodyTest, public ::testing::WithParamInterface<RotateToCase> {};

TEST_P(RotateTo, ReachesTheAngleInOneStepAndKeepsItsSpin) {
    Rigidbody2D* rb = Box();
    rb->SetAngularDamping(0);
    rb->SetRotation(GetParam().from);
    rb->SetAngularVelocity(30);
    rb->MoveRotation(GetParam().to);
    EXPECT_NEAR(rb->rotation(), GetParam().from, 1e-3f);  // only at the next physics step
    Frames(1);
    // The short way round: the long one would exceed Box2D's turn limit and fall short.
    EXPECT_NEAR(WrapAngle180(rb->rotation() - GetParam().to), 0.f, 0.01f);
    EXPECT_NEAR(rb->angularVelocity(), 30.f, 1e-3f);
    Frames(1);
    EXPECT_NEAR(WrapAngle180(rb->rotation() - GetParam().to), 30.f * 0.02f, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Cases, RotateTo,
                         ::testing::Values(RotateToCase{0, 90}, RotateToCase{350, 10}, RotateToCase{10, 340}),
                         [](const auto& info) {
                             return "From" + std::to_string(int(info.param.from)) + "To" + std::to_string(int(info.param.to));
                         });

// Pushes with 10 N along x once: from Update, or from FixedUpdate.
class Pusher : public ComponentOf<Pusher, Behaviour> {
public:
    ENGINE_COMPONENT(Pusher)
    bool fromFixedUpdate = false;
    bool done = false;
    void Update() override { Push(!fromFixedUpdate); }
    void FixedUpdate() override { Push(fromFixedUpdate); }

private:
    void Push(bool now) {
        if (!now || done) return;
        done = true;
        gameObject().GetComponent<Rigidbody2D>()->AddForce({10, 0});
    }
};

struct ForceCase {
    const char* name;
    bool fromFixedUpdate;
    std::vector<double> frames;     // frame lengths, s (0.02 s per physics step)
    std::vector<float> velocities;  // m/s after each frame (10 N on 2 kg: 0.1 m/s per step)
};

class ContinuousForce : public BodyTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ContinuousForce, ActsDuringTheStepsItWasMeantFor) {
    const ForceCase& c = GetParam();
    Rigidbody2D* rb = Box();
    rb->SetMass(2);
    rb->gameObject().AddComponent<Pusher>().fromFixedUpdate = c.fromFixedUpdate;
    for (size_t i = 0; i < c.frames.size(); ++i) {
        app.Step(c.frames[i]);
        EXPECT_NEAR(rb->velocity().x, c.velocities[i], 1e-4f) << "after frame " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ContinuousForce,
    ::testing::Values(
        // Added in Update after the frame's step: acts in both steps of the next frame, then stops.
        ForceCase{"FromUpdate", false, {0.02, 0.04, 0.02}, {0, 0.2f, 0.2f}},
        // A frame without steps in between: it waits for the next frame that has some.
        ForceCase{"FromUpdateOverAnEmptyFrame", false, {0.02, 0.0, 0.02, 0.02}, {0, 0, 0.1f, 0.1f}},
        // Added in FixedUpdate: acts in that step only.
        ForceCase{"FromFixedUpdate", true, {0.04, 0.02}, {0.1f, 0.1f}}),
    [](const auto& info) { return std::string(info.param.name); });

// Pushes its body with the same force and torque in every FixedUpdate.
class SteadyPusher : public ComponentOf<SteadyPusher, Behaviour> {
public:
    ENGINE_COMPONENT(SteadyPusher)
    Vec2 force{};
    float torque = 0;
    void FixedUpdate() override {
        auto* rb = gameObject().GetComponent<Rigidbody2D>();
        rb->AddForce(force);
        rb->AddTorque(torque);
    }
};

// The forces of a step are put on a body once and Box2D keeps them through the substeps; a body
// Box2D puts to sleep in one of them (which drops its forces) is pushed again, and woken, in the
// next. A body pushed too gently to move falls asleep every half second, in substeps of every
// place: it moves to the bit as a bare Box2D body pushed before every substep.
class GentlePush : public BodyTest, public ::testing::WithParamInterface<int> {};

TEST_P(GentlePush, MovesAsABodyPushedInEverySubstep) {
    const int substeps = GetParam();
    world->SetSubsteps(substeps);
    Rigidbody2D* rb = Box();
    rb->SetMass(2);
    auto& pusher = rb->gameObject().AddComponent<SteadyPusher>();
    pusher.force = {1e-3f, 2e-4f};
    pusher.torque = 1e-4f;
    b2Body* body = rb->body();
    ASSERT_NE(body, nullptr);

    b2World bare(b2Vec2(0, 0));
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = body->GetPosition();
    def.angle = body->GetAngle();
    def.linearDamping = body->GetLinearDamping();
    def.angularDamping = body->GetAngularDamping();
    b2Body* twin = bare.CreateBody(&def);
    b2MassData mass;
    body->GetMassData(&mass);
    twin->SetMassData(&mass);

    const float h = 0.02f / float(substeps);
    int sleepsWithinAStep = 0;
    for (int frame = 0; frame < 150; ++frame) {
        Frames(1);
        for (int s = 0; s < substeps; ++s) {
            twin->ApplyForceToCenter(ToB2(pusher.force), true);
            twin->ApplyTorque(pusher.torque, true);
            bare.Step(h, world->velocityIterations(), world->positionIterations());
            if (!twin->IsAwake() && s + 1 < substeps) ++sleepsWithinAStep;
        }
        ASSERT_EQ(body->GetPosition().x, twin->GetPosition().x) << "frame " << frame;
        ASSERT_EQ(body->GetPosition().y, twin->GetPosition().y) << "frame " << frame;
        ASSERT_EQ(body->GetAngle(), twin->GetAngle()) << "frame " << frame;
        ASSERT_EQ(body->IsAwake(), twin->IsAwake()) << "frame " << frame;
    }
    EXPECT_GT(sleepsWithinAStep, 0);  // the case this is about came up
    EXPECT_GT(body->GetPosition().x, def.position.x);
}

INSTANTIATE_TEST_SUITE_P(Substeps, GentlePush, ::testing::Values(2, 3),
                         [](const auto& info) { return std::to_string(info.param); });

TEST_F(BodyTest, ImpulseAndTorqueAct) {
    Rigidbody2D* rb = Box();
    rb->SetMass(2);
    rb->AddForce({0, 50}, ForceMode2D::Impulse);
    EXPECT_NEAR(rb->velocity().y, 25.f, 1e-4f);  // at once
    // An off-centre force turns the body; a force through the centre does not.
    rb->AddForceAtPosition({0, 10}, rb->worldCenterOfMass() + Vec2{1, 0});
    Frames(2);
    EXPECT_GT(rb->angularVelocity(), 1.f);
}

TEST_F(BodyTest, MassFromDensityOrExplicitAndCentreOfMass) {
    Rigidbody2D* rb = Box();
    EXPECT_NEAR(rb->mass(), 10.f, 1e-4f);
    EXPECT_NEAR(rb->inertia(), 10.f * (4 + 1) / 12, 1e-3f);
    rb->SetMass(60);
    EXPECT_NEAR(rb->body()->GetMass(), 60.f, 1e-4f);
    EXPECT_NEAR(rb->inertia(), 60.f * (4 + 1) / 12, 1e-2f);  // same shape, scaled
    rb->SetCenterOfMass({-0.2f, -0.15f});
    rb->SetRotation(90);
    Vec2 c = rb->worldCenterOfMass() - rb->position();
    EXPECT_NEAR(c.x, 0.15f, 1e-4f);
    EXPECT_NEAR(c.y, -0.2f, 1e-4f);
    EXPECT_NEAR(rb->inertia(), 60.f * (4 + 1) / 12, 1e-2f);  // moving the centre keeps the inertia about it
    // A collider added later changes neither the explicit mass nor the centre.
    GameObject* extra = rb->gameObject().CreateChild("Extra");
    extra->transform.SetLocalPosition({3, 0, 0});
    extra->AddComponent<CircleCollider2D>();
    EXPECT_EQ(rb->attachedColliders().size(), 2u);
    EXPECT_NEAR(rb->mass(), 60.f, 1e-4f);
    EXPECT_NEAR(rb->centerOfMass().x, -0.2f, 1e-5f);
    rb->SetUseAutoMass(true);
    rb->ResetCenterOfMass();
    EXPECT_NEAR(rb->mass(), 10.f + 5 * 3.14159265f * 0.25f * 0.2f, 1e-2f);  // circle density 1
    EXPECT_GT(rb->centerOfMass().x, 0.f);
}

struct BadValueCase {
    const char* name;
    std::function<void(Rigidbody2D&, WheelJoint2D&)> apply;
    const char* logged;
};

class BadValues : public BodyTest, public ::testing::WithParamInterface<BadValueCase> {};

TEST_P(BadValues, AreLoggedAndIgnored) {
    Rigidbody2D* rb = Box("Victim");
    GameObject* w = rb->gameObject().CreateChild("Wheel");
    w->AddComponent<Rigidbody2D>();
    w->AddComponent<CircleCollider2D>();
    auto& joint = rb->gameObject().AddComponent<WheelJoint2D>();
    joint.connectedBody = w->GetComponent<Rigidbody2D>();
    joint.SetMotor({-100, 50});
    rb->SetVelocity({1, 0});
    Frames(1);
    LogCapture log;
    GetParam().apply(*rb, joint);
    EXPECT_TRUE(log.Has(GetParam().logged)) << "logged: " << (log.lines.empty() ? "" : log.lines[0]);
    Frames(5);
    EXPECT_TRUE(IsFinite(rb->position()));
    EXPECT_NEAR(rb->velocity().x, 1.f, 0.2f);
    EXPECT_NEAR(rb->mass(), 10.f, 1e-3f);
    EXPECT_EQ(world->substeps(), 2);
    EXPECT_NEAR(joint.motor().motorSpeed, -100.f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadValues,
    ::testing::Values(
        BadValueCase{"NaNVelocity", [](Rigidbody2D& rb, WheelJoint2D&) { rb.SetVelocity({kNaN, 0}); }, "Victim: velocity"},
        BadValueCase{"NegativeMass", [](Rigidbody2D& rb, WheelJoint2D&) { rb.SetMass(-1); }, "Victim: mass"},
        BadValueCase{"NaNForce", [](Rigidbody2D& rb, WheelJoint2D&) { rb.AddForce({kNaN, 1}); }, "Victim: non-finite force"},
        BadValueCase{"InfiniteTorque",
                     [](Rigidbody2D& rb, WheelJoint2D&) { rb.AddTorque(std::numeric_limits<float>::infinity()); },
                     "Victim: non-finite torque"},
        BadValueCase{"NaNCentreOfMass", [](Rigidbody2D& rb, WheelJoint2D&) { rb.SetCenterOfMass({kNaN, 0}); }, "Victim: centre"},
        BadValueCase{"NaNRotateTo", [](Rigidbody2D& rb, WheelJoint2D&) { rb.MoveRotation(kNaN); }, "Victim: MoveRotation"},
        BadValueCase{"NaNMotor", [](Rigidbody2D&, WheelJoint2D& j) { j.SetMotor({kNaN, 10}); }, "Victim: WheelJoint2D motor"},
        BadValueCase{"ZeroSubsteps", [](Rigidbody2D&, WheelJoint2D&) { PhysicsWorld::Current()->SetSubsteps(0); }, "substeps"},
        BadValueCase{"NaNRay",
                     [](Rigidbody2D&, WheelJoint2D&) { EXPECT_FALSE(Physics2D::Raycast({0, 0}, {kNaN, 1}, 5)); },
                     "ray with a non-finite"},
        BadValueCase{"NaNObjectPose",
                     [](Rigidbody2D& rb, WheelJoint2D&) {
                         rb.gameObject().transform.SetLocalPosition({kNaN, 0, 0});
                         PhysicsWorld::Current()->FixedStep(0.02f);
                         rb.gameObject().transform.SetLocalPosition({rb.position(), 0});
                     },
                     "Victim: the object was moved to a non-finite pose"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
