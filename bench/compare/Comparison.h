// One comparison of the game against its bare counterpart doing the same work, measured
// interleaved in one run: rounds alternate which of the two goes first, each side's figure is
// the median over the rounds, and the ratio is the median of the rounds' own ratios (a round's
// game and bare run back to back, so a machine that speeds up or slows down between rounds
// moves both sides of a round alike).
#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace compare {

struct Figure {
    std::string name;    // short key, e.g. "race"
    std::string what;    // one line: the work both sides do
    std::string unit;    // of game and bare
    bool higherIsBetter = false;
    double game = 0, bare = 0;
    std::vector<double> gameRounds, bareRounds;
    nlohmann::json notes = nlohmann::json::object();  // anything else measured (work counters)

    // game / bare for times and sizes; for rates (higher is better) the game's share of the bare
    // rate. Below 1 means the game is cheaper or faster for costs, slower for rates. The median
    // of the rounds' ratios where there are rounds, else the ratio of the two figures.
    double ratio() const;
    nlohmann::json ToJson() const;
};

double Median(std::vector<double> v);

// Seconds taken by f on the steady clock (what a player waits for, disk waits included).
double Seconds(const std::function<void()>& f);
// Seconds of this thread's processor time taken by f: on a machine shared with other work the
// time slices others take do not count against either side.
double CpuSeconds(const std::function<void()>& f);

// Runs rounds of game and bare, alternating which goes first; each returns one measurement.
void Interleave(Figure& figure, int rounds, const std::function<double()>& game, const std::function<double()>& bare);

struct Options {
    int rounds = 5;
    // The race is cheap per round and its rounds vary most (a whole race per side is a tenth of a
    // second, shorter than the host's changes of core speed): it takes more of them.
    int raceRounds = 0;  // 0: as many as `rounds`
    int level = 30;
};

Figure CompareRace(const Options& o);
Figure CompareRaceMemory(const Options& o);
Figure CompareLevelLoad(const Options& o);
Figure CompareSaveProgress(const Options& o);
Figure CompareRenderFrame(const Options& o);

}  // namespace compare
