#include "engine/tween/TweenModule.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"

namespace engine {

namespace {
// Frame times are floats summed in double: 50 frames of 0.02 s must reach 1 s.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

TweenHandle TweenModule::Add(std::shared_ptr<TweenState> tween) {
    Application* app = Application::Current();
    tween->createdFrame = app ? app->time().frameCount : 0;
    tweens_.push_back(tween);
    Wake(kAfterRoutines);
    return TweenHandle(tween);
}

void TweenModule::AfterRoutines() {
    const TimeState& time = Application::Get().time();
    Advance(time.frameDeltaTime, time.unscaledDeltaTime, time.frameCount);
}

void TweenModule::Advance(float scaledDeltaTime, float unscaledDeltaTime, long frame) {
    ++busy_;
    // By index, and holding each record: callbacks may add tweens (they are started in this
    // same pass) or end any tween, this one included.
    for (size_t i = 0; i < tweens_.size(); ++i) {
        std::shared_ptr<TweenState> t = tweens_[i];
        if (t->dead) continue;
        if (t->OwnerGone()) {
            t->dead = true;  // quietly: the owner's callbacks may point into what is gone
            continue;
        }
        if (t->paused) continue;
        double dt = t->createdFrame == frame ? 0.0 : (t->unscaled ? unscaledDeltaTime : scaledDeltaTime);
        Step(*t, dt);
    }
    --busy_;
    Sweep();
}

void TweenModule::Step(TweenState& t, double dt) {
    t.elapsed += dt;
    if (!t.started) {
        if (t.elapsed + kTimeEpsilon < t.delay) return;
        t.started = true;
        // Read after the delay, so a tween queued behind another starts where that one ended.
        if (t.begin) t.begin();
    }
    double local = std::max(0.0, t.elapsed - t.delay);
    if (t.duration <= 0 || (t.loops >= 0 && local + kTimeEpsilon >= double(t.duration) * t.loops)) {
        Finish(t);
        return;
    }
    double cycles = local / t.duration;
    double cycle = std::floor(cycles);
    float p = float(cycles - cycle);
    if (t.loopType == LoopType::Yoyo && std::fmod(cycle, 2.0) != 0) p = 1 - p;
    if (t.apply) t.apply(EaseValue(t.ease, p));
    if (t.onUpdate && !t.dead) {
        auto fn = t.onUpdate;  // a copy: the callback may replace itself
        fn();
    }
}

void TweenModule::Finish(TweenState& t) {
    if (t.dead) return;
    // Dead first: a kill or cancel from the callbacks below must not run them a second time.
    t.dead = true;
    if (!t.started) {
        t.started = true;
        if (t.begin) t.begin();
    }
    // An even number of yoyo loops ends back at the start.
    bool backAtStart = t.loopType == LoopType::Yoyo && t.loops > 0 && t.loops % 2 == 0;
    if (t.apply) t.apply(backAtStart ? 0.f : 1.f);
    if (t.onUpdate) {
        auto fn = t.onUpdate;
        fn();
    }
    if (t.onComplete) {
        auto fn = std::move(t.onComplete);
        t.onComplete = nullptr;
        fn();
    }
}

int TweenModule::Cancel(const GameObject* owner, bool complete) {
    if (!owner) return 0;
    ++busy_;  // a completion callback may cancel again
    int ended = 0;
    // Only the tweens that exist now: ones that completion callbacks start are kept.
    const size_t count = tweens_.size();
    for (size_t i = 0; i < count && i < tweens_.size(); ++i) {
        std::shared_ptr<TweenState> t = tweens_[i];
        if (t->dead || !t->hasOwner || t->owner.get() != owner) continue;
        ++ended;
        if (complete) Finish(*t);
        else t->dead = true;
    }
    --busy_;
    Sweep();
    return ended;
}

int TweenModule::PauseAll() {
    int n = 0;
    for (auto& t : tweens_)
        if (!t->dead && !t->paused) {
            t->paused = true;
            ++n;
        }
    return n;
}

int TweenModule::ResumeAll() {
    int n = 0;
    for (auto& t : tweens_)
        if (!t->dead && t->paused) {
            t->paused = false;
            ++n;
        }
    return n;
}

void TweenModule::KillAll() {
    for (auto& t : tweens_) t->dead = true;
    Sweep();
}

int TweenModule::ActiveCount() const {
    return int(std::count_if(tweens_.begin(), tweens_.end(),
                             [](const auto& t) { return !t->dead && !t->OwnerGone(); }));
}

int TweenModule::ActiveCount(const GameObject* owner) const {
    if (!owner) return 0;
    return int(std::count_if(tweens_.begin(), tweens_.end(), [&](const auto& t) {
        return !t->dead && t->hasOwner && t->owner.get() == owner && !t->OwnerGone();
    }));
}

void TweenModule::Sweep() {
    if (busy_ > 0) return;
    std::erase_if(tweens_, [](const auto& t) { return t->dead; });
    // Nothing left to advance: the frame passes the module over until the next Add.
    if (tweens_.empty()) Rest(kAfterRoutines);
}

void TweenModule::Drop(TweenState& tween) {
    tween.dead = true;
    Sweep();
}

}  // namespace engine
