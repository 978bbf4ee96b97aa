#include "engine/audio/AudioClip.h"

#include "engine/core/Log.h"

namespace engine {

AudioClip::AudioClip(std::string name, int channels, std::vector<float> samples, int frequency)
    : name_(std::move(name)), channels_(channels), frequency_(frequency), data_(std::move(samples)) {
    if (channels_ != 1 && channels_ != 2) {
        Log::Warning("audio clip ", name_, ": ", channels_, " channels are not supported, taken as mono");
        channels_ = 1;
    }
    if (frequency_ <= 0) {
        Log::Warning("audio clip ", name_, ": bad frequency ", frequency_, ", taken as ", kDefaultFrequency);
        frequency_ = kDefaultFrequency;
    }
    // A trailing partial frame cannot be played.
    data_.resize(data_.size() - data_.size() % size_t(channels_));
    frames_ = data_.size() / size_t(channels_);
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int channels, std::vector<float> samples,
                                             int frequency) {
    return std::make_shared<AudioClip>(std::move(name), channels, std::move(samples), frequency);
}

}  // namespace engine
