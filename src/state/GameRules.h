// The rules of the game in numbers: how many levels, cars and rivals there are, what cars and
// upgrades cost, what a level pays, the cars' statistics and how upgrades raise them. The level
// flow, the cars, the content, the command line and the tools read them here.
#pragma once

#include <array>
#include <string>

namespace rules {

inline constexpr int kLevels = 30;
inline constexpr int kCars = 9;
inline constexpr int kBots = 5;  // the rivals of a race

// What a car costs (the balance tool prices car n at kCarPrice x (n - 1)).
inline constexpr int kCarPrice = 6000;
// Power, speed, nitro and air control, each raised in three steps.
inline constexpr int kUpgradeKinds = 4;
inline constexpr int kUpgradeSteps = 3;
inline constexpr std::array<int, kUpgradeSteps> kUpgradePrices = {400, 600, 800};  // the same for every kind

// A won race pays kLevelPrize x the level's number; second and third place a half and a third.
inline constexpr int kLevelPrize = 500;

// The motor torque of every car's drive wheel.
inline constexpr float kMotorTorque = 10000;  // N·m

// The statistics of each car model (index: car - 1), in per cent.
inline constexpr std::array<int, kCars> kCarPower = {40, 55, 60, 50, 45, 60, 75, 60, 85};
inline constexpr std::array<int, kCars> kCarSpeed = {35, 30, 40, 60, 50, 40, 60, 55, 90};
inline constexpr std::array<int, kCars> kCarNitro = {20, 30, 40, 30, 50, 60, 50, 80, 70};
inline constexpr std::array<int, kCars> kCarCoolness = {45, 55, 70, 65, 80, 20, 65, 75, 90};

// What `steps` upgrade steps add to a statistic of `stat` per cent on car `carNr` of
// `totalCars`: a share of the way to 100 that grows with the car's number. A caller may scale
// `steps` (the speed upgrade weighs each step by 50 x the car's number) and divide by `stat`
// to turn the gain into a factor.
inline float UpgradeGain(int steps, int stat, int carNr, int totalCars) {
    const float k = float(carNr) / float(totalCars);
    return float(steps * (100 - stat)) * k * 0.35f;
}

// How much faster than its template a bot drives: bots are slowest on the first levels and
// speed up with the player's car model.
inline int BotSpeedBonus(int botCar, int playerCar, int level, int totalCars = kCars, int totalLevels = kLevels) {
    return 50 * totalCars + 40 * botCar + 10 * (totalLevels / level) - 50 * playerCar;
}

// The names of the scenes and car templates the content provides.
inline std::string LevelScene(int level) { return "Level" + std::to_string(level); }
inline std::string CarTemplate(int car) { return "Car" + std::to_string(car); }
inline std::string GhostCarTemplate(int car) { return "CarGhost" + std::to_string(car); }

}  // namespace rules
