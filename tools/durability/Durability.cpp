// The durability check: plays bursts of saves with the game binary, kills the game with SIGKILL
// at its k-th kill point, for every k a burst reaches, starts the game again on what is left
// and checks that it finds one whole state the uninterrupted burst went through, never a mix of
// two nor the defaults in place of saved progress.
//
// Two bursts:
//   race   two race results from an empty data folder (level 1, then the next level after a
//          win or the same after a loss), the screen changes around them and the garage.
//   ghost  from a folder where level 1 is won and both its ghost files exist, a Time run that
//          beats the stored ghost and a Score run that beats the other, each reached through
//          the menus: every ghost file is replaced while the game writes it.
// A ghost file must be the one from before or the one after, never torn or gone, and the game
// must read it back; the rest of the progress must be one whole state.
//
//   ridgeline-durability [--trials N] [--jobs J] [--seeds S] [--bursts race,ghost] [--work DIR]
//
// A race burst is killed as its k-th fsync begins; a ghost burst as its k-th fsync, write or
// rename inside its data folder begins (tools/durability/shim).
// N trials in all (default: one per kill point of each burst), bursts over seeds 1..S (default 8),
// J games at once (default 4). Exit code 0 when every trial found a whole state.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ghost/GhostFile.h"

extern char** environ;

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

struct Setup {
    fs::path game, shim, work;
    int trials = 0, jobs = 4, seeds = 8;
    bool keepFailures = true;
};

