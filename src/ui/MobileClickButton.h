// Sits on a touch control button and turns its pointer events (down, up, enter, exit) into events
// that carry the button, so one handler can serve both buttons of a pair.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/UIEvent.h"

class MobileClickButton : public engine::ComponentOf<MobileClickButton, engine::Behaviour>,
                          public virtual engine::PointerDownHandler,
                          public virtual engine::PointerUpHandler,
                          public virtual engine::PointerEnterHandler,
                          public virtual engine::PointerExitHandler {
public:
    ENGINE_COMPONENT(MobileClickButton)

    // Created empty with the component; the touch controls' builder (or content) binds them.
    engine::UIEvent<engine::Button*> OnDown;
    engine::UIEvent<engine::Button*> OnUp;
    engine::UIEvent<engine::Button*> OnEnter;
    engine::UIEvent<engine::Button*> OnExit;
    engine::Ref<engine::Button> button;  // the button on the same object

    void Start() override;
    void OnPointerDown(const engine::PointerEvent& e) override;
    void OnPointerUp(const engine::PointerEvent& e) override;
    void OnPointerEnter(const engine::PointerEvent& e) override;
    void OnPointerExit(const engine::PointerEvent& e) override;

    ENGINE_FIELDS

private:
    // A touch in the very frame the control appears arrives before Start: look the button up then.
    engine::Button* Resolve();
};
