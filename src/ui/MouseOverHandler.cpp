/*
 * Gives a screen's first button the focus for a game pad and takes the other buttons out of
 * navigation. OnEnable starts the Focus routine, while Start sets the navigation and disables the
 * component. Both call LookUp, which fills only empty references, so neither relies on the other
 * having run.
 */
#include "ui/MouseOverHandler.h"

#include "engine/core/FieldDescription.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Input.h"
#include "engine/ui/EventSystem.h"

thread_local std::optional<bool> MouseOverHandler::padConnectedForTests;

bool MouseOverHandler::GamePadConnected() {
    // A set override wins even when it holds false. Without one, having no current input counts as
    // having no pad.
    if (padConnectedForTests) return *padConnectedForTests;
    engine::Input* input = engine::Input::Current();
    return input && !input->ControllerNames().empty();
}

void MouseOverHandler::LookUp() {
    if (!button) button = gameObject().GetComponent<engine::Button>();
    if (!toggle) toggle = gameObject().GetComponent<engine::Toggle>();
}

void MouseOverHandler::OnEnable() {
    if (first && !firstDisable && GamePadConnected()) {
        LookUp();
        StartRoutine(Focus());
    }
    firstDisable = false;
}

engine::Routine MouseOverHandler::Focus() {
    co_await engine::WaitFrame();
    if (engine::EventSystem* es = engine::EventSystem::current()) {
        // Clearing first makes the next call a fresh selection even if this object already held
        // the focus.
        es->SetSelected(nullptr);
        es->SetSelected(&gameObject());
    }
}

void MouseOverHandler::Start() {
    LookUp();
    // A screen's first button keeps its navigation: the focus lands on it, and a pad player
    // must be able to move on from there to the screen's other buttons.
    if (!first) {
        navigation = engine::Navigation::None();
        if (button) button->navigation = navigation;
        if (toggle) toggle->navigation = navigation;
    }
    SetEnabled(false);
}

void MouseOverHandler::OnPointerClick(const engine::PointerEvent&) {
    if (GamePadConnected()) return;
    if (engine::EventSystem* es = engine::EventSystem::current()) es->SetSelected(nullptr);
}

template <class V>
void MouseOverHandler::Describe(V& v) {
    v.State("first", first)
     .State("firstDisable", firstDisable);
}
ENGINE_FIELDS_OF(MouseOverHandler)
