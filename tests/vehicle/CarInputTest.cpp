// The car input (buttons, keys, game pad, autopilot hook, sounds) and the nitro on content cars.
#include <cmath>

#include "VehicleTestKit.h"
#include "state/GameBindings.h"

using namespace engine;
using namespace vehicle_test;

namespace {

// A test sets buttons through the input, runs frames of 0.02 s each with Frames, and then reads
// what reached the controller, the sounds or the nitro. A button set between frames shows its
// effect once the next frame has run, so a Frames call has to stand between a press and its check.
struct CarInputTest : VehicleFixture {
    // The player's car floating in zero gravity, for tests of the commands alone.
    Car Floating(Vec2 at = {0, 10}, float angle = 0) {
        // This changes the gravity of the whole world, so any other car in the same test floats as
        // well. It is set before the car is created, so the car never starts to fall.
        world->SetGravity({0, 0});
        return Player(Vec3{at}, angle);
    }
    static FadingSound* Engine(const Car& c) { return c.input->engineSound.get(); }
    static FadingSound* Idle(const Car& c) { return c.input->idleSound.get(); }
};

// ---------------------------------------------------------------- buttons

struct ButtonCase {
    const char* name;
    // All of these are pressed before a single frame runs and none is released, so a case
    // describes buttons held together.
    std::vector<std::string> held;  // OnClick(name, true) for each; "key:" names through SetButton
    int direction;
    // The test expects idleOn to be the exact opposite, so a case cannot describe both sounds
    // being off, as they are for a bot or after the run has ended.
    bool engineActive;  // accOn; else idleOn
};

class Buttons : public CarInputTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(Buttons, DriveCommandAndSound) {
    const ButtonCase c = GetParam();
    Car car = Floating();
    Frames(20);  // the idle sound has faded in
    for (const std::string& b : c.held) {
        // Only a leading "key:" counts, and substr(4) cuts it off: "key:brakeKey" becomes
        // SetButton("brakeKey", true). The two routes differ, because OnClick with the bare name
        // "brakeKey" leaves the direction at 0, as the last case shows.
        if (b.rfind("key:", 0) == 0) car.input->SetButton(b.substr(4), true);
        else car.input->OnClick(b, true);
    }
    Frames(1);
    EXPECT_EQ(car.cc->direction, c.direction);
    EXPECT_EQ(car.input->accOn, c.engineActive);
    EXPECT_EQ(car.input->idleOn, !c.engineActive);
    // The fade state holds the last fade asked for, not whether it is still under way. The idle
    // sound still reports FadingIn after its volume has been reached, and the engine sound reports
    // None until the throttle is first held.
    EXPECT_EQ(Engine(car)->fadeState, c.engineActive ? FadeState::FadingIn : FadeState::None);
    EXPECT_EQ(Idle(car)->fadeState, c.engineActive ? FadeState::FadingOut : FadeState::FadingIn);
}

// The order of precedence is the brake key, then the throttle, then the brake button: throttle
// with the brake button gives 1, throttle with the brake key gives kBrake. The sound follows the
// throttle button alone, so the engine sound is on in that last case although the car is braking.
INSTANTIATE_TEST_SUITE_P(
    Cases, Buttons,
    ::testing::Values(ButtonCase{"Nothing", {}, 0, false}, ButtonCase{"Throttle", {"accelButton"}, 1, true},
                      ButtonCase{"ThrottleAndBrake", {"accelButton", "brakeButton"}, 1, true},
                      // The brake button drives backward and leaves the sounds as they were.
                      ButtonCase{"BrakeButton", {"brakeButton"}, -1, false},
                      // The brake key is the true brake, whatever the throttle says.
                      ButtonCase{"BrakeKeyWithThrottle", {"accelButton", "key:brakeKey"}, CarController::kBrake, true},
                      ButtonCase{"UnknownName", {"pauseButton"}, 0, false},
                      // The brake key is not one of the display's buttons.
                      ButtonCase{"BrakeKeyByName", {"brakeKey"}, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CarInputTest, ReleasingTheThrottleCrossFadesToIdle) {
    Car car = Floating();
    Frames(20);  // the idle sound fades in from set-up
    EXPECT_TRUE(Idle(car)->audioSource->isPlaying());
    EXPECT_NEAR(Idle(car)->audioSource->volume, Idle(car)->audioVolume, 0.051f);
    car.input->OnClick(CarInput::kAccel, true);
    // 30 frames are 0.6 s, enough for the idle sound to fade out completely. A source is stopped
    // at the end of its fade and not left playing at volume 0.
    Frames(30);
    EXPECT_FALSE(Idle(car)->audioSource->isPlaying());
    EXPECT_TRUE(Engine(car)->audioSource->isPlaying());
    car.input->OnClick(CarInput::kAccel, false);
    // The command and the flags change in the first frame after the release, while the volumes
    // need the frames that follow.
    Frames(1);
    EXPECT_EQ(car.cc->direction, 0);
    EXPECT_TRUE(car.input->idleOn);
    Frames(20);  // 0.4 s
    EXPECT_FALSE(Engine(car)->audioSource->isPlaying());
    EXPECT_EQ(Engine(car)->audioSource->volume, 0);
    EXPECT_GT(Idle(car)->audioSource->volume, 0.3f);
}

TEST_F(CarInputTest, RunEndSilencesBothSounds) {
    Ground(-20, 20);
    Trigger({0, -5}, {40, 1}, "Death");
    // The car starts far above the ground, so it is still falling when the run is ended a few
    // frames later.
    Car car = Player({0, 30});
    car.input->OnClick(CarInput::kAccel, true);
    Frames(5);
    // The engine sound has to be on here, or finding it off after the end of the run would prove
    // nothing.
    ASSERT_TRUE(car.input->accOn);
    gc->GameOver(0.5f);
    Frames(1);
    // With the throttle still held, a running game would keep accOn set. The end of the run
    // overrides the button and does not fall back to the idle sound either.
    EXPECT_FALSE(car.input->accOn);
    EXPECT_FALSE(car.input->idleOn);
    EXPECT_EQ(Engine(car)->fadeState, FadeState::FadingOut);
    EXPECT_EQ(Idle(car)->fadeState, FadeState::FadingOut);
}

// ---------------------------------------------------------------- tilt

TEST_F(CarInputTest, TiltTorqueDependsOnGroundContact) {
    // Both wheels on the ground: the small torque.
    Ground(-20, 20);
    // The car is placed at standing height and given 20 frames to settle, so that both wheels have
    // contact before the first tilt.
    Car car = Player({0, StandY()});
    Frames(20);
    car.input->OnClick(CarInput::kLeft, true);
    Frames(1);
    // Left gives a positive torque and right a negative one. 180 is the rotationPower2 of model 1,
    // used while both wheels touch the ground.
    EXPECT_EQ(car.cc->rotation, 180);
    car.input->OnClick(CarInput::kRight, true);
    Frames(1);
    EXPECT_EQ(car.cc->rotation, 180) << "left wins";
    // Right has been held since before, so releasing left lets it take over without a new press.
    car.input->OnClick(CarInput::kLeft, false);
    Frames(1);
    EXPECT_EQ(car.cc->rotation, -180);
    car.input->OnClick(CarInput::kRight, false);
    Frames(1);
    EXPECT_EQ(car.cc->rotation, 0);
}

TEST_F(CarInputTest, TiltTorqueOnOneWheel) {
    world->SetGravity({0, 0});
    // The box lies towards the rear and the car is turned nose up by 20 degrees, which keeps the
    // front wheel clear. Without gravity the car does not drop onto both wheels.
    Box({-2.5f, 1.0f}, {4.f, 1.f});  // under the back wheel only
    Car car = Player({0, 3}, 20);
    car.input->OnClick(CarInput::kLeft, true);
    Frames(2);
    // playerisAlmostInAir stands for contact with one wheel only. The torque is then the full
    // rotationPower, 450 for model 1, and not the smaller 180.
    ASSERT_TRUE(car.cc->playerisAlmostInAir);
    EXPECT_EQ(car.cc->rotation, 450);
}

TEST_F(CarInputTest, TiltTorqueAfterLeavingWithBothWheels) {
    Car car = Floating();
    // Without a ramp the air torque is there at once: 700 unless the car says otherwise.
    car.input->airTiltRamp = 0;
    car.input->airRotationPower = 700;
    car.input->OnClick(CarInput::kRight, true);
    // The torque is chosen by the contact state, so both flags are checked first: fully in the air
    // is a state of its own and does not include the one-wheel flag.
    Frames(2);
    ASSERT_TRUE(car.cc->playerisInAir);
    ASSERT_FALSE(car.cc->playerisAlmostInAir);
    EXPECT_EQ(car.cc->rotation, -700);
}

TEST_F(CarInputTest, AirTiltGrowsOverItsRampAndStartsAgainAfterARelease) {
    Car car = Floating();
    car.input->airTiltRamp = 0.5f;
    car.input->airRotationPower = 3000;
    // The car has to count as airborne before the button goes down, so that the ramp is measured
    // from the press.
    Frames(2);
    ASSERT_TRUE(car.cc->playerisInAir);
    car.input->OnClick(CarInput::kLeft, true);
    Frames(1);  // 0.02 s of 0.5: 4 %
    EXPECT_EQ(car.cc->rotation, 120);
    // 13 frames of holding make 0.26 s, and 0.26 / 0.5 = 52 % of 3000 is 1560.
    Frames(12);  // 0.26 s
    EXPECT_EQ(car.cc->rotation, 1560);
    // 33 frames are 0.66 s, which would be 132 % of the ramp. The torque is held at the full 3000.
    Frames(20);  // past the ramp
    EXPECT_EQ(car.cc->rotation, 3000);
    car.input->OnClick(CarInput::kLeft, false);
    Frames(1);
    EXPECT_EQ(car.cc->rotation, 0);
    car.input->OnClick(CarInput::kRight, true);
    Frames(1);
    EXPECT_EQ(car.cc->rotation, -120) << "a new tap starts from the bottom of the ramp";
}

struct CoolnessCase {
    const char* name;
    int model, currentCar, upgrades;
    carTypes type;
    // Expected rotationPower and rotationPower2. In these cases the second is 0.4 of the first,
    // rounded to a whole number: 1005 gives 402 and 387 gives 155.
    int power, power2;
};

class Coolness : public CarInputTest, public ::testing::WithParamInterface<CoolnessCase> {};

TEST_P(Coolness, ScalesRotationPower) {
    const CoolnessCase c = GetParam();
    gc->currentCar = c.currentCar;
    // Each model has four entries in a row, and the fourth is the one that scales the tilt. For
    // model 9 the index is (9 - 1) * 4 + 3 = 35.
    gc->unlockedUpgrades.values[size_t((c.currentCar - 1) * 4 + 3)] = c.upgrades;
    world->SetGravity({0, 0});
    Car car = Spawn(c.model, c.type, c.type == carTypes::Player ? 5 : 0, {0, 10}, 0);
    Frames(1);
    // The input's carNr ends up as the player's current model even on a bot: the bot of model 5
    // reads 1 here. That is why the upgrades above are stored under currentCar and not under the
    // model that is spawned.
    EXPECT_EQ(car.input->carNr, c.currentCar);
    EXPECT_EQ(car.input->rotationPower, c.power);
    EXPECT_EQ(car.input->rotationPower2, c.power2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Coolness,
    ::testing::Values(CoolnessCase{"Model1", 1, 1, 0, carTypes::Player, 450, 180},
                      // 1000 * (90 + 3 * 10 * 1 * 0.35) * 0.01.
                      CoolnessCase{"Model9Upgraded", 9, 9, 3, carTypes::Player, 1005, 402},
                      // 1000 * (20 + 1 * 80 * 6/9 * 0.35) * 0.01 = 386.67.
                      CoolnessCase{"Model6OneUpgrade", 6, 6, 1, carTypes::Player, 387, 155},
                      // A bot takes the player's car model for it, not its own.
                      CoolnessCase{"BotUsesThePlayersModel", 5, 1, 0, carTypes::Bot, 450, 180}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- nitro request, bots

TEST_F(CarInputTest, NitroButtonRequestsWhileHeld) {
    Car car = Floating();
    Frames(1);
    car.input->OnClick(CarInput::kNitro, true);
    // The car is not moving, so this checks the request alone. boostEnable follows the button,
    // while firing has further conditions that the nitro tests below cover.
    Frames(3);
    EXPECT_TRUE(car.nitro->boostEnable);
    car.input->OnClick(CarInput::kNitro, false);
    Frames(1);
    EXPECT_FALSE(car.nitro->boostEnable);
}

TEST_F(CarInputTest, BotHoldsFullThrottleFromGo) {
    gc->gameRunning = false;
    world->SetGravity({0, 0});
    Car bot = Bot({0, 10});
    // The held brake button would give -1 on the player's car. The 1 expected after the start
    // shows that a bot ignores its buttons.
    bot.input->OnClick(CarInput::kBrake, true);
    Frames(3);
    EXPECT_EQ(bot.cc->direction, 0);
    gc->gameRunning = true;
    Frames(1);
    EXPECT_EQ(bot.cc->direction, 1);
    // A bot uses neither drive sound, so both flags stay off even at full throttle.
    EXPECT_FALSE(bot.input->accOn);
    EXPECT_FALSE(bot.input->idleOn);
}

// A bot's input rests after its first frame and its nitro runs its frames: whoever runs them,
// each frame the bot holds full throttle, passes on its nitro timing and, once the race is
// over, silences its sounds; a disabled input does nothing, and an input whose nitro stops
// (or whose car stops being a bot) runs its own frames again.
TEST_F(CarInputTest, BotInputFramesRunWhoeverRunsThem) {
    world->SetGravity({0, 0});
    Car bot = Bot({0, 10});
    gc->carPosition = 0;  // level with the player: no nitro requests of its own
    Frames(2);
    const auto throttleHeld = [&] {
        // Clearing the command first means that a 1 afterwards can only have been written during
        // this one frame. Every call moves the game on by a frame.
        bot.cc->direction = 0;
        Frames(1);
        return bot.cc->direction == 1;
    };
    EXPECT_TRUE(throttleHeld()) << "run by the nitro";
    bot.cc->boost = true;
    // The bot's boost time counts up and the boost is cleared after one second, so starting from 0
    // keeps the request alive through the frames below.
    bot.cc->boostTimeBot = 0;
    Frames(1);
    EXPECT_TRUE(bot.nitro->boostEnable) << "the request reaches the nitro in the same frame";
    bot.cc->boost = false;
    Frames(1);
    EXPECT_FALSE(bot.nitro->boostEnable);

    // The nitro is still enabled here and has been running the input's frames. It must respect the
    // input's own enabled state.
    bot.input->SetEnabled(false);
    EXPECT_FALSE(throttleHeld()) << "a disabled input does nothing";
    bot.input->SetEnabled(true);
    EXPECT_TRUE(throttleHeld());

    bot.nitro->SetEnabled(false);
    // Checked twice, since the frame of the hand-over and the frames after it can go wrong
    // separately. The same holds after the nitro is switched on again below.
    EXPECT_TRUE(throttleHeld()) << "the input runs its own frames again";
    EXPECT_TRUE(throttleHeld());
    bot.nitro->SetEnabled(true);
    EXPECT_TRUE(throttleHeld());
    EXPECT_TRUE(throttleHeld());

    // Made the player's car: from this frame on the buttons drive it.
    bot.cc->carType = carTypes::Player;
    // 5 is no valid command. Getting 0 back shows that the frame was run and that it read the
    // buttons, none of which is held, where a bot would have written 1.
    bot.cc->direction = 5;
    Frames(1);
    EXPECT_EQ(bot.cc->direction, 0);
    bot.input->OnClick(CarInput::kBrake, true);
    Frames(1);
    EXPECT_EQ(bot.cc->direction, -1);
    bot.input->OnClick(CarInput::kBrake, false);
    bot.cc->carType = carTypes::Bot;
    // Two frames let the car settle back into being driven as a bot before the check.
    Frames(2);
    EXPECT_TRUE(throttleHeld());

    gc->GameOver(0.5f);
    Frames(1);
    EXPECT_EQ(Engine(bot)->fadeState, FadeState::FadingOut);
    EXPECT_EQ(Idle(bot)->fadeState, FadeState::FadingOut);
}

// ---------------------------------------------------------------- keyboard, game pad, autopilot

struct KeyCase {
    const char* name;
    // A key takes precedence over the pad fields. Without one, an axisValue other than 0 selects
    // the axis, and 0 selects the pad button.
    const char* key;          // a key, or null for the pad
    PadAxis axis;
    float axisValue;
    PadButton button;         // used when axisValue is 0 and key is null
    const char* flag;         // button name the key drives
};

class Keys : public CarInputTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(Keys, DriveTheNamedButtons) {
    const KeyCase c = GetParam();
    auto& in = app.AddModule<Input>(false);
    // The bindings have to be declared before any key is injected, as they connect the physical
    // keys and axes to the named buttons checked here.
    game::DeclareBindings(in.bindings());  // the game's default keys, as the game host declares them
    Car car = Floating();
    Frames(1);
    // The same call presses and releases. An axis has no release of its own, so it is put back to
    // 0.
    auto press = [&](bool down) {
        if (c.key) in.InjectKey(c.key, down);
        else if (c.axisValue != 0) in.InjectAxis(c.axis, down ? c.axisValue : 0);
        else in.InjectButton(c.button, down);
    };
    press(true);
    Frames(1);
    EXPECT_TRUE(car.input->GetButton(c.flag));
    press(false);
    Frames(1);
    EXPECT_FALSE(car.input->GetButton(c.flag));
}

// Fillers for the fields a case does not use. They are never injected: the axis is skipped when
// axisValue is 0, and the button when a key or an axis value is given.
constexpr PadAxis kNoAxis = PadAxis::LeftY;
constexpr PadButton kNoButton = PadButton::Guide;

// Down, S and the left trigger drive brakeButton, which reverses the car, while Space drives
// brakeKey, the true brake. The stick's sign picks the side: -1 is left and 1 is right.
INSTANTIATE_TEST_SUITE_P(
    Cases, Keys,
    ::testing::Values(KeyCase{"Up", "Up", kNoAxis, 0, kNoButton, "accelButton"},
                      KeyCase{"W", "W", kNoAxis, 0, kNoButton, "accelButton"},
                      KeyCase{"Down", "Down", kNoAxis, 0, kNoButton, "brakeButton"},
                      KeyCase{"S", "S", kNoAxis, 0, kNoButton, "brakeButton"},
                      KeyCase{"Left", "Left", kNoAxis, 0, kNoButton, "leftButton"},
                      KeyCase{"A", "A", kNoAxis, 0, kNoButton, "leftButton"},
                      KeyCase{"Right", "Right", kNoAxis, 0, kNoButton, "rightButton"},
                      KeyCase{"D", "D", kNoAxis, 0, kNoButton, "rightButton"},
                      KeyCase{"LeftShift", "Left Shift", kNoAxis, 0, kNoButton, "nitroButton"},
                      KeyCase{"N", "N", kNoAxis, 0, kNoButton, "nitroButton"},
                      KeyCase{"Space", "Space", kNoAxis, 0, kNoButton, "brakeKey"},
                      KeyCase{"RightTrigger", nullptr, PadAxis::TriggerRight, 1, kNoButton, "accelButton"},
                      KeyCase{"LeftTrigger", nullptr, PadAxis::TriggerLeft, 1, kNoButton, "brakeButton"},
                      KeyCase{"StickLeft", nullptr, PadAxis::LeftX, -1, kNoButton, "leftButton"},
                      KeyCase{"StickRight", nullptr, PadAxis::LeftX, 1, kNoButton, "rightButton"},
                      KeyCase{"PadA", nullptr, kNoAxis, 0, PadButton::A, "nitroButton"},
                      KeyCase{"PadX", nullptr, kNoAxis, 0, PadButton::X, "nitroButton"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CarInputTest, SpaceBarBrakesAndAKeyReleaseKeepsATouchHeld) {
    auto& in = app.AddModule<Input>(false);
    game::DeclareBindings(in.bindings());  // the game's default keys, as the game host declares them
    Car car = Floating();
    Frames(1);
    in.InjectKey("Space", true);
    Frames(1);
    EXPECT_EQ(car.cc->direction, CarController::kBrake);
    in.InjectKey("Space", false);
    car.input->OnClick(CarInput::kAccel, true);
    // The Up key is pressed on top of the held touch button and then let go. The two sources must
    // be tracked separately, because with a single shared flag the key's release would also drop
    // the touch.
    in.InjectKey("Up", true);
    Frames(1);
    in.InjectKey("Up", false);
    Frames(1);
    EXPECT_TRUE(car.input->accBtn) << "the touch button is still held";
    EXPECT_EQ(car.cc->direction, 1);
    car.input->OnClick(CarInput::kAccel, false);
    Frames(1);
    EXPECT_EQ(car.cc->direction, 0);
}

TEST_F(CarInputTest, AutopilotDrivesThroughTheNamedButtons) {
    Ground(-20, 200);
    Car car = Player({0, StandY()});
    int calls = 0;
    // The hook runs once in every frame of the player's car, before that frame's buttons are
    // turned into commands. It captures the local counter by reference, so the counter has to
    // outlive the last frame that is run.
    car.input->autopilot = [&](CarInput& ci) {
        ++calls;
        ci.SetButton(CarInput::kAccel, true);
        // Nitro is asked for only beyond x = 10. The checks below therefore need the car to cover
        // more than 10 m in the 100 frames, which are 2 s.
        ci.SetButton(CarInput::kNitro, ci.carController->car_body->position().x > 10);
    };
    Frames(100);
    EXPECT_EQ(calls, 100);
    EXPECT_TRUE(car.input->accBtn);
    EXPECT_GT(car.body->position().x, 10.f);
    EXPECT_TRUE(car.input->nitroBtn);
    // The tank starts at 100 and cannot be refilled above that, so a lower value shows that the
    // nitro really fired.
    EXPECT_LT(car.nitro->boost, 100.f);
    // Bots ignore it.
    Car bot = Bot({-10, StandY()});
    int botCalls = 0;
    bot.input->autopilot = [&](CarInput&) { ++botCalls; };
    Frames(5);
    EXPECT_EQ(botCalls, 0);
}

// ---------------------------------------------------------------- nitro

TEST_F(CarInputTest, HeldNitroDrainsAtSixtyAndCutsOutAtTwo) {
    Car car = Floating();
    Frames(1);
    // The nitro does not fire on a car at rest. Without gravity or ground contact the car keeps
    // this speed for the whole test.
    car.SetVelocity({10, 0});
    car.input->OnClick(CarInput::kNitro, true);
    int firing = 0;
    // The limit of 120 frames ends the loop even if the nitro never cuts out. The frame that cuts
    // out is not counted.
    for (int i = 0; i < 120; ++i) {
        Frames(1);
        if (!car.cc->boost) break;
        ++firing;
        // 60 a second over 0.02 s is 1.2 for each frame, and the first frame of holding already
        // drains it.
        ASSERT_NEAR(car.nitro->boost, 100 - 1.2f * float(firing), 1e-3f);
        ASSERT_TRUE(car.nitro->isParticlePlaying);
    }
    // 100 - 82 * 1.2 = 1.6: the 83rd frame finds 2 or less and stops.
    EXPECT_EQ(firing, 82);
    EXPECT_FALSE(car.nitro->isParticlePlaying);
    // The frame that cuts out already refills: 1.6 + 5 * 0.02 = 1.7.
    EXPECT_NEAR(car.nitro->boost, 1.7f, 1e-3f);
    for (auto& p : car.nitro->boostParticleUnder) EXPECT_FALSE(p->isEmitting());
    auto nitro = Events("nitro");
    // Events are sent only when the nitro switches on or off, so 82 firing frames leave just two.
    ASSERT_EQ(nitro.size(), 2u);
    EXPECT_EQ(nitro[0]["on"], true);
    EXPECT_EQ(nitro[1]["on"], false);
    EXPECT_EQ(nitro[0]["slot"], 5);
    // Released: refills at 5 a second, up to the full tank.
    car.input->OnClick(CarInput::kNitro, false);
    Frames(50);
    EXPECT_NEAR(car.nitro->boost, 1.7f + 5, 1e-3f);
    // 1000 frames are 20 s, worth 100 at 5 a second. That is more than what is missing, so the
    // tank must stop at 100.
    Frames(1000);
    EXPECT_FLOAT_EQ(car.nitro->boost, 100);
}

TEST_F(CarInputTest, NitroDoesNotFireStandingStill) {
    Ground(-20, 20);
    Car car = Player({0, StandY()});
    Frames(60);  // settled and at rest
    // Half a tank leaves room below the cap, so that the refill can be seen.
    car.nitro->boost = 50;
    car.input->OnClick(CarInput::kNitro, true);
    Frames(10);
    EXPECT_FALSE(car.cc->boost);
    EXPECT_FALSE(car.nitro->isParticlePlaying);
    // A held button that does not fire costs nothing, and the tank keeps refilling: 50 + 10 * 0.1
    // = 51.
    EXPECT_NEAR(car.nitro->boost, 51, 1e-3f);
}

TEST_F(CarInputTest, NitroFiresOnlyWhileMovingForward) {
    struct Motion {
        Vec2 velocity;
        float angle;
        bool fires;
    };
    // Forward in the car's own axes: a car pointing backward that moves to +x rolls backward.
    for (Motion m : {Motion{{-5, 0}, 0, false}, Motion{{5, 0}, 0, true}, Motion{{5, 0}, 180, false},
                     Motion{{-5, 0}, 180, true}}) {
        Car car = Floating({0, 10}, m.angle);
        Frames(1);
        car.nitro->boost = 50;
        car.SetVelocity(m.velocity);
        car.input->OnClick(CarInput::kNitro, true);
        Frames(1);
        EXPECT_EQ(car.cc->boost, m.fires) << m.velocity.x << " at " << m.angle;
        // A firing frame leaves 50 - 1.2 = 48.8, and any other frame refills by 5 * 0.02 to 50.1.
        // A single frame therefore tells the two apart.
        EXPECT_NEAR(car.nitro->boost, m.fires ? 50 - 1.2f : 50 + 0.1f, 1e-3f);
        // The next car is created at the same spot, so this one is removed and a frame is run
        // before the loop goes on.
        Destroy(car.object);
        Frames(1);
    }
}

TEST_F(CarInputTest, PausingStopsTheNitroAndItRefillsDuringThePause) {
    Car car = Floating();
    Frames(1);
    car.SetVelocity({10, 0});
    car.input->OnClick(CarInput::kNitro, true);
    Frames(20);
    ASSERT_TRUE(car.cc->boost);
    const float before = car.nitro->boost;
    // The nitro button stays held throughout, so the stop can only come from the pause.
    gc->pauseOn = true;
    Time::SetTimeScale(0);
    Frames(1);
    EXPECT_FALSE(car.cc->boost);
    EXPECT_FALSE(car.nitro->boostEnable);
    Frames(49);
    // The frame in which the pause begins already counts: 1 + 49 frames of 0.02 s at 5 a second
    // give 5. The refill uses unscaled time, since scaled time stands still here.
    EXPECT_NEAR(car.nitro->boost, before + 5, 1e-3f);  // a second of real time
    // The time scale is set through a static call and does not belong to this fixture's car, so
    // the test puts it back itself.
    Time::SetTimeScale(1);
}

TEST_F(CarInputTest, BotNitroRequestWithLessThanTwoLeftIsClearedAtOnce) {
    world->SetGravity({0, 0});
    Car bot = Bot({0, 10});
    gc->carPosition = 0;  // level with the player: no requests of its own
    Frames(1);
    // The car is moving forward fast enough to fire, which leaves the nearly empty tank as the
    // only reason for the refusal.
    bot.SetVelocity({10, 0});
    bot.nitro->boost = 1.5f;
    bot.cc->boost = true;
    bot.cc->boostTimeBot = 0;
    Frames(1);
    EXPECT_FALSE(bot.cc->boost);
    EXPECT_FALSE(bot.nitro->isParticlePlaying);
    // The refused frame refills the tank as well: 1.5 + 0.1 = 1.6.
    EXPECT_NEAR(bot.nitro->boost, 1.6f, 1e-4f);
    // With nitro left the request reaches the nitro in the same frame: input runs first.
    bot.nitro->boost = 50;
    bot.cc->boost = true;
    bot.cc->boostTimeBot = 0;
    Frames(1);
    EXPECT_TRUE(bot.cc->boost);
    EXPECT_TRUE(bot.nitro->isParticlePlaying);
    // A bot's tank is not clamped.
    bot.cc->boost = false;
    bot.nitro->boost = 100;
    Frames(1);
    EXPECT_FALSE(bot.nitro->isParticlePlaying);
    Frames(49);
    // 1 + 49 frames add 5 to the 100 set above, where the player's tank would have stayed at 100.
    EXPECT_NEAR(bot.nitro->boost, 105, 1e-3f);
}

TEST_F(CarInputTest, NitroLoopFadesInAndOut) {
    Car car = Floating();
    Frames(1);
    AudioSource* src = car.nitro->audioSource.get();
    ASSERT_NE(src, nullptr);
    EXPECT_TRUE(src->loop);
    EXPECT_FLOAT_EQ(src->pitch, 0.5f);
    EXPECT_FALSE(src->isPlaying());
    car.SetVelocity({10, 0});
    car.input->OnClick(CarInput::kNitro, true);
    Frames(1);
    EXPECT_TRUE(src->isPlaying());
    // Together with the frame before, 7 frames make 0.14 s, so the fade-in of 0.1 s is over and
    // the volume rests at its full 0.2.
    Frames(6);  // over 0.1 s
    EXPECT_NEAR(src->volume, 0.2f, 1e-5f);
    car.input->OnClick(CarInput::kNitro, false);
    Frames(15);  // 0.3 s of 0.5
    EXPECT_TRUE(src->isPlaying());
    EXPECT_GT(src->volume, 0);
    EXPECT_LT(src->volume, 0.2f);
    // 27 frames since the release are 0.54 s, just past the fade-out of 0.5 s. Only then does the
    // loop stop.
    Frames(12);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(src->volume, 0);
}

TEST_F(CarInputTest, NitroWithoutASoundStillFiresAndSpeedsUp) {
    world->SetGravity({0, 0});
    auto t = Template(1);
    // The sound is taken off the template before the car is created, so the car's set-up already
    // runs without it.
    t->GetComponent<CarBoost>()->sound = nullptr;
    t->GetComponent<CarController>()->carType = carTypes::Player;
    t->GetComponent<CarController>()->botNr = 5;
    Car car = Parts(app.assets().Instantiate(*t, {0, 10}));
    Frames(1);
    EXPECT_EQ(car.nitro->audioSource.get(), nullptr);
    car.SetVelocity({10, 0});
    car.input->OnClick(CarInput::kNitro, true);
    Frames(2);
    EXPECT_TRUE(car.cc->boost);
    EXPECT_TRUE(car.nitro->isParticlePlaying);
    for (auto* list : {&car.nitro->boostParticleUnder, &car.nitro->boostParticleOver}) {
        // An empty list would let the loop below pass without checking a single flame.
        ASSERT_FALSE(list->empty());
        for (auto& p : *list) EXPECT_TRUE(p->isEmitting());
    }
    // Half the point of the test is that the speed gain does not depend on the sound: -1737.5 * (1
    // + 0.35) = -2345.625, with the 0.35 boost of model 1.
    EXPECT_NEAR(car.cc->engineSpeedGlobal, -2345.625f, 0.01f);
}

TEST_F(CarInputTest, FlamesDrawInFrontOfTheOtherCars) {
    Car car = Floating();
    Frames(1);
    for (auto& p : car.nitro->boostParticleUnder) EXPECT_EQ(p->sortingOrder, 14);
    for (auto& p : car.nitro->boostParticleOver) EXPECT_EQ(p->sortingOrder, 12);
    // Setting the car up must not start these flames; they wait for the nitro to fire.
    for (auto& p : car.nitro->boostParticleOver) EXPECT_FALSE(p->isPlaying());
}

}  // namespace
