// The playing sounds (voices) and the mix of them into 44.1 kHz stereo. The game thread starts,
// changes and stops voices; the output (SDL's audio thread or the null device) mixes them.
// Everything is guarded by one mutex; Mix neither allocates nor frees.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

class AudioClip;
class AudioMixerGroup;

// A voice's handle; stays invalid (false) for a voice that has ended and been reused.
struct VoiceId {
    uint32_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const VoiceId&) const = default;
};

class VoiceMixer {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;
    // Frames over which volume changes, pauses and stops glide, so none of them clicks.
    static constexpr int kRampFrames = 256;

    struct Settings {
        float volume = 1;  // linear, before the group's gain
        float pitch = 1;   // playback rate; 0.5 plays at half speed, an octave lower
        bool loop = false;
        std::shared_ptr<AudioMixerGroup> group;  // none: straight to the output
    };

    // Receives each voice's own contribution to a Mix call (the null device records groups).
    class Tap {
    public:
        virtual ~Tap() = default;
        // offset: the first frame of this piece within the Mix call.
        virtual void Voice(const std::shared_ptr<AudioMixerGroup>& group, int offset, const float* stereo,
                           int frames) = 0;
    };

    explicit VoiceMixer(int capacity = 256);
    VoiceMixer(const VoiceMixer&) = delete;
    VoiceMixer& operator=(const VoiceMixer&) = delete;

    // Starts the clip at a position in seconds; an invalid id when the clip is empty or every
    // voice is busy.
    VoiceId Start(std::shared_ptr<const AudioClip> clip, const Settings& settings, double startSeconds = 0);
    void Update(VoiceId id, const Settings& settings);
    void Stop(VoiceId id);    // fades out over the ramp, then ends
    void Pause(VoiceId id);   // fades out, then holds where it was paused
    void Resume(VoiceId id);  // fades back in from the paused position
    // Sounding and not paused.
    bool IsPlaying(VoiceId id) const;
    bool IsPaused(VoiceId id) const;
    // Seconds into the clip (0 for a voice that has ended).
    double Position(VoiceId id) const;
    void SetPosition(VoiceId id, double seconds);

    // Game thread: takes the groups' current gains into the voices. Costs nothing while no
    // group volume has changed and no voice is gliding to a new level.
    void RefreshGroupGains();
    // Game thread: frees the voices that have ended (their clips are released here, never on
    // the audio thread). Costs nothing while no voice has ended.
    void Collect();

    // Whether no voice is gliding to a new level. While it holds, an Update with the settings a
    // voice already has changes nothing, so a caller that remembers what it last sent may skip
    // it. Only the game thread starts glides, so a true answer stays true until it does.
    bool settled() const { return ramping_.load(std::memory_order_relaxed) == 0; }
    // Counts the times a voice stopped playing or being paused (stopped, ended, faded out): a
    // caller that keeps voice ids need not ask about them while this stays the same.
    uint32_t endings() const { return endings_.load(std::memory_order_relaxed); }
    void StopAll();
    int activeVoices() const;

    // Adds frames of interleaved stereo into out (out is not cleared). False when no voice
    // made a sound (every one is silent or none plays): out is then untouched and the tap
    // was not called. A silent voice (no gain, no glide, no fade: muted by its group or its
    // volume) moves on exactly as if it were mixed, without reading a sample.
    bool Mix(float* out, int frames, Tap* tap = nullptr);
    // Moves every voice on by frames without computing a sample: what a simulation that
    // nobody listens to needs (clips still end, loops still turn, fades still finish).
    void Skip(uint64_t frames);
    // Whether the output computes samples (on by default). Off, starting a voice does not make
    // a deferred clip's samples; they are made when a Mix first needs them.
    void SetRendering(bool on);
    // On, a deferred clip a looping voice starts on is made on a thread of its own and the voice
    // plays in silence until it is ready, so nothing waits for the music (the sound card's
    // output); one-shot clips, short, are still made when their voice starts, attack intact.
    void SetMakeInBackground(bool on);

private:
    enum class State : uint8_t { Free, Playing, Pausing, Paused, Stopping, Ended };
    struct Voice {
        State state = State::Free;
        uint16_t generation = 0;
        std::shared_ptr<const AudioClip> clip;
        std::shared_ptr<AudioMixerGroup> group;
        const float* data = nullptr;  // the clip's samples, read on the audio thread
        size_t frames = 0;
        int channels = 1;
        double rate = 1;       // source frames per output frame at pitch 1
        double position = 0;  // source frames
        double pausedAt = 0;
        float pitch = 1;
        bool loop = false;
        float volume = 1;
        float groupGain = 1;
        float gain = 0;        // applied now, gliding to volume × groupGain
        float gainStep = 0;
        int gainRampLeft = 0;
        float fade = 1;        // stop/pause/resume envelope
        float fadeStep = 0;
    };

    Voice* Find(VoiceId id);
    const Voice* Find(VoiceId id) const;
    static bool Sounding(const Voice& v) {
        return v.state == State::Playing || v.state == State::Pausing || v.state == State::Stopping;
    }
    void Retarget(Voice& v);
    // A pausing voice holds where it was paused; a stopping one ends.
    static void FadedOut(Voice& v);
    // Moves one voice on without computing a sample.
    static void SkipVoice(Voice& v, uint64_t frames);
    // Renders one voice, added into out; false once it has ended.
    static void Render(Voice& v, float* out, int frames);
    static bool Silent(const Voice& v) { return v.gain == 0 && v.gainRampLeft == 0 && v.fadeStep == 0; }
    // Moves a silent voice on as Render would, to the last bit of its position.
    static void AdvanceSilent(Voice& v, int frames);
    // After a voice was rendered or skipped: counts a glide that finished and an ending.
    void Moved(const Voice& v, bool wasRamping);

    mutable std::mutex mutex_;
    std::atomic<bool> rendering_{true};
    std::atomic<bool> background_{false};
    std::vector<Voice> voices_;
    size_t used_ = 0;  // every voice from this slot on is free
    size_t busy_ = 0;  // voices not free
    // Voices (in any state) whose gain is still gliding (gainRampLeft > 0).
    std::atomic<int> ramping_{0};
    std::atomic<uint32_t> endings_{0};
    uint32_t collected_ = 0;        // endings() when Collect last looked
    uint64_t gainsRefreshed_ = ~uint64_t(0);  // AudioMixerGroup::volumeChanges() then
    std::vector<float> scratch_;  // one voice's frames, for the tap
};

}  // namespace engine
