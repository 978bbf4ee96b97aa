#include "ui/MobileClickButton.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"

engine::Button* MobileClickButton::Resolve() {
    if (!button) button = gameObject().GetComponent<engine::Button>();
    return button.get();
}

void MobileClickButton::Start() { button = gameObject().GetComponent<engine::Button>(); }

void MobileClickButton::OnPointerDown(const engine::PointerEvent&) { OnDown.Invoke(Resolve()); }
void MobileClickButton::OnPointerUp(const engine::PointerEvent&) { OnUp.Invoke(Resolve()); }
void MobileClickButton::OnPointerEnter(const engine::PointerEvent&) { OnEnter.Invoke(Resolve()); }
void MobileClickButton::OnPointerExit(const engine::PointerEvent&) { OnExit.Invoke(Resolve()); }

void MobileClickButton::RemapReferences(const engine::CloneMap& map) { map.Remap(button); }

void MobileClickButton::ListFields(engine::Fields& f) const {
    // Listeners are code; their counts show whether the button is wired.
    f("OnDown", OnDown.listenerCount())("OnUp", OnUp.listenerCount())("OnEnter", OnEnter.listenerCount());
    f("OnExit", OnExit.listenerCount())("button", button);
}
