// The record of one running tween or delayed call, shared by the module that advances it and
// the handles that configure it. Game code works through TweenHandle, not with this record.
#pragma once

#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

namespace engine {

enum class LoopType {
    Restart,  // every loop runs from the start value to the end value again
    Yoyo,     // loops alternate forward and backward
};

struct TweenState {
    Ref<GameObject> owner;  // cancel-per-object key; the tween ends once it is destroyed
    bool hasOwner = false;  // an owner-less tween runs until done, killed or cleared

    float duration = 0;  // seconds, after the delay; 0: the end value on the first update
    float delay = 0;     // seconds before the start value is read and the motion begins
    Ease ease = Ease::Linear;
    bool unscaled = false;  // advances with real frame time (runs through a time scale of 0)
    int loops = 1;          // -1: forever
    LoopType loopType = LoopType::Restart;

    double elapsed = 0;     // seconds of this tween's time since creation, delay included
    long createdFrame = 0;  // the frame it was created in: that frame adds no time
    bool started = false;   // the delay is over and the start value has been read
    bool paused = false;
    bool dead = false;      // completed, killed or its owner gone: removed after the update

    std::function<void()> begin;         // reads the start value, once the delay is over
    std::function<void(float)> apply;    // sets the value at an eased progress (0: start, 1: end)
    std::function<void()> onUpdate;      // after every value set
    std::function<void()> onComplete;    // once, after the final value is set

    bool OwnerGone() const {
        if (!hasOwner) return false;
        GameObject* o = owner.get();
        return !o || o->destroyPending();
    }
};

}  // namespace engine
