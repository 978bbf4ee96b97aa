/*
 * Subscribes to the engine button on the same object at Awake and unsubscribes at destruction; a
 * click with no current game does nothing.
 */
#include "ui/ClickButton.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "state/GameState.h"

void ClickButton::Awake() {
    if (auto* button = gameObject().GetComponent<engine::Button>())
        listener_ = button->onClick.AddListener([this] { OnClickBtn(); });
}

void ClickButton::OnDestroy() {
    if (listener_)
        if (auto* button = gameObject().GetComponent<engine::Button>()) button->onClick.RemoveListener(listener_);
    // Zero means not subscribed, so a repeated call removes nothing.
    listener_ = 0;
}

void ClickButton::OnClickBtn() {
    if (GameState* gc = GameState::Current()) gc->OnClickBtnName(gameObject().name);
}
