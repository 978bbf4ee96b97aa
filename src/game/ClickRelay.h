// Sits on a menu button and turns its click into the command named by the button's object,
// carried out by the game state: buttons hold no logic of their own.
#pragma once

#include "engine/core/Behaviour.h"

class ClickRelay : public engine::ComponentOf<ClickRelay, engine::Behaviour> {
public:
    ENGINE_COMPONENT(ClickRelay)

    ClickRelay() = default;
    ClickRelay(const ClickRelay& o) : ComponentOf(o) {}

    // Sends this object to the game state's click handler.
    void OnClickBtn();

    void Awake() override;
    void OnDestroy() override;

private:
    int listener_ = 0;
};
