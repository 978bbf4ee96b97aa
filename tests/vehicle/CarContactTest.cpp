// Ground contact, tilt correction, roof recovery, wheel re-mount and the race triggers, on
// content cars in a real Box2D world.
#include <cmath>

#include "VehicleTestKit.h"

using namespace engine;
using namespace vehicle_test;

namespace {

struct CarContact : VehicleFixture {};

// ---------------------------------------------------------------- driving on real ground

TEST_F(CarContact, FullThrottleOnFlatGroundDrivesForwardWithoutFlipping) {
    Ground(-20, 400);
    Car car = Player({0, StandY()});
    Frames(25);  // settle
    const float x0 = car.body->position().x;
    car.input->SetButton(CarInput::kAccel, true);
    float worstTilt = 0;
    for (int i = 0; i < 300; ++i) {
        Frames(1);
        worstTilt = std::max(worstTilt, std::fabs(car.Angle()));
    }
    EXPECT_GT(car.body->position().x - x0, 40.f) << "6 s of full throttle";
    EXPECT_GT(car.body->velocity().x, 10.f);
    EXPECT_LT(worstTilt, 15.f);
    EXPECT_EQ(car.cc->direction, 1);
    EXPECT_FALSE(car.cc->playerisInAir);
    EXPECT_FALSE(car.cc->playerisAlmostInAir);
    EXPECT_FALSE(car.cc->playerIsGrounded);  // on its wheels, the body never touched
    EXPECT_NEAR(gc->carPosition, car.object->transform.position().x, 1.f);
}

TEST_F(CarContact, CarsPassThroughEachOtherButNotThroughTheGround) {
    // A fresh world: the project's collision matrix alone keeps cars apart from each other.
    gc->gameRunning = false;  // before "GO": the bots stand still
    Ground(-20, 200);
    Car bot = Bot({10, StandY()});
    Car dropped = Bot({10, StandY() + 3}, 0, 1, 1);  // let fall onto the first car's roof
    Car player = Player({0, StandY()});
    Frames(100);
    EXPECT_NEAR(dropped.body->position().y, bot.body->position().y, 0.05f) << "it fell through the car to the ground";
    const float botX = bot.body->position().x;
    float highest = 0;
    for (int i = 0; i < 60; ++i) {  // pushed along at 15 m/s, into and past the bot
        player.SetVelocity({15, 0});
        Frames(1);
        highest = std::max(highest, player.body->position().y);
    }
    EXPECT_GT(player.body->position().x, botX + 5) << "the player drove through the bot";
    EXPECT_NEAR(bot.body->position().x, botX, 0.2f) << "the bot was not pushed";
    EXPECT_LT(highest, StandY() + 0.5f) << "the player was thrown up";
    for (const Car* c : {&bot, &dropped, &player}) {
        EXPECT_GT(c->body->position().y, 0.3f) << "a car sank into the ground";
        EXPECT_LT(std::fabs(c->Angle()), 10.f);
    }
}

TEST_F(CarContact, CoastingUphillRollsBack) {
    // A 20 degree hill: without throttle the car rolls back down it.
    auto g = std::make_unique<GameObject>("Ground");
    g->layer = layer::Ground;
    auto& chain = g->AddComponent<ChainCollider2D>();
    const float s = std::tan(20 * 3.14159265f / 180);
    for (float x = 60; x >= -60; x -= 0.5f) chain.points.push_back({x, x * s});
    chain.friction = 1;
    scene->Add(std::move(g));
    Car car = Player({0, 1.0f}, 20);
    Frames(150);
    EXPECT_LT(car.body->position().x, -1.f);
    EXPECT_GT(car.cc->motor.motorSpeed, 0);  // rolling backward
}

// ---------------------------------------------------------------- flags

TEST_F(CarContact, JumpWithBothWheelsAtOnceKeepsAlmostInAirClear) {
    world->SetGravity({0, -4});
    Ground(-20, 20);
    Car car = Player({0, StandY()});
    Frames(30);
    ASSERT_FALSE(car.cc->playerisInAir);
    car.SetVelocity({0, 12});
    bool sawAir = false;
    for (int i = 0; i < 150 && !(sawAir && !car.cc->playerisInAir); ++i) {
        Frames(1);
        sawAir = sawAir || car.cc->playerisInAir;
        ASSERT_FALSE(car.cc->playerisAlmostInAir) << "frame " << i;
    }
    EXPECT_TRUE(sawAir);
}

TEST_F(CarContact, BodyContactSetsGroundedAndItsEndClearsIt) {
    Ground(-20, 20);
    Car car = Player({0, 2}, 180);  // falls onto its roof
    Frames(40);
    EXPECT_TRUE(car.cc->playerIsGrounded);
    // One second after the touch-down, which came within the last 0.8 s.
    EXPECT_GT(car.cc->stuckTime, float(Time::unscaledTime()));
    EXPECT_LE(car.cc->stuckTime, float(Time::unscaledTime()) + 1);
    car.SetVelocity({0, 8});
    Frames(10);
    EXPECT_FALSE(car.cc->playerIsGrounded);
}

// ---------------------------------------------------------------- tilt correction

// A zero-gravity stand: ground under the back wheel only, the car floating 20 degrees nose up
// above it, so only the correcting force changes the car's momentum.
struct WheelieCase {
    const char* name;
    carTypes type;
    float angle;
    bool tiltHeld;
    float force;  // N towards the car's underside
};

class Wheelie : public CarContact, public ::testing::WithParamInterface<WheelieCase> {};

TEST_P(Wheelie, CorrectingForce) {
    const WheelieCase c = GetParam();
    world->SetGravity({0, 0});
    // Nose up: ground under the back wheel; tail up: under the front one.
    const bool noseUp = c.angle > 0;
    Box({noseUp ? -2.5f : 2.5f, 1.0f}, {4.f, 1.f});
    Car car = Spawn(1, c.type, c.type == carTypes::Player ? 5 : 1, {0, 3}, c.angle);
    if (c.tiltHeld) car.input->OnClick(CarInput::kLeft, true);
    Frames(1);  // the check pushes; the push acts in the next frame's step
    ASSERT_TRUE(car.cc->playerisAlmostInAir);
    ASSERT_FALSE(car.cc->playerisInAir);
    const Vec2 p0 = car.Momentum();
    const Vec2 down = -car.object->transform.up();
    Frames(1);
    const Vec2 dp = car.Momentum() - p0;
    const Vec2 expected = down * (c.force * 0.02f);
    EXPECT_NEAR(dp.x, expected.x, 0.01f + 0.01f * std::fabs(expected.x));
    EXPECT_NEAR(dp.y, expected.y, 0.01f + 0.01f * std::fabs(expected.y));
}

INSTANTIATE_TEST_SUITE_P(Cases, Wheelie,
                         ::testing::Values(WheelieCase{"PlayerNoseUp20", carTypes::Player, 20, false, 60},
                                           WheelieCase{"BotNoseUp20", carTypes::Bot, 20, false, 100},
                                           WheelieCase{"PlayerTailUp20", carTypes::Player, -20, false, 80},
                                           WheelieCase{"BotTailUp20", carTypes::Bot, -20, false, 120},
                                           WheelieCase{"PlayerHoldingTilt", carTypes::Player, 20, true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- roof recovery

// Zero gravity, no ground: the body is taken as lying on the ground (the flag a real contact
// sets), so the rotation and the impulse are all that move the car; light wheels, so the turn
// shows as asked for.
struct RoofCase {
    const char* name;
    float angle;
    float stuckIn;    // stuckTime relative to now, seconds
    float turn;       // degrees turned by the next step
    float impulse;    // N·s upward
};

class Roof : public CarContact, public ::testing::WithParamInterface<RoofCase> {};

TEST_P(Roof, RecoveryTurnAndLift) {
    const RoofCase c = GetParam();
    world->SetGravity({0, 0});
    Car car = LightWheelCar(carTypes::Player, {0, 10}, c.angle);
    Frames(1);
    car.cc->playerIsGrounded = true;
    car.cc->stuckTime = float(Time::unscaledTime()) + c.stuckIn;
    const float a0 = car.body->rotation();
    const Vec2 p0 = car.Momentum();
    Frames(1);  // the check asks for the turn and lifts the car
    EXPECT_NEAR((car.Momentum() - p0).y, c.impulse, 0.01f);
    EXPECT_NEAR((car.Momentum() - p0).x, 0, 0.01f);
    car.cc->playerIsGrounded = false;  // no more recovery: only the asked turn happens next
    Frames(1);
    float turned = car.body->rotation() - a0;
    if (turned > 180) turned -= 360;
    if (turned < -180) turned += 360;
    // At exactly 180 the body may read a hair either side, and either way round is the way back.
    if (c.angle == 180) turned = -std::fabs(turned);
    EXPECT_NEAR(turned, c.turn, 0.2f);
}

INSTANTIATE_TEST_SUITE_P(Cases, Roof,
                         ::testing::Values(
                             // 180 * -5 * 0.02 = -18 degrees a frame, and 50 up.
                             RoofCase{"OnTheRoof", 180, -0.01f, -18, 50},
                             RoofCase{"NoseDownRoof", 150, -0.01f, -15, 50},
                             // -160 (200 as reported): +16.
                             RoofCase{"NoseUpRoof", 200, -0.01f, 16, 50},
                             // On its side: no recovery.
                             RoofCase{"OnItsSide", 120, -0.01f, 0, 0},
                             // Less than a second since touch-down.
                             RoofCase{"TooSoon", 180, 0.5f, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CarContact, CarOnItsRoofWaitsOneSecondThenRightsItself) {
    // The jeep rests on its roof (the buggy rolls off its short cabin by itself).
    Ground(-30, 30);
    Car car = Player({0, 1.8f}, 180, 3);
    Car stuck = Player({40, 1.8f}, 180, 3);  // the same with the recovery held off
    Ground(10, 70);
    for (int i = 0; i < 50 && !car.cc->playerIsGrounded; ++i) Frames(1);
    ASSERT_TRUE(car.cc->playerIsGrounded);
    const double landed = Time::unscaledTime();
    while (Time::unscaledTime() < landed + 0.95) {
        stuck.cc->stuckTime = 1e9f;
        Frames(1);
        ASSERT_TRUE(car.cc->playerisInAir);  // both wheel rays look up into the sky
        ASSERT_GT(std::fabs(car.Angle()), 165.f) << "recovery before a second of contact";
    }
    for (int i = 0; i < 100; ++i) {  // 2 s
        stuck.cc->stuckTime = 1e9f;
        Frames(1);
    }
    EXPECT_LT(std::fabs(car.Angle()), 10.f);
    EXPECT_FALSE(car.cc->playerisInAir);
    EXPECT_GT(std::fabs(stuck.Angle()), 165.f);
}

// ---------------------------------------------------------------- wheel re-mount

struct MountCase {
    const char* name;
    bool front;
    float offset;   // m moved from the mount point (up positive)
    float vx;       // body velocity
    bool grounded;
    bool remounted;
};

class Remount : public CarContact, public ::testing::WithParamInterface<MountCase> {};

TEST_P(Remount, WheelBackOnItsMountPoint) {
    const MountCase c = GetParam();
    world->SetGravity({0, 0});
    Car car = Player({0, 10});
    Frames(1);
    car.cc->playerIsGrounded = c.grounded;
    car.SetVelocity({c.vx, 0});
    Transform& w = (c.front ? car.front : car.back)->transform();
    const Vec3 mount = c.front ? car.cc->wF_Pos : car.cc->wB_Pos;
    w.SetLocalPosition(mount + Vec3{0, c.offset, 0});
    app.Step(0.005);  // a frame without a physics step: only the check moves the wheel
    const Vec3 now = w.localPosition();
    if (c.remounted) {
        EXPECT_FLOAT_EQ(now.x, mount.x);
        EXPECT_FLOAT_EQ(now.y, mount.y);
    } else {
        EXPECT_NEAR(now.y, mount.y + c.offset, 1e-4f);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Remount,
                         ::testing::Values(
                             // Pushed 0.6 up into the body: back on its mount.
                             MountCase{"FrontPushedUp", true, 0.6f, 0, true, true},
                             MountCase{"BackPushedUp", false, 0.6f, 0, true, true},
                             // Hanging 0.6 below: the body is more than 0.35 above the wheel centre.
                             MountCase{"BackDroppedAway", false, -0.6f, 0, true, true},
                             MountCase{"FrontSlightlyUp", true, 0.4f, 0, true, false},
                             MountCase{"WhileMoving", true, 0.6f, 2, true, false},
                             MountCase{"NotOnItsBody", true, 0.6f, 0, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- race triggers

TEST_F(CarContact, PlayerFirstAtTheFinishWins) {
    Ground(-20, 100);
    Trigger({12, 2}, {1, 6}, "Finish");
    Car car = Player({0, StandY()});
    car.input->SetButton(CarInput::kAccel, true);
    Frames(300);
    EXPECT_TRUE(car.cc->finished);
    EXPECT_EQ(gc->playerPlace, 1);
    EXPECT_TRUE(StateFlag("levelPass"));
    EXPECT_FALSE(StateFlag("gameOver"));
    auto finishes = Events("finish");
    ASSERT_EQ(finishes.size(), 1u);
    EXPECT_EQ(finishes[0]["slot"], 5);
    EXPECT_EQ(finishes[0]["type"], 1);
    EXPECT_EQ(finishes[0]["place"], 1);
    // The run is over: the motor is stopped on every step.
    EXPECT_EQ(car.cc->motor.motorSpeed, 0);
}

TEST_F(CarContact, BotFirstMakesThePlayersFinishALoss) {
    Ground(-20, 100);
    Trigger({12, 2}, {1, 6}, "Finish");
    Car bot = Bot({6, StandY()});
    for (int i = 0; i < 300 && !bot.cc->finished; ++i) Frames(1);
    ASSERT_TRUE(bot.cc->finished);
    EXPECT_EQ(gc->playerPlace, 1);
    EXPECT_FALSE(gc->isGameEnded());  // a bot's finish only counts the place
    Destroy(bot.object);               // out of the player's way
    Car car = Player({0, StandY()});
    car.input->SetButton(CarInput::kAccel, true);
    for (int i = 0; i < 300 && !car.cc->finished; ++i) Frames(1);
    EXPECT_TRUE(car.cc->finished);
    EXPECT_EQ(gc->playerPlace, 2);
    EXPECT_TRUE(StateFlag("gameOver"));
    EXPECT_FALSE(StateFlag("levelPass"));
}

TEST_F(CarContact, TriggersBeforeGoAndAfterTheFinishAreIgnored) {
    Ground(-20, 100);
    GameObject* finish = Trigger({1, 2}, {1, 6}, "Finish");
    gc->gameRunning = false;
    Car car = Player({0, StandY()});
    Frames(20);  // the car stands in the finish area before "GO"
    EXPECT_FALSE(car.cc->finished);
    EXPECT_EQ(gc->playerPlace, 0);
    // A second contact after the finish changes nothing.
    gc->gameRunning = true;
    finish->transform.SetPosition({30, 2});
    car.input->SetButton(CarInput::kAccel, true);
    for (int i = 0; i < 300 && !car.cc->finished; ++i) Frames(1);
    ASSERT_TRUE(car.cc->finished);
    finish->transform.SetPosition({car.body->position().x, 2});
    Frames(5);
    EXPECT_EQ(gc->playerPlace, 1);
    EXPECT_EQ(Events("finish").size(), 1u);
}

TEST_F(CarContact, DeathEndsThePlayersRun) {
    Trigger({0, -5}, {40, 2}, "Death");
    Car car = Player({0, 0});
    Frames(60);
    EXPECT_TRUE(car.cc->finished);
    EXPECT_TRUE(gc->death);
    EXPECT_TRUE(StateFlag("gameOver"));
    EXPECT_TRUE(car.object->live());  // the player's car stays
    auto deaths = Events("death");
    ASSERT_EQ(deaths.size(), 1u);
    EXPECT_EQ(deaths[0]["slot"], 5);
}

TEST_F(CarContact, DeadBotIsRemovedTwoSecondsLater) {
    Trigger({0, -5}, {40, 2}, "Death");
    Car bot = Bot({0, 0});
    Ref<GameObject> ref(bot.object);
    int frames = 0;
    while (!bot.cc->finished && frames < 100) {
        Frames(1);
        ++frames;
    }
    ASSERT_TRUE(bot.cc->finished);
    EXPECT_FALSE(gc->death);
    EXPECT_FALSE(StateFlag("gameOver"));
    Frames(95);  // 1.9 s
    EXPECT_TRUE(ref);
    Frames(10);
    EXPECT_FALSE(ref);
}

// ---------------------------------------------------------------- set-up

TEST_F(CarContact, DrawOrderPairsPerSlot) {
    struct Slot {
        carTypes type;
        int botNr;
        int body;  // 2n + 5 with n after the pair swap
    };
    const Slot slots[] = {{carTypes::Bot, 0, 5}, {carTypes::Bot, 1, 9}, {carTypes::Bot, 2, 7},
                          {carTypes::Bot, 3, 13}, {carTypes::Bot, 4, 11}, {carTypes::Player, 5, 15}};
    float x = 0;
    for (const Slot& s : slots) {
        Car car = Spawn(1, s.type, s.botNr, {x += 10, 20}, 0);
        Frames(1);
        auto order = [](GameObject* parent) {
            return parent->GetChild(0)->GetComponent<ShapeRenderer>()->sortingOrder;
        };
        EXPECT_EQ(order(car.object->Find("Body")), s.body) << "slot " << s.botNr;
        EXPECT_EQ(order(&car.back->gameObject()), s.body + 1) << "slot " << s.botNr;
        EXPECT_EQ(order(&car.front->gameObject()), s.body + 1) << "slot " << s.botNr;
    }
}

TEST_F(CarContact, CentreOfMassComesFromTheMarker) {
    auto t = Template(1);
    t->Find("CenterOfMass")->transform.SetLocalPosition({0.3f, -0.4f});
    t->GetComponent<CarController>()->carType = carTypes::Player;
    Car car = Parts(app.assets().Instantiate(*t, {0, 20}));
    Frames(1);
    EXPECT_NEAR(car.body->centerOfMass().x, 0.3f, 1e-5f);
    EXPECT_NEAR(car.body->centerOfMass().y, -0.4f, 1e-5f);
}

}  // namespace
