#include "engine/physics/PoseWatch.h"

#include "engine/core/GameObject.h"

namespace engine {

void PoseWatch::Capture(const GameObject& object, bool markWatched) {
    chain_.clear();
    for (const GameObject* o = &object; o; o = o->parent()) {
        chain_.push_back({o, o->transform.localPosition(), o->transform.localRotation(), o->transform.localScale()});
        if (markWatched) o->transform.MarkWatched();
    }
}

void PoseWatch::Refresh() {
    for (Entry& e : chain_) {
        e.position = e.object->transform.localPosition();
        e.rotation = e.object->transform.localRotation();
    }
}

bool PoseWatch::Changed(const GameObject& object) const {
    size_t i = 0;
    for (const GameObject* o = &object; o; o = o->parent(), ++i) {
        if (i >= chain_.size()) return true;
        const Entry& e = chain_[i];
        const Transform& t = o->transform;
        if (e.object != o || !(e.position == t.localPosition()) || e.rotation != t.localRotation() ||
            !(e.scale == t.localScale()))
            return true;
    }
    return i != chain_.size();
}

}  // namespace engine
