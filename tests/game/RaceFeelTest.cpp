// Every car on level 1 with the throttle held and no other input, in the whole game: the first
// ramp and the hills never pitch it past 45 degrees, it never lands on its roof, and it finishes.
#include <gtest/gtest.h>

#include <cmath>

#include "GameTestSupport.h"
#include "engine/physics/Rigidbody2D.h"
#include "vehicle/CarController.h"
#include "vehicle/CarInput.h"

using namespace game_test;

class ThrottleOnly : public ::testing::TestWithParam<int> {};

TEST_P(ThrottleOnly, LevelOneNeverPitchesACarPast45Degrees) {
    TempDir dir;
    Game game(dir.path, 4);
    ASSERT_TRUE(game.BootToTitle());
    GameController& gc = *game.gc();
    gc.currentCar = GetParam();
    gc.currentLevel = 1;
    gc.InitiateGame(1);
    ASSERT_TRUE(game.StepUntil([&] { return gc.player.get() != nullptr; }, 5));
    auto* input = gc.player->GetComponent<CarInput>();
    auto* cc = gc.player->GetComponent<CarController>();
    ASSERT_TRUE(input && cc);
    input->readDevices = false;
    input->SetButton(CarInput::kAccel, true);
    float worst = 0;
    const bool finished = game.StepUntil(
        [&] {
            if (gc.isGameEnded()) return true;
            if (!gc.gameRunning || !cc->car_body) return false;
            float a = cc->car_body->rotation();
            if (a > 180) a -= 360;
            worst = std::max(worst, std::fabs(a));
            return gc.isGameEnded();
        },
        120);
    EXPECT_TRUE(finished && game.FirstEvent("finish", "slot", 5)) << "did not reach the finish";
    EXPECT_LT(worst, 45.f) << "pitched to " << worst << " degrees without any tilt";
}

INSTANTIATE_TEST_SUITE_P(Cars, ThrottleOnly, ::testing::Range(1, 10),
                         [](const auto& info) { return "Car" + std::to_string(info.param); });
