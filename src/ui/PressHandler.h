// A one-event relay: fires OnPress as soon as a pointer goes down on its object, without waiting for
// the release a click needs (for controls that must answer at the touch).
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/UIEvent.h"

class PressHandler : public engine::ComponentOf<PressHandler>, public virtual engine::PointerDownHandler {
public:
    ENGINE_COMPONENT(PressHandler)

    engine::UIEvent<> OnPress;  // created empty with the component

    void OnPointerDown(const engine::PointerEvent& e) override;
    ENGINE_FIELDS
};
