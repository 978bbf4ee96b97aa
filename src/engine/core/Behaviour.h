// A component with game logic: the first-frame, per-frame, per-physics-step and after-all-updates
// callbacks, and routines that end with its object.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {

class Behaviour : public Component {
public:
    Behaviour() = default;
    Behaviour(const Behaviour& o) : Component(o) {}

    virtual void Start() {}        // before the first Update (or FixedUpdate) after it starts running
    virtual void Update() {}       // every frame
    virtual void FixedUpdate() {}  // every physics step, before the world steps
    virtual void LateUpdate() {}   // every frame, after all Updates, routines and tweens

    // Lower values run first in every phase; equal values in the order they started running.
    virtual int ExecutionOrder() const { return 0; }

    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    bool started() const { return started_; }

private:
    friend class BehaviourRegistry;
    void EngineStart() override;
    void EngineStop() override;

    bool started_ = false;
    uint64_t sequence_ = 0;
};

}  // namespace engine
