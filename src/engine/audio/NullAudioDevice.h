// The output used headless and when no sound device opens: mixes the voices into memory as
// game time passes and keeps the last seconds of what would have been heard, in total and per
// mixer group, so tests and tools can measure the sound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/audio/VoiceMixer.h"

namespace engine {

class AudioMixerGroup;

class NullAudioDevice : private VoiceMixer::Tap {
public:
    explicit NullAudioDevice(VoiceMixer& voices, double captureSeconds = 10);

    // Mixes the next frames (44.1 kHz stereo) and records them.
    void Render(size_t frames);
    // Off: time still moves the voices on (clips end, loops turn) but no sample is computed
    // or made (deferred clips stay unmade) and silence is recorded, at no cost per frame; for
    // simulations far faster than real time. On by default.
    void SetMixing(bool on);
    bool mixing() const { return mixing_; }
    uint64_t framesRendered() const { return rendered_; }
    double captureSeconds() const { return double(capacity_) / VoiceMixer::kSampleRate; }

    // The last frames of the output as interleaved stereo, oldest first (fewer when less has
    // been rendered or kept). The output is limited to ±1, as a sound card would.
    std::vector<float> LastFrames(size_t frames) const;
    // What the voices routed through a group (or a group below it) added to the output.
    std::vector<float> LastFrames(size_t frames, const AudioMixerGroup& group) const;
    // Root mean square and peak over both channels of the last seconds.
    float Rms(double seconds) const;
    float Rms(double seconds, const AudioMixerGroup& group) const;
    float Peak(double seconds) const;

private:
    struct Capture {
        std::weak_ptr<AudioMixerGroup> group;
        std::vector<float> ring;
        std::vector<float> block;  // this block's sum, filled by the tap
    };
    void Voice(const std::shared_ptr<AudioMixerGroup>& group, int offset, const float* stereo, int frames) override;
    std::vector<float> Read(const std::vector<float>* ring, size_t frames) const;
    void Write(std::vector<float>& ring, const float* stereo, size_t frames) const;
    size_t FramesFor(double seconds) const;
    void RecordSilence(size_t frames);
    // Writes the silence recorded since the last mix into every ring.
    void WriteSilence();

    VoiceMixer& voices_;
    size_t capacity_;  // frames kept
    uint64_t rendered_ = 0;
    bool mixing_ = true;
    // Frames of silence at the end of the output not yet written into the rings (up to
    // capacity_): a run that never mixes records its silence at no cost per frame.
    size_t unwritten_ = 0;
    std::vector<float> output_;  // ring of the output; empty until something is heard
    std::vector<float> block_;
    std::map<const AudioMixerGroup*, Capture> groups_;
};

}  // namespace engine
