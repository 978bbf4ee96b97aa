// The race simulator: `ridgeline sim --level L --car C [--upgrades P,S,N,C] [--mode race|time|score]
// --races N [--seed S] [--jobs J] [--json]` runs N whole races headless on the manual clock with
// the autopilot driving the player's car, several at once in worker processes, and prints a
// table (or JSON) of what happened: wins, places, times, deaths, coins, flips, bots lost, races
// that ran out of time, and the simulated and wall-clock seconds they took.
#pragma once

#include <nlohmann/json.hpp>

#include <array>
#include <string>
#include <vector>

namespace app {

struct SimOptions {
    int level = 1;
    int car = 1;
    std::array<int, 4> upgrades{0, 0, 0, 0};  // power, speed, nitro, coolness levels bought
    int mode = 1;                              // 1 race, 2 time, 3 score
    int races = 10;
    unsigned seed = 1;
    int jobs = 1;
    bool json = false;
    double frameDt = 0;  // 0: the frame rate the game asks for
    // --driver: "autopilot", "human" (HumanDriver, seeded by the race's seed) or "idle" (nobody
    // drives the player's car: checks the time limit).
    std::string driver = "autopilot";
};

struct RaceResult {
    unsigned seed = 0;
    bool win = false;
    int place = 0;           // 0: did not finish
    bool death = false;
    bool timedOut = false;
    double finishTime = 0;   // race clock when the player crossed the finish (only when place > 0)
    int coins = 0;           // money from coins
    int flips = 0;
    int botsDied = 0;
    int botsFinished = 0;
    int fellThrough = 0;     // cars that dropped below the lowest ground point (through the ground)
    double simSeconds = 0;   // game time the race ran for, from boot to its end
    double wallSeconds = 0;  // wall-clock time it took
    double cpuSeconds = 0;   // processor time it took (the same on an idle or a busy machine)
    bool failed = false;     // the race could not be set up
    std::string error;
};

// Parses the simulator's arguments; error is a one-line message (exit code 2) when they are bad.
bool ParseSimOptions(const std::vector<std::string>& args, SimOptions& out, std::string& error);
std::string SimUsage();

RaceResult SimulateRace(const SimOptions& options, unsigned seed);
// Runs options.races races from options.seed on; with jobs > 1 in that many worker processes
// (each race depends only on its seed, so the results are those of one job).
std::vector<RaceResult> SimulateRaces(const SimOptions& options);
// One race as JSON (finishTime is null for a race the player did not finish) and back.
nlohmann::json RaceToJson(const RaceResult& race);
RaceResult RaceFromJson(const nlohmann::json& race);
// wallSeconds: the whole run's wall-clock time (0: the sum of the races').
nlohmann::json Summarise(const SimOptions& options, const std::vector<RaceResult>& results, double wallSeconds = 0);
std::string FormatTable(const nlohmann::json& summary);

int RunSimulator(const std::vector<std::string>& args);

// SIGTERM, SIGINT or SIGHUP asks a simulation to stop: the race being run ends at its next
// frame, no other starts, and every scratch folder is removed on the way out.
void CatchStopSignals();
bool StopRequested();
int StopSignal();  // the signal that asked, or 0

}  // namespace app
