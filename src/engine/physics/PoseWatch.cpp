/*
 * Copies the local poses from an object up to its root and later compares the live chain with
 * them; Refresh follows the stored pointers, so the captured objects must still exist, while
 * Changed does not.
 */
#include "engine/physics/PoseWatch.h"

#include "engine/core/GameObject.h"

namespace engine {

void PoseWatch::Capture(const GameObject& object, bool markWatched) {
    int n = 0;
    for (const GameObject* o = &object; o; o = o->parent()) ++n;
    // Set before entries() is called, which picks short_ or long_ by it.
    count_ = n;
    if (n > kShort) long_.resize(size_t(n));
    Entry* e = entries();
    for (const GameObject* o = &object; o; o = o->parent(), ++e) {
        *e = {o, o->transform.localPosition(), o->transform.localRotation(), o->transform.localScale()};
        if (markWatched) o->transform.MarkWatched();
    }
}

void PoseWatch::Refresh() {
    Entry* e = entries();
    for (int i = 0; i < count_; ++i) {
        e[i].position = e[i].object->transform.localPosition();
        e[i].rotation = e[i].object->transform.localRotation();
    }
}

bool PoseWatch::Changed(const GameObject& object) const {
    const Entry* e = entries();
    int i = 0;
    for (const GameObject* o = &object; o; o = o->parent(), ++i) {
        if (i >= count_) return true;
        const Transform& t = o->transform;
        if (e[i].object != o || !(e[i].position == t.localPosition()) || e[i].rotation != t.localRotation() ||
            !(e[i].scale == t.localScale()))
            return true;
    }
    // A chain that lost a parent ends early: 3 captured, 2 walked, i is 2.
    return i != count_;
}

}  // namespace engine
