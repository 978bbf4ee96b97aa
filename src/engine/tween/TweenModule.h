// Owns every tween and delayed call of an application and advances them once per frame, after
// Update and the routines, on scaled frame time or, for unscaled ones, on real frame time.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/tween/TweenHandle.h"
#include "engine/tween/TweenState.h"

namespace engine {

class GameObject;

class TweenModule : public EngineModule {
public:
    TweenModule() = default;
    TweenModule(const TweenModule&) = delete;
    TweenModule& operator=(const TweenModule&) = delete;

    // Takes a configured record and runs it from the next tween update on. A tween added during
    // a frame, before or during that frame's update, is started by it with no time elapsed.
    // With no tween at all the module rests in the frame (costs no call) until the next Add.
    TweenHandle Add(std::shared_ptr<TweenState> tween);
    // Ends the tween quietly (no value set, no callback) and lets it go.
    void Drop(TweenState& tween);

    void AfterRoutines() override;
    // One update of every tween; frame is the application's frame count.
    void Advance(float scaledDeltaTime, float unscaledDeltaTime, long frame);

    // Ends every tween and delayed call of owner (the ones it owns directly); with complete,
    // each first gets its end value and completion callback. Returns how many ended.
    int Cancel(const GameObject* owner, bool complete = false);
    // Pauses every running tween (they keep their progress); tweens created later run.
    int PauseAll();
    // Resumes every paused tween from where it stopped.
    int ResumeAll();
    // Ends everything without callbacks.
    void KillAll();

    // Tweens still running (paused ones included).
    int ActiveCount() const;
    int ActiveCount(const GameObject* owner) const;

    // Sets the end value and runs the completion callback once (used by kill-with-complete).
    static void Finish(TweenState& tween);

private:
    void Step(TweenState& tween, double dt);
    void Sweep();

    std::vector<std::shared_ptr<TweenState>> tweens_;
    int busy_ = 0;  // while updating or cancelling, ended tweens stay listed so indices hold
};

}  // namespace engine
