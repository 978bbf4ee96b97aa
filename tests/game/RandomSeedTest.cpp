// The seed of the game's random numbers: logged at launch, taken from the clock unless one is
// given, and a given seed plays the same race again.
#include <gtest/gtest.h>

#include <set>

#include "GameTestSupport.h"
#include "engine/ui/UIModule.h"
#include "vehicle/CarController.h"

using namespace game_test;

namespace {

nlohmann::json SeedEvent(engine::Application& app) {
    for (auto& e : app.events().captured())
        if (e["event"] == "random_seed") return e;
    return nullptr;
}

// The bots drawn for level 1 and where every car is two seconds after "GO".
nlohmann::json RaceOfSeed(unsigned seed) {
    TempDir dir;
    Game game(dir.path, seed);
    EXPECT_TRUE(game.BootToTitle());
    EXPECT_TRUE(game.host->ui()->events().Click("playGameButton"));
    EXPECT_TRUE(game.StepUntil([&] { return game.gc()->gameRunning; }, 12));
    game.StepSeconds(2);
    nlohmann::json out;
    out["placed"] = nlohmann::json::array();
    for (auto& e : game.EventsNamed("car_placed")) out["placed"].push_back({e["car"], e["slot"]});
    for (auto& root : game.app().scenes().GetSceneByName("Level1")->roots())
        for (auto* c : root->GetComponentsInChildren<engine::Component>())
            if (dynamic_cast<CarController*>(c)) out["x"].push_back(c->gameObject().transform.position().x);
    out["seed"] = SeedEvent(game.app())["seed"];
    return out;
}

}  // namespace

TEST(RandomSeed, AGivenSeedIsLoggedAndRepeatsTheRace) {
    nlohmann::json a = RaceOfSeed(42), b = RaceOfSeed(42);
    EXPECT_EQ(a["seed"], 42);
    ASSERT_EQ(a["placed"].size(), 6u);
    EXPECT_EQ(a["placed"], b["placed"]);
    EXPECT_EQ(a["x"], b["x"]);
    // Another seed draws another field of bots (checked over a few seeds: one may match by chance).
    bool differs = false;
    for (unsigned s : {1u, 2u, 3u}) differs = differs || RaceOfSeed(s)["placed"] != a["placed"];
    EXPECT_TRUE(differs);
}

TEST(RandomSeed, WithoutASeedEachLaunchTakesItsOwnFromTheClock) {
    engine::Log::SetLevel(engine::LogLevel::Warning);
    std::set<unsigned> seeds;
    for (int i = 0; i < 3; ++i) {
        TempDir dir;
        app::HostOptions o;
        o.dataDir = dir.path;
        o.captureEvents = true;
        o.render = false;
        app::GameHost host(o);
        nlohmann::json e = SeedEvent(host.app());
        ASSERT_TRUE(e.is_object()) << "no random_seed event";
        EXPECT_EQ(e["given"], false);
        EXPECT_EQ(e["seed"].get<unsigned>(), host.seed());
        seeds.insert(host.seed());
    }
    EXPECT_EQ(seeds.size(), 3u);
}
