/*
 * Keeps one decibel value per mixer group and hands transitions and edits to the owning mixer,
 * which moves the group volumes.
 */
#include "engine/audio/AudioMixerSnapshot.h"

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioMixerGroup.h"

namespace engine {

AudioMixerSnapshot::AudioMixerSnapshot(AudioMixer& mixer, std::string name, std::vector<float> volumes)
    : mixer_(&mixer), name_(std::move(name)), volumes_(std::move(volumes)) {}

void AudioMixerSnapshot::TransitionTo(float seconds) { mixer_->TransitionToSnapshot(*this, seconds); }

void AudioMixerSnapshot::SetVolume(const AudioMixerGroup& group, float dB) {
    // An index only has meaning inside its own mixer, so another mixer's group is ignored.
    if (!mixer_->Owns(group)) return;
    volumes_[size_t(group.index_)] = dB;
    mixer_->SnapshotEdited(*this);
}

float AudioMixerSnapshot::Volume(const AudioMixerGroup& group) const {
    return mixer_->Owns(group) ? volumes_[size_t(group.index_)] : 0.f;
}

}  // namespace engine
