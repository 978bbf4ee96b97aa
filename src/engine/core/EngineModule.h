// A service that joins the frame loop at fixed points (physics, input, tweens, rendering).
// The application calls the hooks of its modules in the order they were added.
#pragma once

#include <cstdint>

#include "engine/core/Presentation.h"

namespace engine {

class EngineModule {
public:
    virtual ~EngineModule() = default;
    // A hook a module leaves at its empty default marks itself the first time it is called, and
    // the application passes over it from then on (an override must not call the default).
    virtual void BeginFrame() { MarkIdle(kIdleBeginFrame); }  // poll input, before anything else of the frame
    virtual void FixedStep(float /*dt*/) { MarkIdle(kIdleFixedStep); }  // after the FixedUpdate callbacks of one physics step
    virtual void AfterRoutines() { MarkIdle(kIdleAfterRoutines); }  // after Update and routines, before LateUpdate (tweens)
    virtual void Render() { MarkIdle(kIdleRender); }          // draw the frame (skipped when rendering is off)
    virtual void EndFrame() { MarkIdle(kIdleEndFrame); }      // after end-of-frame routines

    // What its hooks do nothing but feed (presentation::kSight, kSound), or kNothing (the
    // default) when they do anything else: in an application where none of it can ever be
    // observed (Application::SetAudience) the module's hooks are not called. Asked whenever
    // the hook lists are made; the answer must not change.
    virtual uint8_t Presents() const { return presentation::kNothing; }

    // Another module joined the application after this one (one this one waits for may wake).
    virtual void ModuleAdded(EngineModule& /*added*/) {}

    enum Hook { kBeginFrame, kFixedStep, kAfterRoutines, kRender, kEndFrame, kHooks };
    // The hook was found to be the empty default or rests (Rest): the application leaves the
    // module out of it.
    bool idleIn(Hook hook) const { return (idle_ | resting_) & (1u << hook); }

    // The application's calls of the hooks.
    void RunBeginFrame() {
        if (!((idle_ | resting_) & kIdleBeginFrame)) BeginFrame();
    }
    void RunFixedStep(float dt) {
        if (!((idle_ | resting_) & kIdleFixedStep)) FixedStep(dt);
    }
    void RunAfterRoutines() {
        if (!((idle_ | resting_) & kIdleAfterRoutines)) AfterRoutines();
    }
    void RunRender() {
        if (!((idle_ | resting_) & kIdleRender)) Render();
    }
    void RunEndFrame() {
        if (!((idle_ | resting_) & kIdleEndFrame)) EndFrame();
    }

protected:
    // A hook with nothing to do until something gives it work (no transfer in flight, no notice
    // on screen): Rest takes the module out of the hook's list, Wake puts it back for the hook's
    // next pass (a module woken during a pass of the hook it rests in is called from the next
    // one). Whatever can give the hook work must wake it; Wake costs a test when it is awake.
    void Rest(Hook hook) {
        if (!(resting_ & (1u << hook))) SetResting(uint8_t(resting_ | (1u << hook)));
    }
    void Wake(Hook hook) {
        if (resting_ & (1u << hook)) SetResting(uint8_t(resting_ & ~(1u << hook)));
    }

private:
    friend class Application;
    static constexpr uint8_t kIdleBeginFrame = 1 << kBeginFrame, kIdleFixedStep = 1 << kFixedStep,
                             kIdleAfterRoutines = 1 << kAfterRoutines, kIdleRender = 1 << kRender,
                             kIdleEndFrame = 1 << kEndFrame;
    void MarkIdle(uint8_t hook) { idle_ |= hook; }
    // The application's lists are made again before their next use while some module rests
    // otherwise than they show; a rest and a wake that cancel out in between (a tween started
    // and at once dropped) cost no new lists.
    void SetResting(uint8_t resting) {
        const bool wasMoved = resting_ != listedResting_;
        resting_ = resting;
        const bool moved = resting_ != listedResting_;
        if (hookMoves_ && moved != wasMoved) *hookMoves_ += moved ? 1 : -1;
    }
    uint8_t idle_ = 0;
    uint8_t resting_ = 0;
    uint8_t listedResting_ = 0;  // resting_ as the application's hook lists were last made with
    int* hookMoves_ = nullptr;   // the application's count of modules resting otherwise than listed
};

}  // namespace engine
