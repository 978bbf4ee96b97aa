/*
 * Runs whole races without a window and turns them into a report. RunSimulator parses the
 * arguments, installs the signal handlers and hands the options to SimulateRaces, which plays the
 * races one after another here or spreads them over worker processes. Each race boots its own
 * GameHost on a scratch folder, steps it by a fixed frame time and builds its RaceResult from the
 * events the game logs. Results from workers travel as JSON, and Summarise folds the list into one
 * JSON object that is printed as it is or through FormatTable. A stop signal sets one shared flag,
 * which the loops poll.
 */
#include "app/Simulator.h"

#include <signal.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <numeric>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "app/CareerSimulator.h"
#include "app/GameHost.h"
#include "app/ScratchFolder.h"
#include "app/WorkerPool.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/ChainCollider2D.h"
#include "game/GameController.h"
#include "state/GameEvents.h"
#include "state/GameLayers.h"
#include "state/GameRules.h"
#include "vehicle/Autopilot.h"
#include "vehicle/HumanDriver.h"
#include "vehicle/CarController.h"
#include "vehicle/CarInput.h"

namespace app {

namespace {

// Accepts only a string that is a number from end to end: from_chars skips no leading space and
// the end pointer must reach the last character, so "", " 3" and "3x" all fail. A number outside
// lo to hi also fails but may already be stored in out, so callers use out only on success.
bool ParseInt(const std::string& s, long lo, long hi, long& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && out >= lo && out <= hi;
}


std::mutex gHostMutex;  // booting registers component types in a shared table

constexpr double kRaceLimit = 2000;  // game seconds: past the race display's own 1800 s limit

}  // namespace

namespace {
// Atomic because the handler can interrupt any thread while another reads it. Nothing sets it back
// to 0, so after one stop request this process starts no further race.
std::atomic<int> gStopSignal{0};

void OnStopSignal(int signal) { gStopSignal = signal; }
}  // namespace

void CatchStopSignals() {
    // The braces zero sa_flags, so SA_RESTART is off and a blocking system call that is
    // interrupted returns with EINTR instead of carrying on.
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaction(s, &action, nullptr);
}

bool StopRequested() { return gStopSignal != 0; }

int StopSignal() { return gStopSignal; }

std::string SimUsage() {
    return "Usage: ridgeline sim --level L --car C [--upgrades P,S,N,C] [--mode race|time|score]\n"
           "                     [--races N] [--seed S] [--jobs J] [--json]\n"
           "  --level L        level 1-" + std::to_string(rules::kLevels) + "          --car C        car 1-" +
           std::to_string(rules::kCars) + "\n"
           "  --upgrades P,S,N,C  upgrade levels 0-3 of power, speed, nitro, coolness (default 0,0,0,0)\n"
           "  --mode M         race (default), time or score\n"
           "  --races N        races to run (default 10)    --seed S   first race's seed (default 1)\n"
           "  --jobs J         races at once in J worker processes (default 1)   --json  machine-readable output\n"
           "  --driver D       autopilot (default), human (plays like a new player: reacts late, taps the\n"
           "                   tilt, makes mistakes) or idle (nobody drives: the race runs out of time)\n"
           "       ridgeline sim --career [--seed S] [--stall-tries N] [--levels N] [--json]   a whole career\n"
           "                   from a fresh save (see ridgeline sim --career --help)\n";
}

// Writes into o as it reads, so after a false return o may be half filled. An option given twice
// keeps its last value. Help is reported as a false return with the error text "help", which
// RunSimulator tells apart from real errors.
bool ParseSimOptions(const std::vector<std::string>& args, SimOptions& o, std::string& error) {
    bool haveLevel = false, haveCar = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i on to the value, so the loop does not take it for an option next. Whatever
        // follows is taken, even text that begins with dashes.
        auto value = [&](std::string& v) {
            if (i + 1 >= args.size()) {
                error = "option " + a + " needs a value";
                return false;
            }
            v = args[++i];
            return true;
        };
        std::string v;
        long n = 0;
        if (a == "--json") {
            o.json = true;
        } else if (a == "--level") {
            if (!value(v)) return false;
            // The comma expression stores the message first and then returns false; the checks
            // below use the same form.
            if (!ParseInt(v, 1, rules::kLevels, n))
                return error = "unknown level '" + v + "' (levels are 1 to " + std::to_string(rules::kLevels) + ")", false;
            o.level = int(n);
            haveLevel = true;
        } else if (a == "--car") {
            if (!value(v)) return false;
            if (!ParseInt(v, 1, rules::kCars, n))
                return error = "unknown car '" + v + "' (cars are 1 to " + std::to_string(rules::kCars) + ")", false;
            o.car = int(n);
            haveCar = true;
        } else if (a == "--upgrades") {
            if (!value(v)) return false;
            std::stringstream ss(v);
            std::string part;
            int k = 0;
            // "3,2,0,1" fills the four slots in order. An empty part, as in "1,,2,3", fails
            // ParseInt, and a fifth part is refused before it could be written past the array.
            while (std::getline(ss, part, ',')) {
                if (k >= 4 || !ParseInt(part, 0, 3, n))
                    return error = "--upgrades needs four levels 0-3 as P,S,N,C, got '" + v + "'", false;
                o.upgrades[k++] = int(n);
            }
            // Catches too few parts: "1,2" leaves k at 2, and an empty value never enters the
            // loop.
            if (k != 4) return error = "--upgrades needs four levels 0-3 as P,S,N,C, got '" + v + "'", false;
        } else if (a == "--mode") {
            if (!value(v)) return false;
            if (v == "race") o.mode = 1;
            else if (v == "time") o.mode = 2;
            else if (v == "score") o.mode = 3;
            else return error = "--mode must be race, time or score, got '" + v + "'", false;
        } else if (a == "--races") {
            if (!value(v)) return false;
            if (!ParseInt(v, 1, 100000, n)) return error = "--races must be a whole number from 1 to 100000, got '" + v + "'", false;
            o.races = int(n);
        } else if (a == "--seed") {
            if (!value(v)) return false;
            if (!ParseInt(v, 0, 4294967295L, n)) return error = "--seed must be a whole number from 0 to 4294967295, got '" + v + "'", false;
            o.seed = unsigned(n);
        } else if (a == "--jobs") {
            if (!value(v)) return false;
            if (!ParseInt(v, 1, 256, n)) return error = "--jobs must be a whole number from 1 to 256, got '" + v + "'", false;
            o.jobs = int(n);
        } else if (a == "--driver") {
            if (!value(v)) return false;
            if (v == "autopilot" || v == "idle" || v == "human") o.driver = v;
            else return error = "--driver must be autopilot, human or idle, got '" + v + "'", false;
        } else if (a == "--help" || a == "-h") {
            error = "help";
            return false;
        } else {
            error = "unknown option '" + a + "'";
            return false;
        }
    }
    // Checked after the loop because the options may come in any order.
    if (!haveLevel || !haveCar) {
        error = "sim needs --level and --car";
        return false;
    }
    return true;
}

