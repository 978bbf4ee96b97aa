// What a hostile or unlucky user can do to the game, run through the real binary: damaged
// content, numbers out of range, files that cannot be written, a kill in the middle of a save, a
// read-only data folder, runs without end, a simulator stopped by a signal. Each case ends with a
// clear error or a game that keeps going, never a crash, a hang, lost progress or a false success.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

#include "content/ContentTestSupport.h"
#include "engine/storage/KeyValueStore.h"
#include "support/RunBinary.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// One damaged world: a scratch copy of the content, a data folder and a folder for outputs.
struct World {
    contenttest::ScratchContent content{"damaged-" + std::to_string(getpid())};
    testsupport::TempDir dir;
    World() { fs::create_directories(dir.path / "tmp"); }
    std::string data() const { return dir.File("data"); }
    std::string out(const std::string& name) const { return dir.File(name); }
    json Level(int n) const { return contenttest::ReadJson(content.level(n)); }
    json Car(int n) const { return contenttest::ReadJson(content.car(n)); }
    void WriteScript(const std::string& name, const json& script) const { std::ofstream(out(name)) << script.dump(); }
    void SaveProgress(const std::map<std::string, int>& ints) const {
        fs::create_directories(data());
        auto store = engine::KeyValueStore::Open(fs::path(data()) / "progress.db");
        for (auto& [k, v] : ints) store->SetInt(k, v);
        ASSERT_TRUE(store->Save());
    }
    json Read(const std::string& name) const {
        std::ifstream in(out(name));
        return json::parse(in, nullptr, false);
    }
    std::string Text(const std::string& name) const {
        std::ifstream in(out(name));
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

std::string Dir(const std::string& binary) { return fs::path(binary).parent_path().string(); }

struct Case {
    std::string name;
    // Damages the world and gives the command line (the game's unless it starts with a path).
    std::function<std::vector<std::string>(World&)> setup;
    int exitCode;         // -1: any failure
    std::string output;   // a text the output must hold ("" for none)
    std::function<void(const World&)> check = nullptr;
};

std::vector<std::string> Game(std::vector<std::string> args) {
    args.insert(args.begin(), RIDGELINE_BINARY);
    return args;
}

json Dumping(const std::string& file, double waitSeconds) {
    return {{"steps", {{{"wait", waitSeconds}}, {{"dump", file}}}}};
}

int Money(const json& dump) { return dump.at("GameController").at("totalMoney").get<int>(); }

bool HasEvent(const World& w, const std::string& file, const std::string& event, const std::string& text) {
    std::ifstream in(w.out(file));
    for (std::string line; std::getline(in, line);)
        if (line.find("\"event\":\"" + event + "\"") != std::string::npos && line.find(text) != std::string::npos)
            return true;
    return false;
}

const std::vector<Case>& Cases() {
    static const std::vector<Case> cases{
        // --- content numbers beyond what a double or an int holds
        {"LevelNumberTooLargeForADouble",
         [](World& w) {
             w.content.Write(w.content.level(1), std::string("{\"level\": 1e999}"));
             return Game({"--check-content"});
         },
         1, "Level1.json: bad JSON"},
        {"CarMassTooLargeForADouble",
         [](World& w) {
             std::string text = w.Car(1).dump();
             text = std::regex_replace(text, std::regex("\"mass\":[0-9.e+-]+"), "\"mass\":1e400", std::regex_constants::format_first_only);
             w.content.Write(w.content.car(1), text);
             return Game({"--check-content"});
         },
         1, "Car1.json: bad JSON"},
        {"IntegerFieldFarOutOfRange",
         [](World& w) {
             json l = w.Level(1);
             l["background"]["hills"][0]["waves"] = 1e30;
             w.content.Write(w.content.level(1), l);
             return Game({"--check-content"});
         },
         1, "waves: 1e+30 outside 1 to 50"},
        // --- a behaviour's field in the car defaults: reported in that file, at its own path
        {"BadFieldInTheCarDefaults",
         [](World& w) {
             const std::string path = w.content.root() + "/cars/defaults.json";
             json d = contenttest::ReadJson(path);
             d["behaviours"][2]["fields"]["boostMax"] = "lots";
             w.content.Write(path, d);
             return Game({"--check-content"});
         },
         1, "cars/defaults.json: behaviours[2].fields.boostMax: not a number"},
        // --- levels the physics could not take
        {"StackedCoins",
         [](World& w) {
             json l = w.Level(1);
             for (int i = 0; i < 10; ++i) l["coins"].push_back({{"x", 40}, {"count", 5}, {"spacing", 0.2}});
             w.content.Write(w.content.level(1), l);
             return Game({"--check-content"});
         },
         1, "coins must not overlap"},
        {"HundredThousandCoins",
         [](World& w) {
             json l = w.Level(1);
             l["coins"] = json::array();
             for (int i = 0; i < 500; ++i) l["coins"].push_back({{"x", 30}, {"count", 200}, {"spacing", 1.0}, {"height", 1.0 + i}});
             w.content.Write(w.content.level(1), l);
             return Game({"--check-content"});
         },
         1, "more than 2000 coins"},
        // --- content that fails to build at run time: back to the title, told which file
        {"BrokenPlayerCar",
         [](World& w) {
             w.content.Write(w.content.car(1), std::string("{\"format\": 1"));
             return Game({"--headless", "--level", "1", "--car", "1", "--seconds", "8", "--data-dir", w.data(),
                          "--events", w.out("events.jsonl")});
         },
         0, "",
         [](const World& w) {
             EXPECT_TRUE(HasEvent(w, "events.jsonl", "load_failed", "Car1.json"));
             EXPECT_TRUE(HasEvent(w, "events.jsonl", "toast", "Car1.json could not be loaded"));
             EXPECT_TRUE(HasEvent(w, "events.jsonl", "screen", "TitleScreen"));
         }},
        {"BrokenBotCars",
         [](World& w) {
             for (int n = 2; n <= 9; ++n) w.content.Write(w.content.car(n), std::string("[]"));
             return Game({"--headless", "--level", "1", "--car", "1", "--seconds", "8", "--data-dir", w.data(),
                          "--events", w.out("events.jsonl")});
         },
         0, "",
         [](const World& w) {
             EXPECT_TRUE(HasEvent(w, "events.jsonl", "load_failed", ".json"));
             EXPECT_TRUE(HasEvent(w, "events.jsonl", "screen", "TitleScreen"));
             EXPECT_FALSE(HasEvent(w, "events.jsonl", "countdown_start", ""));
         }},
        {"BrokenLevel",
         [](World& w) {
             w.content.Write(w.content.level(1), std::string("{\"format\": 1, \"terrain\": 7}"));
             return Game({"--headless", "--level", "1", "--car", "1", "--seconds", "8", "--data-dir", w.data(),
                          "--events", w.out("events.jsonl")});
         },
         0, "",
         [](const World& w) {
             EXPECT_TRUE(HasEvent(w, "events.jsonl", "load_failed", "Level1.json"));
             EXPECT_TRUE(HasEvent(w, "events.jsonl", "screen", "TitleScreen"));
         }},
        // --- a kill at every fsync of two race results: each start finds a whole state
        {"KilledAtEveryFsyncOfARaceResult",
         [](World&) {
             return std::vector<std::string>{Dir(RIDGELINE_BINARY) + "/ridgeline-durability", "--seeds", "1", "--jobs",
                                              "4"};
         },
         0, "0 mixed or lost"},
        // --- money at its maximum stays there and is kept
        {"MoneySaturates",
         [](World& w) {
             w.SaveProgress({{"totalMoney", INT_MAX - 100}});
             w.WriteScript("race.json", Dumping(w.out("after.json"), 45));
             return Game({"--headless", "--level", "1", "--car", "1", "--autoplay", "--seed", "1", "--data-dir",
                          w.data(), "--script", w.out("race.json")});
         },
         0, "",
         [](const World& w) {
             EXPECT_EQ(Money(w.Read("after.json")), INT_MAX);
             auto store = engine::KeyValueStore::Open(fs::path(w.data()) / "progress.db");
             EXPECT_EQ(store->GetInt("totalMoney"), INT_MAX);
         }},
        // --- a read-only data folder: the saved progress is played, the player is told once
        {"ReadOnlyDataFolder",
         [](World& w) {
             w.SaveProgress({{"totalMoney", 1234}, {"selectableLevels", 5}});
             w.WriteScript("look.json", Dumping(w.out("look.json.out"), 5));
             chmod(w.dir.path.c_str(), 0777);
             chmod((fs::path(w.data()) / "progress.db").c_str(), 0444);
             chmod(w.data().c_str(), 0555);
             std::vector<std::string> run = Game({"--headless", "--data-dir", w.data(), "--script", w.out("look.json"),
                                                  "--events", w.out("events.jsonl")});
             // Permissions do not bind root: the game then runs as nobody.
             if (geteuid() == 0) run.insert(run.begin(), {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
             return run;
         },
         0, "",
         [](const World& w) {
             json dump = w.Read("look.json.out");
             ASSERT_TRUE(dump.is_object()) << w.Text("look.json.out");
             EXPECT_EQ(Money(dump), 1234);
             EXPECT_EQ(dump["GameController"]["selectableLevels"], 5);
             EXPECT_TRUE(HasEvent(w, "events.jsonl", "toast", "Progress cannot be saved"));
         }},
        // --- runs that would never end, or end having done nothing
        {"FixedDtTooSmall", [](World&) { return Game({"--headless", "--fixed-dt", "1e-300"}); }, 2, "--fixed-dt must be"},
        {"SecondsBeyondTheFrameLimit", [](World&) { return Game({"--headless", "--seconds", "1e6", "--fixed-dt", "0.001"}); }, 2, "at most"},
        {"ScriptWaitsForEver",
         [](World& w) {
             w.WriteScript("s.json", {{"steps", {{{"wait", 1e12}}}}});
             return Game({"--script", w.out("s.json")});
         },
         2, "\"wait\" is more than"},
        {"ScriptWaitBeyondALong",
         [](World& w) {
             w.WriteScript("s.json", {{"steps", {{{"wait", 1e20}}}}});
             return Game({"--script", w.out("s.json")});
         },
         2, "\"wait\" is more than"},
        {"ScriptFrameTimeTooSmall",
         [](World& w) {
             w.WriteScript("s.json", {{"frame_dt", 1e-300}, {"steps", {{{"wait", 1}}}}});
             return Game({"--script", w.out("s.json")});
         },
         2, "frame_dt"},
        // --- outputs that cannot be written are failures
        {"ScreenshotIntoAMissingFolder",
         [](World& w) { return Game({"--headless", "--frames", "3", "--screenshot", w.out("missing/shot.png")}); },
         1, "could not be written"},
        {"ScreenshotOnAFullDisk", [](World&) { return Game({"--headless", "--frames", "3", "--screenshot", "/dev/full"}); }, 1,
         "could not be written"},
        {"EventLogOnAFullDisk", [](World&) { return Game({"--headless", "--frames", "30", "--events", "/dev/full"}); }, 1,
         "event log"},
        {"DumpOnAFullDisk",
         [](World& w) {
             w.WriteScript("s.json", Dumping("/dev/full", 0.1));
             return Game({"--script", w.out("s.json")});
         },
         1, "cannot write /dev/full"},
        {"ScriptKeyThatDoesNotExist",
         [](World& w) {
             w.WriteScript("s.json", {{"steps", {{{"key_down", "NotAKey"}}}}});
             return Game({"--script", w.out("s.json")});
         },
         2, "not the name of a key"},
        {"ScriptQuitFalse",
         [](World& w) {
             w.WriteScript("s.json", {{"steps", {{{"quit", false}}}}});
             return Game({"--script", w.out("s.json")});
         },
         2, "\"quit\" takes true"},
        // --- a simulator stopped by SIGTERM removes its scratch folders
        {"SimulatorStoppedBySigterm",
         [](World& w) {
             fs::create_directories(w.out("tmp"));
             return std::vector<std::string>{"/usr/bin/timeout", "-s", "TERM", "3", RIDGELINE_BINARY, "sim", "--level", "1",
                                              "--car", "1", "--races", "200", "--jobs", "2"};
         },
         -1, "",
         [](const World& w) {
             int left = 0;
             for (auto& e : fs::directory_iterator(w.out("tmp"))) left += e.path().filename().string().rfind("ridgeline-", 0) == 0;
             EXPECT_EQ(left, 0) << "scratch folders left behind";
         }},
    };
    return cases;
}

class DamagedInput : public ::testing::TestWithParam<size_t> {};

}  // namespace

TEST_P(DamagedInput, FailsCleanlyOrKeepsGoing) {
    const Case& c = Cases()[GetParam()];
    World w;
    std::vector<std::string> command = c.setup(w);
    // A run that hangs is a failure too: nothing here takes a minute.
    command.insert(command.begin(), {"/usr/bin/timeout", "-s", "KILL", "120"});
    auto r = testsupport::RunProgram(command, {"RIDGELINE_CONTENT=" + w.content.root(), "TMPDIR=" + w.out("tmp")});
    if (c.exitCode >= 0) {
        EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
    } else {
        EXPECT_NE(r.exitCode, 0) << r.output;
    }
    EXPECT_NE(r.exitCode, 137) << "killed: the run did not end by itself\n" << r.output;
    EXPECT_EQ(r.output.find("terminate called"), std::string::npos) << r.output;
    if (!c.output.empty()) { EXPECT_NE(r.output.find(c.output), std::string::npos) << r.output; }
    if (c.check) c.check(w);
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedInput, ::testing::Range(size_t(0), Cases().size()),
                         [](const auto& info) { return Cases()[info.param].name; });
