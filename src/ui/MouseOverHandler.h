// Prepares a menu button for game-pad play. On the screen's first button (`first`) it gives the
// button the UI focus one frame after the screen first opens with a pad connected, so the pad's
// A presses it; on its first frame it turns off the button's automatic navigation, then
// switches itself off, so all of this happens on the object's first activation only.
#pragma once

#include <optional>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Navigation.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/Toggle.h"

class MouseOverHandler : public engine::ComponentOf<MouseOverHandler, engine::Behaviour> {
public:
    ENGINE_COMPONENT(MouseOverHandler)

    MouseOverHandler() = default;
    MouseOverHandler(const MouseOverHandler& o) : ComponentOf(o), first(o.first) {}

    bool first = false;         // takes the focus when its screen first opens with a pad
    bool firstDisable = false;  // skips the focus step once; cleared after every activation
    engine::Ref<engine::Button> button;
    engine::Ref<engine::Toggle> toggle;
    engine::Navigation navigation;

    // With no game pad, clears the UI focus, so a tapped button does not stay highlighted.
    void OnPointerClick(const engine::PointerEvent& e);

    // Whether a game pad is connected: the input reports at least one controller name.
    static bool GamePadConnected();
    // Tests stand in for a pad here (unset: ask the input).
    static thread_local std::optional<bool> padConnectedForTests;

    void OnEnable() override;
    void Start() override;
    ENGINE_FIELDS

private:
    void LookUp();
    engine::Routine Focus();
};
