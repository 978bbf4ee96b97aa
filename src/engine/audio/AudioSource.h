// A component that plays clips: one main sound (Play, Pause, Stop, looping, pitch, volume) and
// any number of one-shots mixed over it, routed through a mixer group. Only a running source
// sounds: disabling it, deactivating or destroying its object stops everything it plays.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/VoiceMixer.h"
#include "engine/core/Component.h"

namespace engine {

class AudioClip;
class AudioMixerGroup;
class AudioModule;

enum class AudioRolloffMode { Logarithmic, Linear, Custom };

class AudioSource : public ComponentOf<AudioSource> {
public:
    ENGINE_COMPONENT(AudioSource)

    AudioSource() = default;
    // A copy has the settings but plays nothing yet: it never shares the original's sounds.
    AudioSource(const AudioSource& o);
    ~AudioSource() override;

    std::shared_ptr<AudioClip> clip;
    float volume = 1;        // 0..1, read every frame while playing
    float pitch = 1;         // playback rate: 0.5 is half speed, an octave down
    bool loop = false;
    bool playOnAwake = true;  // plays the clip each time the source starts running
    std::shared_ptr<AudioMixerGroup> outputAudioMixerGroup;  // none: straight to the output
    // Kept for content that sets them: the game's output is 2D, so neither changes the sound.
    float spatialBlend = 0;
    AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;

    // Starts the clip from the beginning (or from a time set while stopped); a playing clip
    // restarts. Nothing happens while the source is not running or has no clip.
    void Play();
    // Stops the main sound and the one-shots; the time goes back to 0.
    void Stop();
    void Pause();    // holds the main sound and the one-shots where they are
    void UnPause();  // carries on from there
    // Plays a clip once over whatever the source plays, at volume × volumeScale.
    void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1);

    // The main sound or a one-shot is sounding (not paused).
    bool isPlaying() const;
    bool isPaused() const;
    // Position of the main sound in its clip, in seconds.
    float time() const;
    void SetTime(float seconds);

    void OnEnable() override;
    void OnDisable() override;
    ENGINE_FIELDS

private:
    friend class AudioModule;
    struct OneShot {
        VoiceId id;
        float scale;
    };
    VoiceMixer::Settings MainSettings() const;
    // Once per frame, by the module. settled: no voice was gliding before this frame's syncs
    // began (VoiceMixer::settled), so this source's voices are not gliding either.
    void SyncVoices(VoiceMixer& voices, bool settled) {
        if (!voice_ && oneShots_.empty()) return;  // plays nothing: nothing to hand on
        if (synced_.valid && settled && synced_.voice == voice_ && synced_.volume == volume &&
            synced_.pitch == pitch && synced_.loop == loop && synced_.group == outputAudioMixerGroup &&
            (oneShots_.empty() || synced_.endings == voices.endings()))
            return;
        HandOnSettings(voices);
    }
    // The settings to the main voice and the one-shots; drops the one-shots that have ended.
    void HandOnSettings(VoiceMixer& voices);
    void DetachModule();
    void StopAllVoices();

    AudioModule* module_ = nullptr;  // set while running
    VoiceId voice_;
    std::vector<OneShot> oneShots_;
    float startTime_ = 0;  // where the next Play starts
    // What the last SyncVoices handed to the voices. While it is what the fields give now, no
    // voice glides and no voice has ended (VoiceMixer::endings), the sync would change nothing
    // and is skipped. Play and PlayOneShot start voices from the fields as they are then, so
    // they make it invalid; so does joining a module.
    struct Synced {
        bool valid = false;
        VoiceId voice;
        float volume = 0, pitch = 0;  // as the fields were (the volume before it is limited)
        bool loop = false;
        std::shared_ptr<AudioMixerGroup> group;  // held, so that no other group can reuse its address
        uint32_t endings = 0;
    };
    Synced synced_;
};

}  // namespace engine
