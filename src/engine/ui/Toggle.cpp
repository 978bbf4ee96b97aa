/*
 * Flips a flag on click or submit, both through InternalToggle, and mirrors it into the mark's
 * crossAlpha, again at layout so that a graphic assigned later matches.
 */
#include "engine/ui/Toggle.h"
#include "engine/core/FieldDescription.h"


namespace engine {

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) return;
    isOn_ = on;
    ShowMark();
    onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    ShowMark();
}

void Toggle::ShowMark() {
    if (Graphic* g = graphic.get()) g->crossAlpha = isOn_ ? 1.f : 0.f;
}

void Toggle::InternalToggle() {
    // Guards player input; SetIsOn called from code works on a disabled toggle too.
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

void Toggle::OnPointerClick(const PointerEvent&) { InternalToggle(); }

void Toggle::OnSubmit() { InternalToggle(); }

void Toggle::OnLayout() {
    Selectable::OnLayout();
    ShowMark();
}

template <class V>
void Toggle::Describe(V& v) {
    Selectable::Describe(v);
    v.State("isOn", isOn_)
     .Hidden("graphic", graphic);
}
ENGINE_FIELDS_OF(Toggle)

}  // namespace engine
