/*
 * Links a buy button's click to the upgrade panel: Awake finds the panel and registers a listener,
 * and OnDestroy removes it.
 */
#include "ui/UpgradeClick.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "ui/UpgradeButtons.h"

void UpgradeClick::Awake() {
    // The panel is found by name among the objects of the same tree.
    if (!upgradeObject) upgradeObject = gameObject().root()->FindDeep("Upgrades");
    if (upgradeObject && !upgrades) upgrades = upgradeObject->GetComponent<UpgradeButtons>();
    if (auto* button = gameObject().GetComponent<engine::Button>())
        listener_ = button->onClick.AddListener([this] { onClick(); });
}

void UpgradeClick::OnDestroy() {
    // The listener captures `this`, so it must not outlive the component. A listener_ of 0 means
    // none is registered.
    if (listener_)
        if (auto* button = gameObject().GetComponent<engine::Button>()) button->onClick.RemoveListener(listener_);
    listener_ = 0;
}

void UpgradeClick::onClick() {
    if (upgrades) upgrades->onClickUpgrade(&gameObject());
}
