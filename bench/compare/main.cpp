// ridgeline_compare: the game against its bare counterparts, each pair doing the same work and
// measured interleaved in this one run. Prints game, bare and their ratio for each comparison;
// --json writes every figure (with the rounds and work counters) for scripts/bench.
//   ridgeline_compare [--rounds N] [--race-rounds N] [--only race,frame,load,save,memory] [--json FILE]
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "compare/Comparison.h"

namespace {

// Reads the first field, the one-minute average; the result stays -1 where the file cannot be
// opened.
double LoadAverage() {
    double one = -1;
    std::ifstream("/proc/loadavg") >> one;
    return one;
}

// Returns 2 for main to pass on as the exit code, apart from the 1 of a result file that cannot be
// written.
int Usage(const char* why) {
    std::fprintf(stderr, "ridgeline_compare: %s\nUsage: ridgeline_compare [--rounds N] [--race-rounds N] [--only race,frame,load,save,memory] [--json FILE]\n", why);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    compare::Options o;
    std::set<std::string> only;
    std::string jsonPath;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Steps i onto the option's value, so the loop does not read it as an option next. With
        // "--rounds 5" at i = 1 it returns "5" and leaves i at 2; after the last argument it
        // returns null and i stays.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (a == "--rounds") {
            const char* v = value();
            // Text that does not start with a number becomes 0 in atoi and is refused by the lower
            // bound.
            if (!v || (o.rounds = std::atoi(v)) < 1 || o.rounds > 1000) return Usage("--rounds needs a whole number 1-1000");
        } else if (a == "--race-rounds") {
            const char* v = value();
            if (!v || (o.raceRounds = std::atoi(v)) < 1 || o.raceRounds > 1000)
                return Usage("--race-rounds needs a whole number 1-1000");
        } else if (a == "--only") {
            const char* v = value();
            if (!v) return Usage("--only needs names");
            std::stringstream ss(v);
            // Repeated --only options add up and duplicates collapse in the set. An empty name, as
            // in "race,,load", is kept here and refused by the name check below.
            for (std::string n; std::getline(ss, n, ',');) only.insert(n);
        } else if (a == "--json") {
            const char* v = value();
            if (!v) return Usage("--json needs a file");
            jsonPath = v;
        } else {
            return Usage(("unknown option " + a).c_str());
        }
    }
    struct Entry {
        const char* name;
        compare::Figure (*run)(const compare::Options&);
    };
    // The order here is the order of running and printing, whatever order --only gives. A new
    // comparison needs its entry here and its name in the usage text.
    const Entry all[] = {{"race", compare::CompareRace},           {"frame", compare::CompareRenderFrame},
                         {"load", compare::CompareLevelLoad},      {"save", compare::CompareSaveProgress},
                         {"memory", compare::CompareRaceMemory}};
    // Checked before anything is measured, so a mistyped name fails at once and not after minutes
    // of racing.
    for (auto& n : only) {
        bool known = false;
        for (auto& e : all) known = known || n == e.name;
        if (!known) return Usage(("no comparison named " + n).c_str());
    }
    nlohmann::json out;
    out["cores"] = std::thread::hardware_concurrency();
    out["loadBefore"] = LoadAverage();
    out["rounds"] = o.rounds;
    // The race uses the general round count unless it has its own, the same fallback CompareRace
    // applies; both must change together.
    out["raceRounds"] = o.raceRounds > 0 ? o.raceRounds : o.rounds;
    std::printf("%u cores, load average %.1f, %d rounds each, the race %d (medians)\n",
                std::thread::hardware_concurrency(), LoadAverage(), o.rounds, o.raceRounds > 0 ? o.raceRounds : o.rounds);
    for (auto& e : all) {
        if (!only.empty() && !only.count(e.name)) continue;
        // Read before the comparison starts, so that the figure shows what else the machine was
        // doing and not the load of this comparison itself.
        double load = LoadAverage();
        compare::Figure f = e.run(o);
        auto j = f.ToJson();
        j["loadAverage"] = load;
        out["figures"].push_back(j);
        std::printf("%-7s game %10.2f  bare %10.2f  %-24s ratio %.2f   (%s)\n", e.name, f.game, f.bare, f.unit.c_str(),
                    f.ratio(), f.what.c_str());
        // Shows each row as soon as it is measured, even when the output goes into a pipe.
        std::fflush(stdout);
    }
    out["loadAfter"] = LoadAverage();
    if (!jsonPath.empty()) {
        std::ofstream file(jsonPath);
        file << out.dump(1) << "\n";
        // A file that could not be opened leaves the stream failed, so this one test after writing
        // covers that too. The printed table stands either way.
        if (!file) {
            std::fprintf(stderr, "ridgeline_compare: cannot write %s\n", jsonPath.c_str());
            return 1;
        }
    }
    return 0;
}
