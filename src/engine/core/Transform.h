// Position, z rotation (degrees, counter-clockwise) and scale of a scene object relative to its
// parent, with the world-space views derived from the parent chain.
#pragma once

#include <cstdint>

#include "engine/core/Vector.h"

namespace engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }
    Transform* parent() const;

    Vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p);
    // Local z rotation in degrees, read as 0 to 360.
    float localRotation() const { return localRotation_; }
    void SetLocalRotation(float degrees);
    Vec2 localScale() const { return localScale_; }
    void SetLocalScale(Vec2 s);

    Vec3 position() const;
    void SetPosition(Vec3 p);
    // World z rotation in degrees, read as 0 to 360.
    float rotation() const;
    void SetRotation(float degrees);
    Vec2 lossyScale() const;
    void SetPositionAndRotation(Vec3 p, float degrees);

    Vec2 TransformPoint(Vec2 local) const;
    Vec2 InverseTransformPoint(Vec2 world) const;
    Vec2 TransformDirection(Vec2 local) const;  // rotation only
    Vec2 right() const { return TransformDirection({1, 0}); }
    Vec2 up() const { return TransformDirection({0, 1}); }

    void Rotate(float degrees) { SetLocalRotation(localRotation_ + degrees); }
    void Translate(Vec3 d) { SetLocalPosition(localPosition_ + d); }

    // Copies the local pose of another transform (used when cloning).
    void CopyLocalFrom(const Transform& o);

    // A watched transform counts every change of its local pose, and of its parent, in a counter
    // of this thread: whoever watches many transforms sees at once that none of them moved. The
    // mark lasts as long as the transform.
    void MarkWatched() const { watched_ = true; }
    static uint64_t WatchedChanges();
    void ParentChanged() {
        if (watched_) CountChange();
    }

private:
    static void CountChange();

    GameObject* owner_;
    Vec3 localPosition_{};
    float localRotation_ = 0;
    Vec2 localScale_{1, 1};
    mutable bool watched_ = false;
};

}  // namespace engine
