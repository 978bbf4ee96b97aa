// Builds the objects of a level scene from LevelData: the ground (a chain collider on layer
// "Ground" with its renderer), ramps, "StartPosition", "FinishLine" (trigger tagged "Finish"
// under a chequered gantry), deadly areas (triggers tagged "Death"), coins, and "GameCamera"
// with its sky and parallax hill layers.
#pragma once

#include <string>

#include "content/BuildReport.h"
#include "content/LevelData.h"

namespace engine {
class GameObject;
class Scene;
}

namespace content {

class LevelLoader {
public:
    // Draw orders of the level's art; cars draw at 5 and above.
    static constexpr int kSkyOrder = -100;
    static constexpr int kHillsOrder = -90;
    static constexpr int kWindOrder = -10;  // speed lines: over the hills, under the ground
    static constexpr int kGantryOrder = -5;
    static constexpr int kPitOrder = -2;    // a dry pit's dark under a bridge: under the ground's walls
    static constexpr int kGroundOrder = 0;
    static constexpr int kRampOrder = 1;
    static constexpr int kCoinOrder = 3;
    static constexpr int kLiquidOrder = 30;  // over a car that sinks

    static constexpr float kCoinRadius = 0.4f;

    // Adds the level's objects to the scene. False (with report.errors) when the level could
    // not be built; the scene may then hold part of it and should be dropped.
    static bool Build(const LevelData& level, engine::Scene& scene, BuildReport& report);
    // Reads, checks and builds; every problem goes to report.
    static bool Load(const std::string& path, int levelNumber, engine::Scene& scene, BuildReport& report);

private:
    static void BuildGround(const LevelData& level, engine::Scene& scene);
    static void BuildRamps(const LevelData& level, engine::Scene& scene);
    static void BuildBridges(const LevelData& level, engine::Scene& scene);
    static void AddDryPit(const LevelData& level, const BridgeData& bridge, const std::vector<engine::Vec2>& deck,
                          engine::GameObject& object);
    static void BuildStartAndFinish(const LevelData& level, engine::Scene& scene);
    static void BuildDeathZones(const LevelData& level, engine::Scene& scene);
    static void BuildCoins(const LevelData& level, engine::Scene& scene, BuildReport& report);
    static void BuildCamera(const LevelData& level, engine::Scene& scene, BuildReport& report);
};

}  // namespace content
