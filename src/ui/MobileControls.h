// The group of touch driving controls: presses and releases go to the race display for the car, and
// within the accelerate/brake and left/right pairs a finger may slide from one button onto the other.
#pragma once

#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"

class MobileControls : public engine::ComponentOf<MobileControls> {
public:
    ENGINE_COMPONENT(MobileControls)

    engine::Color normal{0.06f, 0.09f, 0.18f, 0.55f};   // released
    engine::Color selected{1.f, 0.78f, 0.22f, 0.85f};   // pressed
    bool clickAccBrk = false;     // a finger went down on accelerate/brake and has not lifted
    bool clickLeftRight = false;  // the same for left/right

    // Accelerate/brake pair.
    void OnPointerDownAccBrk(engine::Button* button);
    void OnPointerUpAccBrk(engine::Button* button);
    void OnPointerEnterAccBrk(engine::Button* button);
    void OnPointerExitAccBrk(engine::Button* button);
    // Left/right pair.
    void OnPointerDownLeftRight(engine::Button* button);
    void OnPointerUpLeftRight(engine::Button* button);
    void OnPointerEnterLeftRight(engine::Button* button);
    void OnPointerExitLeftRight(engine::Button* button);
    // The nitro belongs to neither pair: held from its down to its up, whatever the finger does.
    void OnPointerDownNitro(engine::Button* button);
    void OnPointerUpNitro(engine::Button* button);

    // Hiding the group (pause, leaving the race) releases what it holds pressed: a hidden
    // button never hears the release of the finger on it, and the car would drive on by itself.
    // The pair flags stay as they are.
    void OnDisable() override;
    ENGINE_FIELDS

private:
    // Relays the press or release to the race display and tints the button.
    void Press(engine::Button* button);
    void Release(engine::Button* button);
    void Tint(engine::Button* button, engine::Color c) const;

    std::vector<engine::Ref<engine::Button>> pressed_;  // held down through this group
};
