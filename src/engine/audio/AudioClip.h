// A sound held in memory: interleaved float PCM (mono or stereo) with a name. Clips are
// immutable once made and shared by every source that plays them. A deferred clip knows its
// length up front and makes its samples the first time they are read, so a sound nobody hears
// (a muted or headless run) costs nothing to synthesise.
#pragma once

#include <cstddef>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class AudioClip : public std::enable_shared_from_this<AudioClip> {
public:
    static constexpr int kDefaultFrequency = 44100;

    // samples: interleaved, channels × frames values; channels is 1 or 2.
    AudioClip(std::string name, int channels, std::vector<float> samples, int frequency = kDefaultFrequency);

    static std::shared_ptr<AudioClip> Create(std::string name, int channels, std::vector<float> samples,
                                             int frequency = kDefaultFrequency);
    // frames: the clip's length; make is called once, on the first read of the samples, from
    // whichever thread reads first. Samples it makes beyond the length are dropped and missing
    // ones are silence (logged).
    static std::shared_ptr<AudioClip> Deferred(std::string name, int channels, size_t frames, int frequency,
                                               std::function<std::vector<float>()> make);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    // Frames (one value per channel each).
    size_t samples() const { return frames_; }
    // Seconds.
    float length() const { return frequency_ > 0 ? float(double(frames_) / frequency_) : 0.f; }
    // The samples (made now for a deferred clip that has not made them yet).
    const std::vector<float>& data() const {
        if (make_ && !ready_.load(std::memory_order_acquire)) std::call_once(made_, [this] { Make(); });
        return data_;
    }
    // Starts making a deferred clip's samples on a thread of its own (once; nothing for a clip
    // that is made or being made).
    void MakeInBackground() const;
    // False for a deferred clip whose samples are not made yet.
    bool ready() const { return !make_ || ready_.load(std::memory_order_acquire); }
    // The value of one channel at a frame; a mono clip answers the same for both channels.
    float Sample(size_t frame, int channel) const {
        return data()[frame * size_t(channels_) + size_t(channels_ == 2 ? channel : 0)];
    }

private:
    struct DeferredTag {};
    AudioClip(DeferredTag, std::string name, int channels, size_t frames, int frequency,
              std::function<std::vector<float>()> make);
    void CheckFormat();
    void Make() const;

    std::string name_;
    int channels_;
    int frequency_;
    mutable std::vector<float> data_;
    size_t frames_;
    std::function<std::vector<float>()> make_;  // set only for a deferred clip
    mutable std::once_flag made_;
    mutable std::atomic<bool> ready_{false};
    mutable std::atomic<bool> started_{false};  // a thread is making it
};

}  // namespace engine
