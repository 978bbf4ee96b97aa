// The running behaviours in execution order. Phases iterate it; behaviours that stop during a
// pass are skipped, those that start during a pass join after it. Each phase walks only the
// behaviours that have code for it: one whose phase callback turned out to be the empty default
// is left out of that phase's list from the next pass on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Behaviour;

class BehaviourRegistry {
public:
    void Add(Behaviour* b);
    void Remove(Behaviour* b);
    size_t Count() const;

    // Calls Start on every running behaviour that has not started, including those started by a
    // Start call of this pass.
    void RunStarts();

    enum Phase { kFixedUpdate, kUpdate, kLateUpdate, kPhases };

    // Calls the phase's callback (FixedUpdate, Update or LateUpdate) of every running behaviour
    // that may have code for it, in execution order, passing over those whose object is being
    // destroyed.
    void Run(Phase phase);

private:
    void Merge();
    bool MergeDue() const;  // Merge would change something
    void RebuildPhases();

    std::vector<Behaviour*> list_;
    std::vector<Behaviour*> phases_[kPhases];  // list_ less the behaviours idle in the phase
    bool phasesDirty_ = false;
    uint64_t idleMarksSeen_ = 0;
    std::vector<Behaviour*> pending_;
    uint64_t nextSequence_ = 1;
    int iterating_ = 0;
    bool holes_ = false;
    bool mayStart_ = false;  // a listed behaviour may not have started yet
};

}  // namespace engine
