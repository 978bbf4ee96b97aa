// A sound held in memory: interleaved float PCM (mono or stereo) with a name. Clips are
// immutable once made and shared by every source that plays them.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    static constexpr int kDefaultFrequency = 44100;

    // samples: interleaved, channels × frames values; channels is 1 or 2.
    AudioClip(std::string name, int channels, std::vector<float> samples, int frequency = kDefaultFrequency);

    static std::shared_ptr<AudioClip> Create(std::string name, int channels, std::vector<float> samples,
                                             int frequency = kDefaultFrequency);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    // Frames (one value per channel each).
    size_t samples() const { return frames_; }
    // Seconds.
    float length() const { return frequency_ > 0 ? float(double(frames_) / frequency_) : 0.f; }
    const std::vector<float>& data() const { return data_; }
    // The value of one channel at a frame; a mono clip answers the same for both channels.
    float Sample(size_t frame, int channel) const {
        return data_[frame * size_t(channels_) + size_t(channels_ == 2 ? channel : 0)];
    }

private:
    std::string name_;
    int channels_;
    int frequency_;
    std::vector<float> data_;
    size_t frames_;
};

}  // namespace engine
