// The one owner of the game's audio routing: the background music, menu and race effects
// through throw-away sources, the mixer's volumes and snapshots, and the sound switches.
#pragma once

#include <functional>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Vector.h"

class SoundManagerKesh : public engine::ComponentOf<SoundManagerKesh, engine::Behaviour> {
public:
    ENGINE_COMPONENT(SoundManagerKesh)

    static thread_local engine::Ref<SoundManagerKesh> instance;

    // The game's mixer: "Master" with "Music" and "SFX", their volumes exposed as "musicVol" and
    // "sfxVol", snapshots "SoundOn" and "SoundOff".
    static std::shared_ptr<engine::AudioMixer> CreateMixer(std::string name);

    float MusicVolume = 1;
    float SfxVolume = 1;
    std::shared_ptr<engine::AudioMixer> audioMixer;
    std::shared_ptr<engine::AudioClip> gameSound;
    engine::Ref<engine::AudioSource> gameSfxAudio;
    bool soundOn = true;
    bool musicOn = true;
    bool sfxOn = true;
    int dB = 35;
    engine::Ref<engine::AudioSource> audioSource;
    // Whether the game is paused (the game state's pause flag), set by the scene that makes
    // this manager: sound switched back on during a pause waits for the unpause.
    std::function<bool()> gamePaused;

    // Starts the music, or resumes it where it was paused. Overridable.
    virtual void PlayMusic();
    // Back to the "SoundOn" snapshot, if the master switch is on.
    void SoundOn();
    // Silences everything at once, whatever the switches.
    void SoundOff();
    // One effect at a position, on its own short-lived object so effects overlap freely.
    void PlaySound(const std::shared_ptr<engine::AudioClip>& clip, engine::Vec3 position);
    // The one source the race effects share (the race camera makes it at its start). A later
    // call replaces the stored source.
    engine::AudioSource* CreateGameSound(engine::GameObject& object, bool loop);
    // A race effect once on the shared source, over whatever it already plays. Before any
    // shared source exists it plays as a one-off effect at the origin instead of being lost.
    void PlaySfxSound(const std::shared_ptr<engine::AudioClip>& clip);

    // The three switches (the switch buttons call these). Sound off silences everything through
    // the mixer at once; music off pauses the music where it is; effects off stops the menu and
    // race effects played through this manager.
    void SoundToggle();
    void MusicToggle();
    void SfxToggle();
    // 0..1 volumes for sliders; an unchanged value does not touch the mixer.
    void SetMusicVolume(float v);
    void SetSFXVolume(float v);

    // 0..1 to mixer attenuation: 0 dB at 1, -dB just above 0, and -80 (silent) at 0.
    float dBVolume(float v) const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    ENGINE_FIELDS

private:
    void PauseMusic();
    void Transition(const char* snapshot, float seconds);
};
