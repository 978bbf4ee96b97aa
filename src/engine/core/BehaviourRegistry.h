// The running behaviours in execution order. Phases iterate it; behaviours that stop during a
// pass are skipped, those that start during a pass join after it. Each phase walks only the
// behaviours that have code for it: one whose phase callback turned out to be the empty default
// is left out of that phase's list from the next pass on, and one resting in a phase (until
// something wakes it) leaves the list at once and comes back at its place in the order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Presentation.h"

namespace engine {

class Behaviour;

class BehaviourRegistry {
public:
    void Add(Behaviour* b);
    void Remove(Behaviour* b);
    size_t Count() const;

    // Calls Start on every running behaviour that has not started, including those started by a
    // Start call of this pass.
    void RunStarts() {
        if (mayStart_ || !pending_.empty()) StartPass();  // else every behaviour listed has started
    }

    enum Phase { kFixedUpdate, kUpdate, kLateUpdate, kPhases };

    // Calls the phase's callback (FixedUpdate, Update or LateUpdate) of every running behaviour
    // that may have code for it, in execution order, passing over those whose object is being
    // destroyed.
    void Run(Phase phase);

    // A listed behaviour began or ended resting in the phase (Behaviour::RestUpdate, WakeUpdate):
    // it leaves or rejoins the phase's list, in the pass under way too.
    void Rested(Behaviour* b, Phase phase);
    void Woken(Behaviour* b, Phase phase);

    // What of the presentation can be observed (Application::SetAudience): behaviours that
    // present only what cannot are left out of every phase.
    void SetAudience(uint8_t audience);

private:
    void StartPass();
    void Merge();
    bool MergeDue() const;  // Merge would change something
    void RebuildPhases();
    bool Unobserved(const Behaviour* b) const;

    std::vector<Behaviour*> list_;
    std::vector<Behaviour*> phases_[kPhases];  // list_ less the behaviours idle or resting in the phase
    int running_ = kPhases;  // the phase whose pass is under way
    ptrdiff_t cursor_ = 0;   // and the index in its list of the behaviour being called
    bool phasesDirty_ = false;
    uint64_t idleMarksSeen_ = 0;
    std::vector<Behaviour*> pending_;
    uint64_t nextSequence_ = 1;
    int iterating_ = 0;
    bool holes_ = false;
    bool mayStart_ = false;  // a listed behaviour may not have started yet
    uint8_t audience_ = presentation::kAll;
};

}  // namespace engine
