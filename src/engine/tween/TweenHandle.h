// A handle to one tween or delayed call: chainable options (ease, delay, unscaled time, loops,
// callbacks) and control (pause, play, kill, complete). It reads inactive once the tween ends.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/tween/Ease.h"
#include "engine/tween/TweenState.h"

namespace engine {

class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(std::weak_ptr<TweenState> state) : state_(std::move(state)) {}

    // Options return a copy of the handle, so a chain can end in a stored handle safely:
    //   TweenHandle h = Tween::MoveLocal(o, to, 1).SetEase(Ease::OutQuint).SetDelay(0.1f);
    TweenHandle SetEase(Ease ease) const;
    TweenHandle SetDelay(float seconds) const;
    // true: the tween runs on unscaled (real) frame time and ignores the time scale.
    TweenHandle SetUnscaled(bool unscaled = true) const;
    // count -1 loops forever (the completion callback then never runs).
    TweenHandle SetLoops(int count, LoopType type = LoopType::Restart) const;
    // What the tween does nothing but feed (presentation::kSight, kSound): in an application
    // where none of it can ever be observed (Application::SetAudience) it ends at once, quietly
    // (no value set, no callback), and the handle reads inactive. Only presentation may read
    // what it would have set (a sound's volume, a label's scale), and nothing may wait for it.
    TweenHandle SetPresents(uint8_t presents) const;
    TweenHandle OnUpdate(std::function<void()> fn) const;
    TweenHandle OnComplete(std::function<void()> fn) const;

    // Still running (possibly paused or waiting for its delay).
    bool IsActive() const;
    bool IsPlaying() const;  // active and not paused

    void Pause() const;
    void Play() const;
    // Ends the tween where it stands; with complete, first sets its end value and runs its
    // completion callback (a delayed call then runs its function).
    void Kill(bool complete = false) const;
    void Complete() const { Kill(true); }

    explicit operator bool() const { return IsActive(); }

private:
    std::shared_ptr<TweenState> Live() const;
    std::weak_ptr<TweenState> state_;
};

}  // namespace engine
