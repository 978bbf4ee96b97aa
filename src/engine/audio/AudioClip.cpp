/*
 * Builds clips either from finished samples or from a function that makes them later. The deferred
 * kind fixes its frame count at once and fills data_ a single time through the call_once in
 * data(), whether a reader or the background thread gets there first.
 */
#include "engine/audio/AudioClip.h"

#include "engine/core/Log.h"

#include <thread>

namespace engine {

AudioClip::AudioClip(std::string name, int channels, std::vector<float> samples, int frequency)
    : name_(std::move(name)), channels_(channels), frequency_(frequency), data_(std::move(samples)) {
    // Must come before the division below: a channel count of 0 becomes 1 here. Five stereo
    // samples are then cut to four, giving two frames.
    CheckFormat();
    // A trailing partial frame cannot be played.
    data_.resize(data_.size() - data_.size() % size_t(channels_));
    frames_ = data_.size() / size_t(channels_);
}

AudioClip::AudioClip(DeferredTag, std::string name, int channels, size_t frames, int frequency,
                     std::function<std::vector<float>()> make)
    : name_(std::move(name)),
      channels_(channels),
      frequency_(frequency),
      frames_(frames),
      make_(std::move(make)) {
    CheckFormat();
}

void AudioClip::CheckFormat() {
    if (channels_ != 1 && channels_ != 2) {
        Log::Warning("audio clip ", name_, ": ", channels_, " channels are not supported, taken as mono");
        channels_ = 1;
    }
    if (frequency_ <= 0) {
        Log::Warning("audio clip ", name_, ": bad frequency ", frequency_, ", taken as ", kDefaultFrequency);
        frequency_ = kDefaultFrequency;
    }
}

// Runs only inside data()'s call_once. The release store comes last, so a thread that sees ready_
// set also sees the finished samples.
void AudioClip::Make() const {
    std::vector<float> made = make_();
    const size_t want = frames_ * size_t(channels_);
    if (made.size() != want)
        Log::Error("audio clip ", name_, ": made ", made.size(), " samples for a length of ", want, "; fitted to the length");
    made.resize(want, 0.f);
    data_ = std::move(made);
    ready_.store(true, std::memory_order_release);
}

void AudioClip::MakeInBackground() const {
    // The exchange lets only the first caller start a thread. The clip must be owned by a
    // shared_ptr, otherwise shared_from_this throws.
    if (!make_ || ready() || started_.exchange(true)) return;
    // The thread holds the clip, so the clip outlives it.
    std::thread([self = shared_from_this()] { self->data(); }).detach();
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int channels, std::vector<float> samples,
                                             int frequency) {
    return std::make_shared<AudioClip>(std::move(name), channels, std::move(samples), frequency);
}

std::shared_ptr<AudioClip> AudioClip::Deferred(std::string name, int channels, size_t frames, int frequency,
                                               std::function<std::vector<float>()> make) {
    // The deferred constructor is private, so make_shared could not call it.
    return std::shared_ptr<AudioClip>(
        new AudioClip(DeferredTag{}, std::move(name), channels, frames, frequency, std::move(make)));
}

}  // namespace engine
