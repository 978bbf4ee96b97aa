// A control that runs its onClick listeners when tapped (down and up on it) or submitted with
// the keyboard or game pad, unless it is not interactable.
#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Button : public ComponentOf<Button, Selectable>,
               public virtual PointerClickHandler,
               public virtual SubmitHandler {
public:
    ENGINE_COMPONENT(Button)

    UIEvent<> onClick;

    // Fires onClick when the button is running and interactable.
    void Press();

    void OnPointerClick(const PointerEvent& e) override;
    void OnSubmit() override;
    ENGINE_FIELDS
};

}  // namespace engine
