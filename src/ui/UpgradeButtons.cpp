/*
 * Keeps the upgrade panel in step with the game state and carries out purchases. OnEnable and
 * Update read the current GameState and pass a car number to the private Show helpers, which
 * recompute level, price and gauge through the menu rules, so the panel keeps no copy of them. A
 * press enters through onClickUpgrade, which turns the object's name into a kind index, changes
 * the upgrade grid and the money, then redraws. That kind index, 0 to 3, is also the position in
 * the holder lists.
 */
#include "ui/UpgradeButtons.h"

#include <string>

#include "engine/core/EventLog.h"
#include "engine/core/FieldDescription.h"
#include "engine/core/GameObject.h"
#include "state/GameEvents.h"
#include "state/GameState.h"
#include "ui/MenuRules.h"

namespace {

GameState* Gc() { return GameState::Current(); }

// Cells are stored row by row, so with four columns row 2, column 1 is index 2 * 4 + 1 = 9. A
// write outside the grid, or past the end of its values, is dropped.
void SetGridAt(engine::Int32Grid& g, int row, int col, int v) {
    if (row < 0 || row >= g.rows || col < 0 || col >= g.cols) return;
    const size_t i = size_t(row * g.cols + col);
    if (i < g.values.size()) g.values[i] = v;
}

}  // namespace

int UpgradeButtons::KindOf(const std::string& name) {
    for (int k = 0; k < 4; ++k)
        if (name == kButtonNames[k]) return k;
    return -1;
}

// Expects a current GameState, which OnEnable, Update and onClickUpgrade check before they call.
void UpgradeButtons::ShowKind(int kind, int car) {
    GameState* gc = Gc();
    // A negative kind turns into a huge size_t and fails the size test, so it gives null just as a
    // missing entry does. Button and label are tested separately, so either can be absent.
    engine::GameObject* button = size_t(kind) < buttonHolder.size() ? buttonHolder[size_t(kind)].get() : nullptr;
    engine::Text* label = size_t(kind) < textHolder.size() ? textHolder[size_t(kind)].get() : nullptr;
    const int level = menu::UpgradeLevel(*gc, car, kind);
    const int price = menu::UpgradePrice(*gc, car, kind, level);
    // A negative price counts as no offer. With a maximum of 3, level 2 still shows a price, while
    // level 3 hides the button and empties the label.
    const bool more = level < maxUpgradeNumber && price >= 0;
    if (button) button->SetActive(more);
    if (label) label->text = more ? "$" + std::to_string(price) : std::string();
}

void UpgradeButtons::ShowGauge(int kind, int car) {
    GameState* gc = Gc();
    engine::Slider* gauge = size_t(kind) < upgradeHolder.size() ? upgradeHolder[size_t(kind)].get() : nullptr;
    if (gauge)
        gauge->SetValue(menu::UpgradedStat(menu::StockStat(*gc, car, kind), menu::UpgradeLevel(*gc, car, kind), car,
                                           gc->totalCars));
}

void UpgradeButtons::ShowPips(int car) {
    GameState* gc = Gc();
    for (size_t k = 0; k < levelPips.size() && k < 4; ++k) {
        const int level = menu::UpgradeLevel(*gc, car, int(k));
        // Level 2 lights pips 0 and 1 and darkens the rest, so a pip lit for the previous car is
        // reset as well.
        for (size_t i = 0; i < levelPips[k].size(); ++i)
            if (engine::Image* pip = levelPips[k][i].get())
                pip->color = int(i) < level ? engine::Color::Hex(0xffc93c) : engine::Color::Hex(0x0c1222);
    }
}

void UpgradeButtons::OnEnable() {
    GameState* gc = Gc();
    if (!gc) return;
    for (int k = 0; k < 4; ++k) {
        ShowKind(k, gc->currentCar);
        // The gauges show the car's levels from the start, not only after a purchase.
        ShowGauge(k, gc->currentCar);
    }
    ShowPips(gc->currentCar);
}

void UpgradeButtons::Update() {
    GameState* gc = Gc();
    if (!gc) return;
    if (money) money->text = "Money $" + std::to_string(gc->totalMoney);
    // Prices belong to the car driven, so they are cleared while another car is on show; the
    // gauges and pips below follow the car on show in either case.
    const bool onShow = gc->currentCar == gc->garageSelectedCar;
    for (int k = 0; k < 4; ++k) {
        if (onShow) ShowKind(k, gc->currentCar);
        else {
            if (size_t(k) < buttonHolder.size() && buttonHolder[size_t(k)]) buttonHolder[size_t(k)]->SetActive(false);
            if (size_t(k) < textHolder.size() && textHolder[size_t(k)]) textHolder[size_t(k)]->text.clear();
        }
    }
    // The gauges and pips follow the car on show, so a locked car's card and panel agree.
    for (int k = 0; k < 4; ++k) ShowGauge(k, gc->garageSelectedCar);
    ShowPips(gc->garageSelectedCar);
}

void UpgradeButtons::onClickUpgrade(engine::GameObject* object) {
    GameState* gc = Gc();
    if (!gc || !object) return;
    const int kind = KindOf(object->name);
    if (kind < 0) return;
    const int c = gc->currentCar;
    const int level = menu::UpgradeLevel(*gc, c, kind);
    const int price = menu::UpgradePrice(*gc, c, kind, level);
    // These tests come before anything changes, so a refused press leaves grid and money as they
    // were. Money equal to the price is enough.
    if (level >= maxUpgradeNumber || price < 0 || gc->totalMoney < price) return;
    // Cars count from 1 and grid rows from 0, so car 3 writes row 2.
    SetGridAt(gc->unlockedUpgrades, c - 1, kind, level + 1);
    gc->totalMoney -= price;
    // The helpers read the level again from the game state, so they must run after the grid is
    // written. `level` keeps the value from before the purchase, which is why the event reports
    // level + 1.
    ShowGauge(kind, c);
    ShowKind(kind, c);
    ShowPips(c);
    engine::EventLog::Emit(events::Upgrade,
                           {{"car", c}, {"kind", kind}, {"level", level + 1}, {"totalMoney", gc->totalMoney}});
}

template <class V>
void UpgradeButtons::Describe(V& v) {
    v.Show("money", [&] { return money ? money->text : std::string(); })
     .Show("prices", [&] {
         // A missing label adds an empty string instead of being skipped, so positions still match
         // the kinds.
         std::vector<std::string> prices;
         for (auto& t : textHolder) prices.push_back(t ? t->text : std::string());
         return prices;
     })
     .Show("buttonsShown", [&] {
         std::vector<bool> shown;
         for (auto& b : buttonHolder) shown.push_back(b && b->activeSelf());
         return shown;
     })
     .Show("upgradeHolder", [&] {
         std::vector<float> gauges;
         for (auto& s : upgradeHolder) gauges.push_back(s ? s->value() : 0.f);
         return gauges;
     })
     .State("maxUpgradeNumber", maxUpgradeNumber);
}
ENGINE_FIELDS_OF(UpgradeButtons)
