/*
 * Turns each request into a TweenState holding two closures and hands it to the module, which runs
 * begin once after the delay and then apply with each eased progress. Property and Turn build the
 * pair for values read at the start; Value and DelayedCall set only apply. The returned handle
 * shares the record, so chained options take effect before the module first steps it.
 */
#include "engine/tween/Tween.h"

#include <memory>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/tween/TweenModule.h"

namespace engine {

namespace {

// The ends are set exactly (a + (b - a) * 1 can miss b by a rounding step).
float Mix(float a, float b, float e) { return e == 1.f ? b : (e == 0.f ? a : a + (b - a) * e); }
// Each axis goes through the float version, so each lands exactly on its end.
Vec2 Mix(Vec2 a, Vec2 b, float e) { return {Mix(a.x, b.x, e), Mix(a.y, b.y, e)}; }
Vec3 Mix(Vec3 a, Vec3 b, float e) { return {Mix(a.x, b.x, e), Mix(a.y, b.y, e), Mix(a.z, b.z, e)}; }

// Signed difference from a to b in (-180, 180]: the shorter way round.
float ShortestTurn(float a, float b) { return WrapAngle180(b - a); }

// hasOwner is stored apart from the reference, so that a destroyed owner can be told from none at
// all. A negative duration becomes 0, which finishes on the first step after the delay.
std::shared_ptr<TweenState> NewState(GameObject* owner, float duration) {
    auto s = std::make_shared<TweenState>();
    s->owner = owner;
    s->hasOwner = owner != nullptr;
    s->duration = duration > 0 ? duration : 0;
    return s;
}

// A tween of any value that reads its start through get and writes through set.
template <class T, class Get, class Set>
TweenHandle Property(GameObject* owner, Get get, Set set, T to, float duration) {
    auto s = NewState(owner, duration);
    // One heap cell shared by both closures: begin fills it and apply reads it, so begin must run
    // first. TweenModule keeps that order, even when a tween is completed early.
    auto from = std::make_shared<T>();
    s->begin = [from, get] { *from = get(); };
    s->apply = [from, set, to](float e) { set(Mix(*from, to, e)); };
    return Tween::Module().Add(std::move(s));
}

// A z-rotation tween: the start is read after the delay and the turn takes the shorter way.
template <class Get, class Set>
TweenHandle Turn(GameObject* object, Get get, Set set, float to, float duration) {
    if (!object) return {};
    auto s = NewState(object, duration);
    auto turn = std::make_shared<std::pair<float, float>>();  // start, signed turn
    s->begin = [turn, get, to] { *turn = {get(), ShortestTurn(get(), to)}; };
    // The last step sets the target itself, not start plus turn: from 350 to 10 the turn is 20, so
    // the sum would end at 370. Eases that overshoot pass e above 1 and swing past the target.
    s->apply = [turn, set, to](float e) { set(e == 1.f ? to : turn->first + turn->second * e); };
    return Tween::Module().Add(std::move(s));
}

}  // namespace

// Even a query such as IsTweening adds the module when the application has none.
TweenModule& Tween::Module() {
    Application& app = Application::Get();
    if (auto* m = app.GetModule<TweenModule>()) return *m;
    return app.AddModule<TweenModule>();
}

TweenHandle Tween::Value(GameObject* owner, float from, float to, float duration,
                         std::function<void(float)> onValue) {
    // There is no begin here: both ends are fixed at the call, whatever the delay. With an empty
    // onValue the tween still runs its time and its callbacks.
    auto s = NewState(owner, duration);
    s->apply = [from, to, onValue = std::move(onValue)](float e) {
        if (onValue) onValue(Mix(from, to, e));
    };
    return Module().Add(std::move(s));
}

TweenHandle Tween::Move(GameObject* object, Vec3 to, float duration) {
    if (!object) return {};
    // A raw pointer into the object, held by both closures. It relies on the owner being checked
    // before they run, as the module's update and TweenHandle::Kill do.
    Transform* t = &object->transform;
    return Property(object, [t] { return t->position(); }, [t](Vec3 p) { t->SetPosition(p); }, to,
                    duration);
}

TweenHandle Tween::MoveLocal(GameObject* object, Vec3 to, float duration) {
    if (!object) return {};
    Transform* t = &object->transform;
    return Property(object, [t] { return t->localPosition(); }, [t](Vec3 p) { t->SetLocalPosition(p); },
                    to, duration);
}

TweenHandle Tween::Rotate(GameObject* object, float toDegrees, float duration) {
    if (!object) return {};
    Transform* t = &object->transform;
    // Goes through Turn rather than Property, which would take 350 to 10 the long way, back
    // through 180.
    return Turn(object, [t] { return t->rotation(); }, [t](float r) { t->SetRotation(r); }, toDegrees,
                duration);
}

TweenHandle Tween::RotateLocal(GameObject* object, float toDegrees, float duration) {
    if (!object) return {};
    Transform* t = &object->transform;
    return Turn(object, [t] { return t->localRotation(); }, [t](float r) { t->SetLocalRotation(r); },
                toDegrees, duration);
}

TweenHandle Tween::ScaleLocal(GameObject* object, Vec2 to, float duration) {
    if (!object) return {};
    Transform* t = &object->transform;
    return Property(object, [t] { return t->localScale(); }, [t](Vec2 s) { t->SetLocalScale(s); }, to,
                    duration);
}

TweenHandle Tween::ScaleLocal(GameObject* object, float to, float duration) {
    return ScaleLocal(object, Vec2{to, to}, duration);
}

TweenHandle Tween::To(GameObject* owner, std::function<float()> getter, std::function<void(float)> setter,
                      float to, float duration) {
    // Calling an empty std::function throws, so a missing getter or setter gives an inactive
    // handle here instead of failing later in the update.
    if (!getter || !setter) return {};
    return Property(owner, std::move(getter), std::move(setter), to, duration);
}

TweenHandle Tween::To(GameObject* owner, std::function<Vec2()> getter, std::function<void(Vec2)> setter,
                      Vec2 to, float duration) {
    if (!getter || !setter) return {};
    return Property(owner, std::move(getter), std::move(setter), to, duration);
}

TweenHandle Tween::To(GameObject* owner, std::function<Vec3()> getter, std::function<void(Vec3)> setter,
                      Vec3 to, float duration) {
    if (!getter || !setter) return {};
    return Property(owner, std::move(getter), std::move(setter), to, duration);
}

TweenHandle Tween::DelayedCall(GameObject* owner, float delay, std::function<void()> fn) {
    if (!fn) return {};
    // With duration 0 the module finishes the record as soon as the delay is over, before it looks
    // at loops, so fn runs once whatever SetLoops says. With a delay of 0.5 and frames of 0.2 s,
    // that is the third frame after the creating one.
    auto s = NewState(owner, 0);
    s->delay = delay > 0 ? delay : 0;
    // The call is the "value" of a tween of no length, so OnComplete stays free for the caller
    // and a cancel with complete runs it.
    s->apply = [fn = std::move(fn)](float) { fn(); };
    return Module().Add(std::move(s));
}

// A null owner ends nothing and returns 0; tweens without an owner are reached through their
// handles or KillAll.
int Tween::Cancel(GameObject* owner, bool complete) { return Module().Cancel(owner, complete); }

// Paused tweens and ones still waiting for their delay count too.
bool Tween::IsTweening(const GameObject* owner) { return Module().ActiveCount(owner) > 0; }

void Tween::PauseAll() { Module().PauseAll(); }
// Also resumes tweens that were paused one by one through their handles.
void Tween::ResumeAll() { Module().ResumeAll(); }
void Tween::KillAll() { Module().KillAll(); }

}  // namespace engine
