// An on/off control: a tap or submit flips it, its graphic (a check mark) shows only while it
// is on, and onValueChanged hears every change.
#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Toggle : public ComponentOf<Toggle, Selectable>,
               public virtual PointerClickHandler,
               public virtual SubmitHandler {
public:
    ENGINE_COMPONENT(Toggle)

    // Shown while on, hidden (faded out, still in place) while off.
    Ref<Graphic> graphic;
    UIEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    // Fires onValueChanged when the state changes.
    void SetIsOn(bool on);
    // For content set-up and restoring saved state: no listeners run.
    void SetIsOnWithoutNotify(bool on);

    void OnPointerClick(const PointerEvent& e) override;
    void OnSubmit() override;
    void OnLayout() override;
    ENGINE_FIELDS

private:
    void InternalToggle();
    void ShowMark();
    bool isOn_ = false;
};

}  // namespace engine
