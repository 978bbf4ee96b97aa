// The two enumerations the whole game shares: the mode of a run and the role of a car in it.
// Both are 32-bit integers, in memory and in every comparison.
#pragma once

#include <cstdint>

enum class gameModes : std::int32_t { Race = 1, Time = 2, Score = 3 };
enum class carTypes : std::int32_t { Player = 1, Ghost = 2, Bot = 3 };
