/*
 * Derives world poses by walking the parent chain, with nothing stored but the local pose and the
 * cos and sin of recent rotations. World setters convert into the parent's space and go through
 * the local setters, which normalize the angle and report changes of watched transforms. A world
 * pose is therefore computed anew on each request, and moving a parent needs no update of its
 * children.
 */
#include "engine/core/Transform.h"

#include <bit>
#include <cmath>

#include "engine/core/GameObject.h"

namespace engine {

void Transform::ParentChanged() {
    GameObject* p = owner_->parent();
    parent_ = p ? &p->transform : nullptr;
    if (watched_) CountChange();
}

namespace detail {
constinit thread_local uint64_t tWatchedChanges = 0;
constinit thread_local WatchedChangeListener* tBeforeWatchedChange = nullptr;
}  // namespace detail

void Transform::BeforeNextWatchedChange(WatchedChangeListener* listener) {
    if (detail::tBeforeWatchedChange && detail::tBeforeWatchedChange != listener && listener) TellListener();
    detail::tBeforeWatchedChange = listener;
}

void Transform::TellListener() {
    WatchedChangeListener* l = detail::tBeforeWatchedChange;
    detail::tBeforeWatchedChange = nullptr;  // what it does changes nothing watched, or is told nobody
    l->BeforeWatchedChange();
}

const Transform::Turn& Transform::Fresh(Turn& t, float degrees) {
    // Compared as bits, so a NaN matches itself and is not computed again each time, while 0 and
    // -0 stay apart.
    const uint32_t bits = std::bit_cast<uint32_t>(degrees);
    if (bits != t.degreeBits) {
        // What Vec2::Rotated computes.
        const float r = degrees * 0.017453292519943295f;
        t.c = std::cos(r);
        t.s = std::sin(r);
        t.degreeBits = bits;
    }
    return t;
}

Vec2 Transform::Turned(Turn& turn, Vec2 v, float degrees) {
    const Turn& t = Fresh(turn, degrees);
    return {t.c * v.x - t.s * v.y, t.s * v.x + t.c * v.y};
}

Vec2 Transform::Unturned(Turn& turn, Vec2 v, float degrees) {
    const Turn& t = Fresh(turn, degrees);
    // Rotated(-degrees): c' = c and s' = -s, so c'x - s'y = cx + sy and s'x + c'y = cy - sx.
    return {t.c * v.x + t.s * v.y, t.c * v.y - t.s * v.x};
}

float Transform::WorldZ() const {
    const Transform* p = parent();
    return p ? p->WorldZ() + localPosition_.z : localPosition_.z;
}

Vec3 Transform::WorldPosition() const {
    // Not checked for null: position() comes here only when there is a parent.
    const Transform* p = parent();
    Vec2 w = p->TransformPoint(localPosition_.xy());
    return {w.x, w.y, p->WorldZ() + localPosition_.z};
}

void Transform::SetPosition(Vec3 w) {
    const Transform* p = parent();
    if (!p) return SetLocalPosition(w);
    Vec2 l = p->InverseTransformPoint(w.xy());
    // Depth only adds up along the chain, untouched by scale or rotation: world 5 under a parent
    // at 2 is stored as 3.
    SetLocalPosition({l.x, l.y, w.z - p->WorldZ()});
}

float Transform::rotation() const {
    float r = localRotation_;
    for (const Transform* p = parent(); p; p = p->parent()) r += p->localRotation_;
    return Repeat360(r);
}

void Transform::SetRotation(float degrees) {
    const Transform* p = parent();
    // For a world rotation of 10 under a parent at 350 this passes -340, stored as 20; rotation()
    // then adds up 370 and gives 10 again.
    SetLocalRotation(p ? degrees - p->rotation() : degrees);
}

void Transform::SetPositionAndRotation(Vec3 p, float degrees) {
    // Either order gives the same pose, as SetPosition uses only the parent's transforms. A
    // watched transform may count two changes.
    SetRotation(degrees);
    SetPosition(p);
}

Vec2 Transform::lossyScale() const {
    Vec2 s = localScale_;
    // A product per axis that leaves out the rotations between the levels.
    for (const Transform* p = parent(); p; p = p->parent()) s = {s.x * p->localScale_.x, s.y * p->localScale_.y};
    return s;
}

Vec2 Transform::TransformPoint(Vec2 l) const {
    // Scale, then turn, then shift, then on to the parent. With scale 2, rotation 90 and position
    // (10, 0), the point (1, 0) becomes (2, 0), (0, 2) and (10, 2).
    Vec2 v = Turned(localTurn_, {l.x * localScale_.x, l.y * localScale_.y}, localRotation_) + localPosition_.xy();
    const Transform* p = parent();
    return p ? p->TransformPoint(v) : v;
}

Vec2 Transform::InverseTransformPoint(Vec2 w) const {
    const Transform* p = parent();
    // Undoes the steps in reverse, from the root down: (10, 2) from the example above goes back to
    // (0, 2), (2, 0) and (1, 0).
    Vec2 inParent = p ? p->InverseTransformPoint(w) : w;
    Vec2 v = Unturned(localTurn_, inParent - localPosition_.xy(), localRotation_);
    // An axis scaled to 0 has no inverse; it gives 0 instead of a division by zero.
    return {localScale_.x != 0 ? v.x / localScale_.x : 0, localScale_.y != 0 ? v.y / localScale_.y : 0};
}

Vec2 Transform::TransformDirection(Vec2 l) const {
    // A root's world rotation is its local one (the same bits): it shares the local turn.
    return Turned(parent() ? worldTurn_ : localTurn_, l, rotation());
}

void Transform::CopyLocalFrom(const Transform& o) {
    // Counted before the writes, so the listener still sees the old pose, and without comparing:
    // an equal pose counts too.
    if (watched_) CountChange();
    localPosition_ = o.localPosition_;
    localRotation_ = o.localRotation_;
    localScale_ = o.localScale_;
}

}  // namespace engine
