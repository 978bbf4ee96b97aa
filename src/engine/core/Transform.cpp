#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"

namespace engine {

Transform* Transform::parent() const {
    GameObject* p = owner_->parent();
    return p ? &p->transform : nullptr;
}

namespace {
thread_local uint64_t tWatchedChanges = 0;
}  // namespace

uint64_t Transform::WatchedChanges() { return tWatchedChanges; }
void Transform::CountChange() { ++tWatchedChanges; }

void Transform::SetLocalPosition(Vec3 p) {
    if (watched_ && !(p == localPosition_)) CountChange();
    localPosition_ = p;
}
void Transform::SetLocalRotation(float degrees) {
    const float r = Repeat360(degrees);
    if (watched_ && !(r == localRotation_)) CountChange();
    localRotation_ = r;
}
void Transform::SetLocalScale(Vec2 s) {
    if (watched_ && !(s == localScale_)) CountChange();
    localScale_ = s;
}

Vec3 Transform::position() const {
    const Transform* p = parent();
    if (!p) return localPosition_;
    Vec2 w = p->TransformPoint(localPosition_.xy());
    return {w.x, w.y, p->position().z + localPosition_.z};
}

void Transform::SetPosition(Vec3 w) {
    const Transform* p = parent();
    if (!p) return SetLocalPosition(w);
    Vec2 l = p->InverseTransformPoint(w.xy());
    SetLocalPosition({l.x, l.y, w.z - p->position().z});
}

float Transform::rotation() const {
    float r = localRotation_;
    for (const Transform* p = parent(); p; p = p->parent()) r += p->localRotation_;
    return Repeat360(r);
}

void Transform::SetRotation(float degrees) {
    const Transform* p = parent();
    SetLocalRotation(p ? degrees - p->rotation() : degrees);
}

void Transform::SetPositionAndRotation(Vec3 p, float degrees) {
    SetRotation(degrees);
    SetPosition(p);
}

Vec2 Transform::lossyScale() const {
    Vec2 s = localScale_;
    for (const Transform* p = parent(); p; p = p->parent()) s = {s.x * p->localScale_.x, s.y * p->localScale_.y};
    return s;
}

Vec2 Transform::TransformPoint(Vec2 l) const {
    Vec2 v = Vec2{l.x * localScale_.x, l.y * localScale_.y}.Rotated(localRotation_) + localPosition_.xy();
    const Transform* p = parent();
    return p ? p->TransformPoint(v) : v;
}

Vec2 Transform::InverseTransformPoint(Vec2 w) const {
    const Transform* p = parent();
    Vec2 inParent = p ? p->InverseTransformPoint(w) : w;
    Vec2 v = (inParent - localPosition_.xy()).Rotated(-localRotation_);
    return {localScale_.x != 0 ? v.x / localScale_.x : 0, localScale_.y != 0 ? v.y / localScale_.y : 0};
}

Vec2 Transform::TransformDirection(Vec2 l) const { return l.Rotated(rotation()); }

void Transform::CopyLocalFrom(const Transform& o) {
    if (watched_) CountChange();
    localPosition_ = o.localPosition_;
    localRotation_ = o.localRotation_;
    localScale_ = o.localScale_;
}

}  // namespace engine
