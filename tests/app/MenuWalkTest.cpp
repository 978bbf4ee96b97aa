// The game's loop through the real binary, once by mouse and once by keyboard alone: from a
// fresh data folder the autopilot wins level 1, the result shows the money won, the garage
// browses to the locked car 2 and back and buys a power upgrade, the level screen starts
// level 1 again, and a time run is chosen and started.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

#include "support/RunBinary.h"
#include "support/TempDir.h"

using testsupport::RunGame;
using testsupport::TempDir;

namespace {

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<nlohmann::json> ReadEvents(const std::string& path) {
    std::vector<nlohmann::json> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(nlohmann::json::parse(line));
    return out;
}

std::vector<nlohmann::json> Named(const std::vector<nlohmann::json>& events, const char* name) {
    std::vector<nlohmann::json> out;
    for (auto& e : events)
        if (e["event"] == name) out.push_back(e);
    return out;
}

nlohmann::json Dump(const TempDir& dir, const char* name) {
    return nlohmann::json::parse(ReadText(dir.File(name)));
}

// The entry of a behaviour type in a dump for one object (a type on several objects is a list).
nlohmann::json Entry(const nlohmann::json& dump, const char* type, const std::string& object) {
    const nlohmann::json& t = dump.at(type);
    if (t.is_object()) return t["object"] == object ? t : nlohmann::json();
    for (auto& e : t)
        if (e["object"] == object) return e;
    return nullptr;
}

struct Walk {
    TempDir dir;
    std::vector<nlohmann::json> events;
    int seed = 0;
    bool won = false;
};

// Runs the walk with the first seed whose race the autopilot wins (the rivals' cars are drawn
// from the seed).
void RunWalk(const char* file, Walk& w) {
    std::string script = ReadText(std::string(RIDGELINE_FIXTURES_DIR) + "/menus/" + file);
    ASSERT_FALSE(script.empty());
    for (int seed : {1, 5, 2, 3}) {
        std::string s = script;
        for (const char* mark : {"SHOT:", "DUMP:"})
            for (size_t at; (at = s.find(mark)) != std::string::npos;) s.replace(at, 5, w.dir.File(""));
        std::ofstream(w.dir.File("walk.json")) << s;
        std::filesystem::remove_all(w.dir.File("data"));
        auto r = RunGame({"--headless", "--autoplay", "--seed", std::to_string(seed), "--data-dir", w.dir.File("data"),
                          "--script", w.dir.File("walk.json"), "--events", w.dir.File("events.jsonl")});
        ASSERT_EQ(r.exitCode, 0) << r.output;
        w.events = ReadEvents(w.dir.File("events.jsonl"));
        auto ends = Named(w.events, "run_end");
        ASSERT_FALSE(ends.empty());
        w.seed = seed;
        w.won = ends[0]["win"] == true;
        if (w.won) return;
    }
}

void CheckTheLoop(const Walk& w) {
    ASSERT_TRUE(w.won) << "the autopilot won level 1 with none of the seeds";
    SCOPED_TRACE("seed " + std::to_string(w.seed));
    auto ends = Named(w.events, "run_end");
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[0]["level"], 1);
    EXPECT_EQ(ends[0]["mode"], "Race");
    const int won = ends[0]["totalMoney"];

    // The result screen: coins, the first place's bonus, stunts, time, and the money.
    auto result = Entry(Dump(w.dir, "result.json"), "WinScreen", "WinScreen");
    const std::string info = result["infoTxt"];
    EXPECT_EQ(info.rfind("Coins: $", 0), 0u) << info;
    EXPECT_NE(info.find("\nBonus: $1000\nStunts: $"), std::string::npos) << info;
    EXPECT_NE(info.find("\nTime: 00:"), std::string::npos) << info;
    EXPECT_EQ(result["money"], "Money $" + std::to_string(won));

    // The garage: car 2 shown locked with its price, the car driven still car 1.
    auto pages = Named(w.events, "page");
    ASSERT_GE(pages.size(), 2u);
    EXPECT_EQ(pages[0]["visibleScreen"], 2);
    EXPECT_EQ(pages[0]["currentCar"], 1);
    EXPECT_EQ(pages[1]["visibleScreen"], 1);
    auto car2 = Dump(w.dir, "garage-car2.json");
    auto card = Entry(car2, "GameScreenButton", "Car2");
    EXPECT_EQ(card["lockTxt"], "$6000");
    EXPECT_EQ(card["locked"], true);
    EXPECT_EQ(Entry(car2, "UpgradeButtons", "Upgrades")["buttonsShown"],
              nlohmann::json::array({false, false, false, false}));

    // A power upgrade: the money falls by its price.
    auto upgrades = Named(w.events, "upgrade");
    ASSERT_EQ(upgrades.size(), 1u);
    EXPECT_EQ(upgrades[0]["kind"], 0);
    EXPECT_EQ(upgrades[0]["level"], 1);
    EXPECT_EQ(upgrades[0]["totalMoney"], won - 400);
    auto panel = Entry(Dump(w.dir, "garage-upgraded.json"), "UpgradeButtons", "Upgrades");
    EXPECT_EQ(panel["money"], "Money $" + std::to_string(won - 400));
    EXPECT_EQ(panel["prices"][0], "$600");

    // Level 1 again from its button, then a time run of it.
    auto starts = Named(w.events, "run_start");
    ASSERT_EQ(starts.size(), 3u);
    auto chosen = Named(w.events, "level_chosen");
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0]["level"], 1);
    EXPECT_EQ(starts[1]["level"], 1);
    EXPECT_EQ(starts[1]["mode"], "Race");
    EXPECT_EQ(chosen[0]["frame"], starts[1]["frame"]);
    auto modes = Named(w.events, "mode");
    ASSERT_EQ(modes.size(), 1u);
    EXPECT_EQ(modes[0]["gameMode"], "Time");
    EXPECT_EQ(starts[2]["mode"], "Time");
    EXPECT_EQ(starts[2]["level"], 1);
    EXPECT_EQ(ends[1]["mode"], "Time");
    auto timeResult = Dump(w.dir, "result-time.json");
    const char* screen = ends[1]["win"] == true ? "WinScreen" : "LostScreen";
    const std::string timeInfo = Entry(timeResult, screen, screen)["infoTxt"];
    EXPECT_EQ(timeInfo.rfind("Time: ", 0), 0u) << timeInfo;
    EXPECT_NE(timeInfo.find("\tBestTime: "), std::string::npos) << timeInfo;
}

TEST(MenuWalk, ByMouse) {
    Walk w;
    RunWalk("walk-mouse.json", w);
    CheckTheLoop(w);
}

TEST(MenuWalk, ByKeyboardAlone) {
    Walk w;
    RunWalk("walk-keys.json", w);
    CheckTheLoop(w);
    // Not one pointer event: every step was a key.
    EXPECT_TRUE(Named(w.events, "pointer").empty());
    for (auto& s : Named(w.events, "script")) EXPECT_FALSE(s["do"].contains("click")) << s["do"].dump();
}

}  // namespace
