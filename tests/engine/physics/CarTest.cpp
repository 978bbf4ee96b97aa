// A whole car (body, two wheels on sprung wheel joints, rear-wheel motor) on a real Box2D world.
#include <cmath>

#include "PhysicsTestKit.h"

#include "engine/core/Fields.h"

using namespace engine;
using namespace physics_test;

namespace {

struct CarTest : PhysicsFixture {
    // A car standing on ground, changed after a few frames and looked at a few frames later.
    CarParts ChangedCar(void (*change)(CarParts& car), int framesBefore, int framesAfter) {
        Ground(-20, 20);
        CarParts car = PlaceCar(*scene, 0);
        Frames(framesBefore);
        change(car);
        Frames(framesAfter);
        return car;
    }
};

struct DriveCase {
    const char* name;
    float motorSpeed;      // deg/s
    bool groundLeftToRight;
    float sign;            // expected direction of travel
};

class CarDrive : public CarTest, public ::testing::WithParamInterface<DriveCase> {};

TEST_P(CarDrive, MotorSignSetsDirectionOnEitherPointOrder) {
    const DriveCase c = GetParam();
    Ground(-60, 60, 0.5f, c.groundLeftToRight);
    CarParts car = PlaceCar(*scene, 0);
    Frames(50);  // settle on the suspension
    const float x0 = car.body->position().x;
    car.rearJoint->SetMotor({c.motorSpeed, 10000});
    Frames(100);
    const float dx = car.body->position().x - x0;
    EXPECT_GT(dx * c.sign, 8.f) << "moved " << dx << " m in 2 s";
    // Standing on the terrain, not fallen through it.
    EXPECT_GT(car.body->position().y, 0.5f);
    EXPECT_LT(car.body->position().y, 1.2f);
    // The wheel turns the way the motor drives it (clockwise = negative rolls forward).
    EXPECT_EQ(car.rear->angularVelocity() < 0, c.motorSpeed < 0);
    // The transform follows the body.
    EXPECT_FLOAT_EQ(car.car->transform.position().x, car.body->position().x);
}

INSTANTIATE_TEST_SUITE_P(Cases, CarDrive,
                         ::testing::Values(DriveCase{"ForwardOnLeftToRight", -1500, true, +1},
                                           DriveCase{"ReverseOnLeftToRight", +1500, true, -1},
                                           DriveCase{"ForwardOnRightToLeft", -1500, false, +1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CarTest, SuspensionSagFollowsFrequencyOfTheCarriedMass) {
    // A spring sized from the mass its axle carries compresses g / (2πf)² whatever the mass is;
    // one sized from the reduced mass of body and wheel would give over three times as much.
    // Compression pushes the wheel up the axis: a positive translation.
    Ground(-20, 20);
    CarParts car = PlaceCar(*scene, 0);
    Frames(150);
    const float omega = 2 * 3.14159265f * kSuspensionHz;
    const float sag = 9.81f / (omega * omega);  // 0.0215 m
    EXPECT_NEAR(car.rearJoint->jointTranslation(), sag, 0.25f * sag);
    EXPECT_NEAR(car.frontJoint->jointTranslation(), sag, 0.25f * sag);
    // The centre of mass sits behind the middle, so the rear axle carries more.
    EXPECT_NEAR(car.rearJoint->carriedMass() + car.frontJoint->carriedMass(), 60.f, 0.01f);
    EXPECT_NEAR(car.rearJoint->carriedMass(), 60.f * (kAxleX + 0.2f) / (2 * kAxleX), 0.01f);
}

// The springs are sized again after a step once what they are sized from changes.
struct SpringChange {
    const char* name;
    void (*apply)(CarParts& car);
    float carried;  // kg on the rear axle afterwards
    float hz;       // the rear suspension's frequency afterwards
};

class SpringsFollow : public CarTest, public ::testing::WithParamInterface<SpringChange> {};

TEST_P(SpringsFollow, TheirInputs) {
    CarParts car = ChangedCar(GetParam().apply, 5, 1);
    const float omega = 2 * 3.14159265f * GetParam().hz;
    EXPECT_NEAR(car.rearJoint->carriedMass(), GetParam().carried, 0.01f);
    EXPECT_NEAR(car.rearJoint->springStiffness(), GetParam().carried * omega * omega, 0.5f);
}

constexpr float kRearShare = (kAxleX + 0.2f) / (2 * kAxleX);

INSTANTIATE_TEST_SUITE_P(
    Changes, SpringsFollow,
    ::testing::Values(
        SpringChange{"Nothing", [](CarParts&) {}, 60.f * kRearShare, kSuspensionHz},
        SpringChange{"BodyMass", [](CarParts& c) { c.body->SetMass(90); }, 90.f * kRearShare, kSuspensionHz},
        SpringChange{"CentreOfMass", [](CarParts& c) { c.body->SetCenterOfMass({0, -0.15f}); }, 30.f, kSuspensionHz},
        SpringChange{"Frequency", [](CarParts& c) { c.rearJoint->SetSuspension({0.6f, 2.f, 90.f}); },
                     60.f * kRearShare, 2.f},
        SpringChange{"OtherAxleGone", [](CarParts& c) { c.frontJoint->SetEnabled(false); }, 60.f, kSuspensionHz}),
    [](const auto& info) { return std::string(info.param.name); });

// A joint that lost its Box2D joint is made again once both bodies are back.
struct JointLoss {
    const char* name;
    void (*apply)(CarParts& car);
};

class JointRemade : public CarTest, public ::testing::WithParamInterface<JointLoss> {};

TEST_P(JointRemade, OnceItsBodiesAreBack) {
    CarParts car = ChangedCar(GetParam().apply, 2, 2);
    ASSERT_NE(car.rearJoint->joint(), nullptr);
    EXPECT_EQ(car.rearJoint->joint()->GetBodyB(), car.rear->body());
    EXPECT_NE(car.frontJoint->joint(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Losses, JointRemade,
    ::testing::Values(
        JointLoss{"WheelSwitchedOffAndOn", [](CarParts& c) {
                      c.rear->gameObject().SetActive(false);
                      Application::Current()->StepFrames(2, 0.02);
                      EXPECT_EQ(c.rearJoint->joint(), nullptr);
                      c.rear->gameObject().SetActive(true);
                  }},
        JointLoss{"BodyRemadeLater", [](CarParts& c) {
                      c.body->SetEnabled(false);
                      Application::Current()->StepFrames(2, 0.02);
                      c.body->SetEnabled(true);
                  }},
        JointLoss{"AxisTurned", [](CarParts& c) { c.rearJoint->SetSuspension({0.6f, kSuspensionHz, 80.f}); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Each motor setting reaches the joint, whichever parts of it changed and whether the motor was
// switched off in between.
TEST_F(CarTest, MotorSettingsReachTheJoint) {
    CarParts car = PlaceCar(*scene, 0);
    Frames(1);
    WheelJoint2D& j = *car.rearJoint;
    struct Step {
        bool offFirst;
        JointMotor2D motor;
    };
    for (const Step& s : {Step{false, {-500, 2000}}, Step{false, {-500, 3000}}, Step{false, {-800, 3000}},
                          Step{true, {-800, 3000}}, Step{true, {0, 10}}}) {
        if (s.offFirst) {
            j.SetUseMotor(false);
            Frames(1);
            ASSERT_FALSE(j.joint()->IsMotorEnabled());
        }
        j.SetMotor(s.motor);
        Frames(1);
        EXPECT_TRUE(j.joint()->IsMotorEnabled());
        EXPECT_NEAR(j.joint()->GetMotorSpeed() * kRadToDeg, s.motor.motorSpeed, 1e-3f);
        EXPECT_EQ(j.joint()->GetMaxMotorTorque(), s.motor.maxMotorTorque);
    }
}

struct SpinCase {
    int substeps;
    float expectedSpeed;  // deg/s the wheel reaches
};

class WheelSpin : public CarTest, public ::testing::WithParamInterface<SpinCase> {};

TEST_P(WheelSpin, FreeWheelReachesMotorSpeedOnlyWithSubsteps) {
    // Box2D turns a body at most a quarter turn per step: 4,500°/s at one 0.02 s step.
    world->SetSubsteps(GetParam().substeps);
    auto car = MakeCar();
    car->GetComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Static);  // on a stand
    car->transform.SetLocalPosition({0, 5, 0});
    CarParts parts = Parts(scene->Add(std::move(car)));
    parts.rearJoint->SetMotor({-6000, 10000});
    Frames(50);
    EXPECT_NEAR(parts.rearJoint->jointSpeed(), GetParam().expectedSpeed, 0.01f * 6000);
    EXPECT_NEAR(parts.rear->angularVelocity(), GetParam().expectedSpeed, 0.01f * 6000);
}

INSTANTIATE_TEST_SUITE_P(Substeps, WheelSpin,
                         ::testing::Values(SpinCase{1, -4500}, SpinCase{2, -6000}),
                         [](const auto& info) { return "Substeps" + std::to_string(info.param.substeps); });

TEST_F(CarTest, TemplateCopiesGetTheirOwnBodiesAndJoints) {
    Ground(-40, 40);
    auto tmpl = MakeCar("CarTemplate");
    GameObject* a = app.assets().Instantiate(*tmpl, {-30, 0.85f, 0});
    GameObject* b = app.assets().Instantiate(*tmpl, {30, 0.85f, 0});
    CarParts pa = Parts(a), pb = Parts(b);
    EXPECT_EQ(tmpl->GetComponent<Rigidbody2D>()->body(), nullptr);  // the template stays out of the world
    ASSERT_NE(pa.body->body(), nullptr);
    ASSERT_NE(pb.body->body(), pa.body->body());
    EXPECT_EQ(pa.rearJoint->connectedBody.get(), pa.rear);
    EXPECT_EQ(pb.rearJoint->connectedBody.get(), pb.rear);
    ASSERT_NE(pa.rearJoint->joint(), nullptr);
    EXPECT_EQ(pa.rearJoint->joint()->GetBodyB(), pa.rear->body());
    pa.rearJoint->SetMotor({-1500, 10000});
    Frames(50);
    EXPECT_GT(pa.body->position().x, -27.f);               // a drove off
    EXPECT_NEAR(pb.body->position().x, 30.f, 0.1f);        // b stood still
    EXPECT_NEAR(pb.rear->position().x, 30.f - kAxleX, 0.1f);
}

TEST_F(CarTest, MovingTheCarObjectTeleportsEveryBodyOfIt) {
    Ground(-40, 40);
    CarParts car = PlaceCar(*scene, 0);
    Frames(50);
    car.body->SetVelocity({0, 0});
    // Game code places the car at a start marker: the wheels are children and come along.
    car.car->transform.SetPosition({20, 3, 0});
    Frames(1);
    EXPECT_NEAR(car.body->position().x, 20.f, 0.05f);
    EXPECT_NEAR(car.rear->position().x, 20.f - kAxleX, 0.05f);
    EXPECT_NEAR(car.front->position().x, 20.f + kAxleX, 0.05f);
    Frames(100);
    // It falls back onto the ground on its wheels, the suspension whole.
    EXPECT_NEAR(car.body->position().x, 20.f, 0.5f);
    EXPECT_NEAR(car.rearJoint->jointTranslation(), 0.02f, 0.01f);
    // Each wheel's local pose is taken from its parent's new pose.
    Vec3 local = car.rear->transform().localPosition();
    EXPECT_NEAR(local.x, -kAxleX, 0.02f);
    EXPECT_NEAR(local.y, kAxleY + car.rearJoint->jointTranslation(), 0.005f);
}

TEST_F(CarTest, PartsListTheirFieldsForDumps) {
    Ground(-20, 20);
    CarParts car = PlaceCar(*scene, 0);
    Frames(50);
    nlohmann::json body, joint, outline;
    Fields fb(body), fj(joint), fo(outline);
    car.body->ListFields(fb);
    car.rearJoint->ListFields(fj);
    car.car->GetComponent<PolygonCollider2D>()->ListFields(fo);
    EXPECT_FLOAT_EQ(body["mass"].get<float>(), 60.f);
    EXPECT_FLOAT_EQ(body["centerOfMass"][0].get<float>(), -0.2f);
    EXPECT_FLOAT_EQ(body["position"][0].get<float>(), car.body->position().x);
    EXPECT_EQ(joint["connectedBody"], "RearWheel/Rigidbody2D");
    EXPECT_FLOAT_EQ(joint["jointTranslation"].get<float>(), car.rearJoint->jointTranslation());
    EXPECT_GT(joint["springStiffness"].get<float>(), 0.f);
    EXPECT_EQ(outline["shapeCount"], 1);
    EXPECT_EQ(outline["attachedRigidbody"], "Car/Rigidbody2D");
}

}  // namespace
