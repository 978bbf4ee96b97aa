// The race display in the whole game: the real level, cars and menus, headless on the manual
// clock, and a scripted race through the game binary.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "game/GameTestSupport.h"
#include "support/RunBinary.h"
#include "support/TempDir.h"
#include "ui/GameScreen.h"
#include "vehicle/CarBoost.h"
#include "vehicle/CarInput.h"

namespace {

engine::Button* Control(GameScreen& hud, const char* name) {
    engine::GameObject* o = hud.mobileControls ? hud.mobileControls->Find(name) : nullptr;
    return o ? o->GetComponent<engine::Button>() : nullptr;
}

TEST(RaceHud, NitroGaugesShowThePlayersTank) {
    game_test::TempDir dir;
    game_test::Game game(dir.path);
    ASSERT_TRUE(game.BootToTitle());
    game.gc()->OnClickBtnName(std::string("playGameButton"));
    ASSERT_TRUE(game.StepUntil([&] { return game.gc()->isGameRunning(); }, 15));
    GameScreen& hud = *game.gc()->gameScreen;
    ASSERT_EQ(hud.nitroBar.size(), 2u);
    auto* input = dynamic_cast<CarInput*>(hud.ci.get());
    ASSERT_NE(input, nullptr);
    CarBoost* boost = input->gameObject().GetComponent<CarBoost>();
    ASSERT_NE(boost, nullptr);
    for (auto& bar : hud.nitroBar) {
        EXPECT_FLOAT_EQ(bar->maxValue(), boost->boostMax);
        EXPECT_FLOAT_EQ(bar->value(), boost->boostMax);
    }

    // Drive, then fire the nitro through the display's relay as the touch button does.
    hud.OnButtonDown(Control(hud, "accelButton"));
    game.StepSeconds(2);
    hud.OnButtonDown(Control(hud, "nitroButton"));
    game.StepSeconds(0.5);
    ASSERT_LT(boost->boost, boost->boostMax - 10) << "the nitro fired";
    for (auto& bar : hud.nitroBar) EXPECT_NEAR(bar->value(), std::max(2.f, boost->boost), 1e-3);
    hud.OnButtonUp(Control(hud, "nitroButton"));
    const float low = hud.nitroBar[0]->value();
    game.StepSeconds(1);
    EXPECT_GT(hud.nitroBar[0]->value(), low) << "the tank refills";
    EXPECT_FLOAT_EQ(hud.nitroBar[1]->value(), hud.nitroBar[0]->value());
}

std::vector<nlohmann::json> ReadLog(const std::string& file) {
    std::vector<nlohmann::json> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(nlohmann::json::parse(line));
    return out;
}

// Level 1 from the title's PLAY, accelerator held from the countdown to the finish.
TEST(RaceHud, ScriptedRaceFromTheMenusToTheResult) {
    testsupport::TempDir dir;
    const std::string script = std::string(RIDGELINE_SOURCE_DIR) + "/tests/hud/race_level1.json";
    const std::string log = dir.File("events.jsonl");
    testsupport::RunResult r = testsupport::RunGame({"--headless", "--script", script, "--events", log, "--data-dir",
                                                     (dir.path / "data").string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const auto events = ReadLog(log);

    std::vector<std::string> countdown;
    std::map<int, std::vector<double>> xs;  // by slot, from the progress events
    int coins = 0, flips = 0;
    std::optional<nlohmann::json> playerFinish, runEnd;
    std::vector<std::string> screens;
    for (const auto& e : events) {
        const std::string name = e["event"];
        if (name == "countdown") countdown.push_back(e["text"]);
        else if (name == "coin") ++coins;
        else if (name == "flip") ++flips;
        else if (name == "finish" && e["slot"] == 5) playerFinish = e;
        else if (name == "run_end") runEnd = e;
        else if (name == "screen") screens.push_back(e["name"]);
        else if (name == "progress")
            for (const auto& c : e["cars"]) xs[c["slot"].get<int>()].push_back(c["x"].get<double>());
    }
    EXPECT_EQ(countdown, (std::vector<std::string>{"3", "2", "1", "GO"}));
    EXPECT_GT(coins, 0);
    // Cars drive through each other, so nothing throws the car over: throttle alone pays no stunt.
    EXPECT_EQ(flips, 0);
    ASSERT_TRUE(playerFinish.has_value());
    EXPECT_GE((*playerFinish)["place"].get<int>(), 1);
    ASSERT_TRUE(runEnd.has_value());
    EXPECT_EQ((*runEnd)["place"], (*playerFinish)["place"]);
    const std::string result = (*runEnd)["win"].get<bool>() ? "WinScreen" : "LostScreen";
    EXPECT_EQ(screens.back(), result);
    EXPECT_GT((*runEnd)["totalMoney"].get<int>(), 0) << "coins paid";

    // All six slots drive: each one's x grows by a good stretch over the race.
    ASSERT_EQ(xs.size(), 6u);
    for (const auto& [slot, x] : xs) {
        ASSERT_GE(x.size(), 5u) << "slot " << slot;
        EXPECT_GT(x[4], x[0] + 20) << "slot " << slot;
    }
}

}  // namespace