namespace {
RaceResult RunRace(const SimOptions& o, unsigned seed, double& simulated);
}  // namespace

namespace {
// Counts the calling thread only, so two readings must be taken on the same thread to be
// subtracted, and work done by other threads is not in the difference.
double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}
}  // namespace

// Times RunRace from outside, so the wall-clock and processor figures include booting the host and
// tearing it down, both of which happen within the call.
RaceResult SimulateRace(const SimOptions& o, unsigned seed) {
    auto start = std::chrono::steady_clock::now();
    double cpu = ThreadCpuSeconds();
    double simulated = 0;
    RaceResult r = RunRace(o, seed, simulated);
    r.simSeconds = simulated;
    r.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.cpuSeconds = ThreadCpuSeconds() - cpu;
    return r;
}

namespace {

// Plays one race from boot to its end. It sets up the garage and level directly on the game
// controller, then steps frames and reads the captured events until the run ends, time runs out or
// a stop is asked for. A setup that fails returns early with failed and error set.
RaceResult RunRace(const SimOptions& o, unsigned seed, double& simulated) {
    RaceResult r;
    r.seed = seed;
    // Declared before host so that it is destroyed after it: the host must be gone before the
    // folder it keeps its data in.
    ScratchFolder scratch("ridgeline-sim", seed);
    std::unique_ptr<GameHost> host;
    {
        // Hosts booted from several threads take turns here. The lock ends with this block, so the
        // race itself runs without it.
        std::lock_guard lock(gHostMutex);
        HostOptions h;
        h.headless = true;
        h.render = false;
        h.dataDir = scratch.path;
        h.scratchData = true;  // removed with the race
        h.seed = seed;
        h.captureEvents = true;
        host = std::make_unique<GameHost>(h);
    }
    auto& a = host->app();
    // Copies the game clock out when the function returns, whichever return is taken. It is
    // declared after host, so its destructor runs while the application still exists.
    struct ClockReader {
        engine::Application& app;
        double& out;
        ~ClockReader() { out = app.time().time; }
    } clock{a, simulated};
    if (auto* audio = host->audio(); audio && audio->nullDevice()) audio->nullDevice()->SetMixing(false);
    if (!a.scenes().LoadScene("MainMenuMobile")) {
        r.failed = true;
        r.error = "the main scene could not be loaded";
        return r;
    }
    a.Step(1.0 / 60);  // first frame: the game state sets its defaults and reads the (empty) saves
    // Looked up only after the first frame has run, and the settings below must stay after that
    // frame too, or its defaults would replace them.
    GameController* gc = GameController::instance.get();
    if (!gc) {
        r.failed = true;
        r.error = "no game state";
        return r;
    }
    gc->currentCar = o.car;
    gc->garageSelectedCar = o.car;
    // Cars are numbered from 1 but stored from 0, so car 3 owns slot 2. The size check skips a car
    // the list has no slot for.
    if (int(gc->ownedCars.size()) >= o.car) gc->ownedCars[o.car - 1] = 1;
    // The upgrades form one flat table with a row per car: with 4 columns, car 3's second upgrade
    // (k = 1) lands at 2 * 4 + 1 = 9.
    for (int k = 0; k < 4; ++k) gc->unlockedUpgrades.values[(o.car - 1) * gc->unlockedUpgrades.cols + k] = o.upgrades[k];
    // Time and Score are open only on completed levels.
    gc->selectableLevels = o.mode == 1 ? o.level : std::min(o.level + 1, gc->totalLevels);
    // For the last level the cap above leaves selectableLevels at totalLevels, the same as when
    // that level is merely open, so its completion is marked through done instead.
    if (o.mode != 1 && o.level == gc->totalLevels) gc->done = true;
    gc->gameMode = gameModes(o.mode);
    gc->currentLevel = o.level;
    gc->InitiateGame(o.level);

    // The lowest point of the ground: a car far below it has fallen through the world.
    float lowestGround = 1e9f;
    // Cars already counted as fallen, so that one that keeps falling adds to fellThrough once and
    // not at each check.
    std::set<const CarController*> fallen;
    // Walks an object and its children, and is passed itself as self because a lambda cannot call
    // itself by name. Points are stored relative to their object, so they are transformed to world
    // space before their heights are compared.
    auto findGround = [&](engine::GameObject& root, auto&& self) -> void {
        for (auto* chain : root.GetComponents<engine::ChainCollider2D>())
            if (root.layer == layer::Ground)
                for (auto p : chain->points) lowestGround = std::min(lowestGround, root.transform.TransformPoint(p).y);
        for (size_t i = 0; i < root.childCount(); ++i) self(*root.GetChild(i), self);
    };

    // An explicit frame time wins, then the game's own target rate, then 60 frames a second. A
    // target of 30 gives steps of 1/30 s however fast the machine runs.
    double dt = o.frameDt > 0 ? o.frameDt : (a.time().targetFrameRate > 0 ? 1.0 / a.time().targetFrameRate : 1.0 / 60);
    bool piloted = false;
    // Negative until the countdown reaches GO; race times are measured from that moment.
    double goTime = -1;
    size_t seen = 0;
    bool ended = false;
    // This limit counts from boot and the one at the foot of the loop from GO. With GO at 10 s,
    // the inner one ends the race just after 2010 s, before this one at 2060 s. A race that never
    // reaches GO can only run out here.
    while (!ended && !StopRequested() && !a.quitRequested() && a.time().time < kRaceLimit + 60) {
        a.Step(dt);
        // Any value above 1e8 means no ground has been found yet. The search repeats each frame
        // once the level is loaded and stops after the first frame that finds a ground chain.
        if (lowestGround > 1e8f && gc->isLoaded)
            if (auto* scene = a.scenes().activeScene())
                for (auto& root : scene->roots()) findGround(*root, findGround);
        // Looks every 30th frame and at root objects only. The margin of 20 keeps a car that dips
        // slightly below the track from counting: with the lowest ground at -5, a car must be
        // under -25.
        if (a.time().frameCount % 30 == 0 && lowestGround < 1e8f)
            if (auto* scene = a.scenes().activeScene())
                for (auto& root : scene->roots())
                    if (auto* cc = root->GetComponent<CarController>())
                        if (root->transform.position().y < lowestGround - 20 && fallen.insert(cc).second) ++r.fellThrough;
        // The player's car may not exist for the first frames, so this tries again each frame
        // until a car with a CarInput appears, and then attaches one driver for the whole race.
        if (!piloted) {
            if (engine::GameObject* player = gc->player.get())
                if (auto* input = player->GetComponent<CarInput>()) {
                    if (o.driver == "idle") input->readDevices = false;
                    else if (o.driver == "human") HumanDriver::Attach(*input, seed);
                    else Autopilot::Attach(*input);
                    piloted = true;
                }
        }
        const auto& logged = a.events().captured();
        // The captured list is taken to grow only at its end, so seen marks where the last frame
        // stopped. A single step can log several events, and they are handled in the order they
        // were logged.
        for (; seen < logged.size(); ++seen) {
            const auto& e = logged[seen];
            const std::string ev = e.value("event", "");
            if (ev == events::Countdown && e.value("text", "") == "GO") goTime = e.value("t", 0.0);
            else if (ev == events::Finish) {
                // Type 1 is the player; any other type counts as a bot, here and for deaths.
                if (e.value("type", 0) == 1) {
                    r.place = e.value("place", 0);
                    // GO at 12.5 s and the finish at 95 s give 82.5 s. If no GO was seen, the time
                    // since boot is used.
                    r.finishTime = goTime >= 0 ? e.value("t", 0.0) - goTime : e.value("t", 0.0);
                } else {
                    ++r.botsFinished;
                }
            } else if (ev == events::Death) {
                if (e.value("type", 0) == 1) r.death = true;
                else ++r.botsDied;
            } else if (ev == events::Flip) {
                ++r.flips;
            } else if (ev == events::TimeLimit) {
                r.timedOut = true;
            } else if (ev == events::RunEnd) {
                r.win = e.value("win", false);
                // Ends the outer loop only, so events logged after this one in the same frame are
                // still read.
                ended = true;
            }
        }
        if (goTime >= 0 && a.time().time - goTime > kRaceLimit) {
            r.timedOut = true;  // the race display did not end it: count it as out of time
            break;
        }
    }
    r.coins = gc->moneyGainedCoins;
    // Reached without a result by a stop signal, a quit request or the limit counted from boot. A
    // timed-out race is a valid result and does not count as failed.
    if (!ended && !r.timedOut) {
        r.failed = true;
        r.error = "the race never started";
    }
    return r;
}

}  // namespace

