/*
 * Raises OnPress straight from the pointer-down callback; the pointer's data is not passed on.
 */
#include "ui/PressHandler.h"
#include "engine/core/FieldDescription.h"


void PressHandler::OnPointerDown(const engine::PointerEvent&) { OnPress.Invoke(); }

template <class V>
void PressHandler::Describe(V& v) {
    v.Show("OnPress", [&] { return OnPress.listenerCount(); });
}
ENGINE_FIELDS_OF(PressHandler)
