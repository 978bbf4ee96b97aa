// The garage's upgrade panel (the object "Upgrades"): the player's money, and for the car
// driven one buy button per kind (power, speed, nitro, coolness) with the price of its next
// level, one gauge with the upgraded statistic and pips for the levels bought. The buttons
// show only while the car on show is the car driven, so a locked car cannot be upgraded.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

class UpgradeButtons : public engine::ComponentOf<UpgradeButtons, engine::Behaviour> {
public:
    ENGINE_COMPONENT(UpgradeButtons)

    UpgradeButtons() = default;
    UpgradeButtons(const UpgradeButtons& o) : ComponentOf(o), maxUpgradeNumber(o.maxUpgradeNumber) {}

    // The buy buttons' object names, by kind index.
    static constexpr const char* kButtonNames[4] = {"ButtonPower", "ButtonSpeed", "ButtonNitro", "ButtonCoolness"};

    std::vector<engine::Ref<engine::GameObject>> buttonHolder;  // by kind
    std::vector<engine::Ref<engine::Text>> textHolder;          // price labels, by kind
    std::vector<engine::Ref<engine::Slider>> upgradeHolder;     // upgraded statistic, by kind
    // Level pips by kind, maxUpgradeNumber each: lit up to the level bought.
    std::vector<std::vector<engine::Ref<engine::Image>>> levelPips;
    engine::Ref<engine::Text> money;
    int maxUpgradeNumber = 3;

    // Buys the next level of the kind the object's name selects, for the car driven.
    void onClickUpgrade(engine::GameObject* object);

    // The kind a buy button's name selects (0 to 3), or -1.
    static int KindOf(const std::string& name);

    void OnEnable() override;
    void Update() override;
    ENGINE_FIELDS

private:
    void ShowKind(int kind, int car);
    void ShowGauge(int kind, int car);
    void ShowPips(int car);
};
