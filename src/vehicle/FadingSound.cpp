#include "vehicle/FadingSound.h"

#include "audio/SoundManagerKesh.h"
#include "engine/core/FieldDescription.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

void FadingSound::Awake() {
    audioSource = gameObject().GetComponent<engine::AudioSource>();
    fadeState = FadeState::None;
    fadeDuration = 2.5f;
    if (!audioSource) return;
    // Every fader starts silent, whatever the template's volume.
    audioVolume = audioSource->volume;
    // The car's loops are race effects: through the "SFX" group the pause and focus silence
    // reaches them, as it reaches every other effect.
    if (!audioSource->outputAudioMixerGroup)
        if (SoundManagerKesh* sm = SoundManagerKesh::instance.get(); sm && sm->audioMixer) {
            auto groups = sm->audioMixer->FindMatchingGroups("SFX");
            if (!groups.empty()) audioSource->outputAudioMixerGroup = groups.front();
        }
    audioSource->loop = true;
    audioSource->volume = 0;
}

void FadingSound::Play() {
    if (fadeState == FadeState::FadingIn) return;
    if (audioSource && !audioSource->isPlaying()) audioSource->Play();
    fadeState = FadeState::FadingIn;
    WakeUpdate();
}

void FadingSound::Stop() {
    fadeState = FadeState::FadingOut;
    WakeUpdate();
}

void FadingSound::Update() {
    if (fadeState == FadeState::None) {  // nothing under way (most frames) until Play or Stop
        RestUpdate();
        return;
    }
    engine::AudioSource* src = audioSource.get();
    if (!src || !src->enabled()) return;
    // Scaled frame time: fades stand still while the game is paused.
    const float step = fadeDuration * engine::Time::deltaTime();
    if (fadeState == FadeState::FadingOut) {
        if (src->volume > 0) {
            float v = src->volume - step;
            if (v <= 0) {
                fadeState = FadeState::None;
                src->Stop();
                v = 0;
            }
            src->volume = v;
        }
    } else if (fadeState == FadeState::FadingIn) {
        if (src->volume < audioVolume) {
            float v = src->volume + step;
            // Only a full-volume source ends its fade-in; a quieter one stays in FadingIn.
            if (v >= 1) {
                v = 1;
                fadeState = FadeState::None;
            }
            src->volume = v;
        }
    }
}

template <class V>
void FadingSound::Describe(V& v) {
    v.State("audioSource", audioSource)
     .State("audioVolume", audioVolume)
     .State("fadeState", fadeState)
     .State("fadeDuration", fadeDuration);
}
ENGINE_FIELDS_OF(FadingSound)
