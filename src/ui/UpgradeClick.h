// Sits on an upgrade buy button and hands its press to the panel "Upgrades"; the button's
// object name selects the kind bought.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

class UpgradeButtons;

class UpgradeClick : public engine::ComponentOf<UpgradeClick, engine::Behaviour> {
public:
    ENGINE_COMPONENT(UpgradeClick)

    UpgradeClick() = default;
    UpgradeClick(const UpgradeClick& o) : ComponentOf(o) {}

    engine::Ref<engine::GameObject> upgradeObject;  // the object named "Upgrades"
    engine::Ref<UpgradeButtons> upgrades;

    void onClick();

    void Awake() override;
    void OnDestroy() override;

private:
    int listener_ = 0;
};
