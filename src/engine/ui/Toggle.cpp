#include "engine/ui/Toggle.h"

#include "engine/core/Fields.h"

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
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

void Toggle::OnPointerClick(const PointerEvent&) { InternalToggle(); }

void Toggle::OnSubmit() { InternalToggle(); }

void Toggle::OnLayout() {
    Selectable::OnLayout();
    ShowMark();
}

void Toggle::RemapReferences(const CloneMap& map) {
    Selectable::RemapReferences(map);
    map.Remap(graphic);
}

void Toggle::ListFields(Fields& f) const {
    Selectable::ListFields(f);
    f("isOn", isOn_);
}

}  // namespace engine