namespace {

// Races in worker processes; a process that dies fails only the races it had not reported.
std::vector<RaceResult> SimulateInProcesses(const SimOptions& o, int jobs) {
    // Each race is tied to its index and not to the worker that runs it, so the seeds match those
    // of a single-process run. The result is returned as JSON to cross the process boundary.
    auto run = RunInWorkers(
        o.races, jobs,
        [&](int i) {
            engine::Log::SetLevel(engine::LogLevel::Error);
            return RaceToJson(SimulateRace(o, o.seed + unsigned(i)));
        },
        StopRequested);
    std::vector<RaceResult> results(size_t(o.races));
    for (int i = 0; i < o.races; ++i) {
        RaceResult& r = results[size_t(i)];
        // Empty when no worker delivered this race.
        if (const auto& j = run.results[size_t(i)]) {
            r = RaceFromJson(*j);
            continue;
        }
        // The entry still holds its defaults, so the seed is worked out again to show which race
        // was lost.
        r.seed = o.seed + unsigned(i);
        r.failed = true;
        r.error = run.error.empty() ? "the race's worker process did not report it" : run.error + " before reporting it";
    }
    return results;
}

}  // namespace

// Asking for 8 jobs with 3 races gives 3. One job stays in this process and needs no workers.
std::vector<RaceResult> SimulateRaces(const SimOptions& o) {
    int jobs = std::max(1, std::min(o.jobs, o.races));
    if (jobs > 1) return SimulateInProcesses(o, jobs);
    engine::Log::SetLevel(engine::LogLevel::Error);
    std::vector<RaceResult> results(size_t(o.races));
    // Starting at seed 5, three races use 5, 6 and 7; the unsigned sum wraps to 0 past its largest
    // value. After a stop the remaining entries keep their defaults and are not marked failed, so
    // the caller must check StopSignal before using the list.
    for (int i = 0; i < o.races && !StopRequested(); ++i) results[size_t(i)] = SimulateRace(o, o.seed + unsigned(i));
    return results;
}

