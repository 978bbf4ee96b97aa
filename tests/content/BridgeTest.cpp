// A plank bridge from a level file carries a car over a pit too wide to jump, in a real physics
// world; its faults are named by file and field.
#include <gtest/gtest.h>

#include <algorithm>

#include "ContentTestSupport.h"
#include "content/ContentLibrary.h"
#include "content/LevelParser.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/ChainCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"  // before WheelJoint2D.h, which needs it complete
#include "engine/physics/WheelJoint2D.h"
#include "engine/render/ShapeRenderer.h"
#include "state/GameLayers.h"

using namespace content;
using namespace engine;

namespace {

// Flat ground with a 20 m pit at x = 40..60 and a bridge over it that sags 1 m.
nlohmann::json BridgeLevel() {
    nlohmann::json j;
    j["level"] = 1;
    j["start"] = {0, 1.2};
    j["finishX"] = 150;
    j["terrain"] = {{-20, 20}, {-19, 0}, {40, 0}, {41, -8}, {59, -8}, {60, 0}, {200, 0}};
    // The deck runs from x = 39 to 39 + 22 = 61, so it reaches 1 m past each edge of the pit and
    // its ends lie over flat ground at height 0.
    j["bridges"] = {{{"x", 39}, {"length", 22}, {"sag", 1}}};
    j["deathZones"] = {{{"x", 40.3}, {"y", -9}, {"width", 19.4}, {"height", 4}}};
    return j;
}

}  // namespace

TEST(Bridge, CarriesACarOverThePit) {
    Log::SetStderr(false);
    contenttest::ScratchContent content("bridge");
    content.Write(content.level(1), BridgeLevel());
    Application app;
    app.AddModule<PhysicsWorld>();
    ContentLibrary library(content.root());
    library.Register(app);
    ASSERT_TRUE(app.scenes().LoadScene("Level1"));

    GameObject* bridge = app.scenes().Find("Bridge1");
    ASSERT_NE(bridge, nullptr);
    EXPECT_EQ(bridge->layer, layer::Ground) << "the wheels' ground rays must see the deck";
    auto* deck = bridge->GetComponent<ChainCollider2D>();
    ASSERT_NE(deck, nullptr);
    EXPECT_NEAR(deck->points.front().y, 0, 1e-4);
    EXPECT_NEAR(deck->points.back().y, 0, 1e-4) << "the deck meets the ground at both ends";
    float lowestDeck = 0;
    for (auto p : deck->points) lowestDeck = std::min(lowestDeck, p.y);
    EXPECT_NEAR(lowestDeck, -1, 0.02) << "it sags by its sag";
    EXPECT_NE(bridge->GetComponent<ShapeRenderer>(), nullptr);

    // Starting at x = 20 leaves the car 19 m of flat ground to gather speed before the deck
    // begins.
    GameObject* car = app.assets().Instantiate(*app.assets().Load("Car1"), {20, 1.2f, 0});
    auto joints = car->GetComponents<WheelJoint2D>();
    ASSERT_EQ(joints.size(), 2u);
    // lowest keeps its huge start value if the car never gets over the pit, so the check on it
    // only counts together with the one that the car passed x = 75.
    float motor = 0, lowest = 1e9f;
    // At most 600 steps of 0.02 s, or 12 s of driving; the loop ends early once the car is 15 m
    // beyond the pit.
    for (int step = 0; step < 600 && car->transform.position().x < 75; ++step) {
        // The motor speed builds up by 1400 * 0.02 = 28 a step and is held at -1500 from the 54th
        // step on. Negative values drive the car towards +x.
        motor = std::max(-1500.f, motor - 1400 * 0.02f);
        joints[0]->SetMotor({motor, 10000});
        app.Step(0.02);
        if (car->transform.position().x > 40 && car->transform.position().x < 60)
            lowest = std::min(lowest, car->transform.position().y);
    }
    EXPECT_GT(car->transform.position().x, 75.f) << "the car crossed";
    // The deck's lowest point is at -1, so a car position under -1.2 over the pit means it went
    // through or fell off.
    EXPECT_GT(lowest, -1.2f) << "it stayed on the deck over the pit";
    Log::SetStderr(true);
}

TEST(Bridge, FaultsAreNamedByField) {
    struct Case {
        nlohmann::json bridge;
        const char* error;
    };
    // The numbers sit just past the limits: a quarter of 22 is 5.5, less than the sag of 6, and
    // 190 + 22 = 212 lies beyond the last ground point at 200.
    for (auto& c : std::vector<Case>{
             {{{"x", 39}, {"length", 22}, {"sag", 6}}, "bridges[0].sag: more than a quarter of the length"},
             {{{"x", 190}, {"length", 22}}, "bridges[0]: outside the ground line"},
             {{{"x", 39}}, "bridges[0].length: missing"},
         }) {
        // Starts from the level that loads in the test above and swaps only the bridge list, so a
        // refusal comes from the bridge.
        auto level = BridgeLevel();
        level["bridges"] = nlohmann::json::array({c.bridge});  // a braced single value would be copied by Clang
        contenttest::ScratchContent content("bridge-fault");
        content.Write(content.level(1), level);
        std::vector<std::string> errors;
        EXPECT_FALSE(LevelParser::Read(content.level(1), errors, 1));
        // The text may stand anywhere in any of the errors, which leaves room for a file name in
        // front of the field.
        bool named = std::any_of(errors.begin(), errors.end(), [&](auto& e) { return e.find(c.error) != std::string::npos; });
        EXPECT_TRUE(named) << c.error << "\n" << (errors.empty() ? "no error" : errors[0]);
    }
}
