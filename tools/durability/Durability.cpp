// The durability check: plays a burst of saves (two race results, the screen changes around
// them and the ghost files the runs leave) with the game binary, kills the game with SIGKILL as its k-th fsync begins, for every k
// the burst reaches, starts the game again on what is left and checks that it finds one whole
// state of the progress the uninterrupted burst went through (the start, after the first
// result, after the second), never a mix of two nor the defaults in place of saved progress.
//
//   ridgeline-durability [--trials N] [--jobs J] [--seeds S] [--keep DIR]
//
// N trials in all (default: one per fsync of each burst), bursts over seeds 1..S (default 8),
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
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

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

// The saved progress as the game shows it after a start: the fields that are kept.
std::optional<json> Progress(const json& dump) {
    if (!dump.contains("GameController")) return std::nullopt;
    const json& gc = dump["GameController"];
    json p;
    for (const char* k : {"totalMoney", "selectableLevels", "currentLevel", "currentCar", "done", "ownedCars",
                          "unlockedUpgrades", "listMovementTime", "listMovementScore"})
        if (gc.contains(k)) p[k] = gc[k];
    return p;
}

// The burst: race level 1 to its result, race again from the result screen (the next level
// after a win, the same after a loss) to its result, then open the garage.
json BurstScript(const fs::path& dir, const std::string& again) {
    return {{"frame_dt", 1.0 / 30.0},
            {"steps",
             {{{"wait", 45}},
              {{"dump", (dir / "after1.json").string()}},
              {{"click", again}},
              {{"wait", 70}},
              {{"dump", (dir / "after2.json").string()}},
              {{"click", "toGarageScreenButton"}},
              {{"wait", 1}}}}};
}

json ReadScript(const fs::path& dir) {
    return {{"frame_dt", 1.0 / 30.0}, {"steps", {{{"wait_frames", 5}}, {{"dump", (dir / "restart.json").string()}}}}};
}

std::vector<std::string> BurstArgs(const fs::path& data, const fs::path& script, int seed) {
    return {"--headless", "--level", "1", "--car", "1", "--autoplay", "--seed", std::to_string(seed),
            "--data-dir", data.string(), "--script", script.string()};
}

// The progress a start finds in this data folder.
std::optional<json> ReadBack(const Setup& s, const fs::path& dir, const fs::path& data) {
    WriteJson(dir / "read.json", ReadScript(dir));
    int st = Spawn(s, {"--headless", "--data-dir", data.string(), "--script", (dir / "read.json").string()}, {},
                   dir / "restart.log");
    if (!WIFEXITED(st) || WEXITSTATUS(st) != 0) return std::nullopt;
    auto dump = ReadJson(dir / "restart.json");
    return dump ? Progress(*dump) : std::nullopt;
}

struct Burst {
    int seed = 0;
    std::string again;  // the result screen's button that starts the second race
    long syncs = 0;
    std::vector<json> states;  // every whole state, in order
};

std::optional<Burst> Reference(const Setup& s, int seed, std::string& error) {
    fs::path dir = s.work / ("reference-" + std::to_string(seed));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    Burst b;
    b.seed = seed;
    auto initial = ReadBack(s, dir, dir / "data");
    if (!initial) return error = "the game does not start on an empty data folder", std::nullopt;
    b.states.push_back(*initial);
    int st = 0;
    for (const char* again : {"nextLevelButton", "resetLevelButton"}) {
        fs::remove_all(dir / "data");
        fs::remove(dir / "syncs.log");
        b.again = again;
        WriteJson(dir / "burst.json", BurstScript(dir, b.again));
        st = Spawn(s, BurstArgs(dir / "data", dir / "burst.json", seed),
                   {"LD_PRELOAD=" + s.shim.string(), "RIDGELINE_SYNC_LOG=" + (dir / "syncs.log").string()},
                   dir / "burst.log");
        if (WIFEXITED(st) && WEXITSTATUS(st) == 0) break;
    }
    if (!WIFEXITED(st) || WEXITSTATUS(st) != 0)
        return error = "the burst fails without a kill (see " + (dir / "burst.log").string() + ")", std::nullopt;
    for (const char* name : {"after1.json", "after2.json"}) {
        auto dump = ReadJson(dir / name);
        auto p = dump ? Progress(*dump) : std::nullopt;
        if (!p) return error = std::string("no state in ") + name, std::nullopt;
        b.states.push_back(*p);
    }
    std::ifstream log(dir / "syncs.log");
    for (std::string line; std::getline(log, line);) ++b.syncs;
    if (b.syncs == 0) return error = "the burst made no fsync: is the preload library found?", std::nullopt;
    auto final = ReadBack(s, dir, dir / "data");
    if (!final || *final != b.states.back())
        return error = "a start after the whole burst does not find its last state", std::nullopt;
    fs::remove_all(dir);
    return b;
}

enum class Outcome { Whole, NotReached, Broken };

Outcome Trial(const Setup& s, const Burst& b, long k, int index, std::string& detail) {
    fs::path dir = s.work / ("trial-" + std::to_string(index));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    WriteJson(dir / "burst.json", BurstScript(dir, b.again));
    int st = Spawn(s, BurstArgs(dir / "data", dir / "burst.json", b.seed),
                   {"LD_PRELOAD=" + s.shim.string(), "RIDGELINE_KILL_AT_SYNC=" + std::to_string(k)}, dir / "burst.log");
    if (!(WIFSIGNALED(st) && WTERMSIG(st) == SIGKILL)) {
        fs::remove_all(dir);
        return Outcome::NotReached;
    }
    auto found = ReadBack(s, dir, dir / "data");
    for (const json& state : b.states)
        if (found && *found == state) {
            fs::remove_all(dir);
            return Outcome::Whole;
        }
    detail = "seed " + std::to_string(b.seed) + ", killed at fsync " + std::to_string(k) + ": " +
             (found ? "found " + found->dump() : std::string("the game did not start again")) + " (kept in " +
             dir.string() + ")";
    return Outcome::Broken;
}

int Usage() {
    std::fprintf(stderr, "usage: ridgeline-durability [--trials N] [--jobs J] [--seeds S] [--work DIR]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    Setup s;
    fs::path self = fs::canonical("/proc/self/exe").parent_path();
    s.game = self / "ridgeline";
    s.shim = self / "libridgeline_killsync.so";
    s.work = fs::temp_directory_path() / ("ridgeline-durability-" + std::to_string(getpid()));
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
        else return Usage();
    }
    for (const fs::path& p : {s.game, s.shim})
        if (!fs::exists(p)) {
            std::fprintf(stderr, "ridgeline-durability: %s is missing (build the tree first)\n", p.c_str());
            return 2;
        }
    fs::create_directories(s.work);
    auto started = std::chrono::steady_clock::now();

    std::vector<Burst> bursts;
    for (int seed = 1; seed <= s.seeds; ++seed) {
        std::string error;
        auto b = Reference(s, seed, error);
        if (!b) {
            std::fprintf(stderr, "ridgeline-durability: seed %d: %s\n", seed, error.c_str());
            return 1;
        }
        std::printf("seed %d: %ld fsyncs in the burst, %zu whole states\n", seed, b->syncs, b->states.size());
        bursts.push_back(std::move(*b));
    }
    // Every fsync of every burst, round after round, until the number of trials asked for.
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
    std::printf("%zu trials: %ld killed and found a whole state, %ld mixed or lost, %ld never reached their fsync "
                "(%.0f s)\n",
                plan.size(), long(whole), long(broken), long(notReached), seconds);
    if (broken == 0) fs::remove_all(s.work);
    return broken == 0 && whole > 0 ? 0 : 1;
}