// Keys must match those in RaceFromJson: a field added on one side only would be lost whenever
// races run in worker processes.
nlohmann::json RaceToJson(const RaceResult& r) {
    return {{"seed", r.seed},
            {"win", r.win},
            {"place", r.place},
            {"death", r.death},
            {"timedOut", r.timedOut},
            {"finishTime", r.place > 0 ? nlohmann::json(r.finishTime) : nlohmann::json(nullptr)},
            {"coins", r.coins},
            {"flips", r.flips},
            {"botsDied", r.botsDied},
            {"botsFinished", r.botsFinished},
            {"fellThrough", r.fellThrough},
            {"simSeconds", r.simSeconds},
            {"wallSeconds", r.wallSeconds},
            {"cpuSeconds", r.cpuSeconds},
            {"failed", r.failed},
            {"error", r.error}};
}

RaceResult RaceFromJson(const nlohmann::json& j) {
    RaceResult r;
    r.seed = j.value("seed", 0u);
    r.win = j.value("win", false);
    r.place = j.value("place", 0);
    r.death = j.value("death", false);
    r.timedOut = j.value("timedOut", false);
    // Read apart from the others because value() throws when the key is present but null. A null
    // leaves finishTime at 0.
    if (auto t = j.find("finishTime"); t != j.end() && t->is_number()) r.finishTime = t->get<double>();
    r.coins = j.value("coins", 0);
    r.flips = j.value("flips", 0);
    r.botsDied = j.value("botsDied", 0);
    r.botsFinished = j.value("botsFinished", 0);
    r.fellThrough = j.value("fellThrough", 0);
    r.simSeconds = j.value("simSeconds", 0.0);
    r.wallSeconds = j.value("wallSeconds", 0.0);
    r.cpuSeconds = j.value("cpuSeconds", 0.0);
    r.failed = j.value("failed", false);
    r.error = j.value("error", "");
    return r;
}

