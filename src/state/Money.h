// Money adds up without wrapping: a total or a tally that would pass the largest int stays
// there (and one that would go below zero stays at zero), so no prize or coin can turn the
// player's savings negative.
#pragma once

#include <cstdint>
#include <limits>

namespace game {

inline int AddMoney(int total, std::int64_t amount) {
    const std::int64_t sum = std::int64_t(total) + amount;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < 0) return 0;
    return int(sum);
}

}  // namespace game
