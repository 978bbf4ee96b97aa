#include "engine/audio/AudioMixerGroup.h"

#include "engine/audio/AudioMixer.h"

namespace engine {

AudioMixerGroup::AudioMixerGroup(std::string name, std::shared_ptr<AudioMixerGroup> parent, int index)
    : name_(std::move(name)), parent_(std::move(parent)), index_(index) {
    path_ = parent_ ? parent_->path_ + "/" + name_ : name_;
}

float AudioMixerGroup::EffectiveGain() const {
    float g = 1;
    for (const AudioMixerGroup* p = this; p && g > 0; p = p->parent_.get()) g *= AudioMixer::DbToGain(p->volumeDb_);
    return g;
}

bool AudioMixerGroup::IsWithin(const AudioMixerGroup& ancestor) const {
    for (const AudioMixerGroup* p = this; p; p = p->parent_.get())
        if (p == &ancestor) return true;
    return false;
}

}  // namespace engine
