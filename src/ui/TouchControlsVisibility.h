// Shows the touch driving controls only to a player who drives by touch: they appear at the
// first finger on the screen and fade out again at a key or pad press. Hidden, the buttons
// still take touches, so the first touch both shows them and drives.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/CanvasGroup.h"

class TouchControlsVisibility : public engine::ComponentOf<TouchControlsVisibility, engine::Behaviour> {
public:
    ENGINE_COMPONENT(TouchControlsVisibility)

    engine::Ref<engine::CanvasGroup> group;  // the controls' group, made transparent while hidden
    bool shown = false;                      // touch is the player's way of driving

    void Start() override;
    void Update() override;
    // The group's alpha is only drawn (the buttons take touches either way).
    uint8_t Presents() const override { return engine::presentation::kSight; }
    ENGINE_FIELDS

private:
    void Apply();
    long seenFingers_ = -1;
};
