/*
 * Plays the game binary from outside with small scripts and command lines, and judges it by exit
 * code, printed text, event log and state dump. A scripted test writes play.json into its own
 * TempDir, hands it to RunGame along with a data folder there, and checks the exit code before it
 * parses what the run left behind. Steps take effect in the order written, so the waits ahead of a
 * click give the wanted button time to appear.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <set>
#include <sstream>

#include "support/RunBinary.h"
#include "support/TempDir.h"

using testsupport::RunGame;
using testsupport::TempDir;

namespace {

// Takes one JSON value per line, in the order logged. A file that cannot be opened gives an empty
// list, so a test whose checks could pass on no events has to assert that there are some; a line
// that is not JSON throws out of parse.
std::vector<nlohmann::json> ReadEvents(const std::string& path) {
    std::vector<nlohmann::json> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty()) out.push_back(nlohmann::json::parse(line));
    return out;
}

// The stream is a temporary that closes at the end of the statement, so the text is on file before
// RunGame starts the game that reads it.
void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

}  // namespace

TEST(ScriptedPlay, AClickReachesTheGameAndTheLogShowsIt) {
    TempDir dir;
    WriteFile(dir.File("play.json"), R"({"frame_dt": 0.0166667, "steps": [
        {"wait": 6.0}, {"click": "toGarageScreenButton"}, {"wait_frames": 2},
        {"dump": ")" + dir.File("state.json") + R"("}, {"quit": true}]})");
    auto r = RunGame({"--script", dir.File("play.json"), "--events", dir.File("log.jsonl"), "--data-dir", dir.File("data")});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto events = ReadEvents(dir.File("log.jsonl"));
    ASSERT_FALSE(events.empty());
    bool stepLogged = false, clicked = false, command = false, garage = false;
    for (auto& e : events) {
        // Checked before the conversion below, which would throw on a missing event name. The
        // other lookups go through a non-const reference: an absent key becomes null in this copy
        // and simply compares unequal.
        ASSERT_TRUE(e.contains("t") && e.contains("frame") && e.contains("event")) << e.dump();
        std::string ev = e["event"];
        if (ev == "script" && e["do"].contains("click")) stepLogged = true;
        if (ev == "pointer" && e["object"] == "toGarageScreenButton" && e["kind"] == "click") clicked = true;
        if (ev == "command" && e["name"] == "toGarageScreenButton") command = true;
        // Copies the command flag as it stands at this event, so a GarageScreen event logged ahead
        // of the button's command leaves the result false.
        if (ev == "screen" && e["name"] == "GarageScreen") garage = command;  // after the command
    }
    EXPECT_TRUE(stepLogged);
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(command);
    EXPECT_TRUE(garage);
    std::ifstream dump(dir.File("state.json"));
    ASSERT_TRUE(dump.good());
    auto state = nlohmann::json::parse(dump);
    EXPECT_TRUE(state.contains("GameController"));
}

// Exit code 2 stands for a script refused as written, 1 for a step that failed while playing.
// Steps count from 1: the click on noSuchButton follows a wait, so its message says step 2.
TEST(ScriptedPlay, BadScriptsFailWithAClearMessage) {
    TempDir dir;
    struct Case {
        std::string script;
        int exitCode;
        std::string message;
    };
    for (const Case& c : std::vector<Case>{
             {"{not json", 2, "is not valid JSON"},
             {R"({"steps": [{"wiat": 1}]})", 2, "step 1 {\"wiat\":1}: unknown field \"wiat\""},
             {R"({"steps": [{"wait": -1}]})", 2, "step 1"},
             {R"({"steps": [{"wait": 6}, {"click": "noSuchButton"}]})", 1,
              "script step 2 {\"click\":\"noSuchButton\"}: no active object named \"noSuchButton\""},
         }) {
        WriteFile(dir.File("bad.json"), c.script);
        auto r = RunGame({"--script", dir.File("bad.json"), "--data-dir", dir.File("data")});
        EXPECT_EQ(r.exitCode, c.exitCode) << c.script << "\n" << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.script << "\n" << r.output;
    }
}

TEST(CommandLineRuns, WrongOptionsExitWithCodeTwo) {
    // An unknown option, a level out of range and an option without its value must all end in the
    // usage text.
    for (auto args : std::vector<std::vector<std::string>>{{"--frobnicate"}, {"--level", "99"}, {"--seconds"}}) {
        auto r = RunGame(args);
        EXPECT_EQ(r.exitCode, 2) << args[0];
        EXPECT_NE(r.output.find("Usage:"), std::string::npos);
    }
    auto v = RunGame({"--version"});
    EXPECT_EQ(v.exitCode, 0);
    EXPECT_NE(v.output.find("ridgeline "), std::string::npos);
}

TEST(CommandLineRuns, HeadlessRunStopsAfterItsBound) {
    TempDir dir;
    auto r = RunGame({"--headless", "--seconds", "1", "--data-dir", dir.File("data")});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // One second gives 60 frames, so without a script's frame_dt a headless step is 1/60 s.
    EXPECT_NE(r.output.find("60 frames"), std::string::npos) << r.output;
}

TEST(ScriptedPlay, PauseKeysPauseAndResumeARace) {
    TempDir dir;
    // Both keys are held for two frames of 1/30 s and released before the next press. The second P
    // resumes the race, so Escape finds it running and has something to pause.
    WriteFile(dir.File("play.json"), R"({"frame_dt": 0.0333333, "steps": [
        {"wait": 5.0}, {"click": "playGameButton"}, {"wait": 4},
        {"key_down": "P"}, {"wait_frames": 2}, {"key_up": "P"}, {"wait": 1},
        {"key_down": "P"}, {"wait_frames": 2}, {"key_up": "P"}, {"wait": 1},
        {"key_down": "Escape"}, {"wait_frames": 2}, {"key_up": "Escape"}, {"wait": 1},
        {"quit": true}]})");
    auto r = RunGame({"--script", dir.File("play.json"), "--events", dir.File("log.jsonl"), "--data-dir", dir.File("data")});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::vector<std::string> seen;
    for (auto& e : ReadEvents(dir.File("log.jsonl"))) {
        std::string ev = e["event"];
        // Toast and quit are collected although none is expected: an Escape taken as a wish to
        // leave would add an entry and break the comparison below.
        if (ev == "pause" || ev == "unpause" || ev == "toast" || ev == "quit") seen.push_back(ev);
    }
    // P pauses, P resumes, Escape during the race pauses (no "Tap again to exit").
    EXPECT_EQ(seen, (std::vector<std::string>{"pause", "unpause", "pause"}));
}

// --level starts the race once the start-up is over: the banner the start-up asks for on the
// way to the title screen is hidden for the race, as it is when the player presses PLAY.
TEST(ScriptedPlay, ADirectStartRacesWithoutTheBanner) {
    TempDir dir;
    WriteFile(dir.File("play.json"), R"({"frame_dt": 0.0333333, "steps": [{"wait": 10}, {"quit": true}]})");
    auto r = RunGame({"--level", "2", "--script", dir.File("play.json"), "--events", dir.File("log.jsonl"),
                      "--data-dir", dir.File("data")});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    bool racing = false, bannerShown = false;
    for (auto& e : ReadEvents(dir.File("log.jsonl"))) {
        // Later events overwrite earlier ones, so after the loop both flags hold the last state
        // logged. A banner shown at start-up and hidden afterwards therefore passes.
        if (e["event"] == "screen") racing = e["name"] == "GameScreen";
        if (e["event"] == "banner") bannerShown = e["visible"];
    }
    EXPECT_TRUE(racing);
    EXPECT_FALSE(bannerShown);
}

TEST(ScriptedPlay, ADumpDuringARaceListsEveryCarWithItsBehaviours) {
    TempDir dir;
    WriteFile(dir.File("play.json"), R"({"frame_dt": 0.0333333, "steps": [
        {"wait": 5.0}, {"click": "playGameButton"}, {"wait": 6},
        {"dump": ")" + dir.File("state.json") + R"("}, {"quit": true}]})");
    auto r = RunGame({"--script", dir.File("play.json"), "--data-dir", dir.File("data")});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::ifstream in(dir.File("state.json"));
    auto state = nlohmann::json::parse(in);
    ASSERT_EQ(state["cars"].size(), 6u);
    std::set<int> slots;
    for (auto& car : state["cars"]) {
        slots.insert(car["slot"].get<int>());
        EXPECT_TRUE(car.contains("position") && car.contains("angle") && car.contains("motorSpeed"));
        EXPECT_TRUE(car["CarController"].contains("engineSpeedForward")) << car.dump();
        EXPECT_TRUE(car.contains("CarInput") && car.contains("CarBoost") && car.contains("CarFlipDetect"));
    }
    // With six cars asserted above, this also rules out a shared slot: two cars on slot 2 would
    // leave only five values in the set.
    EXPECT_EQ(slots, (std::set<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_TRUE(state["GameScreen"].contains("timeTxt"));
    EXPECT_TRUE(state["CameraController"].contains("targetBody"));
}
