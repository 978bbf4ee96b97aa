// The career simulator: `ridgeline sim --career` plays the game from a fresh save the way a new
// player would. The human-like driver races the highest open level; a lost race is played
// again; between races it goes to the garage and buys, with the garage's own buttons, the best
// car it can afford (the dearest one above the car it drives) or, when it cannot afford a
// better car, the cheapest upgrade of the car it drives, until nothing more is affordable. It
// reports every race and purchase, the races each level took, the money over time, and the
// level it stalled on: one it could not win in `stallTries` races.
#pragma once

#include <nlohmann/json.hpp>

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct CareerOptions {
    unsigned seed = 1;        // the game's random draws and the driver's mistakes
    int stallTries = 30;      // races at one level without a win that make a stall
    int lastLevel = 30;       // stop once this level is won
    int maxRaces = 3000;      // a bound on the whole career
    double giveUpSeconds = 600;  // a race still running this long after "GO" is restarted from the pause menu
    std::optional<std::filesystem::path> dataDir;  // keep the saves here (default: a temporary folder)
    std::string eventLog;     // the game's event log of the whole career, with the career's own events
    bool json = false;
};

struct CareerRace {
    int index = 0;  // from 0
    int level = 0;
    int car = 0;
    std::array<int, 4> upgrades{};  // of the car driven: power, speed, nitro, coolness
    bool win = false;
    int place = 0;  // 0: did not finish
    bool death = false;
    bool timedOut = false;
    bool gaveUp = false;  // restarted after giveUpSeconds
    double finishTime = 0;  // from "GO", when place > 0
    long long moneyBefore = 0, moneyAfter = 0;
};

struct CareerPurchase {
    int afterRace = -1;  // the race it followed (-1: before the first)
    int car = 0;
    int kind = -1;  // -1: the car itself; 0-3 an upgrade of it
    int level = 0;  // the upgrade's new level
    long long price = 0;
    long long moneyAfter = 0;
};

struct CareerResult {
    unsigned seed = 0;
    std::vector<CareerRace> races;
    std::vector<CareerPurchase> purchases;
    bool completed = false;  // options.lastLevel was won
    bool stalled = false;
    int stallLevel = 0;
    bool failed = false;  // the game could not be run (error says why)
    std::string error;
    double simSeconds = 0, wallSeconds = 0;
};

CareerResult SimulateCareer(const CareerOptions& options);

// The career with its figures per level (races, wins, the car and upgrades it was won with)
// and back from that JSON (the races and purchases).
nlohmann::json CareerToJson(const CareerResult& career);
CareerResult CareerFromJson(const nlohmann::json& career);
std::string FormatCareer(const nlohmann::json& career);

// `ridgeline sim --career [--seed S] [--stall-tries N] [--levels N] [--data-dir DIR] [--events LOG] [--json]`:
// 0 when the career got through, 1 when it stalled or could not run, 2 for bad options.
int RunCareer(const std::vector<std::string>& args);
std::string CareerUsage();

}  // namespace app
