// Position, z rotation (degrees, counter-clockwise) and scale of a scene object relative to its
// parent, with the world-space views derived from the parent chain.
#pragma once

#include <cstdint>

#include "engine/core/Vector.h"

namespace engine {

class GameObject;

// Told once, before the next change of a watched transform on its thread (see
// Transform::BeforeNextWatchedChange).
class WatchedChangeListener {
public:
    virtual void BeforeWatchedChange() = 0;

protected:
    ~WatchedChangeListener() = default;
};

namespace detail {
// Changes of watched transforms on this thread (Transform::WatchedChanges).
extern constinit thread_local uint64_t tWatchedChanges;
extern constinit thread_local WatchedChangeListener* tBeforeWatchedChange;
}  // namespace detail

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }
    // The parent object's transform (kept by the object: see ParentChanged).
    Transform* parent() const { return parent_; }

    Vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p) {
        if (watched_ && !(p == localPosition_)) CountChange();
        localPosition_ = p;
    }
    // Local z rotation in degrees, read as 0 to 360.
    float localRotation() const { return localRotation_; }
    void SetLocalRotation(float degrees) {
        const float r = Repeat360(degrees);
        if (watched_ && !(r == localRotation_)) CountChange();
        localRotation_ = r;
    }
    Vec2 localScale() const { return localScale_; }
    void SetLocalScale(Vec2 s) {
        if (watched_ && !(s == localScale_)) CountChange();
        localScale_ = s;
    }

    // A root's is its local position (read in place: every car and body reads its own each step).
    Vec3 position() const { return parent_ ? WorldPosition() : localPosition_; }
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
    static uint64_t WatchedChanges() { return detail::tWatchedChanges; }
    // The listener is told before the next watched change on this thread, while every transform
    // still holds what it held when it was set here; then it is forgotten. One listener at a
    // time: one set while another waits tells that one first. Null forgets the one waiting
    // without telling it.
    static void BeforeNextWatchedChange(WatchedChangeListener* listener);
    static WatchedChangeListener* watchedChangeListener() { return detail::tBeforeWatchedChange; }
    // The object calls it whenever its parent changes (the transform keeps the parent's).
    void ParentChanged();

private:
    static void CountChange() {
        if (detail::tBeforeWatchedChange) TellListener();
        ++detail::tWatchedChanges;
    }
    [[gnu::noinline]] static void TellListener();

    // cos and sin of a rotation, kept with the bits of the rotation (degrees) they were computed
    // for: a rotation that differs in any bit, a -0 against a 0 among them, is computed afresh.
    // Nothing has to invalidate it, the key is the input itself.
    struct Turn {
        uint32_t degreeBits = 0;  // +0 degrees
        float c = 1, s = 0;
    };
    static const Turn& Fresh(Turn& turn, float degrees);
    // v turned by degrees as Vec2::Rotated turns it, to the bit, through the given cache.
    static Vec2 Turned(Turn& turn, Vec2 v, float degrees);
    // v turned back by degrees, as v.Rotated(-degrees) gives it: the cos of -r is the cos of r
    // and its sin is the sin of r negated, to the bit, for every float the library is given.
    static Vec2 Unturned(Turn& turn, Vec2 v, float degrees);
    float WorldZ() const;
    Vec3 WorldPosition() const;  // under a parent

    GameObject* owner_;
    Transform* parent_ = nullptr;  // owner_'s parent's, renewed by ParentChanged
    Vec3 localPosition_{};
    float localRotation_ = 0;
    Vec2 localScale_{1, 1};
    mutable bool watched_ = false;
    mutable Turn localTurn_;  // of localRotation_
    mutable Turn worldTurn_;  // of rotation() under a parent, for TransformDirection
};

}  // namespace engine