// Runs the game with these arguments and extra environment; the wait status.
int Spawn(const Setup& s, const std::vector<std::string>& args, const std::vector<std::string>& env,
          const fs::path& output) {
    std::vector<std::string> all{s.game.string()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envs{"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
    for (char** e = environ; *e; ++e) {
        std::string v = *e;
        if (v.rfind("SDL_", 0) != 0 && v.rfind("RIDGELINE_KILL", 0) != 0 && v.rfind("LD_PRELOAD", 0) != 0)
            envs.push_back(v);
    }
    envs.insert(envs.end(), env.begin(), env.end());
    std::vector<char*> envp;
    for (auto& e : envs) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, s.game.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

void WriteJson(const fs::path& p, const json& j) { std::ofstream(p) << j.dump(1); }

std::optional<json> ReadJson(const fs::path& p) {
    std::ifstream in(p);
    if (!in) return std::nullopt;
    json j = json::parse(in, nullptr, false);
    if (j.is_discarded()) return std::nullopt;
    return j;
}

// The saved progress as the game shows it after a start: the fields that are kept. With
// withGhosts false the ghost lists are left out (a ghost burst checks them file by file).
std::optional<json> Progress(const json& dump, bool withGhosts = true) {
    if (!dump.contains("GameController")) return std::nullopt;
    const json& gc = dump["GameController"];
    json p;
    for (const char* k : {"totalMoney", "selectableLevels", "currentLevel", "currentCar", "done", "ownedCars",
                          "unlockedUpgrades", "listMovementTime", "listMovementScore"})
        if (gc.contains(k)) p[k] = gc[k];
    if (!withGhosts) p.erase("listMovementTime"), p.erase("listMovementScore");
    return p;
}

enum class Kind { Race, Ghost };

const char* KindName(Kind k) { return k == Kind::Race ? "race" : "ghost"; }

// The ghost files of level 1 that a ghost burst replaces, and where the game shows each.
struct GhostName {
    const char* file;
    const char* list;
};
constexpr GhostName kGhosts[] = {{"btcache0", "listMovementTime"}, {"bscache0", "listMovementScore"}};

// One version of a ghost file: its bytes and what a start shows of it.
struct GhostVersion {
    std::vector<std::uint8_t> bytes;
    json shown;
};

std::optional<std::vector<std::uint8_t>> ReadFile(const fs::path& p) {
    std::error_code ec;
    if (!fs::is_regular_file(p, ec)) return std::nullopt;
    std::ifstream in(p, std::ios::binary);
    return std::vector<std::uint8_t>{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool WriteFile(const fs::path& p, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out.flush());
}

// A script of these steps with a dump of the state after each one (dir/state-N.json), so
// every state the burst saves is seen; the number of dumps goes to *dumps.
json Dumped(const fs::path& dir, const std::vector<json>& steps, int* dumps) {
    json all = json::array();
    int n = 0;
    for (const json& step : steps) {
        all.push_back(step);
        all.push_back({{"dump", (dir / ("state-" + std::to_string(++n) + ".json")).string()}});
    }
    *dumps = n;
    return {{"frame_dt", 1.0 / 30.0}, {"steps", all}};
}

// The race burst: race level 1 to its result, race again from the result screen (the next level
// after a win, the same after a loss) to its result, then open the garage.
std::vector<json> RaceSteps(const std::string& again) {
    return {{{"wait", 45}}, {{"click", again}}, {{"wait", 70}}, {{"click", "toGarageScreenButton"}}, {{"wait", 1}}};
}

// From the title screen, a run of level 1 in a ghost mode (2 Time, 3 Score): level 1 is chosen
// on the level screen (it starts a race there), left through the pause screen, and the mode is
// then open for it; the run goes to its result.
void GhostRunSteps(std::vector<json>& steps, int mode) {
    for (json step : {json{{"click", "toLevelScreenButton"}}, json{{"wait", 1}}, json{{"click", "Level1Button"}},
                      json{{"wait", 6}}, json{{"click", "toPauseScreenButton"}}, json{{"wait", 1}},
                      json{{"click", "toTitleScreenButton"}}, json{{"wait", 1}},
                      json{{"click", "toGameModeScreenButton"}}, json{{"wait", 1}},
                      json{{"click", "GameMode" + std::to_string(mode) + "Button"}}, json{{"wait", 0.5}},
                      json{{"click", "playGameButton"}}, json{{"wait", 50}}})
        steps.push_back(step);
}

// The ghost burst: a Time run, back to the title screen, a Score run.
std::vector<json> GhostSteps() {
    std::vector<json> steps{{{"wait", 6}}};
    GhostRunSteps(steps, 2);
    steps.push_back({{"click", "toTitleScreenButton"}});
    steps.push_back({{"wait", 1}});
    GhostRunSteps(steps, 3);
    return steps;
}

json ReadScript(const fs::path& dir) {
    return {{"frame_dt", 1.0 / 30.0}, {"steps", {{{"wait_frames", 5}}, {{"dump", (dir / "restart.json").string()}}}}};
}

std::vector<std::string> GameArgs(const fs::path& data, const fs::path& script, int seed, bool directStart) {
    std::vector<std::string> args{"--headless", "--car", "1", "--autoplay", "--seed", std::to_string(seed),
                                  "--data-dir", data.string(), "--script", script.string()};
    if (directStart) args.insert(args.begin() + 1, {"--level", "1"});
    return args;
}

bool Succeeded(int status) { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }

// The progress a start finds in this data folder: the whole dump's GameController.
std::optional<json> ReadBack(const Setup& s, const fs::path& dir, const fs::path& data) {
    WriteJson(dir / "read.json", ReadScript(dir));
    int st = Spawn(s, {"--headless", "--data-dir", data.string(), "--script", (dir / "read.json").string()}, {},
                   dir / "restart.log");
    if (!Succeeded(st)) return std::nullopt;
    auto dump = ReadJson(dir / "restart.json");
    return dump ? Progress(*dump) : std::nullopt;
}

struct Burst {
    Kind kind = Kind::Race;
    int seed = 0;
    std::vector<json> steps;
    fs::path start;  // the data folder the burst starts from; none: an empty one
    long syncs = 0;  // kill points: fsyncs, and for a ghost burst the writes and renames too
    std::vector<json> states;  // every whole state, in order (without the ghosts for a ghost burst)
    std::vector<std::vector<GhostVersion>> ghosts;  // per kGhosts entry: before and after
    fs::path shim;
    std::string Name() const { return std::string(KindName(kind)) + " burst, seed " + std::to_string(seed); }
};

// The preload library's environment: a race burst is killed at its fsyncs, a ghost burst also
// at every write and rename inside its data folder (the ghost files are written there).
std::vector<std::string> KillEnv(const Burst& b, const fs::path& data, const std::string& more) {
    std::vector<std::string> env{"LD_PRELOAD=" + b.shim.string(), more};
    if (b.kind == Kind::Ghost) env.push_back("RIDGELINE_KILL_WRITES_UNDER=" + fs::canonical(data).string());
    return env;
}

void CopyFolder(const fs::path& from, const fs::path& to) {
    fs::remove_all(to);
    if (from.empty()) fs::create_directories(to);
    else fs::copy(from, to, fs::copy_options::recursive);
}

// Plays the burst without a kill in dir; the states it went through, or nothing.
std::optional<std::vector<json>> PlayWhole(const Setup& s, const Burst& b, const fs::path& dir, std::string& error) {
    CopyFolder(b.start, dir / "data");
    fs::remove(dir / "syncs.log");
    int dumps = 0;
    WriteJson(dir / "burst.json", Dumped(dir, b.steps, &dumps));
    int st = Spawn(s, GameArgs(dir / "data", dir / "burst.json", b.seed, b.kind == Kind::Race),
                   KillEnv(b, dir / "data", "RIDGELINE_SYNC_LOG=" + (dir / "syncs.log").string()), dir / "burst.log");
    if (!Succeeded(st)) return error = "fails without a kill (see " + (dir / "burst.log").string() + ")", std::nullopt;
    std::vector<json> states;
    for (int i = 1; i <= dumps; ++i) {
        auto dump = ReadJson(dir / ("state-" + std::to_string(i) + ".json"));
        auto p = dump ? Progress(*dump, b.kind == Kind::Race) : std::nullopt;
        if (!p) return error = "no state in dump " + std::to_string(i), std::nullopt;
        if (states.empty() || states.back() != *p) states.push_back(*p);
    }
    return states;
}

// Level 1 won and both its ghosts stored by the burst's own runs, then each ghost made one that the burst's runs beat
// (a slower time, a lower score): the data folder a ghost burst starts from.
bool PrepareGhosts(const Setup& s, int seed, const fs::path& dir, std::string& error) {
    const fs::path data = dir / "start";
    fs::remove_all(data);
    fs::create_directories(data);
    int dumps = 0;
    WriteJson(dir / "win.json", Dumped(dir, {{{"wait", 45}}}, &dumps));
    // The direct start wins level 1 with most seeds; a few more are tried for the rest.
    bool won = false;
    for (int attempt = 0; attempt < 5 && !won; ++attempt) {
        CopyFolder({}, data);
        int st = Spawn(s, GameArgs(data, dir / "win.json", seed + 1000 * attempt, true), {}, dir / "win.log");
        auto dump = Succeeded(st) ? ReadJson(dir / "state-1.json") : std::nullopt;
        won = dump && dump->contains("GameController") && (*dump)["GameController"].value("selectableLevels", 0) >= 2;
    }
    if (!won) return error = "level 1 is not won in 5 attempts", false;
    WriteJson(dir / "ghosts.json", Dumped(dir, GhostSteps(), &dumps));
    if (!Succeeded(Spawn(s, GameArgs(data, dir / "ghosts.json", seed, false), {}, dir / "ghosts.log")))
        return error = "the ghost runs fail (see " + (dir / "ghosts.log").string() + ")", false;
    for (const GhostName& g : kGhosts) {
        auto bytes = ReadFile(data / g.file);
        auto ghost = bytes ? GhostFile::Decode(*bytes) : GhostFile::Loaded{};
        if (!ghost) return error = std::string("the ghost runs leave no ") + g.file, false;
        const bool time = std::string(g.list) == "listMovementTime";
        ghost.ghost->best = time ? ghost.ghost->best + 100 : 1;
        if (!WriteFile(data / g.file, GhostFile::Encode(*ghost.ghost)))
            return error = std::string("cannot write ") + g.file, false;
    }
    return true;
}

std::optional<Burst> Reference(const Setup& s, Kind kind, int seed, std::string& error) {
    fs::path dir = s.work / ("reference-" + std::string(KindName(kind)) + "-" + std::to_string(seed));
    fs::remove_all(dir);
    fs::create_directories(dir);
    Burst b;
    b.kind = kind;
    b.seed = seed;
    b.shim = s.shim;
    if (kind == Kind::Ghost) {
        if (!PrepareGhosts(s, seed, dir, error)) return std::nullopt;
        b.start = dir / "start";
        b.steps = GhostSteps();
    }
    CopyFolder(b.start, dir / "data");
    auto initial = ReadBack(s, dir, dir / "data");
    if (!initial) return error = "the game does not start on the data folder it begins with", std::nullopt;
    if (kind == Kind::Ghost) {
        b.ghosts.resize(std::size(kGhosts));
        for (size_t g = 0; g < std::size(kGhosts); ++g)
            b.ghosts[g].push_back({*ReadFile(dir / "data" / kGhosts[g].file), (*initial)[kGhosts[g].list][0]});
        initial->erase("listMovementTime"), initial->erase("listMovementScore");
    }
    std::optional<std::vector<json>> played;
    // A race burst that loses its first race races the same level again.
    for (const char* again : {"nextLevelButton", "resetLevelButton"}) {
        if (kind == Kind::Race) b.steps = RaceSteps(again);
        if ((played = PlayWhole(s, b, dir, error)) || kind != Kind::Race) break;
    }
    if (!played) return std::nullopt;
    b.states.push_back(*initial);
    for (const json& state : *played)
        if (b.states.back() != state) b.states.push_back(state);
    std::ifstream log(dir / "syncs.log");
    for (std::string line; std::getline(log, line);) ++b.syncs;
    if (b.syncs == 0) return error = "the burst has no kill point: is the preload library found?", std::nullopt;
    auto final = ReadBack(s, dir, dir / "data");
    if (!final) return error = "the game does not start after the whole burst", std::nullopt;
    if (kind == Kind::Ghost) {
        for (size_t g = 0; g < std::size(kGhosts); ++g) {
            auto bytes = ReadFile(dir / "data" / kGhosts[g].file);
            if (!bytes || *bytes == b.ghosts[g][0].bytes)
                return error = std::string("the burst does not replace ") + kGhosts[g].file, std::nullopt;
            b.ghosts[g].push_back({*bytes, (*final)[kGhosts[g].list][0]});
        }
        final->erase("listMovementTime"), final->erase("listMovementScore");
    }
    if (*final != b.states.back()) return error = "a start after the whole burst does not find its last state", std::nullopt;
    fs::remove_all(dir / "data");
    return b;
}

enum class Outcome { Whole, NotReached, Broken };

// What is wrong with the state a start found after a kill; empty when it is a whole state.
std::string Check(const Burst& b, const fs::path& data, std::optional<json> found) {
    if (!found) return "the game did not start again";
    for (size_t g = 0; g < b.ghosts.size(); ++g) {
        const char* file = kGhosts[g].file;
        auto bytes = ReadFile(data / file);
        if (!bytes) return std::string(file) + " is gone";
        const GhostVersion* version = nullptr;
        for (const GhostVersion& v : b.ghosts[g])
            if (v.bytes == *bytes) version = &v;
        if (!version) return std::string(file) + " is neither the ghost from before nor the one after (" +
                             std::to_string(bytes->size()) + " bytes)";
        if ((*found)[kGhosts[g].list][0] != version->shown)
            return std::string(file) + " is whole but the start shows " + (*found)[kGhosts[g].list][0].dump();
    }
    if (b.kind == Kind::Ghost) found->erase("listMovementTime"), found->erase("listMovementScore");
    for (const json& state : b.states)
        if (*found == state) return "";
    return "found " + found->dump();
}

Outcome Trial(const Setup& s, const Burst& b, long k, int index, std::string& detail) {
    fs::path dir = s.work / ("trial-" + std::to_string(index));
    fs::remove_all(dir);
    fs::create_directories(dir);
    CopyFolder(b.start, dir / "data");
    int dumps = 0;
    WriteJson(dir / "burst.json", Dumped(dir, b.steps, &dumps));
    int st = Spawn(s, GameArgs(dir / "data", dir / "burst.json", b.seed, b.kind == Kind::Race),
                   KillEnv(b, dir / "data", "RIDGELINE_KILL_AT_SYNC=" + std::to_string(k)), dir / "burst.log");
    if (!(WIFSIGNALED(st) && WTERMSIG(st) == SIGKILL)) {
        fs::remove_all(dir);
        return Outcome::NotReached;
    }
    std::string wrong = Check(b, dir / "data", ReadBack(s, dir, dir / "data"));
    if (wrong.empty()) {
        fs::remove_all(dir);
        return Outcome::Whole;
    }
    detail = b.Name() + ", killed at point " + std::to_string(k) + ": " + wrong + " (kept in " + dir.string() + ")";
    return Outcome::Broken;
}

int Usage() {
    std::fprintf(stderr, "usage: ridgeline-durability [--trials N] [--jobs J] [--seeds S] [--bursts race,ghost] [--work DIR]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    Setup s;
    fs::path self = fs::canonical("/proc/self/exe").parent_path();
    s.game = self / "ridgeline";
    s.shim = self / "libridgeline_killsync.so";
    s.work = fs::temp_directory_path() / ("ridgeline-durability-" + std::to_string(getpid()));
    std::vector<Kind> kinds{Kind::Race, Kind::Ghost};
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (i + 1 >= argc) return Usage();
        std::string v = argv[++i];
        char* end = nullptr;
        long n = std::strtol(v.c_str(), &end, 10);
        bool number = end && *end == 0 && n > 0 && n <= 1000000;
        if (a == "--trials" && number) s.trials = int(n);
        else if (a == "--jobs" && number && n <= 64) s.jobs = int(n);
        else if (a == "--seeds" && number && n <= 1000) s.seeds = int(n);
        else if (a == "--work") s.work = v;
        else if (a == "--bursts") {
            kinds.clear();
            std::stringstream list(v);
            for (std::string k; std::getline(list, k, ',');) {
                if (k == "race") kinds.push_back(Kind::Race);
                else if (k == "ghost") kinds.push_back(Kind::Ghost);
                else return Usage();
            }
            if (kinds.empty()) return Usage();
        } else return Usage();
    }
    for (const fs::path& p : {s.game, s.shim})
        if (!fs::exists(p)) {
            std::fprintf(stderr, "ridgeline-durability: %s is missing (build the tree first)\n", p.c_str());
            return 2;
        }
    fs::create_directories(s.work);
    s.work = fs::canonical(s.work);
    auto started = std::chrono::steady_clock::now();

    std::vector<Burst> bursts;
    for (Kind kind : kinds)
        for (int seed = 1; seed <= s.seeds; ++seed) {
            std::string error;
            auto b = Reference(s, kind, seed, error);
            if (!b) {
                std::fprintf(stderr, "ridgeline-durability: %s burst, seed %d: %s\n", KindName(kind), seed,
                             error.c_str());
                return 1;
            }
            std::printf("%s: %ld kill points, %zu whole states\n", b->Name().c_str(), b->syncs, b->states.size());
            std::fflush(stdout);
            bursts.push_back(std::move(*b));
        }
    // Every kill point of every burst, round after round, until the number of trials asked for.
    std::vector<std::pair<size_t, long>> plan;
    long total = 0;
    for (auto& b : bursts) total += b.syncs;
    const long wanted = s.trials > 0 ? s.trials : total;
    for (long i = 0; long(plan.size()) < wanted; ++i) {
        long at = i % total;
        for (size_t b = 0; b < bursts.size(); ++b) {
            if (at < bursts[b].syncs) {
                plan.emplace_back(b, at + 1);
                break;
            }
            at -= bursts[b].syncs;
        }
    }

    std::atomic<size_t> next{0};
    std::atomic<long> whole{0}, notReached{0}, broken{0};
    std::mutex printing;
    std::vector<std::thread> workers;
    for (int j = 0; j < s.jobs; ++j)
        workers.emplace_back([&] {
            for (size_t i; (i = next++) < plan.size();) {
                std::string detail;
                switch (Trial(s, bursts[plan[i].first], plan[i].second, int(i), detail)) {
                    case Outcome::Whole: ++whole; break;
                    case Outcome::NotReached: ++notReached; break;
                    case Outcome::Broken: {
                        ++broken;
                        std::lock_guard<std::mutex> lock(printing);
                        std::printf("BROKEN: %s\n", detail.c_str());
                        break;
                    }
                }
            }
        });
    for (auto& w : workers) w.join();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("%zu trials: %ld killed and found a whole state, %ld mixed or lost, %ld never reached their kill point "
                "(%.0f s)\n",
                plan.size(), long(whole), long(broken), long(notReached), seconds);
    if (broken == 0) fs::remove_all(s.work);
    return broken == 0 && whole > 0 ? 0 : 1;
}
