// The race simulator: `ridgeline sim --level L --car C [--upgrades P,S,N,C] [--mode race|time|score]
// --races N [--seed S] [--jobs J] [--json]` runs N whole races headless on the manual clock with
// the autopilot driving the player's car, several at once on worker threads, and prints a
// table (or JSON) of what happened: wins, places, times, deaths, coins, flips, bots lost and
// races that ran out of time.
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
    bool idleDriver = false;  // --driver idle: nobody drives the player's car (checks the time limit)
};

struct RaceResult {
    unsigned seed = 0;
    bool win = false;
    int place = 0;           // 0: did not finish
    bool death = false;
    bool timedOut = false;
    double finishTime = 0;   // race clock when the player crossed the finish (0 if not)
    int coins = 0;           // money from coins
    int flips = 0;
    int botsDied = 0;
    int botsFinished = 0;
    int fellThrough = 0;     // cars that dropped below the lowest ground point (through the ground)
    bool failed = false;     // the race could not be set up
    std::string error;
};

// Parses the simulator's arguments; error is a one-line message (exit code 2) when they are bad.
bool ParseSimOptions(const std::vector<std::string>& args, SimOptions& out, std::string& error);
std::string SimUsage();

RaceResult SimulateRace(const SimOptions& options, unsigned seed);
std::vector<RaceResult> SimulateRaces(const SimOptions& options);
nlohmann::json Summarise(const SimOptions& options, const std::vector<RaceResult>& results);
std::string FormatTable(const nlohmann::json& summary);

int RunSimulator(const std::vector<std::string>& args);

}  // namespace app
