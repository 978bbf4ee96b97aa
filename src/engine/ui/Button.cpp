#include "engine/ui/Button.h"

#include "engine/core/Fields.h"

namespace engine {

void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnPointerClick(const PointerEvent&) { Press(); }

void Button::OnSubmit() { Press(); }

void Button::ListFields(Fields& f) const {
    Selectable::ListFields(f);
    f("listeners", onClick.listenerCount());
}

}  // namespace engine
