// What presentation work is for. A behaviour or module whose per-frame work does nothing but
// feed the picture or the sound says which (Behaviour::Presents, EngineModule::Presents); an
// application knows from the start what of its presentation can ever be observed
// (Application::SetAudience) and leaves out work that feeds nothing anyone can see or hear.
#pragma once

#include <cstdint>

namespace engine::presentation {

inline constexpr uint8_t kNothing = 0;  // not presentation: the work always runs
inline constexpr uint8_t kSight = 1;    // what is drawn
inline constexpr uint8_t kSound = 2;    // what is heard
inline constexpr uint8_t kAll = kSight | kSound;

// Work that presents only `presents` is left out when none of it is in `audience`.
constexpr bool Unobserved(uint8_t presents, uint8_t audience) {
    return presents != kNothing && (presents & audience) == 0;
}

}  // namespace engine::presentation
