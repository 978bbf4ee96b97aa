// A level scene built from its file holds what the race needs: the start marker, the finish
// trigger, ground on the "Ground" layer, deadly areas, coins and the race camera.
#include <gtest/gtest.h>

#include "ContentTestSupport.h"
#include "content/ContentLibrary.h"
#include "content/LevelLoader.h"
#include "content/LevelParser.h"
#include "engine/core/Application.h"
#include "engine/core/ComponentFields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/ChainCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/render/TerrainRenderer.h"
#include "state/GameLayers.h"
#include "state/GameRules.h"

using namespace content;
using namespace engine;

namespace {

struct LevelScene : ::testing::Test {
    Application app;
    ContentLibrary library{contenttest::ShippedRoot()};
    void SetUp() override {
        Log::SetStderr(false);  // the game's behaviours are not registered here: warnings
        library.Register(app);
    }
    void TearDown() override { Log::SetStderr(true); }
    // Uses EXPECT because the ASSERT macros return without a value and so only work in void
    // functions.
    Scene& Load(int n) {
        EXPECT_TRUE(app.scenes().LoadScene("Level" + std::to_string(n)));
        return *app.scenes().activeScene();
    }
};

}  // namespace

TEST_F(LevelScene, EveryLevelIsRegisteredAndLevel1HasTheRaceObjects) {
    // Has only asks whether the name is registered; Level1 is the one scene this test builds.
    for (int n = 1; n <= rules::kLevels; ++n) EXPECT_TRUE(app.scenes().Has("Level" + std::to_string(n)));
    Scene& s = Load(1);
    std::vector<std::string> errors;
    LevelData data = *LevelParser::Read(library.LevelPath(1), errors, 1);

    GameObject* start = s.Find("StartPosition");
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->transform.position().xy(), data.start);

    GameObject* finish = s.Find("FinishLine");
    ASSERT_NE(finish, nullptr);
    EXPECT_EQ(finish->tag, "Finish");
    EXPECT_FLOAT_EQ(finish->transform.position().x, data.finishX);
    auto* box = finish->GetComponent<BoxCollider2D>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger);
    // Searches the children as well, so the drawing may sit on the finish object or below it.
    EXPECT_NE(finish->GetComponentInChildren<ShapeRenderer>(), nullptr) << "the finish must be visible";

    GameObject* ground = s.Find("Ground");
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->layer, layer::Ground);
    auto* chain = ground->GetComponent<ChainCollider2D>();
    ASSERT_NE(chain, nullptr);
    // One collider point for each terrain point: the builder may neither thin out nor add to the
    // ground line.
    EXPECT_EQ(chain->points.size(), data.terrain.size());
    EXPECT_GT(chain->shapeCount(), 0) << "the physics accepted the ground";
    EXPECT_NE(ground->GetComponent<TerrainRenderer>(), nullptr);

    GameObject* cam = s.Find("GameCamera");
    ASSERT_NE(cam, nullptr);
    auto* camera = cam->GetComponent<Camera>();
    ASSERT_NE(camera, nullptr);
    EXPECT_FLOAT_EQ(camera->orthographicSize, data.camera.size);
    EXPECT_FLOAT_EQ(cam->transform.position().z, data.camera.posZ);
    // Find takes a path with slashes, so this also fixes the nesting: Wind has to be a child of
    // WindHolder.
    EXPECT_NE(cam->Find("WindHolder/Wind"), nullptr);
    EXPECT_NE(cam->Find("Hills1/Tile1"), nullptr);
    EXPECT_NE(cam->Find("Hills1/Tile2"), nullptr);

    GameObject* coins = s.Find("Coins");
    ASSERT_NE(coins, nullptr);
    // The count is settled before the first child is used; ContentFilesTest demands at least one
    // coin in each level.
    ASSERT_EQ(coins->childCount(), data.coins.size());
    auto* coin = coins->GetChild(0)->GetComponent<CircleCollider2D>();
    ASSERT_NE(coin, nullptr);
    EXPECT_TRUE(coin->isTrigger);
}

TEST_F(LevelScene, PitsAreDeadlyTriggersAtTheirPlace) {
    std::vector<std::string> errors;
    LevelData data = *LevelParser::Read(library.LevelPath(12), errors, 12);
    // With no zones the loop below would not run once and the test would pass without checking a
    // thing.
    ASSERT_FALSE(data.deathZones.empty());
    Scene& s = Load(12);
    for (size_t i = 0; i < data.deathZones.size(); ++i) {
        // Object names count from 1 and the list from 0, so deathZones[0] becomes DeathZone1.
        GameObject* d = s.Find("DeathZone" + std::to_string(i + 1));
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->tag, "Death");
        auto* box = d->GetComponent<BoxCollider2D>();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isTrigger);
        EXPECT_EQ(box->size, data.deathZones[i].size);
        // The file gives a zone's lower left corner, while the object stands at its centre. A
        // corner at (100, -5) with size (4, 3) puts the object at (102, -3.5).
        EXPECT_EQ(d->transform.position().xy(), data.deathZones[i].position + data.deathZones[i].size * 0.5f);
    }
    // Ramps lie on the ground layer too, so the wheel rays see them.
    GameObject* ramp = s.Find("Ramp1");
    ASSERT_NE(ramp, nullptr);
    EXPECT_EQ(ramp->layer, layer::Ground);
}

