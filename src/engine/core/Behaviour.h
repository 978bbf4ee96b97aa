// A component with game logic: the first-frame, per-frame, per-physics-step and after-all-updates
// callbacks, and routines that end with its object.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Presentation.h"
#include "engine/core/Routine.h"

namespace engine {

class Behaviour : public Component {
public:
    Behaviour() = default;
    Behaviour(const Behaviour& o) : Component(o) {}

    virtual void Start() {}  // before the first Update (or FixedUpdate) after it starts running

    // Lower values run first in every phase; equal values in the order they started running.
    virtual int ExecutionOrder() const { return 0; }

    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    bool started() const { return started_; }

    // What its Update, FixedUpdate and LateUpdate do nothing but feed (presentation::kSight,
    // kSound), or kNothing (the default) when they do anything else. In an application where
    // none of it can ever be observed (Application::SetAudience) the registry leaves the
    // behaviour out of those phases; its Start still runs. Whatever those callbacks keep up to
    // date (an effect's particles, a tile's place) then stands still: only presentation may
    // read it. Asked once, when it starts running; the answer must not change.
    virtual uint8_t Presents() const { return presentation::kNothing; }

protected:
    // For a behaviour whose Update has nothing to do until something calls into it (a stopped
    // effect, a finished fade): RestUpdate takes it out of the Update pass, WakeUpdate puts it
    // back in its place of the execution order (still in the pass under way if its turn in it
    // has not come yet, as if it had been called and found work). Whatever gives it work again
    // must wake it; WakeUpdate costs a test when it is awake.
    void RestUpdate() {
        if (!(idle_ & kRestUpdate)) Rest();
    }
    void WakeUpdate() {
        if (idle_ & kRestUpdate) Wake();
    }

private:
    // Every frame; every physics step, before the world steps; every frame, after all Updates,
    // routines and tweens (the registry calls them, skipping an object being destroyed). The
    // empty versions here mark their phase idle the first time they run, and the behaviour is
    // passed over in it from then on: a behaviour with no code for a phase costs nothing in it.
    // They are private so that no override can call them and be taken for empty (overriding a
    // private virtual is allowed).
    virtual void Update() { MarkIdle(kIdleUpdate); }
    virtual void FixedUpdate() { MarkIdle(kIdleFixedUpdate); }
    virtual void LateUpdate() { MarkIdle(kIdleLateUpdate); }

    // Inline: the phases ask it of every behaviour they run (from the behaviour's own flag, not
    // its object's).
    bool Dying() const { return objectDying(); }

    static constexpr uint8_t kIdleUpdate = 1, kIdleFixedUpdate = 2, kIdleLateUpdate = 4;
    // Resting in a phase (RestUpdate): out of its list until woken.
    static constexpr uint8_t kRestUpdate = 8;
    void Rest();
    void Wake();
    void MarkIdle(uint8_t phase) {
        idle_ |= phase;
        ++idleMarks_;  // the registry leaves it out of the phase's list from its next merge on
    }
    uint8_t idle_ = 0;
    uint8_t presents_ = presentation::kNothing;  // Presents(), kept by the registry
    static inline uint64_t idleMarks_ = 0;

    friend class BehaviourRegistry;
    void EngineStart() override;
    void EngineStop() override;

    bool started_ = false;
    bool listed_ = false;  // in the registry's list (not only waiting to join it)
    uint64_t sequence_ = 0;
};

}  // namespace engine
