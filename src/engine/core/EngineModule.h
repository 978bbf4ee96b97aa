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

    enum Hook { kBeginFrame, kFixedStep, kAfterRoutines, kRender, kEndFrame, kHooks };
    // The hook was found to be the empty default: the application leaves the module out of it.
    bool idleIn(Hook hook) const { return idle_ & (1u << hook); }

    // The application's calls of the hooks.
    void RunBeginFrame() {
        if (!(idle_ & kIdleBeginFrame)) BeginFrame();
    }
    void RunFixedStep(float dt) {
        if (!(idle_ & kIdleFixedStep)) FixedStep(dt);
    }
    void RunAfterRoutines() {
        if (!(idle_ & kIdleAfterRoutines)) AfterRoutines();
    }
    void RunRender() {
        if (!(idle_ & kIdleRender)) Render();
    }
    void RunEndFrame() {
        if (!(idle_ & kIdleEndFrame)) EndFrame();
    }

private:
    static constexpr uint8_t kIdleBeginFrame = 1 << kBeginFrame, kIdleFixedStep = 1 << kFixedStep,
                             kIdleAfterRoutines = 1 << kAfterRoutines, kIdleRender = 1 << kRender,
                             kIdleEndFrame = 1 << kEndFrame;
    void MarkIdle(uint8_t hook) { idle_ |= hook; }
    uint8_t idle_ = 0;
};

}  // namespace engine
