// Ghost runs played through the real binary from the menus, as a player would: win level 1,
// choose Time mode, run level 1 again and again; then the same in Score mode. A later run
// races the ghost of the stored best, a better run replaces the cache file, and the result
// screen shows the run's values next to the best.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "support/RunBinary.h"
#include "support/TempDir.h"

using testsupport::RunGame;
using testsupport::TempDir;

namespace {

using Json = nlohmann::json;

// A scripted play built step by step; dumps go to the test's folder.
struct Play {
    const TempDir& dir;
    Json steps = Json::array();

    Play& Wait(double s) { return Add({{"wait", s}}); }
    Play& Click(const char* name, double settle = 1) { return Add({{"click", name}}).Wait(settle); }
    Play& Add(Json step) {
        steps.push_back(std::move(step));
        return *this;
    }
    // One run of level 1 from its start: the accelerator held from `delay` seconds after the
    // cars are placed to the finish, then the result screen, dumped to NAME.json.
    Play& Run(double delay, const std::string& name) {
        Wait(2.2 + delay).Add({{"press", "accelButton"}}).Wait(50 - delay).Add({{"release", "accelButton"}});
        return Add({{"dump", dir.File(name + ".json")}});
    }
    // From a result screen (or the title) to the start of level 1 in the mode chosen last.
    Play& Level1(bool onTitle = false) {
        if (!onTitle) Click("toTitleScreenButton");
        return Click("toLevelScreenButton").Click("Level1Button", 0);
    }
    // A mode opens only on a completed current level: start level 1, leave it, choose the mode.
    Play& Mode(const char* button, bool onTitle = false) {
        Level1(onTitle).Wait(6).Click("toPauseScreenButton", 0.5).Click("toTitleScreenButton");
        return Click("toGameModeScreenButton").Click(button, 0.5).Click("playGameButton", 0);
    }
    int Go(const std::string& name, const std::string& events) {
        Add({{"quit", true}});
        const std::string file = dir.File(name);
        std::ofstream(file) << Json{{"frame_dt", 1.0 / 30}, {"steps", steps}}.dump();
        const auto r = RunGame({"--headless", "--script", file, "--events", events, "--data-dir",
                                (dir.path / "data").string()});
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return r.exitCode;
    }
};

std::vector<Json> ReadLog(const std::string& file) {
    std::vector<Json> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(Json::parse(line));
    return out;
}

std::vector<Json> Named(const std::vector<Json>& log, const std::string& name) {
    std::vector<Json> out;
    for (const auto& e : log)
        if (e["event"] == name) out.push_back(e);
    return out;
}

// The ghost's replays, in order: each a run of ghost_move events from sample 0 on. (A ghost
// still moves on the old level while the next one loads; those moves belong to its replay.)
std::vector<std::vector<Json>> Replays(const std::vector<Json>& log) {
    std::vector<std::vector<Json>> replays;
    for (const auto& e : log)
        if (e["event"] == "ghost_move") {
            if (e["step"] == 0) replays.emplace_back();
            if (!replays.empty()) replays.back().push_back(e);
        }
    return replays;
}

Json Show(const TempDir& dir, const std::string& file) {
    const auto r = RunGame({"ghost", "show", (dir.path / "data" / file).string()});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return r.exitCode == 0 ? Json::parse(r.output) : Json();
}

// What the result screen of a run shows, from the dump taken on it.
std::string ResultText(const TempDir& dir, const std::string& name) {
    std::ifstream in(dir.File(name + ".json"));
    const Json dump = Json::parse(in);
    for (const char* screen : {"WinScreen", "LostScreen"})
        if (dump.contains(screen) && !dump[screen]["infoTxt"].get<std::string>().empty())
            return dump[screen]["infoTxt"];
    return "";
}

std::string MinutesSeconds(double seconds) {
    const long s = std::lround(seconds * 1000) / 1000;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02ld:%02ld", (s / 60) % 60, s % 60);
    return buf;
}

}  // namespace

