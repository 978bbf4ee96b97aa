// Each car template placed on Level1 in a real physics world drives forward under the rear
// wheel's motor and stays on top of the ground.
#include <gtest/gtest.h>

#include <algorithm>

#include "ContentTestSupport.h"
#include "content/ContentLibrary.h"
#include "content/LevelParser.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"  // before WheelJoint2D.h, which needs it complete
#include "engine/physics/WheelJoint2D.h"
#include "state/GameRules.h"

using namespace content;
using namespace engine;

class CarDrive : public ::testing::TestWithParam<int> {};

TEST_P(CarDrive, DrivesForwardOnLevel1WithoutFallingThrough) {
    int n = GetParam();
    Log::SetStderr(false);
    Application app;
    app.AddModule<PhysicsWorld>();
    ContentLibrary library(contenttest::ShippedRoot());
    library.Register(app);
    std::vector<std::string> errors;
    LevelData level = *LevelParser::Read(library.LevelPath(1), errors, 1);
    ASSERT_TRUE(app.scenes().LoadScene("Level1"));
    GameObject* tmpl = app.assets().Load("Car" + std::to_string(n));
    ASSERT_NE(tmpl, nullptr);
    Vec3 start = app.scenes().Find("StartPosition")->transform.position();
    GameObject* car = app.assets().Instantiate(*tmpl, start);
    auto joints = car->GetComponents<WheelJoint2D>();
    ASSERT_EQ(joints.size(), 2u);
    // The motor speed rises the way the drive step raises it (model 1's 1,400 per second)
    // up to -2500; a sudden full speed would stand any car on its tail.
    float motor = 0;
    GameObject* wheels[2] = {car->Find("WheelBack"), car->Find("WheelFront")};
    const float radius = 0.68f;  // the smallest wheel of the models

    float lowest = 1e9f;
    for (int step = 0; step < 500; ++step) {  // 10 s
        motor = std::max(-2500.f, motor - 1400 * 0.02f);
        joints[0]->SetMotor({motor, 10000});
        app.Step(0.02);
        for (GameObject* w : wheels) {
            Vec2 p = w->transform.position().xy();
            lowest = std::min(lowest, p.y - radius - level.GroundY(p.x));
        }
        Vec2 b = car->transform.position().xy();
        ASSERT_GT(b.y, level.GroundY(b.x)) << "body under the ground at step " << step;
    }
    float travelled = car->transform.position().x - start.x;
    EXPECT_GT(travelled, 40.f);
    EXPECT_GT(lowest, -0.15f) << "a wheel sank into the ground";
    // Still on its wheels: not lying on its roof.
    float angle = car->transform.rotation();
    EXPECT_TRUE(angle < 60 || angle > 300) << angle;
    Log::SetStderr(true);
    RecordProperty("travelled_m", std::to_string(travelled));
}

INSTANTIATE_TEST_SUITE_P(Models, CarDrive, ::testing::Range(1, rules::kCars + 1),
                         [](const auto& info) { return "Car" + std::to_string(info.param); });

// The widest gap of the game (level 30's first pit) is clearable by the first car at its stock
// top speed (a motor speed of -1737.5, what the first model's tuning gives).
TEST(CarJump, FirstModelClearsTheWidestPit) {
    Log::SetStderr(false);
    Application app;
    app.AddModule<PhysicsWorld>();
    ContentLibrary library(contenttest::ShippedRoot());
    library.Register(app);
    std::vector<std::string> errors;
    LevelData level = *LevelParser::Read(library.LevelPath(30), errors, 30);
    ASSERT_FALSE(level.deathZones.empty());
    const DeathZoneData& pit = level.deathZones[0];
    ASSERT_TRUE(app.scenes().LoadScene("Level30"));
    float startX = level.ramps.at(0).x - 60;
    GameObject* car = app.assets().Instantiate(*app.assets().Load("Car1"), {startX, level.GroundY(startX) + 1.2f, 0});
    auto* rear = car->GetComponents<WheelJoint2D>()[0];
    float motor = 0;
    bool fell = false;
    for (int step = 0; step < 400 && car->transform.position().x < pit.position.x + pit.size.x + 15; ++step) {
        motor = std::max(-1737.5f, motor - 1400 * 0.02f);
        rear->SetMotor({motor, 10000});
        app.Step(0.02);
        for (GameObject* o : {car, car->Find("WheelBack"), car->Find("WheelFront")}) {
            Vec2 p = o->transform.position().xy();
            if (p.x > pit.position.x && p.x < pit.position.x + pit.size.x && p.y < pit.position.y + pit.size.y) fell = true;
        }
    }
    EXPECT_FALSE(fell) << "the car dropped into the pit";
    EXPECT_GT(car->transform.position().x, pit.position.x + pit.size.x + 10);
    Log::SetStderr(true);
}
