// A service that joins the frame loop at fixed points (physics, input, tweens, rendering).
// The application calls the hooks of its modules in the order they were added.
#pragma once

namespace engine {

class EngineModule {
public:
    virtual ~EngineModule() = default;
    virtual void BeginFrame() {}           // poll input, before anything else of the frame
    virtual void FixedStep(float /*dt*/) {}  // after the FixedUpdate callbacks of one physics step
    virtual void AfterRoutines() {}        // after Update and routines, before LateUpdate (tweens)
    virtual void Render() {}               // draw the frame (skipped when rendering is off)
    virtual void EndFrame() {}             // after end-of-frame routines
};

}  // namespace engine