TEST(GhostScriptedRun, TimeAndScoreRunsRaceTheStoredBestAndABetterRunReplacesIt) {
    TempDir dir;
    // Part one: win level 1, then a first Time run, slow (the accelerator 4 s late).
    Play one{dir};
    one.Wait(6).Click("playGameButton", 0).Run(0, "race").Mode("GameMode2Button").Run(4, "time1");
    ASSERT_EQ(one.Go("one.json", dir.File("one.jsonl")), 0);
    const auto log1 = ReadLog(dir.File("one.jsonl"));
    const auto saved1 = Named(log1, "ghost_saved");
    ASSERT_EQ(saved1.size(), 1u) << "the first Time run is the level's ghost";
    EXPECT_EQ(saved1[0]["file"], "btcache0");
    const Json first = Show(dir, "btcache0");
    ASSERT_GT(first["count"].get<int>(), 10);
    EXPECT_FLOAT_EQ(first["best"].get<float>(), saved1[0]["best"].get<float>());

    // Part two, a new start of the game: a slower Time run against that ghost, a faster one,
    // then three Score runs (a score is 10 points a second, so longer is better).
    Play two{dir};
    two.Wait(6).Mode("GameMode2Button", true).Run(6, "time2").Level1().Run(0, "time3");
    two.Mode("GameMode3Button").Run(3, "score1").Level1().Run(0, "score2").Level1().Run(5, "score3");
    ASSERT_EQ(two.Go("two.json", dir.File("two.jsonl")), 0);
    const auto log2 = ReadLog(dir.File("two.jsonl"));
    std::vector<Json> time, score;
    for (const auto& e : Named(log2, "ghost_run")) (e["mode"] == "Time" ? time : score).push_back(e);
    ASSERT_EQ(time.size(), 2u);
    ASSERT_EQ(score.size(), 3u);

    // The second Time run raced the first one's ghost: one move per recorded sample, to its
    // position, each starting where the last one ended.
    // Replays: Time runs 2 and 3, the Time run left to choose Score, Score runs 2 and 3.
    const auto replays = Replays(log2);
    ASSERT_EQ(replays.size(), 5u);
    const auto& replay = replays[0];
    const auto& samples = first["samples"];
    ASSERT_EQ(replay.size(), samples.size());
    for (size_t k = 0; k < replay.size(); ++k) {
        EXPECT_FLOAT_EQ(replay[k]["x"].get<float>(), samples[k]["position"][0].get<float>()) << k;
        if (k > 0) { EXPECT_NEAR(replay[k]["fromX"].get<float>(), replay[k - 1]["x"].get<float>(), 1e-3) << k; }
    }
    EXPECT_GT(samples[samples.size() - 1]["position"][0].get<float>(), samples[0]["position"][0].get<float>() + 100);

    const float best1 = first["best"];
    EXPECT_GT(time[0]["runTime"].get<float>(), best1) << "the accelerator was pressed later";
    EXPECT_FLOAT_EQ(time[0]["bestRunTime"].get<float>(), best1);
    EXPECT_LT(time[1]["runTime"].get<float>(), best1);
    EXPECT_FLOAT_EQ(time[1]["bestRunTime"].get<float>(), time[1]["runTime"].get<float>());
    const Json newBest = Show(dir, "btcache0");
    EXPECT_FLOAT_EQ(newBest["best"].get<float>(), time[1]["runTime"].get<float>()) << "the faster run replaced it";
    EXPECT_EQ(ResultText(dir, "time2"), "Time: " + MinutesSeconds(time[0]["runTime"]) + "\tBestTime: " + MinutesSeconds(best1));
    EXPECT_EQ(ResultText(dir, "time3"),
              "Time: " + MinutesSeconds(time[1]["runTime"]) + "\tBestTime: " + MinutesSeconds(time[1]["runTime"]));

    // Score: the first run is the ghost, the quicker second scores less, the slow third more.
    const int s1 = score[0]["score"], s2 = score[1]["score"], s3 = score[2]["score"];
    EXPECT_EQ(score[0]["bestScore"], s1);
    EXPECT_LT(s2, s1);
    EXPECT_EQ(score[1]["bestScore"], s1);
    EXPECT_GT(s3, s1);
    EXPECT_EQ(score[2]["bestScore"], s3);
    EXPECT_EQ(Show(dir, "bscache0")["best"], s3);
    EXPECT_EQ(ResultText(dir, "score2"), "Score: " + std::to_string(s2) + "\tBestScore: " + std::to_string(s1));
    EXPECT_EQ(ResultText(dir, "score3"), "Score: " + std::to_string(s3) + "\tBestScore: " + std::to_string(s3));
    std::vector<std::string> savedFiles;
    for (const auto& e : Named(log2, "ghost_saved")) savedFiles.push_back(e["file"]);
    EXPECT_EQ(savedFiles, (std::vector<std::string>{"btcache0", "bscache0", "bscache0"}));
    // Score runs race the Score ghost: the second and third runs replayed one.
    EXPECT_EQ(replays[1].size(), samples.size()) << "run 3 raced the same ghost";
    const size_t scoreSamples = Named(log2, "ghost_saved")[1]["samples"];
    EXPECT_EQ(replays[3].size(), scoreSamples);
    EXPECT_EQ(replays[4].size(), scoreSamples) << "run 2 did not replace the Score ghost";
}
