// Sits on a menu button and turns its click into the command named by the button's object,
// carried out by the game state: buttons hold no logic of their own.
#pragma once

#include "engine/core/Behaviour.h"

class ClickButton : public engine::ComponentOf<ClickButton, engine::Behaviour> {
public:
    ENGINE_COMPONENT(ClickButton)

    ClickButton() = default;
    ClickButton(const ClickButton& o) : ComponentOf(o) {}

    // Sends this object to the game state's click handler.
    void OnClickBtn();

    void Awake() override;
    void OnDestroy() override;

private:
    int listener_ = 0;
};
