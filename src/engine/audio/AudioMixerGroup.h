// One bus of an audio mixer: sources routed to it are attenuated by its volume and by the
// volumes of the groups above it. The mixer sets the volume (exposed parameter or snapshot).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class AudioMixerGroup {
public:
    AudioMixerGroup(std::string name, std::shared_ptr<AudioMixerGroup> parent, int index);

    const std::string& name() const { return name_; }
    // "Master/SFX": the names from the top group down.
    const std::string& path() const { return path_; }
    const std::shared_ptr<AudioMixerGroup>& parent() const { return parent_; }

    // This group's own volume in decibels (−80 and below: silent).
    float volumeDb() const { return volumeDb_; }
    // Linear gain of this group and every group above it.
    float EffectiveGain() const;
    // This group, or a group below it, is the given one's child chain (true for itself).
    bool IsWithin(const AudioMixerGroup& ancestor) const;
    // Counts the changes of any group's volume (in any mixer of the process): while it stays the
    // same, every EffectiveGain stays the same.
    static uint64_t volumeChanges() { return volumeChanges_.load(std::memory_order_relaxed); }

private:
    friend class AudioMixer;
    friend class AudioMixerSnapshot;
    std::string name_;
    std::string path_;
    // Children keep their parents alive, so a source holding a group can always walk up.
    std::shared_ptr<AudioMixerGroup> parent_;
    int index_;
    float volumeDb_ = 0;  // set through SetVolumeDb, which counts the change
    static std::atomic<uint64_t> volumeChanges_;
    void SetVolumeDb(float dB);
    // The gain of volumeDb_ as last worked out (asked for every voice in every frame).
    mutable float gainDb_ = 0;
    mutable float gain_ = 1;
    float OwnGain() const;
};

}  // namespace engine
