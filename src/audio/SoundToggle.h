// An on/off button for one of the sound manager's switches: "SoundButton" (all sound),
// "MusicButton" or "SfxButton", chosen by the button's object name. Its picture follows the
// switch; on screens that open before the sound manager exists it waits for the manager.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"

namespace Kesh {

class SoundToggle : public engine::ComponentOf<SoundToggle, engine::Behaviour> {
public:
    ENGINE_COMPONENT(SoundToggle)

    SoundToggle() = default;
    SoundToggle(const SoundToggle& o) : ComponentOf(o), onButton(o.onButton), offButton(o.offButton) {}

    engine::Texture onButton;   // shown while the switch is on
    engine::Texture offButton;  // shown while it is off
    engine::Ref<engine::Image> img;  // the button's own image; the picture goes on as its override

    // Flips the switch the object's name selects and shows the picture of its new state.
    void OnClickBtn();

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    ENGINE_FIELDS

private:
    void Show();
    void Listen();
    engine::Routine Wait();
    // The named switch of the manager, or null for a name that selects none.
    bool* Switch() const;
    void Apply(bool on);

    engine::RoutineId wait_ = 0;
    int listener_ = 0;
};

}  // namespace Kesh
