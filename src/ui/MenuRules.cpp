/*
 * Holds the lookups and sums that the menu screens share: car stats, prices, ownership and numbers
 * read from object names. Cars count from 1 while kinds and upgrade levels count from 0 as table
 * indexes. The table lookups check their indexes and return a fallback instead of reading outside.
 */
#include "ui/MenuRules.h"

#include <charconv>

#include "state/GameState.h"

namespace menu {

// Each level adds 35% of the room left up to 100, scaled by the car's place in the list. Stock 40,
// level 2, car 3 of 9: 3 / 9 * 60 = 20, * 0.35 = 7, * 2 = 14, so 54.
float UpgradedStat(int stock, int level, int car, int totalCars) {
    if (totalCars <= 0) return float(stock);
    const float s = float(stock);
    float v = float(car) / float(totalCars);
    v = v * (100.f - s);
    v = v * 0.35f;
    v = v * float(level);
    return v + s;
}

int CarPrice(const GameState& gc, int car) { return gc.moneyUnlockCar * (car - 1); }

int UpgradePrice(const GameState& gc, int car, int kind, int level) {
    const engine::Int32Grid& t = gc.moneyUnlockUpgrade;
    if (kind < 0 || kind >= t.rows || level < 0 || level >= t.cols) return -1;
    // One row per kind: with 4 columns, kind 1 at level 2 is entry 6. The size is checked too,
    // since rows and cols are stored apart from the values.
    const size_t i = size_t(kind * t.cols + level);
    if (i >= t.values.size()) return -1;
    return car * t.values[i];
}

int StockStat(const GameState& gc, int car, int kind) {
    const std::vector<int>* tables[] = {&gc.carStatsPower, &gc.carStatsSpeed, &gc.carStatsNitro,
                                        &gc.carStatsCoolness};
    if (kind < 0 || kind > 3 || car < 1 || size_t(car) > tables[kind]->size()) return 0;
    return (*tables[kind])[size_t(car - 1)];
}

int UpgradeLevel(const GameState& gc, int car, int kind) {
    const engine::Int32Grid& g = gc.unlockedUpgrades;
    if (car < 1 || car > g.rows || kind < 0 || kind >= g.cols) return 0;
    // Here the rows are cars and the columns kinds, the other way round from the price table.
    const size_t i = size_t((car - 1) * g.cols + kind);
    return i < g.values.size() ? g.values[i] : 0;
}

bool Owns(const GameState& gc, int car) {
    return car >= 1 && size_t(car) <= gc.ownedCars.size() && gc.ownedCars[size_t(car - 1)] == 1;
}

void PlayClick() {
    if (GameState* gc = GameState::Current()) gc->PlayClickSound();
}

int ParseNumber(std::string_view s) {
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be a number: "3a", an empty text or one too large for an int gives 0.
    return (ec == std::errc() && p == s.data() + s.size()) ? v : 0;
}

std::string WithoutButton(std::string name) {
    // Each occurrence is cut out, 6 being the length of "Button": "Level3Button" becomes "Level3".
    for (size_t at; (at = name.find("Button")) != std::string::npos;) name.erase(at, 6);
    return name;
}

}  // namespace menu
