// Trigger and collision callbacks: one begin and one end per collider pair, to the right
// objects, and safe when a callback destroys things.
#include <cmath>

#include "PhysicsTestKit.h"

using namespace engine;
using namespace physics_test;

namespace {

struct ContactTest : PhysicsFixture {
    // A ball: the body on the root, the circle on a child (as a car's parts may be).
    Rigidbody2D* Ball(Vec2 at, float radius = 0.5f) {
        auto ball = std::make_unique<GameObject>("Ball");
        ball->layer = layer::Car;
        ball->transform.SetLocalPosition({at, 0});
        auto& rb = ball->AddComponent<Rigidbody2D>();
        ball->AddComponent<ContactRecorder>();
        GameObject* shape = ball->CreateChild("Shape");
        shape->layer = layer::Car;
        shape->AddComponent<CircleCollider2D>().radius = radius;
        shape->AddComponent<ContactRecorder>();
        scene->Add(std::move(ball));
        return &rb;
    }
    static ContactRecorder& Rec(GameObject* o) { return *o->GetComponent<ContactRecorder>(); }
    GameObject* TriggerBox(const std::string& name, Vec2 at, Vec2 size, const std::string& tag) {
        GameObject* t = scene->CreateObject(name);
        t->tag = tag;
        t->layer = layer::Trigger;
        t->transform.SetLocalPosition({at, 0});
        auto& box = t->AddComponent<BoxCollider2D>();
        box.size = size;
        box.isTrigger = true;
        box.Refresh();
        t->AddComponent<ContactRecorder>();
        return t;
    }
};

TEST_F(ContactTest, TriggerEnterReachesBothSidesOncePerColliderPair) {
    Ground(-20, 60);
    CarParts car = PlaceCar(*scene, 0);
    car.car->AddComponent<ContactRecorder>();
    GameObject* finish = TriggerBox("FinishLine", {12, 2}, {1, 4}, "Finish");
    Frames(25);
    car.rearJoint->SetMotor({-1500, 10000});
    Frames(150);
    ASSERT_GT(car.body->position().x, 16.f) << "the car must have passed the line";

    // The car object hears its own chassis only (the wheels are bodies of their own).
    auto& mine = Rec(car.car);
    ASSERT_EQ(mine.entries.size(), 2u);
    EXPECT_EQ(mine.entries[0].kind, "trigger-enter");
    EXPECT_EQ(mine.entries[0].otherTag, "Finish");
    EXPECT_EQ(mine.entries[0].otherLayer, layer::Trigger);
    EXPECT_EQ(mine.entries[1].kind, "trigger-exit");

    // The line hears each of the car's three colliders enter and leave once.
    auto& line = Rec(finish);
    EXPECT_EQ(line.Count("trigger-enter"), 3);
    EXPECT_EQ(line.Count("trigger-exit"), 3);
    EXPECT_EQ(line.Count("enter"), 0);
    for (auto& e : line.entries) EXPECT_EQ(e.otherLayer, layer::Car) << e.otherName;
}

TEST_F(ContactTest, RollingOverManyChainEdgesIsOneContact) {
    GameObject* ground = Ground(-5, 40, 0.25f);
    ground->AddComponent<ContactRecorder>();
    Rigidbody2D* ball = Ball({0, 0.5f});
    ball->SetVelocity({6, 0});
    ball->SetAngularVelocity(-6 / 0.5f * 57.2958f);  // already rolling
    Frames(100);
    ASSERT_GT(ball->position().x, 10.f) << "must have rolled over 40 edges";
    GameObject* shape = ball->gameObject().Find("Shape");

    // The collider's object and its body's object both hear it, once.
    for (GameObject* o : {&ball->gameObject(), shape}) {
        EXPECT_EQ(Rec(o).Count("enter"), 1) << o->name;
        EXPECT_EQ(Rec(o).Count("exit"), 0) << o->name;
    }
    ASSERT_EQ(Rec(ground).entries.size(), 1u);

    // Seen from the ball: the incoming side is the static ground, the normal points up at it.
    const Collision2D& c = Rec(shape).entries[0].collision;
    EXPECT_EQ(c.gameObject, ground);
    EXPECT_EQ(c.collider, ground->GetComponent<ChainCollider2D>());
    EXPECT_EQ(c.otherCollider, shape->GetComponent<CircleCollider2D>());
    EXPECT_EQ(c.rigidbody, nullptr);
    EXPECT_EQ(c.otherRigidbody, ball);
    ASSERT_GE(c.contactCount(), 1);
    EXPECT_NEAR(c.contacts[0].normal.y, 1.f, 1e-3f);
    EXPECT_NEAR(c.relativeVelocity.x, -6.f, 0.1f);  // the ground's velocity minus the ball's
    // Seen from the ground: the ball came in, the normal points down at the ground.
    const Collision2D& g = Rec(ground).entries[0].collision;
    EXPECT_EQ(g.rigidbody, ball);
    EXPECT_EQ(g.gameObject, shape);
    ASSERT_GE(g.contactCount(), 1);
    EXPECT_NEAR(g.contacts[0].normal.y, -1.f, 1e-3f);
    EXPECT_NEAR(g.relativeVelocity.x, 6.f, 0.1f);

    // Lifted off: one end each.
    ball->gameObject().transform.SetPosition({ball->position().x, 5, 0});
    Frames(1);
    for (GameObject* o : {&ball->gameObject(), shape, ground}) EXPECT_EQ(Rec(o).Count("exit"), 1) << o->name;
}

// Destroys its own object when something enters, as a coin does.
class SelfDestroyingCoin : public ComponentOf<SelfDestroyingCoin, Behaviour> {
public:
    ENGINE_COMPONENT(SelfDestroyingCoin)
    void OnTriggerEnter2D(Collider2D&) override { Destroy(&gameObject()); }
};

// Deletes whatever enters at once, in the middle of the callbacks of a step.
class Mine : public ComponentOf<Mine, Behaviour> {
public:
    ENGINE_COMPONENT(Mine)
    std::vector<std::string>* log = nullptr;
    size_t logSizeAtBlast = 0;
    void OnTriggerEnter2D(Collider2D& other) override {
        logSizeAtBlast = log->size();
        Application::Get().DestroyImmediate(other.gameObject().root());
    }
};

TEST_F(ContactTest, CallbacksMayDestroyObjects) {
    std::vector<std::string> log;
    GameObject* ground = Ground(-5, 40, 0.25f);
    ground->AddComponent<ContactRecorder>().sink = &log;
    Rigidbody2D* ball = Ball({0, 0.5f});
    ball->gameObject().GetComponent<ContactRecorder>()->sink = &log;
    ball->SetVelocity({6, 0});
    for (float x : {3.f, 4.f, 4.3f}) {  // the last two overlap: both enter in one step
        GameObject* coin = TriggerBox("Coin", {x, 0.5f}, {0.4f, 0.4f}, "Coin");
        coin->AddComponent<SelfDestroyingCoin>();
    }
    GameObject* mineObject = TriggerBox("Mine", {8, 0.5f}, {0.5f, 2}, "Death");
    Mine& mine = mineObject->AddComponent<Mine>();
    mine.log = &log;
    Frames(100);

    EXPECT_EQ(scene->Find("Ball"), nullptr);
    EXPECT_EQ(scene->Find("Coin"), nullptr);
    int coinEnters = 0;
    for (size_t i = 0; i < log.size(); ++i) coinEnters += log[i] == "Ball:trigger-enter:Coin";
    EXPECT_EQ(coinEnters, 3);
    // Nothing reached the ball once it was gone, and the ground's contact with it ended quietly.
    ASSERT_GT(mine.logSizeAtBlast, 0u);
    for (size_t i = mine.logSizeAtBlast; i < log.size(); ++i) EXPECT_NE(log[i].rfind("Ball:", 0), 0u) << log[i];
    EXPECT_EQ(Rec(ground).Count("enter"), 1);
    EXPECT_EQ(Rec(ground).Count("exit"), 0);
    EXPECT_EQ(world->contacts().pairCount(), 0u);
}

// Leaves the body it was carried by and deletes it, in the middle of its own callback (a build
// with the address sanitizer also sees that no deleted receiver is reached).
class Breakaway : public ComponentOf<Breakaway, Behaviour> {
public:
    ENGINE_COMPONENT(Breakaway)
    void OnTriggerEnter2D(Collider2D&) override {
        GameObject* carrier = gameObject().parent();
        gameObject().SetParent(nullptr);
        Application::Get().DestroyImmediate(carrier);
    }
};

TEST_F(ContactTest, ACallbackMayDeleteTheBodyItsColliderWasCarriedBy) {
    std::vector<std::string> log;
    Rigidbody2D* ball = Ball({0, 0.5f});
    world->SetGravity({0, 0});
    ball->SetVelocity({6, 0});
    ball->gameObject().GetComponent<ContactRecorder>()->sink = &log;
    GameObject* shape = ball->gameObject().Find("Shape");
    shape->GetComponent<ContactRecorder>()->sink = &log;
    shape->AddComponent<Breakaway>();
    TriggerBox("Gate", {3, 0.5f}, {0.4f, 2}, "Gate");
    Frames(40);
    EXPECT_EQ(scene->Find("Ball"), nullptr);
    // The shape heard the gate; the deleted body's object, whose turn came after, did not.
    EXPECT_EQ(std::count(log.begin(), log.end(), "Shape:trigger-enter:Gate"), 1);
    for (const std::string& line : log) EXPECT_NE(line.rfind("Ball:", 0), 0u) << line;
}

// A receiver whose class comes from a component class that defines no callback, without a
// ComponentOf of its own: its callback still comes (delivery passes over only what surely has none).
class QuietPart : public ComponentOf<QuietPart, Behaviour> {
public:
    ENGINE_COMPONENT(QuietPart)
};
class Doorbell : public QuietPart {
public:
    int rings = 0;
    void OnTriggerEnter2D(Collider2D&) override { ++rings; }
};

TEST_F(ContactTest, AReceiverOfAClassWithoutItsOwnComponentOfStillHears) {
    Rigidbody2D* ball = Ball({0, 0.5f});
    world->SetGravity({0, 0});
    ball->SetVelocity({6, 0});
    GameObject* gate = TriggerBox("Gate", {3, 0.5f}, {0.4f, 2}, "Gate");
    Doorbell& bell = gate->AddComponent<Doorbell>();
    Frames(40);
    EXPECT_EQ(bell.rings, 1);
    EXPECT_EQ(Rec(gate).Count("trigger-enter"), 1);
}

struct RemovalCase {
    const char* name;
    bool destroy;  // else deactivate
    int groundExits;
};

class ContactRemoval : public ContactTest, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(ContactRemoval, DestroyedEndsQuietlyDeactivatedEndsWithExit) {
    GameObject* ground = Ground(-5, 5);
    ground->AddComponent<ContactRecorder>();
    Rigidbody2D* ball = Ball({0, 0.5f});
    Frames(10);
    ASSERT_EQ(Rec(ground).Count("enter"), 1);
    if (GetParam().destroy) Destroy(&ball->gameObject());
    else ball->gameObject().SetActive(false);
    Frames(3);
    EXPECT_EQ(Rec(ground).Count("exit"), GetParam().groundExits);
    EXPECT_EQ(world->contacts().pairCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, ContactRemoval,
                         ::testing::Values(RemovalCase{"Destroyed", true, 0}, RemovalCase{"Deactivated", false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

struct MatrixCase {
    bool ignoreCarCar;
    float upperRestsAt;  // m, centre of the upper box
};

class LayerMatrix : public ContactTest, public ::testing::WithParamInterface<MatrixCase> {};

// Two 1 m boxes on the car layer, one dropped from 3 m onto the other on the ground: where the
// upper one comes to rest (1.5 m on the lower box, 0.5 m through it).
float UpperBoxRestsAt(ContactTest& t) {
    t.Ground(-5, 5);
    Rigidbody2D* boxes[2];
    for (int i = 0; i < 2; ++i) {
        GameObject* b = t.scene->CreateObject(i ? "Upper" : "Lower");
        b->layer = layer::Car;
        b->transform.SetLocalPosition({0, i ? 3.f : 0.5f, 0});
        b->AddComponent<BoxCollider2D>();
        boxes[i] = &b->AddComponent<Rigidbody2D>();  // added after the collider: it takes it over
    }
    t.Frames(100);
    // Box2D keeps a skin of 1 cm around polygons and chains.
    EXPECT_NEAR(boxes[0]->position().y, 0.5f, 0.05f);
    return boxes[1]->position().y;
}

TEST_P(LayerMatrix, IgnoredLayersPassThroughEachOther) {
    world->IgnoreLayerCollision(layer::Car, layer::Car, GetParam().ignoreCarCar);
    EXPECT_EQ(world->GetIgnoreLayerCollision(layer::Car, layer::Car), GetParam().ignoreCarCar);
    EXPECT_NEAR(UpperBoxRestsAt(*this), GetParam().upperRestsAt, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Cases, LayerMatrix,
                         ::testing::Values(MatrixCase{false, 1.5f}, MatrixCase{true, 0.5f}),
                         [](const auto& info) { return info.param.ignoreCarCar ? "Ignored" : "Colliding"; });

// The filter takes an object's layer as it is when two shapes meet: a slab on the car layer lets
// a first car-layer box fall through it; moved to the ground layer, it holds the second.
TEST_F(ContactTest, AChangedLayerCountsForShapesThatMeetAfterwards) {
    Ground(-5, 5);
    GameObject* slab = scene->CreateObject("Slab");
    slab->layer = layer::Car;
    slab->transform.SetLocalPosition({0, 2, 0});
    slab->AddComponent<BoxCollider2D>().size = {4, 0.2f};
    slab->GetComponent<BoxCollider2D>()->Refresh();
    auto drop = [&](const char* name) {
        GameObject* b = scene->CreateObject(name);
        b->layer = layer::Car;
        b->transform.SetLocalPosition({0, 3, 0});
        b->AddComponent<BoxCollider2D>();
        return &b->AddComponent<Rigidbody2D>();
    };
    Rigidbody2D* first = drop("First");
    Frames(60);
    EXPECT_NEAR(first->position().y, 0.5f, 0.05f);  // on the ground, through the slab
    slab->layer = layer::Ground;
    Rigidbody2D* second = drop("Second");
    second->transform().SetLocalPosition({1.5f, 3, 0});  // beside the first
    Frames(60);
    EXPECT_NEAR(second->position().y, 2.6f, 0.05f);  // on the slab
}

// A world takes the registered matrix when it is made; without a registration every layer
// collides with every layer. A registration after that changes only the worlds made later.
struct StartCase {
    const char* name;
    bool registered;     // the kit's table (cars ignore cars) or none
    float upperRestsAt;  // m
};

class WorldStart : public ContactTest, public ::testing::WithParamInterface<StartCase> {
public:
    WorldStart() {
        if (!GetParam().registered) layers = {};
    }
};

TEST_P(WorldStart, TakesTheRegisteredMatrixAndKeepsIt) {
    ASSERT_TRUE(Layers::Register(GetParam().registered ? LayerTable{} : TestLayers()));
    for (int a = 0; a < Layers::Count; ++a)
        for (int b = 0; b < Layers::Count; ++b)
            EXPECT_EQ(world->GetIgnoreLayerCollision(a, b), GetParam().registered && a == layer::Car && b == layer::Car)
                << a << ", " << b;
    EXPECT_NEAR(UpperBoxRestsAt(*this), GetParam().upperRestsAt, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Cases, WorldStart,
                         ::testing::Values(StartCase{"Unregistered", false, 1.5f}, StartCase{"CarsIgnoreCars", true, 0.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Box2D's own filter data still counts before the layers: the world's filter agrees with Box2D's
// default one on groups, categories and masks, and then ignores what the layer matrix ignores.
TEST_F(ContactTest, FilterDataCountsBeforeTheLayers) {
    struct FilterCase {
        b2Filter a, b;
    };
    auto filter = [](uint16_t category, uint16_t mask, int16_t group) {
        b2Filter f;
        f.categoryBits = category;
        f.maskBits = mask;
        f.groupIndex = group;
        return f;
    };
    const FilterCase cases[] = {
        {filter(1, 0xFFFF, 0), filter(1, 0xFFFF, 0)},   // defaults
        {filter(2, 0xFFFD, 0), filter(2, 0xFFFF, 0)},   // a's mask leaves out b's category
        {filter(2, 0xFFFF, 0), filter(4, 0xFFFB, 0)},   // b's mask leaves out a's category
        {filter(2, 0x0000, 3), filter(4, 0x0000, 3)},   // one positive group: the masks do not matter
        {filter(1, 0xFFFF, -3), filter(1, 0xFFFF, -3)}, // one negative group: never
        {filter(1, 0xFFFF, -3), filter(1, 0xFFFF, 5)},  // two groups: the masks decide
        {filter(1, 0x0000, -3), filter(1, 0xFFFF, -4)},
    };
    GameObject* objects[2];
    for (int i = 0; i < 2; ++i) {
        objects[i] = scene->CreateObject(i ? "B" : "A");
        objects[i]->AddComponent<BoxCollider2D>();
        objects[i]->AddComponent<Rigidbody2D>();
    }
    b2Fixture* a = objects[0]->GetComponent<BoxCollider2D>()->fixtures()[0];
    b2Fixture* b = objects[1]->GetComponent<BoxCollider2D>()->fixtures()[0];
    b2ContactFilter* worlds = world->box2d().GetContactManager().m_contactFilter;
    b2ContactFilter box2ds;
    for (const FilterCase& c : cases)
        for (int cars : {0, 1}) {
            a->SetFilterData(c.a);
            b->SetFilterData(c.b);
            objects[0]->layer = objects[1]->layer = cars ? layer::Car : Layers::Default;  // cars ignore cars
            const bool expected = box2ds.ShouldCollide(a, b) && !cars;
            EXPECT_EQ(worlds->ShouldCollide(a, b), expected) << c.a.categoryBits << "/" << c.a.maskBits << "/"
                                                              << c.a.groupIndex << " against " << c.b.categoryBits
                                                              << "/" << c.b.maskBits << "/" << c.b.groupIndex;
        }
}

}  // namespace
