/*
 * Watches the event system's count of finger downs and sets the group's alpha from the result
 * every frame. A changed count shows the controls; a key or button press hides them.
 */
#include "ui/TouchControlsVisibility.h"

#include "engine/core/CloneMap.h"
#include "engine/core/FieldDescription.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Input.h"
#include "engine/ui/EventSystem.h"

void TouchControlsVisibility::Start() {
    if (!group) group = gameObject().GetComponent<engine::CanvasGroup>();
    // Starting from the present count keeps touches made before this point from showing the
    // controls.
    if (const engine::EventSystem* es = engine::EventSystem::current()) seenFingers_ = es->fingerDowns();
    Apply();
}

void TouchControlsVisibility::Update() {
    const engine::EventSystem* es = engine::EventSystem::current();
    const long fingers = es ? es->fingerDowns() : 0;
    // A new finger wins over a key pressed in the same frame, as keys are checked only when the
    // count is unchanged.
    if (fingers != seenFingers_) {
        seenFingers_ = fingers;
        shown = true;
    } else if (const engine::Input* input = engine::Input::Current(); input && input->AnyKeyOrButtonDown()) {
        shown = false;
    }
    Apply();
}

void TouchControlsVisibility::Apply() {
    if (engine::CanvasGroup* g = group.get()) g->alpha = shown ? 1.f : 0.f;
}

template <class V>
void TouchControlsVisibility::Describe(V& v) {
    v.State("group", group)
     .State("shown", shown);
}
ENGINE_FIELDS_OF(TouchControlsVisibility)

