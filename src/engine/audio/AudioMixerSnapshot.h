// A stored setting of every group volume of one mixer; the mixer glides to it over a time
// given in real seconds, so a paused game still fades.
#pragma once

#include <string>
#include <vector>

namespace engine {

class AudioMixer;
class AudioMixerGroup;

class AudioMixerSnapshot {
public:
    AudioMixerSnapshot(AudioMixer& mixer, std::string name, std::vector<float> volumes);

    const std::string& name() const { return name_; }
    AudioMixer& audioMixer() const { return *mixer_; }

    // Moves the mixer's group volumes from where they are now to this snapshot's, linearly in
    // decibels over the time (0: at once).
    void TransitionTo(float seconds);

    void SetVolume(const AudioMixerGroup& group, float dB);
    float Volume(const AudioMixerGroup& group) const;

private:
    friend class AudioMixer;
    AudioMixer* mixer_;
    std::string name_;
    std::vector<float> volumes_;  // dB, by group index
};

}  // namespace engine
