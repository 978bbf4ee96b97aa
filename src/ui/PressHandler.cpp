#include "ui/PressHandler.h"

#include "engine/core/Fields.h"

void PressHandler::OnPointerDown(const engine::PointerEvent&) { OnPress.Invoke(); }

void PressHandler::ListFields(engine::Fields& f) const { f("OnPress", OnPress.listenerCount()); }
