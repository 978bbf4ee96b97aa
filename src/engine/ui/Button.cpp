/*
 * Routes both pointer clicks and submits through Press, so one check of the active, enabled and
 * interactable state covers either way in.
 */
#include "engine/ui/Button.h"
#include "engine/core/FieldDescription.h"


namespace engine {

void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnPointerClick(const PointerEvent&) { Press(); }

void Button::OnSubmit() { Press(); }

template <class V>
void Button::Describe(V& v) {
    Selectable::Describe(v);
    v.Show("listeners", [&] { return onClick.listenerCount(); });
}
ENGINE_FIELDS_OF(Button)

}  // namespace engine
