// Fades one looping audio source in and out at a fixed rate instead of switching it on and off;
// the car input cross-fades its engine and idle sounds with two of these.
#pragma once

#include <cstdint>

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

enum class FadeState : std::int32_t { None = 0, FadingOut = 1, FadingIn = 2 };

class FadingSound : public engine::ComponentOf<FadingSound, engine::Behaviour> {
public:
    ENGINE_COMPONENT(FadingSound)

    engine::Ref<engine::AudioSource> audioSource;
    // The volume the template gave the source: what a fade-in aims for.
    float audioVolume = 1;
    FadeState fadeState = FadeState::None;  // set by Play, Stop and the fade (Update rests while None)
    // Despite the name, the fade rate in volume units per second, both ways.
    float fadeDuration = 2.5f;

    // Starts a fade-in (and the source, if it is silent), unless one is under way.
    void Play();
    // Starts a fade-out; the source stops once it is silent.
    void Stop();

    void Awake() override;
    void Update() override;
    // The fade sets only what is heard (the source's volume, and stops it once silent).
    uint8_t Presents() const override { return engine::presentation::kSound; }
    ENGINE_FIELDS
};
