/*
 * Each call locks the weak reference, edits the shared record and lets go; the module reads the
 * new fields at its next step. On an empty handle or an ended tween, options and controls do
 * nothing.
 */
#include "engine/tween/TweenHandle.h"

#include "engine/core/Application.h"
#include "engine/core/Presentation.h"
#include "engine/tween/TweenModule.h"

namespace engine {

// An ended record can stay listed until the module sweeps, so a successful lock is not enough and
// dead is tested too.
std::shared_ptr<TweenState> TweenHandle::Live() const {
    auto s = state_.lock();
    return (s && !s->dead) ? s : nullptr;
}

TweenHandle TweenHandle::SetEase(Ease ease) const {
    if (auto s = Live()) s->ease = ease;
    return *this;
}

TweenHandle TweenHandle::SetDelay(float seconds) const {
    // Progress is elapsed minus delay, so a change in mid-run shifts it: at 1.0 s elapsed, a new
    // delay of 0.4 puts the motion at 0.6 s. The start value is not read again.
    if (auto s = Live()) s->delay = seconds > 0 ? seconds : 0;
    return *this;
}

TweenHandle TweenHandle::SetUnscaled(bool unscaled) const {
    if (auto s = Live()) s->unscaled = unscaled;
    return *this;
}

TweenHandle TweenHandle::SetLoops(int count, LoopType type) const {
    if (auto s = Live()) {
        // So -5 becomes -1 (forever) and 0 becomes 1.
        s->loops = count < 0 ? -1 : (count == 0 ? 1 : count);
        s->loopType = type;
    }
    return *this;
}

TweenHandle TweenHandle::SetPresents(uint8_t presents) const {
    if (auto s = Live()) {
        Application* app = Application::Current();
        if (app && presentation::Unobserved(presents, app->audience()))
            if (auto* module = app->GetModule<TweenModule>()) module->Drop(*s);
    }
    return *this;
}

TweenHandle TweenHandle::OnUpdate(std::function<void()> fn) const {
    if (auto s = Live()) s->onUpdate = std::move(fn);
    return *this;
}

TweenHandle TweenHandle::OnComplete(std::function<void()> fn) const {
    if (auto s = Live()) s->onComplete = std::move(fn);
    return *this;
}

bool TweenHandle::IsActive() const {
    auto s = Live();
    return s && !s->OwnerGone();
}

bool TweenHandle::IsPlaying() const {
    auto s = Live();
    return s && !s->OwnerGone() && !s->paused;
}

void TweenHandle::Pause() const {
    if (auto s = Live()) s->paused = true;
}

void TweenHandle::Play() const {
    if (auto s = Live()) s->paused = false;
}

void TweenHandle::Kill(bool complete) const {
    auto s = Live();
    if (!s) return;
    // Once the owner is gone, complete is ignored, since the closures may point into it.
    if (complete && !s->OwnerGone()) TweenModule::Finish(*s);
    else s->dead = true;
}

}  // namespace engine
