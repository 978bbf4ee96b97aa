// Starts tweens and delayed calls on the current application's TweenModule (added on first
// use) and controls them per owner object or all at once.
//
//   Tween::MoveLocal(ghost, sample.position, sample.time).SetUnscaled().OnComplete([&] { Next(); });
//   Tween::To(page, [=] { return rect->anchoredPosition.x; },
//             [=](float x) { rect->anchoredPosition.x = x; }, 0.f, 1.f).SetEase(Ease::OutQuint);
//
// The owner ties a tween to an object: Cancel(owner) ends it, and it ends quietly (no more
// callbacks) once the owner is destroyed. Transform tweens read their start value when their
// delay is over, so a tween queued behind another continues from where that one ends.
#pragma once

#include <functional>

#include "engine/core/Vector.h"
#include "engine/tween/TweenHandle.h"

namespace engine {

class GameObject;
class TweenModule;

class Tween {
public:
    // The current application's module, added to it if it has none yet.
    static TweenModule& Module();

    // A float from `from` to `to`; onValue gets every value, the last one exactly `to`.
    static TweenHandle Value(GameObject* owner, float from, float to, float duration,
                             std::function<void(float)> onValue);

    // Transform tweens; the object is the owner.
    static TweenHandle Move(GameObject* object, Vec3 to, float duration);       // world position
    static TweenHandle MoveLocal(GameObject* object, Vec3 to, float duration);
    // z rotation in degrees, turning the shorter way round (350 to 10 passes through 0).
    static TweenHandle Rotate(GameObject* object, float toDegrees, float duration);  // world
    static TweenHandle RotateLocal(GameObject* object, float toDegrees, float duration);
    static TweenHandle ScaleLocal(GameObject* object, Vec2 to, float duration);
    static TweenHandle ScaleLocal(GameObject* object, float to, float duration);  // both axes

    // Any property through a getter and a setter (anchored positions, opacity, volume...).
    // The getter is read once, when the delay is over; the setter gets every value.
    static TweenHandle To(GameObject* owner, std::function<float()> getter,
                          std::function<void(float)> setter, float to, float duration);
    static TweenHandle To(GameObject* owner, std::function<Vec2()> getter,
                          std::function<void(Vec2)> setter, Vec2 to, float duration);
    static TweenHandle To(GameObject* owner, std::function<Vec3()> getter,
                          std::function<void(Vec3)> setter, Vec3 to, float duration);

    // Calls fn once after delay seconds (scaled time unless SetUnscaled). Cancel(owner) or the
    // owner's destruction drops it; owner may be null.
    static TweenHandle DelayedCall(GameObject* owner, float delay, std::function<void()> fn);

    // Ends every tween and delayed call of owner; with complete, each first gets its end
    // value and callback (delayed calls run). Returns how many ended.
    static int Cancel(GameObject* owner, bool complete = false);
    static bool IsTweening(const GameObject* owner);

    // Pauses every existing tween and delayed call in place; ResumeAll continues them.
    static void PauseAll();
    static void ResumeAll();
    static void KillAll();
};

}  // namespace engine
