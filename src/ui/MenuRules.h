// The garage's sums, shared by the car cards, the upgrade panel and their tests: prices and
// the upgraded statistic of a car, all from the game state's tables.
#pragma once

#include <string>
#include <string_view>

class GameState;

namespace menu {

// The upgraded value of stock statistic s for car n of N at upgrade level L:
// s + L * ((100 - s) * (n / N) * 0.35), in single precision and in that order.
float UpgradedStat(int stock, int level, int car, int totalCars);
// Car n costs moneyUnlockCar * (n - 1); car 1 is free.
int CarPrice(const GameState& gc, int car);
// The price of level L + 1 of upgrade kind k for car c: c * moneyUnlockUpgrade[k, L]; -1 where
// the table has no entry (L at the top level).
int UpgradePrice(const GameState& gc, int car, int kind, int level);
// Stock statistic of kind k (0 power, 1 speed, 2 nitro, 3 coolness) of car n; 0 when unknown.
int StockStat(const GameState& gc, int car, int kind);
// Upgrade level of car n in kind k; 0 when unknown.
int UpgradeLevel(const GameState& gc, int car, int kind);
bool Owns(const GameState& gc, int car);
// The click sound (entry 0 of the game state's sounds) through the sound manager.
void PlayClick();

// Menu buttons know their number from their object's name ("Level3Button" on page "Page2").
// A whole decimal number, or 0 for anything else.
int ParseNumber(std::string_view s);
// The name with every "Button" taken out.
std::string WithoutButton(std::string name);

}  // namespace menu
