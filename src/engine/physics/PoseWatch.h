// Remembers the local poses along an object's parent chain, so that a cheap comparison tells
// whether game code moved the object (or one of its parents) since physics last looked.
#pragma once

#include <vector>

#include "engine/core/Vector.h"

namespace engine {

class GameObject;

class PoseWatch {
public:
    // markWatched: also marks each transform of the chain watched (see Transform::MarkWatched), so
    // that Transform::WatchedChanges() counts whatever could make Changed() true.
    void Capture(const GameObject& object, bool markWatched = false);
    bool Changed(const GameObject& object) const;
    // Takes the local positions and rotations of the captured chain again: for a chain whose
    // objects and scales are known to be as captured (only positions or rotations were set).
    void Refresh();
    // The parents above the object when it was captured (-1 before the first capture): while
    // Changed() is false, its parents now.
    int depth() const { return count_ - 1; }
    void Clear() { count_ = 0; }

private:
    struct Entry {
        const GameObject* object;
        Vec3 position;   // local, m
        float rotation;  // local, degrees
        Vec2 scale;
    };
    // A chain of an object and its parent is kept in the watch itself, so that the steps, which
    // refresh every body's watch, find it beside the count; a longer one is kept in `long_`.
    static constexpr int kShort = 2;
    Entry* entries() { return count_ <= kShort ? short_ : long_.data(); }
    const Entry* entries() const { return count_ <= kShort ? short_ : long_.data(); }

    int count_ = 0;
    Entry short_[kShort];
    std::vector<Entry> long_;
};

}  // namespace engine
