/*
 * Ties a button to one of the sound manager's switches and sets its picture when the button is
 * enabled or clicked. The object's name selects the switch, and the pointer that Switch returns
 * refers to the manager's live flag, which both the picture and the click handler read. If no
 * manager exists on enabling, a routine checks again every frame and then shows the state.
 */
#include "audio/SoundToggle.h"

#include "audio/SoundManagerKesh.h"
#include "engine/core/EventLog.h"
#include "engine/core/FieldDescription.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "state/GameEvents.h"

namespace Kesh {

namespace {

SoundManagerKesh* Manager() { return SoundManagerKesh::instance.get(); }

}  // namespace

void SoundToggle::Awake() { Listen(); }

void SoundToggle::Listen() {
    // A non-zero id means the click is already hooked up, so calling this from both Awake and
    // OnEnable never subscribes twice. With no button found the id stays 0 and the next call tries
    // again.
    if (listener_) return;
    if (auto* button = gameObject().GetComponent<engine::Button>())
        listener_ = button->onClick.AddListener([this] { OnClickBtn(); });
}

void SoundToggle::OnDestroy() {
    if (listener_)
        if (auto* button = gameObject().GetComponent<engine::Button>()) button->onClick.RemoveListener(listener_);
    listener_ = 0;
}

void SoundToggle::OnEnable() {
    Listen();  // the button may have come after this behaviour
    if (!img) img = gameObject().GetComponent<engine::Image>();
    if (Manager()) {
        Show();
        return;
    }
    // Ends a wait left from an earlier enable, so that two do not run side by side.
    if (wait_) StopRoutine(wait_);
    wait_ = StartRoutine(Wait());
}

engine::Routine SoundToggle::Wait() {
    while (!Manager()) co_await engine::WaitFrame();
    // Cleared because the routine is about to finish, so a later OnEnable does not try to stop it.
    wait_ = 0;
    Show();
}

bool* SoundToggle::Switch() const {
    SoundManagerKesh* sm = Manager();
    if (!sm) return nullptr;
    const std::string& n = gameObject().name;
    if (n == "SoundButton") return &sm->soundOn;
    if (n == "MusicButton") return &sm->musicOn;
    if (n == "SfxButton") return &sm->sfxOn;
    return nullptr;
}

void SoundToggle::Show() {
    bool* s = Switch();
    Apply(s && *s);
}

void SoundToggle::Apply(bool on) {
    if (img) img->overrideSprite = on ? onButton : offButton;
}

void SoundToggle::OnClickBtn() {
    SoundManagerKesh* sm = Manager();
    bool* s = Switch();
    // Without a manager or a matching name no switch changes and no event is emitted.
    if (!sm || !s) {
        Apply(true);
        return;
    }
    // Copied before the toggle, because the pointer reads the flag that the calls below flip.
    const bool was = *s;
    const std::string& n = gameObject().name;
    if (n == "SoundButton") sm->SoundToggle();
    else if (n == "MusicButton") sm->MusicToggle();
    else sm->sfxOn = !sm->sfxOn;
    Apply(!was);
    engine::EventLog::Emit(events::Sound, {{"soundOn", sm->soundOn}, {"musicOn", sm->musicOn}, {"sfxOn", sm->sfxOn}});
}

template <class V>
void SoundToggle::Describe(V& v) {
    v.Show("switch", [&] { return gameObject().name; })
     .Show("on", [&] {
         bool* s = Switch();
         return s ? nlohmann::json(*s) : nlohmann::json(nullptr);
     })
     .Show("showing", [&] { return img && !img->overrideSprite.empty() && img->overrideSprite.id() == onButton.id() ? "on" : "off"; });
}
ENGINE_FIELDS_OF(SoundToggle)

}  // namespace Kesh
