// The car controller's tuning and its drive step on a real car in a real Box2D world.
#include <cmath>

#include "VehicleTestKit.h"

using namespace engine;
using namespace vehicle_test;

namespace {

struct CarDrive : VehicleFixture {};

// ---------------------------------------------------------------- tuning

struct TuningCase {
    const char* name;
    int model;
    carTypes type;
    int currentCar, currentLevel;
    int upgrades;  // levels bought of each of power, speed and nitro
    float accelerationRate, engineSpeedForward, engineSpeedBackward, decelerationRate, boostPower;
};

class Tuning : public CarDrive, public ::testing::WithParamInterface<TuningCase> {};

TEST_P(Tuning, SetsRatesFromStatisticsAndUpgrades) {
    const TuningCase c = GetParam();
    gc->currentCar = c.currentCar;
    gc->currentLevel = c.currentLevel;
    for (int kind = 0; kind < 3; ++kind) gc->unlockedUpgrades.values[size_t((c.model - 1) * 4 + kind)] = c.upgrades;
    Car car = Spawn(c.model, c.type, c.type == carTypes::Player ? 5 : 1, {0, 20}, 0, [](CarController& t) {
        t.engineSpeedForward = -2500;
        t.boostPower = 0.5f;
    });
    Frames(1);
    EXPECT_NEAR(car.cc->accelerationRate, c.accelerationRate, 0.01f);
    EXPECT_NEAR(car.cc->engineSpeedForward, c.engineSpeedForward, 0.01f);
    EXPECT_NEAR(car.cc->engineSpeedBackward, c.engineSpeedBackward, 0.01f);
    EXPECT_NEAR(car.cc->decelerationRate, c.decelerationRate, 0.01f);
    EXPECT_NEAR(car.cc->boostPower, c.boostPower, 1e-5f);
    EXPECT_NEAR(car.cc->engineSpeedGlobal, c.engineSpeedForward, 0.01f);
    // The rear wheel's joint carries the motor at full torque.
    EXPECT_FLOAT_EQ(car.object->GetComponents<WheelJoint2D>().front()->motor().maxMotorTorque, 10000.f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Tuning,
    ::testing::Values(
        // The worked example: model 1 (power 40, speed 35, nitro 20) without upgrades.
        TuningCase{"PlayerModel1", 1, carTypes::Player, 1, 1, 0, 1400, -1737.5f, 1400, -900, 0.35f},
        // Model 9 with three of each upgrade: a = 1000, 1850 + 1850 * 3 * 15 * 0.35 / 85.
        TuningCase{"PlayerModel9Upgraded", 9, carTypes::Player, 9, 1, 3, 2192.794f, -2877.5f, 2192.794f, -1692.794f,
                   0.87f},
        // A bot of model 3 on level 1 of 30 while the player drives model 1: -1750 + 820.
        TuningCase{"BotModel3Level1", 3, carTypes::Bot, 1, 1, 0, 1600, -930, 1600, -1100, 0.45f},
        // The same bot on level 30 against the player's model 9: -1750 + (450 + 120 + 10 - 450).
        TuningCase{"BotModel3Level30", 3, carTypes::Bot, 9, 30, 3, 1600, -1620, 1600, -1100, 0.45f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CarDrive, ModelOutsideTheTablesKeepsTheTemplatesValues) {
    Car car = Spawn(1, carTypes::Player, 5, {0, 20}, 0, [](CarController& t) { t.carNr = 12; });
    Frames(1);
    EXPECT_EQ(car.cc->engineSpeedForward, -2500);
    EXPECT_EQ(car.cc->accelerationRate, 2000);
    EXPECT_EQ(car.cc->engineSpeedGlobal, -2500);
    EXPECT_EQ(car.input->rotationPower, 450);  // the input scales from the player's own model
}

TEST_F(CarDrive, LevelZeroDoesNotDivideByZero) {
    gc->currentLevel = 0;
    Car car = Bot({0, 20}, 0, 3);
    Frames(1);
    // Taken as level 1.
    EXPECT_NEAR(car.cc->engineSpeedForward, -930, 0.01f);
}

// ---------------------------------------------------------------- one drive step

// The drive step run on its own (as the physics step runs it) on a car held in the state the
// case needs; the world is not stepped, so nothing but the step changes the state.
struct StepCase {
    const char* name;
    float angle;      // body rotation, degrees as the body reports it (0..360)
    int direction;
    float motor;      // motor speed before the step
    bool inAir;
    float vx;         // body velocity, m/s
    float expected;   // motor speed after one 0.02 s step
};

class OneStep : public CarDrive, public ::testing::WithParamInterface<StepCase> {};

TEST_P(OneStep, MotorSpeed) {
    const StepCase c = GetParam();
    Car car = Player({0, 20});
    Frames(1);
    car.body->SetRotation(c.angle);
    car.body->SetVelocity({c.vx, 0});
    car.cc->direction = c.direction;
    car.cc->motor.motorSpeed = c.motor;
    car.cc->playerisInAir = c.inAir;
    car.cc->FixedUpdate();
    EXPECT_NEAR(car.cc->motor.motorSpeed, c.expected, 0.01f);
    // The joint gets what the step computed.
    EXPECT_NEAR(car.object->GetComponents<WheelJoint2D>().front()->motor().motorSpeed, c.expected, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OneStep,
    ::testing::Values(
        // Engine braking on the level: -1000 - 0.02 * (-900).
        StepCase{"CoastLevel", 0, 0, -1000, false, 0, -982},
        StepCase{"CoastLevelBackward", 0, 0, 1000, false, 0, 982},
        StepCase{"CoastAtRestStays", 0, 0, 0, false, 0, 0},
        // Full throttle from rest: 0 - 0.02 * 1400.
        StepCase{"Drive", 0, 1, 0, false, 0, -28},
        // The true brake at the cap: -1737.5 + 0.02 * 1737.5.
        StepCase{"Brake", 0, CarController::kBrake, -1737.5f, false, 0, -1702.75f},
        StepCase{"BrakeBackward", 0, CarController::kBrake, 100, false, 0, 65.25f},
        // 30 degrees uphill coasting, G = 80 * -9.81 * 0.5 = -392.4: rises by 1292.4 * 0.02.
        StepCase{"CoastUphill30", 30, 0, 0, false, 0, 25.848f},
        // Throttle uphill is weaker by G: 0 - 0.02 * (1400 - 392.4).
        StepCase{"DriveUphill30", 30, 1, 0, false, 0, -20.152f},
        // Downhill 30 (330 as reported), coasting: 0 - 0.02 * (392.4 + 900).
        StepCase{"CoastDownhill30", 330, 0, 0, false, 0, -25.848f},
        // Airborne and slow: the throttle does nothing, the motor coasts.
        StepCase{"AirborneSlowCoasts", 0, 1, -1000, true, 15, -982},
        StepCase{"AirborneFastDrives", 0, 1, -1000, true, 25, -1028},
        // A body at exactly 180 counts as -180, a "downhill" beyond -5 with G = 0:
        // -1000 - 0.02 * (0 + 900).
        StepCase{"UpsideDown180", 180, 0, -1000, false, 0, -1018}),
    [](const auto& info) { return std::string(info.param.name); });

// The controller keeps its world but reads the gravity on every step: a change shows at once.
TEST_F(CarDrive, TheStepFollowsAChangeOfGravity) {
    Car car = Player({0, 20});
    Frames(1);
    car.body->SetRotation(30);
    car.cc->direction = 1;
    car.cc->playerisInAir = false;
    car.cc->motor.motorSpeed = 0;
    car.cc->FixedUpdate();
    EXPECT_NEAR(car.cc->motor.motorSpeed, -20.152f, 0.01f);  // DriveUphill30 above
    world->SetGravity({0, -19.62f});                        // G = 80 * -19.62 * 0.5 = -784.8
    car.cc->motor.motorSpeed = 0;
    car.cc->FixedUpdate();
    EXPECT_NEAR(car.cc->motor.motorSpeed, -0.02f * (1400 - 784.8f), 0.01f);
}

TEST_F(CarDrive, SlopeAngleOf180BecomesMinus180) {
    Car car = Player({0, 20});
    Frames(1);
    car.body->SetRotation(180);
    car.cc->FixedUpdate();
    EXPECT_FLOAT_EQ(car.cc->slopeAngle, -180);
    car.body->SetRotation(179.5f);
    car.cc->FixedUpdate();
    EXPECT_NEAR(car.cc->slopeAngle, 179.5f, 1e-3f);
}

TEST_F(CarDrive, NoseDownRaisesTheTargetSpeed) {
    Car car = Player({0, 20});
    Frames(1);
    car.body->SetRotation(350);  // -10
    car.cc->FixedUpdate();
    EXPECT_NEAR(car.cc->engineSpeed, -1737.5f - 80, 0.01f);
    car.body->SetRotation(10);
    car.cc->FixedUpdate();
    EXPECT_NEAR(car.cc->engineSpeed, -1737.5f, 0.01f);
}

TEST_F(CarDrive, FullBrakeStopsFromTheCapInFiftySteps) {
    Car car = Player({0, 20});
    Frames(1);
    car.body->SetRotation(0);
    car.cc->direction = CarController::kBrake;
    car.cc->motor.motorSpeed = -1737.5f;
    for (int i = 1; i <= 49; ++i) {
        car.cc->FixedUpdate();
        ASSERT_NEAR(car.cc->motor.motorSpeed, -1737.5f + 34.75f * float(i), 0.01f) << "step " << i;
    }
    EXPECT_LT(car.cc->motor.motorSpeed, 0);
    car.cc->FixedUpdate();
    EXPECT_EQ(car.cc->motor.motorSpeed, 0);
}

TEST_F(CarDrive, ReverseAcceleratesBackwardUpToTheReverseLimit) {
    Car car = Player({0, 20});
    Frames(1);
    car.body->SetRotation(0);
    car.cc->playerisInAir = false;
    car.cc->direction = -1;
    car.cc->motor.motorSpeed = -500;
    for (int i = 0; i < 200; ++i) car.cc->FixedUpdate();
    EXPECT_FLOAT_EQ(car.cc->motor.motorSpeed, car.cc->engineSpeedBackward);
    EXPECT_FLOAT_EQ(car.cc->engineSpeedBackward, 1400);
}

TEST_F(CarDrive, ThrottleStopsAtTheForwardCap) {
    Car car = Player({0, 20});
    Frames(1);
    car.body->SetRotation(0);
    car.cc->playerisInAir = false;
    car.cc->direction = 1;
    for (int i = 0; i < 200; ++i) car.cc->FixedUpdate();
    EXPECT_FLOAT_EQ(car.cc->motor.motorSpeed, -1737.5f);
}

TEST_F(CarDrive, CoastingUphillRollsBackNoFasterThanTheSlopeLimitOverDrag) {
    Car car = Player({0, 20});
    Frames(1);
    // Just under 30, so that the angle read back from the body rounds up to 30 (at exactly 30 it
    // may read 30.000002 and round up to 31); G differs from 30 degrees by 0.01 %.
    car.body->SetRotation(29.99f);
    car.cc->playerisInAir = false;
    car.cc->direction = 0;
    float drag = 1;
    float m = 0;
    for (int i = 0; i < 80; ++i) {
        car.cc->FixedUpdate();
        const float limit = 1500 / drag;
        m = std::min(m + 25.848f, limit);
        ASSERT_NEAR(car.cc->motor.motorSpeed, m, 0.15f) << "step " << i;
        drag += 0.01f;
    }
    // The limit was reached and falls with the growing drag.
    EXPECT_LT(car.cc->motor.motorSpeed, 1500 / 1.7f);
    EXPECT_NEAR(car.cc->drag, 1.8f, 1e-3f);
    // Driving again puts the drag back to 1.
    car.cc->direction = 1;
    car.cc->FixedUpdate();
    EXPECT_EQ(car.cc->drag, 1);
}

TEST_F(CarDrive, NitroWidensTheCapAtOnceAndItReturnsAtTheCoastingRate) {
    Car car = Player({0, 20});
    Frames(1);
    car.body->SetRotation(0);
    car.cc->boost = true;
    car.cc->FixedUpdate();
    EXPECT_NEAR(car.cc->engineSpeedGlobal, -2345.625f, 0.01f);
    car.cc->boost = false;
    car.cc->FixedUpdate();
    EXPECT_NEAR(car.cc->engineSpeedGlobal, -2345.625f + 18, 0.01f);  // |-900| * 0.02
    for (int i = 0; i < 40; ++i) car.cc->FixedUpdate();
    EXPECT_FLOAT_EQ(car.cc->engineSpeedGlobal, -1737.5f);
    // A bot's nitro is always worth half its speed.
    Car bot = Bot({20, 20}, 0, 3);
    gc->carPosition = 20;
    Frames(1);
    bot.body->SetRotation(0);
    bot.cc->boost = true;
    bot.cc->FixedUpdate();
    EXPECT_NEAR(bot.cc->engineSpeedGlobal, bot.cc->engineSpeedForward * 1.5f, 0.01f);
}

TEST_F(CarDrive, MotorHoldsBeforeGoAndStopsOnceTheRunEnds) {
    Car car = Player({0, 20});
    Frames(1);
    car.cc->motor.motorSpeed = -1000;
    car.cc->direction = 1;
    gc->gameRunning = false;
    car.cc->FixedUpdate();
    EXPECT_EQ(car.cc->motor.motorSpeed, -1000);
    gc->gameRunning = true;
    car.cc->finished = true;
    car.cc->FixedUpdate();
    EXPECT_EQ(car.cc->motor.motorSpeed, 0);
    EXPECT_EQ(car.object->GetComponents<WheelJoint2D>().front()->motor().motorSpeed, 0);
}

// The controller leaves a joint alone that already runs its motor, so a motor changed on the
// joint by anything else must still be overwritten by the next step.
TEST_F(CarDrive, AMotorChangedOnTheJointIsWrittenAgainByTheNextStep) {
    Car car = Player({0, 20});
    Frames(1);
    car.cc->finished = true;
    car.cc->FixedUpdate();
    WheelJoint2D* joint = car.object->GetComponents<WheelJoint2D>().front();
    const JointMotor2D mine = joint->motor();
    EXPECT_EQ(mine.motorSpeed, 0);
    joint->SetMotor({250, 40});
    car.cc->FixedUpdate();
    EXPECT_EQ(joint->motor().motorSpeed, mine.motorSpeed);
    EXPECT_EQ(joint->motor().maxMotorTorque, mine.maxMotorTorque);
    joint->SetUseMotor(false);
    car.cc->FixedUpdate();
    EXPECT_TRUE(joint->useMotor());
}

// ---------------------------------------------------------------- bot catch-up

struct CatchUpCase {
    const char* name;
    float botX, playerX;
    bool behindBefore, aheadBefore;
    bool behindAfter, aheadAfter;
    float speedFactor;  // engineSpeed / engineSpeedForward
};

class CatchUp : public CarDrive, public ::testing::WithParamInterface<CatchUpCase> {};

TEST_P(CatchUp, StateAndTargetSpeed) {
    const CatchUpCase c = GetParam();
    Car bot = Bot({c.botX, 20}, 0, 3);
    Frames(1);
    bot.body->SetRotation(0);
    bot.body->SetPosition({c.botX, 20});
    gc->carPosition = c.playerX;
    bot.cc->behindPlayer = c.behindBefore;
    bot.cc->aheadPlayer = c.aheadBefore;
    bot.cc->FixedUpdate();
    EXPECT_EQ(bot.cc->behindPlayer, c.behindAfter);
    EXPECT_EQ(bot.cc->aheadPlayer, c.aheadAfter);
    EXPECT_NEAR(bot.cc->engineSpeed / bot.cc->engineSpeedForward, c.speedFactor, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CatchUp,
    ::testing::Values(
        // 61 behind: catch-up on; r = 39 / 100 is clamped to 0.5, f = 1.5.
        CatchUpCase{"FarBehindTurnsOn", 39, 100, false, false, true, false, 2.5f},
        CatchUpCase{"SixtyBehindIsNotFar", 40, 100, false, false, false, false, 1},
        // Stays on until within 30: r = 60 / 100 = 0.6, f = 1.2.
        CatchUpCase{"StaysOnUntilClose", 60, 100, true, false, true, false, 2.2f},
        CatchUpCase{"ClearsWithinThirty", 71, 100, true, false, false, false, 1},
        // Ahead: r = 600 / 700, f = 1/7, 6/7 of its own speed.
        CatchUpCase{"AheadSlowsDown", 700, 600, false, true, false, true, 6.f / 7},
        CatchUpCase{"FarAheadTurnsOn", 700, 600, false, false, false, true, 6.f / 7},
        // Far ahead of a player near the origin: r < 0.5 gives f = 0.5.
        CatchUpCase{"AheadOfPlayerNearOrigin", 100, 20, false, true, false, true, 0.5f},
        // Behind with both at the same distance from the origin (either side): r = 0.5, f = 1.5.
        CatchUpCase{"BehindMirrored", -100, 100, true, false, true, false, 2.5f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CarDrive, BotBoostLastsOneSecondThenClears) {
    Car bot = Bot({0, 20}, 0, 3);
    Frames(1);
    gc->carPosition = 0;  // level with the player: no new requests
    bot.cc->boost = true;
    bot.cc->boostTimeBot = 0;
    int steps = 0;
    while (bot.cc->boost && steps < 100) {
        bot.cc->FixedUpdate();
        ++steps;
    }
    // 50 steps of 0.02 bring the time to 1 (one more when the float sum falls just short), the
    // next one clears the boost.
    EXPECT_GE(steps, 51);
    EXPECT_LE(steps, 52);
}

TEST_F(CarDrive, BotFarBehindRequestsBoostAboutOnceIn200Steps) {
    Car bot = Bot({0, 20}, 0, 3);
    Frames(1);
    gc->carPosition = 100;
    int requests = 0;
    const int steps = 20000;
    for (int i = 0; i < steps; ++i) {
        bot.cc->boost = false;
        bot.cc->FixedUpdate();
        requests += bot.cc->boost;
    }
    // 0.5 % per step: 100 expected, far outside these bounds only with a broken draw.
    EXPECT_GT(requests, 60);
    EXPECT_LT(requests, 145);
    // Not behind by more than 15: never.
    gc->carPosition = 10;
    for (int i = 0; i < 2000; ++i) {
        bot.cc->boost = false;
        bot.cc->FixedUpdate();
        ASSERT_FALSE(bot.cc->boost);
    }
}

// ---------------------------------------------------------------- progress

struct ProgressCase {
    const char* name;
    float x;
    int slot;
    float expected;  // -1: nothing written
};

class Progress : public CarDrive, public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(Progress, WritesTheCarsEntry) {
    const ProgressCase c = GetParam();
    scene->CreateObject("StartPosition")->transform.SetPosition({10, 0});
    scene->CreateObject("FinishLine")->transform.SetPosition({110, 0});
    GameScreen& hud = Hud();
    hud.placeBarDotPos.assign(6, -1.f);
    Car car = c.slot == 5 ? Player({c.x, 20}) : Bot({c.x, 20}, 0, 1, c.slot);
    Frames(1);
    EXPECT_FLOAT_EQ(car.cc->startRoad, 10);
    EXPECT_FLOAT_EQ(car.cc->lengthRoad, 100);
    for (size_t i = 0; i < 6; ++i) {
        float want = int(i) == c.slot ? c.expected : -1.f;
        EXPECT_NEAR(hud.placeBarDotPos[i], want, 1e-3f) << "entry " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Progress,
                         ::testing::Values(ProgressCase{"BeforeTheStart", 0, 5, 0},
                                           ProgressCase{"FortyPercent", 50, 5, 0.4f},
                                           ProgressCase{"BeyondTheFinish", 150, 2, 1},
                                           ProgressCase{"SlotOutsideTheBar", 50, 7, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CarDrive, NoRoadMarkersNoProgress) {
    GameScreen& hud = Hud();
    hud.placeBarDotPos.assign(6, -1.f);
    Car car = Player({50, 20});
    Frames(3);
    EXPECT_EQ(car.cc->lengthRoad, 0);
    EXPECT_EQ(hud.placeBarDotPos[5], -1.f);
}

}  // namespace
