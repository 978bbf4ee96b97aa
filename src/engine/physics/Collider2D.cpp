/*
 * Keeps a collider's Box2D fixtures matched to its component. Attach finds a body, lets the
 * subclass emit shapes through BuildShapes and makes a fixture for each; Release undoes this, and
 * Reattach runs both. The handles live in live_, and an attached Rigidbody2D also lists the
 * collider, so both sides must be updated together. A collider without a Rigidbody2D owns a static
 * body, which SyncOwnBody moves after its object.
 */
#include "engine/physics/Collider2D.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsMath.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/ShapeCheck.h"

namespace engine {

namespace {
std::atomic<uint64_t> gNextColliderId{1};
}  // namespace

Collider2D::Live::Live() : id(gNextColliderId++) {}

b2Vec2 Collider2D::ShapeFrame::Apply(Vec2 p) const {
    // Scale comes first, then rotation, then the shift: unrotated, (1, 0) at scale 2 and position
    // (5, 0) lands on (7, 0).
    return ToB2(Vec2{p.x * scale.x, p.y * scale.y}.Rotated(rotation) + position);
}

float Collider2D::ShapeFrame::ScaleRadius(float r) const {
    return r * std::max(std::fabs(scale.x), std::fabs(scale.y));
}

b2Body* Collider2D::body() const {
    if (live_.ownBody) return live_.ownBody;
    return live_.attached ? live_.attached->body() : nullptr;
}

bool Collider2D::OverlapPoint(Vec2 worldPoint) const {
    for (b2Fixture* f : live_.fixtures)
        if (f->TestPoint(ToB2(worldPoint))) return true;
    return false;
}

Rigidbody2D* Collider2D::FindBody() const {
    for (const GameObject* o = &gameObject(); o; o = o->parent())
        for (auto& c : o->components())
            if (auto* rb = dynamic_cast<Rigidbody2D*>(c.get()); rb && rb->body()) return rb;
    return nullptr;
}

void Collider2D::OnEnable() {
    live_.world = PhysicsWorld::Current();
    if (!live_.world) return;
    live_.world->RegisterCollider(this);
    Attach();
}

void Collider2D::OnDisable() {
    PhysicsWorld* w = live_.world;
    if (!w) return;
    // Destroyed while touching: its contacts end without callbacks. Only disabled: the other
    // side hears the contact end after the next step.
    Release(gameObject().destroyPending());
    // Release needs the world to destroy bodies, so the pointer is cleared only at the end.
    w->UnregisterCollider(this);
    live_.world = nullptr;
}

void Collider2D::Refresh() {
    if (isActiveAndEnabled() && live_.world) Reattach();
}

void Collider2D::Reattach() {
    Release(false);
    Attach();
}

void Collider2D::Attach() {
    PhysicsWorld* w = live_.world;
    // Attaching twice would duplicate fixtures, so a collider that already has shapes or its own
    // body is left alone.
    if (!w || !live_.fixtures.empty() || live_.ownBody) return;
    GameObject& go = gameObject();
    const Transform& t = transform();
    Rigidbody2D* rb = FindBody();

    std::string fault = ShapeCheck::Material(density, friction, restitution);
    ShapeFrame frame;
    frame.scale = t.lossyScale();
    Vec2 worldPos = t.position().xy();
    float worldRot = t.rotation();
    if (!IsFinite(worldPos) || !std::isfinite(worldRot) || !IsFinite(frame.scale)) fault = "the object's pose is not finite";
    if (rb && fault.empty()) {
        const Transform& bt = rb->transform();
        // On the body's own object the frame stays at zero. A child at (12, 1) under an unrotated
        // body at (10, 0) gets position (2, 1).
        if (&bt != &t) {
            frame.position = (worldPos - bt.position().xy()).Rotated(-bt.rotation());
            frame.rotation = worldRot - bt.rotation();
        }
    }

    b2Body* target = rb ? rb->body() : nullptr;
    auto add = [&](const b2Shape& shape) {
        // The static body is made when the first shape arrives, so a rejected shape leaves no
        // empty body behind. It carries the object's pose itself, which is why the frame stays at
        // zero here too.
        if (!target) {
            b2BodyDef def;
            def.type = b2_staticBody;
            def.position = ToB2(worldPos);
            def.angle = worldRot * kDegToRad;
            live_.ownBody = w->box2d().CreateBody(&def);
            target = live_.ownBody;
        }
        b2FixtureDef fd;
        fd.shape = &shape;
        fd.density = density;
        fd.friction = friction;
        fd.restitution = restitution;
        fd.isSensor = isTrigger;
        fd.userData.pointer = reinterpret_cast<uintptr_t>(this);
        live_.fixtures.push_back(target->CreateFixture(&fd));
    };
    if (fault.empty()) fault = BuildShapes(frame, add);
    if (!isTrigger && !live_.fixtures.empty()) w->ShapesChanged(target);
    if (!fault.empty()) Log::Warning("physics: ", go.name, ": ", TypeName(), " skipped: ", fault);

    // The link is made even when the shape was rejected, so attachedRigidbody() still answers and
    // Release can undo it.
    if (rb) {
        live_.attached = rb;
        rb->live_.colliders.push_back(this);
        if (!live_.fixtures.empty()) rb->ApplyMass();
    }
    if (live_.ownBody) {
        live_.watch.Capture(go, true);
        live_.builtScale = frame.scale;
    }
}

void Collider2D::Release(bool quiet) {
    PhysicsWorld* w = live_.world;
    Rigidbody2D* rb = live_.attached;
    // This runs before any fixture is destroyed, because GetBody() needs a live one.
    if (w)
        for (b2Fixture* f : live_.fixtures)
            if (!f->IsSensor()) w->ShapesChanged(f->GetBody());
    if (rb && rb->body())
        for (b2Fixture* f : live_.fixtures) rb->body()->DestroyFixture(f);
    live_.fixtures.clear();
    // Destroying a body destroys its fixtures too, so they are not removed one by one here.
    if (live_.ownBody && w) w->box2d().DestroyBody(live_.ownBody);
    live_.ownBody = nullptr;
    live_.watch.Clear();
    if (rb) {
        auto& v = rb->live_.colliders;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
        rb->ApplyMass();  // ignored while the body itself is going away
        live_.attached = nullptr;
    }
    if (quiet && w) w->ForgetContacts(this);
}

void Collider2D::SyncOwnBody() {
    if (!live_.ownBody) return;
    GameObject& go = gameObject();
    if (!live_.watch.Changed(go)) return;
    const Transform& t = transform();
    // Scale is baked into the fixtures, so moving the body cannot apply it.
    if (!(t.lossyScale() == live_.builtScale)) {
        Reattach();  // the shapes themselves change size
        return;
    }
    Vec2 p = t.position().xy();
    float r = t.rotation();
    // The pose is captured before the finite check, so a bad pose is reported once and not again
    // until the object changes.
    live_.watch.Capture(go, true);
    if (!IsFinite(p) || !std::isfinite(r)) {
        Log::Warning("physics: ", go.name, ": the object was moved to a non-finite pose; its collider stays");
        return;
    }
    live_.ownBody->SetTransform(ToB2(p), r * kDegToRad);
    if (live_.world) live_.world->BodyMoved(live_.ownBody);
}

// Nothing is destroyed through Box2D here. With world null, a later OnDisable returns at once and
// touches no stale handle.
void Collider2D::LeaveWorld() {
    live_.world = nullptr;
    live_.attached = nullptr;
    live_.ownBody = nullptr;
    live_.fixtures.clear();
    live_.watch.Clear();
}

}  // namespace engine
