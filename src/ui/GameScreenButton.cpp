/*
 * Shows one car's statistics and ownership from the shared GameState, and sells the car. Enabling
 * the card runs Refresh, which fills the gauges and hands the label, lock and tint to ShowOwned. A
 * purchase changes GameState first, then calls ShowOwned directly, leaving the gauges at their
 * last values.
 */
#include "ui/GameScreenButton.h"

#include <string>

#include "engine/core/EventLog.h"
#include "engine/core/FieldDescription.h"
#include "engine/core/GameObject.h"
#include "state/GameEvents.h"
#include "state/GameState.h"
#include "ui/MenuRules.h"

namespace {

// The gauges' values for dumps, null for a missing gauge.
nlohmann::json Values(const std::vector<engine::Ref<engine::Slider>>& gauges) {
    nlohmann::json out = nlohmann::json::array();
    // A missing gauge still takes a place, so each value keeps its gauge's index.
    for (auto& s : gauges) out.push_back(s ? nlohmann::json(s->value()) : nlohmann::json(nullptr));
    return out;
}

}  // namespace

int GameScreenButton::CarNumber() {
    if (nr <= 0) {
        const std::string& n = gameObject().name;
        // The digits follow the three characters of "Car": "Car7" gives 7. The result is kept in
        // nr, so later calls skip the parsing.
        nr = n.size() > 3 ? menu::ParseNumber(std::string_view(n).substr(3)) : 0;
    }
    return nr > 0 ? nr : 0;
}

void GameScreenButton::OnEnable() { Refresh(); }

void GameScreenButton::Refresh() {
    GameState* gc = GameState::Current();
    if (!gc || CarNumber() <= 0) return;
    for (int k = 0; k < 4; ++k) {
        const int stock = menu::StockStat(*gc, nr, k);
        // Either list may be shorter than four or hold empty references; those statistics are
        // skipped.
        if (size_t(k) < stockStats.size() && stockStats[size_t(k)]) stockStats[size_t(k)]->SetValue(float(stock));
        if (size_t(k) < upgradeStats.size() && upgradeStats[size_t(k)])
            upgradeStats[size_t(k)]->SetValue(
                menu::UpgradedStat(stock, menu::UpgradeLevel(*gc, nr, k), nr, gc->totalCars));
    }
    ShowOwned(menu::Owns(*gc, nr), menu::CarPrice(*gc, nr));
}

void GameScreenButton::ShowOwned(bool owned, int price) {
    if (lockTxt) lockTxt->text = owned ? "OWNED" : "$" + std::to_string(price);
    if (lockImg) lockImg->SetActive(!owned);
    const engine::Color tint = owned ? engine::Color(1, 1, 1, 1) : engine::Color(0.5f, 0.5f, 0.5f, 1);
    for (auto& p : parts)
        if (p) p->color = tint;
}

void GameScreenButton::OnClickBtn() {
    GameState* gc = GameState::Current();
    // Car numbers start at 1 and ownedCars at index 0, so nr may equal the size: with 12 entries,
    // car 12 uses index 11. The Owns check keeps a second press from charging again.
    if (!gc || CarNumber() <= 0 || size_t(nr) > gc->ownedCars.size() || menu::Owns(*gc, nr)) return;
    const int price = menu::CarPrice(*gc, nr);
    // Money equal to the price is enough and leaves a total of 0.
    if (gc->totalMoney < price) return;
    gc->totalMoney -= price;
    gc->ownedCars[size_t(nr - 1)] = 1;
    // The bought car also becomes the current one.
    gc->currentCar = nr;
    ShowOwned(true, price);
    engine::EventLog::Emit(events::Purchase, {{"car", nr}, {"totalMoney", gc->totalMoney}});
}

template <class V>
void GameScreenButton::Describe(V& v) {
    v.State("nr", nr)
     .Show("lockTxt", [&] { return lockTxt ? lockTxt->text : std::string(); })
     .Show("locked", [&] { return lockImg && lockImg->activeSelf(); })
     .Show("stockStats", [&] { return Values(stockStats); })
     .Show("upgradeStats", [&] { return Values(upgradeStats); });
}
ENGINE_FIELDS_OF(GameScreenButton)
