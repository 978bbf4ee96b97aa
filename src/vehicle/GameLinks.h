// The few calls the car behaviours make on the race display and the sound manager, in one
// place. Each one degrades to nothing when the display or the manager is absent, or when their
// version in the build does not offer the call yet, so the cars run (and test) on their own.
#pragma once

#include <iterator>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Vector.h"
#include "engine/ui/Slider.h"

namespace vehicle::links {

inline engine::Slider* AsSlider(engine::Slider* s) { return s; }
inline engine::Slider* AsSlider(const engine::Ref<engine::Slider>& s) { return s.get(); }
inline engine::Slider* AsSlider(engine::GameObject* o) { return o ? o->GetComponent<engine::Slider>() : nullptr; }
inline engine::Slider* AsSlider(const engine::Ref<engine::GameObject>& o) { return AsSlider(o.get()); }

// Calls fn(Slider&) for every nitro gauge of the display.
template <class Screen, class Fn>
void ForEachNitroBar(Screen* screen, Fn&& fn) {
    if (!screen) return;
    if constexpr (requires { std::begin(screen->nitroBar); }) {
        for (auto& bar : screen->nitroBar)
            if (engine::Slider* s = AsSlider(bar)) fn(*s);
    }
}

// The stunt announcement.
template <class Screen>
void ShowTrickText(Screen* screen, const std::string& text) {
    if (!screen) return;
    if constexpr (requires { screen->ShowTrickText(text); }) screen->ShowTrickText(text);
}

// A sound effect of the race (a coin): the manager's race effect source when it has one,
// else a one-off effect at the given place.
template <class Manager>
void PlaySfxSound(Manager* manager, const std::shared_ptr<engine::AudioClip>& clip, engine::Vec3 where) {
    if (!manager || !clip) return;
    if constexpr (requires { manager->PlaySfxSound(clip); }) manager->PlaySfxSound(clip);
    else if constexpr (requires { manager->PlaySound(clip, where); }) manager->PlaySound(clip, where);
}

}  // namespace vehicle::links
