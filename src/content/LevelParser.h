// Reads a level file into LevelData and checks it: every fault is reported with the file and
// the field ("content/levels/Level7.json: terrain[12]: x not increasing"), and a level with
// faults is not returned, so nothing malformed ever reaches the physics.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "content/LevelData.h"

namespace content {

class LevelParser {
public:
    // Closest two ground points may be; the physics itself rejects anything under 5 mm.
    static constexpr float kMinPointSpacing = 0.05f;
    static constexpr size_t kMaxPoints = 20000;
    // What the physics and the frame rate can take: every level that passes these plays.
    static constexpr size_t kMaxCoins = 2000;
    static constexpr float kMinCoinGap = 0.8f;  // between coin centres: coins never overlap
    static constexpr size_t kMaxRamps = 500;
    static constexpr size_t kMaxBridges = 500;
    static constexpr size_t kMaxDeathZones = 500;

    // expectedLevel > 0: the file's "level" must be that number.
    static std::optional<LevelData> Read(const std::string& path, std::vector<std::string>& errors, int expectedLevel = 0);
    static std::optional<LevelData> Parse(const std::string& text, const std::string& file,
                                          std::vector<std::string>& errors, int expectedLevel = 0);
};

}  // namespace content
