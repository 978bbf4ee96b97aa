/*
 * Builds the result texts from the run values, with Summary choosing the text by game mode. The
 * times shown and timeSpan share one rounding, in RoundedMilliseconds.
 */
#include "ui/ResultText.h"

#include <cmath>
#include <cstdio>

#include "state/GameState.h"

namespace menu {

std::int64_t RoundedMilliseconds(float seconds) {
    // NaN, infinite and negative times count as zero, so they print as 00:00.
    if (!std::isfinite(seconds) || seconds < 0) return 0;
    return std::llround(double(seconds) * 1000.0);
}

std::string FormatMinutesSeconds(float seconds) {
    const std::int64_t totalSeconds = RoundedMilliseconds(seconds) / 1000;
    char buf[16];
    // For 3661.5 seconds the total is 3661: 61 minutes wrap to 1 and 1 second remains, giving
    // 01:01.
    std::snprintf(buf, sizeof buf, "%02d:%02d", int((totalSeconds / 60) % 60), int(totalSeconds % 60));
    return buf;
}

std::string RaceSummary(GameState& gc) {
    return "Coins: $" + std::to_string(gc.moneyGainedCoins) + "\nBonus: $" + std::to_string(gc.getLevelScore()) +
           "\nStunts: $" + std::to_string(gc.moneyGainedStunts) + "\nTime: " + FormatMinutesSeconds(gc.runTime);
}

std::string TimeSummary(const GameState& gc) {
    return "Time: " + FormatMinutesSeconds(gc.runTime) + "\tBestTime: " + FormatMinutesSeconds(gc.bestRunTime);
}

std::string ScoreSummary(const GameState& gc) {
    return "Score: " + std::to_string(gc.score) + "\tBestScore: " + std::to_string(gc.bestScore);
}

std::string Summary(GameState& gc, std::int64_t& timeSpan) {
    switch (gc.gameMode) {
        case gameModes::Race: timeSpan = RoundedMilliseconds(gc.runTime); return RaceSummary(gc);
        case gameModes::Time: timeSpan = RoundedMilliseconds(gc.bestRunTime); return TimeSummary(gc);
        // A score run has no time to report and leaves timeSpan as the caller set it.
        case gameModes::Score: return ScoreSummary(gc);
    }
    return {};
}

}  // namespace menu