// Rates and means are taken over the races that ran. Failed ones are listed and counted apart, and
// only their time is added to the totals.
nlohmann::json Summarise(const SimOptions& o, const std::vector<RaceResult>& rs, double wallSeconds) {
    nlohmann::json s;
    s["level"] = o.level;
    s["car"] = o.car;
    s["upgrades"] = o.upgrades;
    s["mode"] = o.mode == 1 ? "race" : o.mode == 2 ? "time" : "score";
    s["seed"] = o.seed;
    s["driver"] = o.driver;
    int n = 0, wins = 0, deaths = 0, timeouts = 0, failed = 0, finishes = 0;
    double timeSum = 0, coins = 0, flips = 0, botsDied = 0;
    int fellThrough = 0;
    double simSeconds = 0, raceWall = 0, cpuSeconds = 0;
    std::array<int, 7> places{};
    nlohmann::json races = nlohmann::json::array();
    for (auto& r : rs) {
        races.push_back(RaceToJson(r));
        simSeconds += r.simSeconds;
        raceWall += r.wallSeconds;
        cpuSeconds += r.cpuSeconds;
        // Must stay below the time sums and above the counters, or failed races would drag down
        // the win rate and the means.
        if (r.failed) { ++failed; continue; }
        ++n;
        wins += r.win;
        deaths += r.death;
        timeouts += r.timedOut;
        if (r.place > 0) {
            ++finishes;
            timeSum += r.finishTime;
            // Places beyond 6 share the last slot, which also keeps the index inside the array.
            places[size_t(std::min(r.place, 6))]++;
        } else {
            places[0]++;
        }
        coins += r.coins;
        flips += r.flips;
        botsDied += r.botsDied;
        fellThrough += r.fellThrough;
    }
    s["races"] = n;
    s["failed"] = failed;
    // A fraction, so 3 wins in 4 races give 0.75; FormatTable turns it into a percentage. The
    // checks on n avoid dividing by zero when every race failed.
    s["winRate"] = n ? double(wins) / n : 0.0;
    s["wins"] = wins;
    s["places"] = places;  // index 0: did not finish
    s["meanFinishTime"] = finishes ? timeSum / finishes : 0.0;  // 0 with no finishes (see "places")
    s["deaths"] = deaths;
    s["timedOut"] = timeouts;
    s["meanCoins"] = n ? coins / n : 0.0;
    s["meanFlips"] = n ? flips / n : 0.0;
    s["botsDiedPerRace"] = n ? botsDied / n : 0.0;
    s["fellThroughGround"] = fellThrough;
    // The same clamp as in SimulateRaces, so the report gives the number of jobs used and not the
    // number asked for.
    s["jobs"] = std::max(1, std::min(o.jobs, o.races));
    s["simSeconds"] = simSeconds;
    // The races' own times overlap when run in parallel: four races of 2 s in four workers sum to
    // 8 s though about 2 s pass. That is why the caller's measured time is preferred.
    s["wallSeconds"] = wallSeconds > 0 ? wallSeconds : raceWall;
    s["cpuSeconds"] = cpuSeconds;  // summed over the races (and so over the worker processes)
    s["simSecondsPerWallSecond"] = s["wallSeconds"].get<double>() > 0 ? simSeconds / s["wallSeconds"].get<double>() : 0.0;
    s["results"] = races;
    return s;
}

