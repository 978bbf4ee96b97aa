// Flip payments and the bots' air stabiliser, on content cars flying in a real Box2D world.
#include <cmath>

#include "VehicleTestKit.h"

using namespace engine;
using namespace vehicle_test;

namespace {

// Zero gravity. The car hovers over a ground box (both wheel rays hit: it counts as on the
// ground), the box is taken away (take-off at the car's angle), then the car is spun at a
// steady rate. Rotation is followed frame by frame.
struct CarStunt : VehicleFixture {
    Car car;
    GameObject* pad = nullptr;
    float turned = 0;  // degrees since take-off, clockwise positive
    float last = 0;
    float takeOff = 0;  // the angle the car left at

    void HoverAndTakeOff(float angle, carTypes type = carTypes::Player) {
        world->SetGravity({0, 0});
        pad = Box({0, 10 - 1.5f}, {12, 0.4f});
        car = Spawn(1, type, type == carTypes::Player ? 5 : 0, {0, 10}, angle);
        car.body->SetAngularDamping(0);  // a steady spin: the counting is under test, not the damping
        Frames(3);
        ASSERT_FALSE(car.cc->playerisInAir);
        pad->SetActive(false);
        Frames(1);
        ASSERT_TRUE(car.cc->playerisInAir);
        turned = 0;
        last = car.body->rotation();
        takeOff = car.Angle();
    }
    void Spin(float degreesPerSecond) {
        for (Rigidbody2D* rb : {car.body, car.back, car.front}) rb->SetAngularVelocity(degreesPerSecond);
    }
    void Frame() {
        Frames(1);
        float now = car.body->rotation();
        float d = last - now;
        if (d > 180) d -= 360;
        if (d < -180) d += 360;
        turned += d;
        last = now;
    }
};

struct FlipCase {
    const char* name;
    float takeOff;      // degrees
    float spin;         // degrees per second, negative clockwise
    float payAfter;     // degrees turned that must be passed, for the nominal take-off angle
    const char* text;
};

class Flip : public CarStunt, public ::testing::WithParamInterface<FlipCase> {};

TEST_P(Flip, PaidTheFrameAfterTheCountPasses330) {
    const FlipCase c = GetParam();
    HoverAndTakeOff(c.takeOff);
    gc->totalMoney = 1000;
    Spin(c.spin);
    std::vector<float> history;
    for (int i = 0; i < 200 && gc->moneyGainedStunts == 0; ++i) {
        Frame();
        history.push_back(std::fabs(turned));
    }
    ASSERT_EQ(gc->moneyGainedStunts, 50);
    EXPECT_EQ(gc->totalMoney, 1050);
    // The count starts at minus the take-off angle: the mark moves with the angle the car
    // really left at (a hair off the nominal one after hovering).
    ASSERT_NEAR(takeOff, c.takeOff, 0.5f);
    const bool front = c.spin < 0;
    const float mark = c.payAfter + (front ? 1 : -1) * (takeOff - c.takeOff);
    // Paid in frame p: the count passed the mark in frame p - 1, not before.
    ASSERT_GE(history.size(), 3u);
    const size_t p = history.size() - 1;
    EXPECT_GT(history[p - 1], mark);
    EXPECT_LE(history[p - 2], mark);
    auto flips = Events("flip");
    ASSERT_EQ(flips.size(), 1u);
    EXPECT_EQ(flips[0]["text"], c.text);
    EXPECT_EQ(flips[0]["totalMoney"], 1050);
    // Only once for this turn: no second payment before another 330.
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(gc->moneyGainedStunts, 50);
}

INSTANTIATE_TEST_SUITE_P(Cases, Flip,
                         ::testing::Values(FlipCase{"LevelFrontFlip", 0, -400, 330, "FRONTFLIP!"},
                                           FlipCase{"LevelBackFlip", 0, 400, 330, "BACKFLIP!"},
                                           // Nose up at 20: the count starts at -20.
                                           FlipCase{"NoseUpFrontFlip", 20, -400, 350, "FRONTFLIP!"},
                                           FlipCase{"NoseUpBackFlip", 20, 400, 310, "BACKFLIP!"},
                                           // Nose down at 20: starts at +20.
                                           FlipCase{"NoseDownFrontFlip", -20, -400, 310, "FRONTFLIP!"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CarStunt, TwoBackFlipsInOneJumpPayTwice) {
    HoverAndTakeOff(0);
    Spin(500);
    for (int i = 0; i < 200 && std::fabs(turned) < 700; ++i) Frame();
    Frame();
    EXPECT_EQ(gc->moneyGainedStunts, 100);
    auto flips = Events("flip");
    ASSERT_EQ(flips.size(), 2u);
    EXPECT_EQ(flips[1]["text"], "BACKFLIP!");
}

TEST_F(CarStunt, RotationBeforeLandingIsDiscarded) {
    HoverAndTakeOff(0);
    Spin(-400);
    for (int i = 0; i < 200 && turned < 300; ++i) Frame();
    Spin(0);
    // Land: ground under the lower wheel's ray, clear of the wheel itself.
    Rigidbody2D* low = car.back->position().y < car.front->position().y ? car.back : car.front;
    pad->transform.SetPosition({low->position().x, low->position().y - 0.85f - 0.2f});
    pad->SetActive(true);
    Frames(2);
    ASSERT_FALSE(car.cc->playerisInAir);
    ASSERT_FALSE(car.flips->checkForFlips);
    // Keep turning the same way for more than the missing 30 degrees, on the ground and off it.
    Spin(-200);
    for (int i = 0; i < 40; ++i) Frame();
    EXPECT_GT(turned, 400);
    EXPECT_EQ(gc->moneyGainedStunts, 0);
}

TEST_F(CarStunt, BotsAreNeverPaidAndThePlayerIsNeverStabilised) {
    HoverAndTakeOff(30, carTypes::Bot);
    EXPECT_FALSE(car.flips->enabled());
    EXPECT_TRUE(car.stabiliser->enabled());
    Spin(-500);
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_EQ(gc->moneyGainedStunts, 0);
    EXPECT_TRUE(Events("flip").empty());

    Car player = Player({40, 10}, 30);
    Frames(2);
    EXPECT_FALSE(player.stabiliser->enabled());
    EXPECT_NEAR(player.Angle(), 30, 0.05f);
}

TEST_F(CarStunt, FlyingBotEasesTowardsLevel) {
    world->SetGravity({0, 0});
    Car bot = LightWheelCar(carTypes::Bot, {0, 10}, 30);
    Frames(1);  // the stabiliser asks for 2 % less tilt
    ASSERT_TRUE(bot.cc->playerisInAir);
    Frames(1);  // the physics step turns the body there
    EXPECT_NEAR(bot.Angle(), 29.4f, 0.02f);
    // Nose down the same way.
    Car other = LightWheelCar(carTypes::Bot, {30, 10}, -30);
    Frames(2);
    EXPECT_NEAR(other.Angle(), -29.4f, 0.02f);
    // A bot lying on its body is left alone.
    other.cc->playerIsGrounded = true;
    const float before = other.Angle();
    Frames(2);
    EXPECT_NEAR(other.Angle(), before * 0.98f, 0.02f);  // the turn asked for before the flag
    Frames(2);
    EXPECT_NEAR(other.Angle(), before * 0.98f, 0.02f);
    // Off its body again: eased from the next check on.
    other.cc->playerIsGrounded = false;
    Frames(2);
    EXPECT_NEAR(other.Angle(), before * 0.98f * 0.98f, 0.02f);
}

// The stabiliser rests while its bot stands on its wheels and eases it from the very frame the
// bot leaves the ground, as if it had looked on every frame.
TEST_F(CarStunt, StandingBotIsEasedFromTheFrameItFlies) {
    world->SetGravity({0, 0});
    pad = Box({0, 10 - 1.5f}, {12, 0.4f});
    Car bot = LightWheelCar(carTypes::Bot, {0, 10}, 30);
    Frames(5);
    ASSERT_FALSE(bot.cc->playerisInAir);
    pad->SetActive(false);
    Frames(1);  // found flying: the stabiliser asks for 2 % less tilt
    ASSERT_TRUE(bot.cc->playerisInAir);
    const float flying = bot.Angle();
    Frames(1);
    EXPECT_NEAR(bot.Angle(), flying * 0.98f, 0.02f);
}

}  // namespace

// Air control of every model, in free fall at the game's 30 frames per second: a quarter-second
// tap of tilt corrects the pitch, a held tilt turns a full flip in about a second.
class AirControl : public CarStunt, public ::testing::WithParamInterface<int> {
protected:
    static constexpr double kFrame = 1.0 / 30;
    void Launch() {
        car = Spawn(GetParam(), carTypes::Player, 5, {0, 300}, 0);
        Frames(2, kFrame);
        ASSERT_TRUE(car.cc->playerisInAir);
        turned = 0;
        last = car.body->rotation();
    }
    // Frames at the game's rate, following the rotation (counter-clockwise positive here).
    void Fly(double seconds) {
        for (int i = 0; i < int(std::lround(seconds / kFrame)); ++i) {
            Frames(1, kFrame);
            float now = car.body->rotation(), d = now - last;
            if (d > 180) d -= 360;
            if (d < -180) d += 360;
            turned += d;
            last = now;
        }
    }
};

TEST_P(AirControl, ATapCorrectsAndAHeldTiltFlipsInAboutASecond) {
    Launch();
    car.input->SetButton(CarInput::kLeft, true);
    Fly(0.25);
    car.input->SetButton(CarInput::kLeft, false);
    Fly(1.25);
    EXPECT_GT(turned, 5.f) << "the tap did nothing";
    EXPECT_LT(turned, 45.f) << "a tap is a correction, not a flip";

    Launch();
    car.input->SetButton(CarInput::kRight, true);
    float at = 0;
    for (int i = 0; i < 60 && at == 0; ++i) {
        Fly(kFrame);
        if (turned <= -360) at = float(i + 1) * float(kFrame);
    }
    EXPECT_GT(at, 0.7f) << "flipped too fast to control";
    EXPECT_LT(at, 1.5f) << "no flip within a second and a half of held tilt";
}

INSTANTIATE_TEST_SUITE_P(Models, AirControl, ::testing::Range(1, 10),
                         [](const auto& info) { return "Car" + std::to_string(info.param); });
