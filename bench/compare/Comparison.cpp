/*
 * Times two sides of a comparison and reduces the rounds to medians and a ratio, with Interleave
 * filling the Figure that ratio and ToJson read.
 */
#include "compare/Comparison.h"

#include <time.h>

#include <algorithm>

namespace compare {

// Takes its list by value, so sorting leaves the caller's rounds in the order they were run.
double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    // An even count averages the middle two: 1, 2, 4, 9 gives 3.
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double Seconds(const std::function<void()>& f) {
    auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double CpuSeconds(const std::function<void()>& f) {
    auto now = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
    };
    // The clock covers the calling thread only; work f hands to other threads is not counted.
    double start = now();
    f();
    return now() - start;
}

void Interleave(Figure& figure, int rounds, const std::function<double()>& game, const std::function<double()>& bare) {
    for (int r = 0; r < rounds; ++r) {
        if (r % 2 == 0) {
            figure.gameRounds.push_back(game());
            figure.bareRounds.push_back(bare());
        } else {
            figure.bareRounds.push_back(bare());
            figure.gameRounds.push_back(game());
        }
    }
    figure.game = Median(figure.gameRounds);
    figure.bare = Median(figure.bareRounds);
}

double Figure::ratio() const {
    std::vector<double> rounds;
    // Pairs round i with round i and skips a bare time of zero. Ratios 2, 3 and 10 give 3.
    for (size_t i = 0; i < gameRounds.size() && i < bareRounds.size(); ++i)
        if (bareRounds[i] > 0) rounds.push_back(gameRounds[i] / bareRounds[i]);
    if (!rounds.empty()) return Median(rounds);
    return bare > 0 ? game / bare : 0;
}

nlohmann::json Figure::ToJson() const {
    return {{"name", name}, {"what", what}, {"unit", unit}, {"higherIsBetter", higherIsBetter},
            {"game", game}, {"bare", bare}, {"ratio", ratio()}, {"gameRounds", gameRounds},
            {"bareRounds", bareRounds}, {"notes", notes}};
}

}  // namespace compare
