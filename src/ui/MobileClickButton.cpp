/*
 * Hands each pointer callback on to the UIEvent of the same kind, with the object's own Button as
 * the argument. Start caches that button, and the callbacks fetch it through Resolve, so they do
 * not depend on Start having run.
 */
#include "ui/MobileClickButton.h"

#include "engine/core/FieldDescription.h"
#include "engine/core/GameObject.h"

// Gives null when the object has no Button; the event still fires then, so its listeners must
// accept null.
engine::Button* MobileClickButton::Resolve() {
    if (!button) button = gameObject().GetComponent<engine::Button>();
    return button.get();
}

void MobileClickButton::Start() { button = gameObject().GetComponent<engine::Button>(); }

void MobileClickButton::OnPointerDown(const engine::PointerEvent&) { OnDown.Invoke(Resolve()); }
void MobileClickButton::OnPointerUp(const engine::PointerEvent&) { OnUp.Invoke(Resolve()); }
void MobileClickButton::OnPointerEnter(const engine::PointerEvent&) { OnEnter.Invoke(Resolve()); }
void MobileClickButton::OnPointerExit(const engine::PointerEvent&) { OnExit.Invoke(Resolve()); }

template <class V>
void MobileClickButton::Describe(V& v) {
    v.Show("OnDown", [&] { return OnDown.listenerCount(); })
     .Show("OnUp", [&] { return OnUp.listenerCount(); })
     .Show("OnEnter", [&] { return OnEnter.listenerCount(); })
     .Show("OnExit", [&] { return OnExit.listenerCount(); })
     .State("button", button);
}
ENGINE_FIELDS_OF(MobileClickButton)