// A dry pit under a bridge is shaded in the theme's pit colour from the deck down to the pit's
// floor, under the ground (whose walls hide the rest); a bridge over water has only the water.
TEST_F(LevelScene, TheDryPitUnderABridgeIsShadedFromTheDeckDown) {
    std::vector<std::string> errors;
    // One level for each branch of the loop: 10 for the shaded pit, 12 for water.
    for (int n : {10, 12}) {
        LevelData data = *LevelParser::Read(library.LevelPath(n), errors, n);
        ASSERT_FALSE(data.bridges.empty()) << n;
        const bool dry = data.deathZones.front().kind == "pit";
        // Ties the test to the content: if either level changed its kind of pit, this fails
        // instead of the loop quietly checking one branch twice.
        ASSERT_EQ(dry, n == 10) << "level 10 has dry pits, level 12 water";
        Scene& s = Load(n);
        GameObject* bridge = s.Find("Bridge1");
        ASSERT_NE(bridge, nullptr);
        GameObject* pit = bridge->Find("Pit");
        if (!dry) {
            EXPECT_EQ(pit, nullptr) << "water draws itself";
            continue;
        }
        ASSERT_NE(pit, nullptr);
        auto* art = pit->GetComponent<ShapeRenderer>();
        ASSERT_NE(art, nullptr);
        // Strictly between the two orders, so that the shade covers the hills behind the gap but
        // is itself covered by the ground.
        EXPECT_LT(art->sortingOrder, LevelLoader::kGroundOrder);
        EXPECT_GT(art->sortingOrder, LevelLoader::kHillsOrder);
        ASSERT_EQ(art->shapes.size(), 1u);
        const Shape& shade = art->shapes[0];
        EXPECT_TRUE(shade.gradient.has_value());
        const auto* deck = bridge->GetComponent<ChainCollider2D>();
        ASSERT_NE(deck, nullptr);
        // The outline follows the deck point by point and then needs two more corners to close at
        // the bottom: a deck of 10 points gives a shade of 12.
        ASSERT_EQ(shade.points.size(), deck->points.size() + 2);
        for (size_t k = 0; k < deck->points.size(); ++k) EXPECT_EQ(shade.points[k], deck->points[k]) << k;
        // The shade's points are relative to the bridge, like the deck's, so the zone's lower edge
        // is converted from world height. A zone at -9 under a bridge at 1 gives -10.
        const float floor = data.deathZones.front().position.y - bridge->transform.position().y;
        EXPECT_FLOAT_EQ(shade.points.back().y, floor);
        EXPECT_LT(floor, -6.f) << "down to the pit's floor";
    }
}

TEST_F(LevelScene, GameBehavioursAreAttachedByNameWithTheirFields) {
    // Unregistered: a warning, not an error, until the check demands them.
    auto lenient = library.ValidateAll(false);
    EXPECT_TRUE(lenient.empty());
    // The argument true turns an unregistered behaviour from a warning into an error.
    auto strict = library.ValidateAll(true);
    bool namesCamera = false;
    // Other unregistered behaviours may add lines of their own, so one matching line anywhere in
    // the list is enough.
    for (auto& e : strict) namesCamera = namesCamera || (e.find("Level1.json: camera: behaviour type 'CameraController'") != std::string::npos);
    EXPECT_TRUE(namesCamera) << (strict.empty() ? "no errors" : strict[0]);

    // Static because the factory stays in the process-wide registry after this test ends, and a
    // reference to a local would then dangle. It is cleared because a repeated run in the same
    // process would find the old values.
    static std::vector<int> paid;
    paid.clear();
    ComponentRegistry::Instance().Register("Coin", [](GameObject&, ComponentFields& f) {
        // Starts at -1 so that a value that was never filled in cannot pass for the expected 5.
        int points = -1;
        f.Number("pointsToAdd", points);
        paid.push_back(points);
    });
    // Has to follow the registration, since the factory runs while the scene is being built.
    Load(1);
    ASSERT_FALSE(paid.empty());
    EXPECT_EQ(paid[0], 5);
}
