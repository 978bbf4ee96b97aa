/*
 * Derives a component's running state from its own enabled flag and its object's state, and calls
 * the lifecycle hooks when that state changes.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"

namespace engine {

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (owner_) UpdateRunning();
}

void Component::UpdateRunning() {
    GameObject& o = *owner_;
    bool awake = o.live() && o.activeInHierarchy();
    if (awake && !awoken_) {
        // Set before the call, so that a nested update from inside Awake cannot awaken it twice.
        awoken_ = true;
        Awake();
        awake = o.live() && o.activeInHierarchy();  // Awake may have deactivated or destroyed it
    }
    bool run = awake && enabled_;
    if (run == running_) return;
    // Stored before the hooks run: an OnEnable that disables its own component then sees it
    // running and gets the matching OnDisable.
    running_ = run;
    if (run) {
        EngineStart();
        OnEnable();
    } else {
        OnDisable();
        EngineStop();
    }
}

void Component::RunDestroy() {
    if (running_) {
        running_ = false;
        OnDisable();
        EngineStop();
    }
    if (awoken_) {
        awoken_ = false;
        OnDestroy();
    }
}

std::string DescribeObject(const GameObject* o) { return o ? o->name : std::string("null"); }
std::string DescribeComponent(const Component* c) {
    if (!c) return "null";
    return c->gameObject().name + "/" + std::string(c->TypeName());
}

}  // namespace engine