// Expects an object made by Summarise: reading a missing key from a const JSON object is
// undefined, so a key renamed there must be renamed here as well.
std::string FormatTable(const nlohmann::json& s) {
    char buf[1024];
    std::string out;
    std::snprintf(buf, sizeof buf, "level %d, car %d, upgrades %d,%d,%d,%d, mode %s: %d races (seed %u)\n",
                  s["level"].get<int>(), s["car"].get<int>(), s["upgrades"][0].get<int>(), s["upgrades"][1].get<int>(),
                  s["upgrades"][2].get<int>(), s["upgrades"][3].get<int>(), s["mode"].get<std::string>().c_str(),
                  s["races"].get<int>(), s["seed"].get<unsigned>());
    out += buf;
    auto p = s["places"];
    std::snprintf(buf, sizeof buf,
                  "  win rate        %5.1f %%\n"
                  "  places 1-6      %d %d %d %d %d %d   (did not finish: %d)\n"
                  "  finish time     %7.1f s (mean of finishes)\n"
                  "  deaths          %d\n"
                  "  coins           %7.1f per race\n"
                  "  flips           %7.2f per race\n"
                  "  bots died       %7.2f per race\n"
                  "  timed out       %d\n"
                  "  fell through    %d (cars below the lowest ground)\n"
                  "  simulated       %7.1f s in %.2f s wall-clock (%.0f per second; jobs: %d)\n",
                  100 * s["winRate"].get<double>(), p[1].get<int>(), p[2].get<int>(), p[3].get<int>(), p[4].get<int>(),
                  p[5].get<int>(), p[6].get<int>(), p[0].get<int>(), s["meanFinishTime"].get<double>(),
                  s["deaths"].get<int>(), s["meanCoins"].get<double>(), s["meanFlips"].get<double>(),
                  s["botsDiedPerRace"].get<double>(), s["timedOut"].get<int>(), s["fellThroughGround"].get<int>(),
                  s["simSeconds"].get<double>(), s["wallSeconds"].get<double>(), s["simSecondsPerWallSecond"].get<double>(),
                  s["jobs"].get<int>());
    out += buf;
    if (s["failed"].get<int>() > 0) out += "  failed to run   " + std::to_string(s["failed"].get<int>()) + "\n";
    return out;
}

// Returns the process exit code: 0 when every race ran, 1 when some failed, 2 for bad arguments,
// and 128 plus the signal number after a stop, so SIGINT (2) gives 130.
int RunSimulator(const std::vector<std::string>& args) {
    // Checked before parsing, wherever it stands among the arguments, because ParseSimOptions
    // would reject it as unknown.
    if (std::find(args.begin(), args.end(), "--career") != args.end()) return RunCareer(args);
    SimOptions o;
    std::string error;
    if (!ParseSimOptions(args, o, error)) {
        if (error == "help") {
            std::fputs(SimUsage().c_str(), stdout);
            return 0;
        }
        std::fprintf(stderr, "ridgeline sim: %s\n", error.c_str());
        return 2;
    }
    auto start = std::chrono::steady_clock::now();
    // Installed before the first race, so that a signal during the run sets the flag instead of
    // killing the process.
    CatchStopSignals();
    auto results = SimulateRaces(o);
    // Must come before Summarise, since a stopped run leaves races that were never played in the
    // list.
    if (int signal = StopSignal()) {
        std::fprintf(stderr, "ridgeline sim: stopped by signal %d (%s); no race results\n", signal, strsignal(signal));
        return 128 + signal;
    }
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    auto summary = Summarise(o, results, wall);
    if (o.json) std::printf("%s\n", summary.dump().c_str());
    else std::fputs(FormatTable(summary).c_str(), stdout);
    return summary["failed"].get<int>() > 0 ? 1 : 0;
}

}  // namespace app
