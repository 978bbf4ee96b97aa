// The summary lines of the result screens, from the game state's run values.
#pragma once

#include <cstdint>
#include <string>

class GameState;

namespace menu {

// mm:ss of a time in seconds: rounded to whole milliseconds, seconds truncated, hours dropped
// (65.9 gives "01:05", 59.9996 gives "01:00").
std::string FormatMinutesSeconds(float seconds);
// The whole milliseconds the time is rounded to.
std::int64_t RoundedMilliseconds(float seconds);
// "Coins: $..\nBonus: $..\nStunts: $..\nTime: mm:ss" for a race.
std::string RaceSummary(GameState& gc);
// "Time: mm:ss\tBestTime: mm:ss" for a time run.
std::string TimeSummary(const GameState& gc);
// "Score: ..\tBestScore: .." for a score run.
std::string ScoreSummary(const GameState& gc);

// The summary of the run's mode (empty for an unknown mode); timeSpan gets the milliseconds of
// the last time formatted.
std::string Summary(GameState& gc, std::int64_t& timeSpan);

}  // namespace menu
