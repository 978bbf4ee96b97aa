#include "engine/audio/AudioMixerGroup.h"

#include "engine/audio/AudioMixer.h"

namespace engine {

AudioMixerGroup::AudioMixerGroup(std::string name, std::shared_ptr<AudioMixerGroup> parent, int index)
    : name_(std::move(name)), parent_(std::move(parent)), index_(index) {
    path_ = parent_ ? parent_->path_ + "/" + name_ : name_;
}

std::atomic<uint64_t> AudioMixerGroup::volumeChanges_{0};

void AudioMixerGroup::SetVolumeDb(float dB) {
    if (volumeDb_ == dB) return;  // NaN is never equal: counted each time, which is only cautious
    volumeDb_ = dB;
    volumeChanges_.fetch_add(1, std::memory_order_relaxed);
}

float AudioMixerGroup::OwnGain() const {
    if (!(volumeDb_ == gainDb_)) {  // NaN never matches: worked out each time (it is silent)
        gainDb_ = volumeDb_;
        gain_ = AudioMixer::DbToGain(volumeDb_);
    }
    return gain_;
}

float AudioMixerGroup::EffectiveGain() const {
    float g = 1;
    for (const AudioMixerGroup* p = this; p && g > 0; p = p->parent_.get()) g *= p->OwnGain();
    return g;
}

bool AudioMixerGroup::IsWithin(const AudioMixerGroup& ancestor) const {
    for (const AudioMixerGroup* p = this; p; p = p->parent_.get())
        if (p == &ancestor) return true;
    return false;
}

}  // namespace engine
