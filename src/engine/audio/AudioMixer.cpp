/*
 * Keeps a tree of volume groups whose levels come from snapshots, with exposed parameters able to
 * override them. Groups are known by index, and snapshotDb_, fromDb_ and each snapshot's volumes_
 * run parallel to groups_, so they must grow together. Changes to a snapshot, a parameter or a
 * running transition end in Apply, which writes the resulting level to each group. A timed
 * transition only records its start; Advance has to be called to move it on.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioModule.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace engine {

std::shared_ptr<AudioMixer> AudioMixer::Create(std::string name) {
    return std::make_shared<AudioMixer>(Key{}, std::move(name));
}

std::shared_ptr<AudioMixer> AudioMixer::Create(std::string name, const MixerLayout& layout) {
    auto mixer = Create(std::move(name));
    for (const MixerLayout::Child& c : layout.children) {
        auto group = mixer->AddGroup(c.group);
        mixer->ExposeParameter(c.volumeParameter, *group);
    }
    mixer->AddSnapshot(layout.onSnapshot);
    // Only the master goes silent: the children are held by their exposed volumes, and the
    // player's music and effects levels must survive a pause.
    mixer->AddSnapshot(layout.offSnapshot)->SetVolume(*mixer->masterGroup(), kSilentDb);
    return mixer;
}

// The master takes index 0 in the parallel lists; AddGroup relies on it being there as the default
// parent.
AudioMixer::AudioMixer(Key, std::string name) : name_(std::move(name)) {
    groups_.push_back(std::make_shared<AudioMixerGroup>("Master", nullptr, 0));
    snapshotDb_.push_back(0);
    fromDb_.push_back(0);
}

float AudioMixer::DbToGain(float dB) {
    // A level of -20 dB gives a gain of 0.1, and kSilentDb or anything lower gives exactly 0.
    if (!(dB > kSilentDb)) return 0;  // NaN is silent too
    return std::pow(10.f, dB / 20.f);
}

// Without a parent the group goes under the master. It enters at 0 dB in the current mix and in
// every existing snapshot, which keeps the lists the same length.
std::shared_ptr<AudioMixerGroup> AudioMixer::AddGroup(std::string groupName, const AudioMixerGroup* parent) {
    std::shared_ptr<AudioMixerGroup> up = groups_.front();
    if (parent) {
        if (!Owns(*parent)) {
            Log::Warning("audio mixer ", name_, ": group ", groupName, " has a parent of another mixer");
            return nullptr;
        }
        up = groups_[size_t(parent->index_)];
    }
    auto g = std::make_shared<AudioMixerGroup>(std::move(groupName), up, int(groups_.size()));
    groups_.push_back(g);
    snapshotDb_.push_back(0);
    fromDb_.push_back(0);
    for (auto& s : snapshots_) s->volumes_.push_back(0);
    return g;
}

std::vector<std::shared_ptr<AudioMixerGroup>> AudioMixer::FindMatchingGroups(std::string_view subPath) const {
    std::vector<std::shared_ptr<AudioMixerGroup>> out;
    if (subPath.empty()) return groups_;
    for (auto& g : groups_) {
        std::string_view path = g->path();
        // A match must begin at the start of a path segment: in "Master/Music", "Mus" matches and
        // "usic" does not. The search goes on past a mid-segment hit, and the break keeps a group
        // from being listed twice.
        for (size_t at = path.find(subPath); at != std::string_view::npos; at = path.find(subPath, at + 1))
            if (at == 0 || path[at - 1] == '/') {
                out.push_back(g);
                break;
            }
    }
    return out;
}

bool AudioMixer::Owns(const AudioMixerGroup& group) const {
    // An index alone could fit a group of another mixer, so the pointer is compared as well.
    return group.index_ >= 0 && size_t(group.index_) < groups_.size() && groups_[size_t(group.index_)].get() == &group;
}

bool AudioMixer::ExposeParameter(std::string parameter, const AudioMixerGroup& group) {
    // A name can be exposed once; a second attempt fails and leaves the first binding in place.
    if (!Owns(group) || FindParameter(parameter)) return false;
    parameters_.push_back({std::move(parameter), group.index_});
    return true;
}

const AudioMixer::Parameter* AudioMixer::FindParameter(std::string_view parameter) const {
    for (auto& p : parameters_)
        if (p.name == parameter) return &p;
    return nullptr;
}

bool AudioMixer::SetFloat(std::string_view parameter, float dB) {
    auto* p = const_cast<Parameter*>(FindParameter(parameter));
    if (!p) {
        Log::Debug("audio mixer ", name_, ": no exposed parameter ", parameter);
        return false;
    }
    // The value stays in force over snapshots and transitions until ClearFloat removes it.
    p->set = true;
    p->value = dB;
    Apply();
    return true;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& dB) const {
    const Parameter* p = FindParameter(parameter);
    if (!p) return false;
    // Reads the group's level in force, so it also answers for a parameter that was never set or
    // has been cleared.
    dB = groups_[size_t(p->group)]->volumeDb();
    return true;
}

bool AudioMixer::ClearFloat(std::string_view parameter) {
    auto* p = const_cast<Parameter*>(FindParameter(parameter));
    if (!p) return false;
    p->set = false;
    Apply();
    return true;
}

AudioMixerSnapshot* AudioMixer::AddSnapshot(std::string snapshotName) {
    // A new snapshot starts as a copy of the current snapshot levels, without parameter overrides.
    // The first one added becomes the target, so later edits to it are heard.
    snapshots_.push_back(std::make_unique<AudioMixerSnapshot>(*this, std::move(snapshotName), snapshotDb_));
    if (!target_) target_ = snapshots_.back().get();
    return snapshots_.back().get();
}

AudioMixerSnapshot* AudioMixer::FindSnapshot(std::string_view snapshotName) const {
    for (auto& s : snapshots_)
        if (s->name() == snapshotName) return s.get();
    return nullptr;
}

void AudioMixer::TransitionToSnapshot(const AudioMixerSnapshot& snapshot, float seconds) {
    if (&snapshot.audioMixer() != this) return;
    target_ = &snapshot;
    // Starts from the levels reached so far, so a transition that interrupts another carries on
    // without a jump.
    fromDb_ = snapshotDb_;
    // Zero, negative and NaN durations all switch at once.
    if (!(seconds > 0)) {
        transitionLeft_ = transitionLength_ = 0;
        snapshotDb_ = snapshot.volumes_;
        Apply();
        return;
    }
    transitionLength_ = transitionLeft_ = seconds;
    // The sound runs on real time: the audio module of this application moves the
    // transition on with the sound it mixes.
    if (Application* app = Application::Current())
        if (auto* audio = app->GetModule<AudioModule>()) audio->TrackMixer(weak_from_this());
}

void AudioMixer::Advance(double seconds) {
    if (transitionLeft_ <= 0 || !target_ || seconds <= 0) return;
    transitionLeft_ = std::max(0.0, transitionLeft_ - seconds);
    // t is the share of the transition done: 0.5 s into a 2 s transition it is 0.25, so a fade
    // from 0 to -80 dB stands at -20 dB.
    double t = 1.0 - transitionLeft_ / transitionLength_;
    if (transitionLeft_ <= 1e-9) {
        transitionLeft_ = 0;
        t = 1;
    }
    for (size_t i = 0; i < snapshotDb_.size(); ++i) {
        // Silence is −80 dB in the snapshot but anything lower in a mixer, so fade from −80.
        float from = std::max(fromDb_[i], kSilentDb), to = std::max(target_->volumes_[i], kSilentDb);
        // The last step copies the target's own value, not the clamped one, so a level below -80
        // dB arrives exactly.
        snapshotDb_[i] = t >= 1 ? target_->volumes_[i] : float(from + (to - from) * t);
    }
    Apply();
}

void AudioMixer::SnapshotEdited(const AudioMixerSnapshot& snapshot) {
    // The snapshot in force follows its edits; a running transition picks them up as it goes.
    if (&snapshot == target_ && !transitioning()) {
        snapshotDb_ = snapshot.volumes_;
        Apply();
    }
}

void AudioMixer::Apply() {
    for (size_t i = 0; i < groups_.size(); ++i) {
        float dB = snapshotDb_[i];
        // A set parameter replaces the snapshot level and is not added to it. If several set
        // parameters drive one group, the one exposed last wins.
        for (auto& p : parameters_)
            if (p.set && size_t(p.group) == i) dB = p.value;
        groups_[i]->SetVolumeDb(dB);
    }
}

}  // namespace engine
