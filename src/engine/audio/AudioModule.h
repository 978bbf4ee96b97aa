// The audio service of an application: the voices, the output they are mixed to (the SDL
// sound device, or the null device when headless or when no device opens), the sources that
// play through them, and the real-time clock of mixer snapshot transitions.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/SdlAudioDevice.h"
#include "engine/audio/VoiceMixer.h"
#include "engine/core/EngineModule.h"
#include "engine/core/Vector.h"

namespace engine {

class AudioClip;
class AudioMixer;
class AudioMixerGroup;
class AudioSource;

enum class AudioOutput {
    Device,  // the sound card, falling back to the null device when it cannot be opened
    Null,    // mix into memory only (headless runs, tests)
};

class AudioModule : public EngineModule {
public:
    // captureSeconds: how much of its output the null device keeps for reading back.
    explicit AudioModule(AudioOutput output = AudioOutput::Device, double captureSeconds = 10);
    ~AudioModule() override;

    // Hands the sources' settings to their voices and moves snapshot transitions on by the
    // frame's real time; the null device mixes that time here.
    void BeginFrame() override;
    // All of it feeds what is heard (game code reads its voices only to drive sound): an
    // application nobody can ever hear does not run it. Its voices then stand where they were
    // started, and its sources report them playing.
    uint8_t Presents() const override { return presentation::kSound; }

    bool usingNullDevice() const { return null_ != nullptr; }
    NullAudioDevice* nullDevice() const { return null_.get(); }
    SdlAudioDevice* sdlDevice() const { return sdl_.get(); }
    VoiceMixer& voices() { return voices_; }

    // A fire-and-forget sound that belongs to no source (output is 2D: the position is not
    // used). It plays to its end.
    VoiceId PlayClipAtPoint(std::shared_ptr<AudioClip> clip, float volume = 1, Vec3 position = {},
                            std::shared_ptr<AudioMixerGroup> group = nullptr);

    // Mixers with a running transition; they are moved on in step with the sound.
    void TrackMixer(std::weak_ptr<AudioMixer> mixer);

    // Running sources, kept by AudioSource itself.
    void AddSource(AudioSource* source);
    void RemoveSource(AudioSource* source);

private:
    void AdvanceMixers(double seconds);
    bool AnyTransition() const;

    VoiceMixer voices_;  // before the devices: they mix it until they close
    std::unique_ptr<SdlAudioDevice> sdl_;
    std::unique_ptr<NullAudioDevice> null_;
    std::vector<AudioSource*> sources_;
    std::vector<std::weak_ptr<AudioMixer>> mixers_;
    double nullTime_ = 0;  // real seconds the null device has been given
    double captureSeconds_;
};

}  // namespace engine
