// Routes sources through a tree of named groups whose volumes come from snapshots (with timed
// transitions) or from exposed decibel parameters that game code sets. Created shared, because
// sources, the game's sound code and the audio module all hold on to it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioMixerSnapshot.h"

namespace engine {

// A master group with child groups under it, each child's volume exposed under a parameter
// name, and two snapshots: onSnapshot (everything at 0 dB, the start) and offSnapshot (the
// master silent; the children keep their exposed volumes for the return).
struct MixerLayout {
    struct Child {
        std::string group;            // "Master/<group>"
        std::string volumeParameter;  // exposed as that group's volume
    };
    std::vector<Child> children;
    std::string onSnapshot, offSnapshot;
};

class AudioMixer : public std::enable_shared_from_this<AudioMixer> {
    struct Key {};

public:
    static constexpr float kSilentDb = -80.f;

    // A mixer with one group, "Master", and no snapshots.
    static std::shared_ptr<AudioMixer> Create(std::string name);
    // A mixer of that layout (names given by the application).
    static std::shared_ptr<AudioMixer> Create(std::string name, const MixerLayout& layout);

    AudioMixer(Key, std::string name);
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // 10^(dB/20), and 0 at −80 dB and below.
    static float DbToGain(float dB);

    const std::string& name() const { return name_; }

    // Groups.
    const std::shared_ptr<AudioMixerGroup>& masterGroup() const { return groups_.front(); }
    // A new group under the parent (the master when null) of this mixer.
    std::shared_ptr<AudioMixerGroup> AddGroup(std::string groupName, const AudioMixerGroup* parent = nullptr);
    const std::vector<std::shared_ptr<AudioMixerGroup>>& groups() const { return groups_; }
    // Groups whose path ("Master/SFX") holds subPath starting at a name, in creation order:
    // "SFX" finds "Master/SFX", "Master" finds every group.
    std::vector<std::shared_ptr<AudioMixerGroup>> FindMatchingGroups(std::string_view subPath) const;
    bool Owns(const AudioMixerGroup& group) const;

    // Exposed parameters: each names the volume of one group. A value set here holds the group
    // whatever snapshots do, until ClearFloat gives it back to them.
    bool ExposeParameter(std::string parameter, const AudioMixerGroup& group);
    bool SetFloat(std::string_view parameter, float dB);
    // The current value (set, or from the snapshots); false for an unknown name.
    bool GetFloat(std::string_view parameter, float& dB) const;
    bool ClearFloat(std::string_view parameter);

    // Snapshots. A new snapshot starts from the group volumes the snapshots give now.
    AudioMixerSnapshot* AddSnapshot(std::string snapshotName);
    AudioMixerSnapshot* FindSnapshot(std::string_view snapshotName) const;
    void TransitionToSnapshot(const AudioMixerSnapshot& snapshot, float seconds);
    // The last snapshot transitioned to (the first one added until then).
    const AudioMixerSnapshot* currentSnapshot() const { return target_; }
    bool transitioning() const { return transitionLeft_ > 0; }

    // Moves a running transition on by real seconds. The audio module of the current
    // application calls this in step with the sound it plays; standalone users call it.
    void Advance(double seconds);

private:
    friend class AudioMixerSnapshot;
    void SnapshotEdited(const AudioMixerSnapshot& snapshot);

    struct Parameter {
        std::string name;
        int group;
        bool set = false;
        float value = 0;
    };
    const Parameter* FindParameter(std::string_view parameter) const;
    void Apply();  // snapshot and parameter values into the groups

    std::string name_;
    std::vector<std::shared_ptr<AudioMixerGroup>> groups_;
    std::vector<std::unique_ptr<AudioMixerSnapshot>> snapshots_;
    std::vector<Parameter> parameters_;
    std::vector<float> snapshotDb_;  // what the snapshots give each group now
    std::vector<float> fromDb_;      // where the running transition started
    const AudioMixerSnapshot* target_ = nullptr;
    double transitionLength_ = 0;
    double transitionLeft_ = 0;
};

}  // namespace engine
