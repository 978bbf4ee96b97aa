#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsMath.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/WheelJoint2D.h"

namespace engine {

namespace {

constexpr float kMaxRayLength = 100000.f;  // m; longer rays lose Box2D's float precision

struct WorldCache {
    Application* app = nullptr;
    PhysicsWorld* world = nullptr;
};
thread_local WorldCache tCache;

Collider2D* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }

// Layers outside 0..31 are bad content: they count as the default layer.
int ValidLayer(int layer) { return layer >= 0 && layer < 32 ? layer : 0; }

int Depth(const GameObject& o) {
    int d = 0;
    for (const GameObject* p = o.parent(); p; p = p->parent()) ++d;
    return d;
}

template <class T>
void EraseOne(std::vector<T*>& v, T* item) {
    auto it = std::find(v.begin(), v.end(), item);
    if (it != v.end()) v.erase(it);
}

const int* LayerOf(const b2Fixture* f) {
    Collider2D* c = ColliderOf(const_cast<b2Fixture*>(f));
    return c ? c->gameObject().layer.data() : nullptr;
}

}  // namespace

PhysicsWorld::PhysicsWorld() : world_(b2Vec2(0.f, -9.81f)), callbacks_(*this), rays_(LayerOf) {
    world_.SetContactListener(&callbacks_);
    world_.SetContactFilter(&callbacks_);
    world_.SetDestructionListener(&callbacks_);
    world_.SetAllowSleeping(true);
    world_.SetContinuousPhysics(true);
    layerMasks_ = Layers::CollisionMatrix();
}

PhysicsWorld::~PhysicsWorld() {
    // Components may outlive the world (an application torn down oddly): leave them inert.
    for (Collider2D* c : colliders_) c->LeaveWorld();
    for (Rigidbody2D* rb : bodies_) rb->LeaveWorld();
    pushed_.clear();
    if (Transform::watchedChangeListener() == this) Transform::BeforeNextWatchedChange(nullptr);
    for (WheelJoint2D* j : joints_) j->LeaveWorld();
    if (tCache.world == this) tCache = {};
}

PhysicsWorld* PhysicsWorld::Current() {
    Application* app = Application::Current();
    if (app && tCache.app == app && tCache.world) return tCache.world;
    return Find(app);
}

PhysicsWorld* PhysicsWorld::Find(Application* app) {
    if (!app) {
        Log::Warning("physics: used without an application on this thread");
        return nullptr;
    }
    PhysicsWorld* w = app->GetModule<PhysicsWorld>();
    if (!w) {
        Log::Debug("physics: adding a physics world to the application");
        w = &app->AddModule<PhysicsWorld>();
    }
    tCache = {app, w};
    return w;
}

Vec2 PhysicsWorld::gravity() const { return FromB2(world_.GetGravity()); }

void PhysicsWorld::SetGravity(Vec2 g) {
    if (!IsFinite(g)) {
        Log::Warning("physics: gravity must be finite; kept ", world_.GetGravity().x, ", ", world_.GetGravity().y);
        return;
    }
    world_.SetGravity(ToB2(g));
    for (b2Body* b = world_.GetBodyList(); b; b = b->GetNext()) b->SetAwake(true);
}

void PhysicsWorld::SetSubsteps(int count) {
    if (count < 1 || count > 8) {
        Log::Warning("physics: substeps must be 1 to 8, not ", count, "; kept ", substeps_);
        return;
    }
    substeps_ = count;
}

void PhysicsWorld::SetIterations(int velocity, int position) {
    if (velocity < 1 || position < 1) {
        Log::Warning("physics: iterations must be at least 1; kept ", velocityIterations_, "/", positionIterations_);
        return;
    }
    velocityIterations_ = velocity;
    positionIterations_ = position;
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::Warning("physics: IgnoreLayerCollision with a layer outside 0..31: ", a, ", ", b);
        return;
    }
    if (ignore) {
        layerMasks_[a] &= ~Layers::Bit(b);
        layerMasks_[b] &= ~Layers::Bit(a);
    } else {
        layerMasks_[a] |= Layers::Bit(b);
        layerMasks_[b] |= Layers::Bit(a);
    }
    // Contacts that exist already are filtered again at the next step.
    for (Collider2D* c : colliders_)
        for (b2Fixture* f : c->fixtures()) f->Refilter();
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (layerMasks_[a] & Layers::Bit(b)) == 0;
}

bool PhysicsWorld::Cast(Vec2 origin, Vec2 direction, float& distance, uint32_t layerMask, bool anyHit,
                        RayIndex::Hit& found) const {
    if (!IsFinite(origin) || !IsFinite(direction) || std::isnan(distance)) {
        WarnNonFiniteRay();
        return false;
    }
    float len = direction.Length();
    if (!(len > 1e-9f) || !(distance > 0)) return false;
    distance = std::min(distance, kMaxRayLength);
    Vec2 dir = direction / len;
    b2Vec2 p1 = ToB2(origin), p2 = ToB2(origin + dir * distance);
    if (!(b2DistanceSquared(p1, p2) > 0)) return false;  // Box2D asserts on an empty ray

    if (!rays_.RayCast(world_, p1, p2, layerMask, found, anyHit)) TreeCast(p1, p2, layerMask, anyHit, found);
    return true;
}

void PhysicsWorld::TreeCast(b2Vec2 p1, b2Vec2 p2, uint32_t layerMask, bool anyHit, RayIndex::Hit& found) const {
    // Box2D's tree holds every proxy; the callback keeps the closest accepted one.
    struct Closest : b2RayCastCallback {
        uint32_t mask;
        bool any;
        RayIndex::Hit* hit;
        float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float fr) override {
            if (f->IsSensor()) return -1;
            Collider2D* c = ColliderOf(f);
            if (!c || !(mask & Layers::Bit(ValidLayer(c->gameObject().layer)))) return -1;
            *hit = {f, p, n, fr};
            return any ? 0 : fr;  // clip: only something closer can follow
        }
    } cb;
    cb.mask = layerMask;
    cb.any = anyHit;
    cb.hit = &found;
    world_.RayCast(&cb, p1, p2);
}

RaycastHit2D PhysicsWorld::Raycast(Vec2 origin, Vec2 direction, float distance, uint32_t layerMask) const {
    RaycastHit2D hit;
    RayIndex::Hit found;
    if (!Cast(origin, direction, distance, layerMask, false, found) || !found.fixture) return hit;
    hit.collider = ColliderOf(found.fixture);
    hit.rigidbody = hit.collider->attachedRigidbody();
    hit.point = FromB2(found.point);
    hit.normal = FromB2(found.normal);
    hit.fraction = found.fraction;
    hit.distance = found.fraction * distance;
    return hit;
}

bool PhysicsWorld::RaycastAny(Vec2 origin, Vec2 direction, float distance, uint32_t layerMask) const {
    bool hit = false;
    RaycastAny({&origin, 1}, direction, distance, layerMask, {&hit, 1});
    return hit;
}

void PhysicsWorld::RaycastAny(std::span<const Vec2> origins, Vec2 direction, float distance, uint32_t layerMask,
                              std::span<bool> hits) const {
    // Cast's checks and ends, the direction's once.
    const bool finite = IsFinite(direction) && !std::isnan(distance);
    const float len = finite ? direction.Length() : 0;
    const bool along = finite && len > 1e-9f && distance > 0;
    distance = std::min(distance, kMaxRayLength);
    const Vec2 dir = along ? direction / len : Vec2{};
    int indexed = -1;  // whether the ray index answers, asked before the first ray it would
    const size_t n = std::min(origins.size(), hits.size());
    for (size_t i = 0; i < n; ++i) {
        hits[i] = false;
        if (!finite || !IsFinite(origins[i])) [[unlikely]] {
            WarnNonFiniteRay();
            continue;
        }
        if (!along) continue;
        const b2Vec2 p1 = ToB2(origins[i]), p2 = ToB2(origins[i] + dir * distance);
        if (!(b2DistanceSquared(p1, p2) > 0)) continue;  // Box2D asserts on an empty ray
        if (indexed < 0) indexed = rays_.Ready(world_);
        hits[i] = indexed ? rays_.AnyHit(p1, p2, layerMask) : TreeCastAny(p1, p2, layerMask);
    }
}

[[gnu::cold, gnu::noinline]] bool PhysicsWorld::TreeCastAny(b2Vec2 p1, b2Vec2 p2, uint32_t layerMask) const {
    RayIndex::Hit found;
    TreeCast(p1, p2, layerMask, true, found);
    return found.fixture != nullptr;
}

[[gnu::cold, gnu::noinline]] void PhysicsWorld::WarnNonFiniteRay() {
    Log::Warning("physics: ray with a non-finite origin, direction or distance skipped");
}

// ---- registration ----

void PhysicsWorld::RegisterBody(Rigidbody2D* rb) {
    CatchUpWatches();
    bodies_.push_back(rb);
    orderDirty_ = true;
    watchDirty_ = true;
    slotsDirty_ = true;
    if (rb->HasPushes()) rb->List();  // pushed before it had a world
}
void PhysicsWorld::UnregisterBody(Rigidbody2D* rb) {
    CatchUpWatches();  // while every slot's body is there
    EraseOne(bodies_, rb);
    slotsDirty_ = true;
    if (rb->live_.listed) {
        EraseOne(pushed_, rb);
        rb->live_.listed = false;
    }
}
void PhysicsWorld::RegisterCollider(Collider2D* c) {
    colliders_.push_back(c);
    watchDirty_ = true;
}
void PhysicsWorld::UnregisterCollider(Collider2D* c) { EraseOne(colliders_, c); }
void PhysicsWorld::RegisterJoint(WheelJoint2D* j) {
    joints_.push_back(j);
    JointsChanged();
}
void PhysicsWorld::UnregisterJoint(WheelJoint2D* j) {
    EraseOne(joints_, j);
    JointsChanged();
}

void PhysicsWorld::RetryJoints(bool warn) {
    if (!jointsWaiting_) return;
    bool waiting = false;
    for (size_t i = 0; i < joints_.size(); ++i) {
        if (joints_[i]->live_.joint) continue;
        joints_[i]->TryCreate(warn);
        waiting |= !joints_[i]->live_.joint;
    }
    jointsWaiting_ = waiting;
}

// ---- the step ----

void PhysicsWorld::FixedStep(float dt) {
    if (!(dt > 0) || !std::isfinite(dt)) return;
    Application* app = Application::Current();
    PrepareStep(app ? app->time().frameCount : 0);
    // No game code runs between the substeps: the bodies with forces or a turn to apply
    // (listed by PrepareStep) are the same in each of them. Their forces are put on in the
    // first, Box2D keeps them through the substeps, and the pose pass takes them off again
    // (Rigidbody2D::BeforeSubsteps, EndSteps): only those bodies ever have a force, so Box2D's
    // own clearing, which walks every body after every substep, is left off meanwhile.
    const float h = dt / float(substeps_);
    world_.SetAutoClearForces(false);
    for (int s = 0; s < substeps_; ++s) {
        if (!driven_.empty()) Rigidbody2D::BeforeSubsteps(driven_, h, substeps_ - s, s == 0);
        world_.Step(h, velocityIterations_, positionIterations_);
        box2dMilliseconds_ += world_.GetProfile().step;
    }
    world_.SetAutoClearForces(true);
    WritePoses();
    Dispatch();
}

void PhysicsWorld::PrepareStep(long frame) {
    // The chains of objects of the bodies and of the static colliders are watched: while no
    // watched transform changed since physics last looked (and nothing new came), game code
    // moved none of them and every body keeps its depth.
    const bool still = !watchDirty_ && Transform::WatchedChanges() == watchedChangesSeen_;
    if (!still || jointsWaiting_ || springsStale_ || orderDirty_ || slotsDirty_) [[unlikely]]
        PrepareChanges(still);
    Rigidbody2D::BeginSteps(*this, frame, !still);
    if (!still) [[unlikely]]
        for (size_t i = 0; i < colliders_.size(); ++i)
            if (colliders_[i]->live_.ownBody) colliders_[i]->SyncOwnBody();
    watchDirty_ = false;
    watchedChangesSeen_ = Transform::WatchedChanges();
}

void PhysicsWorld::PrepareChanges(bool still) {
    RetryJoints(true);  // by now a joint without its bodies is worth a line in the log
    if (springsStale_) {
        springsStale_ = false;
        for (WheelJoint2D* j : joints_) j->UpdateSpring();
    }
    if (!still) {
        CatchUpWatches();
        // A body whose chain of objects is as its watch remembers it has the depth it had then
        // (the chain is the object and its parents); only a moved one is walked, and follows
        // its object.
        for (Rigidbody2D* rb : bodies_) {
            const bool moved = !rb->live_.body || rb->live_.watch.Changed(rb->gameObject());
            rb->live_.moved = moved;
            const int d = moved ? Depth(rb->gameObject()) : rb->live_.watch.depth();
            if (d != rb->live_.depth) {
                rb->live_.depth = d;
                orderDirty_ = true;
            }
        }
    }
    if (orderDirty_) {
        std::stable_sort(bodies_.begin(), bodies_.end(),
                         [](const Rigidbody2D* a, const Rigidbody2D* b) { return a->live_.depth < b->live_.depth; });
        orderDirty_ = false;
        slotsDirty_ = true;
    }
    if (slotsDirty_) {
        CatchUpWatches();
        poseSlots_.clear();
        poseWatches_.clear();
        for (Rigidbody2D* rb : bodies_) {
            poseSlots_.push_back({rb->live_.body, &rb->transform()});
            poseWatches_.push_back(&rb->live_.watch);
        }
        poseWritten_.assign((poseSlots_.size() + 63) / 64, 0);
        slotsDirty_ = false;
    }
}

void PhysicsWorld::WritePoses() {
    // Parents first, so that a child's local pose is taken from its parent's new pose. A body's
    // chain of objects is remembered as it is once its pose is written (when its watch catches
    // up): what follows writes only bodies further down.
    const bool seen = Transform::WatchedChanges() == watchedChangesSeen_;
    // The pass's own writes change watched transforms: it leaves the watches behind (the poses it
    // writes are the ones they take when caught up), and tells no listener of its own.
    if (Transform::watchedChangeListener() == this) Transform::BeforeNextWatchedChange(nullptr);
    const bool unwritten = !Rigidbody2D::EndSteps(*this);  // a body under a parent was not written
    watchesBehind_ = true;
    Transform::BeforeNextWatchedChange(this);
    // The watched changes this pass counted are its own writes, each in a chain that its body's
    // watch remembers (once caught up) (colliders without a body have no body above them). Only a body
    // left where it was under a written parent has to follow its object at the next step.
    if (seen && !unwritten) watchedChangesSeen_ = Transform::WatchedChanges();
}

void PhysicsWorld::CatchUpWatches() {
    if (!watchesBehind_) return;
    watchesBehind_ = false;
    if (Transform::watchedChangeListener() == this) Transform::BeforeNextWatchedChange(nullptr);
    for (size_t i = 0; i < poseWatches_.size(); ++i)
        if (poseWritten_[i / 64] >> (i % 64) & 1) poseWatches_[i]->Refresh();
}

// ---- callbacks ----

void PhysicsWorld::Dispatch() {
    if (tracker_.quiet()) return;  // no contact began or ended: no events
    // A callback may destroy colliders (the tracker then forgets them) or run game code that
    // touches the world: this step's events are delivered from a list of their own, which keeps
    // its room for the next step (one a callback would start meanwhile makes its own).
    std::vector<ContactTracker::Event> events;
    events.swap(events_);
    tracker_.CollectEvents(events);
    for (const auto& e : events) {
        DeliverSide(e, true);
        DeliverSide(e, false);
    }
    events.clear();
    if (events_.capacity() < events.capacity()) events_.swap(events);
}

void PhysicsWorld::DeliverSide(const ContactTracker::Event& e, bool sideA) {
    const Ref<Collider2D>& selfRef = sideA ? e.a : e.b;
    const Ref<Collider2D>& otherRef = sideA ? e.b : e.a;
    Collider2D* self = selfRef.get();
    Collider2D* other = otherRef.get();
    if (!self || !other) return;
    GameObject& selfObject = self->gameObject();
    if (selfObject.destroyPending()) return;

    Rigidbody2D* carrier = self->attachedRigidbody();
    if (carrier && &carrier->gameObject() == &selfObject) carrier = nullptr;
    // Only the components that define this kind of callback are called; without any on either
    // object the side has nothing to deliver.
    const bool enter = e.kind == ContactTracker::Event::Kind::Enter;
    const unsigned kind = e.trigger ? (enter ? Component::kTriggerEnter2D : Component::kTriggerExit2D)
                                    : (enter ? Component::kCollisionEnter2D : Component::kCollisionExit2D);
    if (!((selfObject.contactCallbacks() | (carrier ? carrier->gameObject().contactCallbacks() : 0u)) & kind)) return;
    // A component lives as long as its object: while the collider lives, so do the components
    // of its object; those of the body's object (a parent, which a callback may detach first)
    // while that object does.
    const Ref<GameObject> carrierObject(carrier ? &carrier->gameObject() : nullptr);
    // The receivers are listed in a list kept for the next delivery (one that a callback would
    // start meanwhile gets a list of its own), emptied when this one is done.
    const bool outer = !delivering_;
    std::vector<Component*> own;
    std::vector<Component*>& targets = outer ? receivers_ : own;
    struct Done {
        std::vector<Component*>& list;
        bool outer;
        bool& delivering;
        ~Done() {
            list.clear();
            if (outer) delivering = false;
        }
    } done{targets, outer, delivering_};
    delivering_ = true;
    targets.reserve(selfObject.components().size() + (carrier ? carrier->gameObject().components().size() : 0));
    for (auto& c : selfObject.components())
        if (c->contactCallbacks() & kind) targets.push_back(c.get());
    const size_t selfCount = targets.size();
    if (carrier)
        for (auto& c : carrier->gameObject().components())
            if (c->contactCallbacks() & kind) targets.push_back(c.get());

    Collision2D collision;
    if (!e.trigger) {
        collision.collider = other;
        collision.otherCollider = self;
        collision.rigidbody = other->attachedRigidbody();
        collision.otherRigidbody = self->attachedRigidbody();
        collision.gameObject = &other->gameObject();
        if (enter) {
            collision.relativeVelocity = sideA ? e.info.relativeVelocity : -e.info.relativeVelocity;
            collision.contacts = e.info.points;
            if (!sideA)
                for (auto& p : collision.contacts) p.normal = -p.normal;
        } else {
            Vec2 vo = collision.rigidbody ? collision.rigidbody->velocity() : Vec2{};
            Vec2 vs = collision.otherRigidbody ? collision.otherRigidbody->velocity() : Vec2{};
            collision.relativeVelocity = vo - vs;
        }
    }

    for (size_t i = 0; i < targets.size(); ++i) {
        // Earlier callbacks may have destroyed either collider or the receiver.
        if (!selfRef || !otherRef || (i >= selfCount && !carrierObject)) return;
        Component* c = targets[i];
        if (!c->isActiveAndEnabled() || c->gameObject().destroyPending()) continue;
        if (e.trigger) {
            if (enter) c->OnTriggerEnter2D(*other);
            else c->OnTriggerExit2D(*other);
        } else {
            if (enter) c->OnCollisionEnter2D(collision);
            else c->OnCollisionExit2D(collision);
        }
    }
}

void PhysicsWorld::Callbacks::BeginContact(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    Collider2D* ca = ColliderOf(fa);
    Collider2D* cb = ColliderOf(fb);
    if (!ca || !cb) return;
    const bool trigger = fa->IsSensor() || fb->IsSensor();
    bool swapped = false;
    ContactTracker::EnterInfo* info = world_.tracker_.Begin(ca, cb, trigger, swapped);
    if (!info) return;
    // Side a of the pair is fixture A unless the tracker swapped them.
    b2Body* bodyA = (swapped ? fb : fa)->GetBody();
    b2Body* bodyB = (swapped ? fa : fb)->GetBody();
    // The bodies' linear velocities (a rolling wheel's contact point itself stands still).
    b2Vec2 rel = bodyB->GetLinearVelocity() - bodyA->GetLinearVelocity();
    if (!trigger) {
        b2WorldManifold wm;
        contact->GetWorldManifold(&wm);
        const int n = contact->GetManifold()->pointCount;
        // Box2D's normal points from fixture A to fixture B; ours from side b towards side a.
        b2Vec2 normal = swapped ? wm.normal : -wm.normal;
        for (int i = 0; i < n; ++i)
            info->points.push_back({FromB2(wm.points[i]), FromB2(normal), wm.separations[i]});
    }
    info->relativeVelocity = FromB2(rel);
}

void PhysicsWorld::Callbacks::EndContact(b2Contact* contact) {
    Collider2D* ca = ColliderOf(contact->GetFixtureA());
    Collider2D* cb = ColliderOf(contact->GetFixtureB());
    if (ca && cb) world_.tracker_.End(ca, cb);
}

bool PhysicsWorld::Callbacks::ShouldCollide(b2Fixture* a, b2Fixture* b) {
    // Box2D's filter data first, by its rule: two fixtures of one group collide if the group is
    // positive and never if it is negative; others where each one's mask holds the other's category.
    const b2Filter& fa = a->GetFilterData();
    const b2Filter& fb = b->GetFilterData();
    if (fa.groupIndex == fb.groupIndex && fa.groupIndex != 0) {
        if (fa.groupIndex < 0) return false;
    } else if ((fa.maskBits & fb.categoryBits) == 0 || (fa.categoryBits & fb.maskBits) == 0) {
        return false;
    }
    Collider2D* ca = ColliderOf(a);
    Collider2D* cb = ColliderOf(b);
    if (!ca || !cb) return true;
    // Each collider keeps its object's layer until any object's layer changes.
    const uint64_t changes = ObjectLayer::Changes();
    auto layerOf = [changes](Collider2D* c) {
        Collider2D::Live& live = c->live_;
        if (live.layerRead != changes) {
            live.layer = c->gameObject().layer;
            live.layerRead = changes;
        }
        return ValidLayer(live.layer);
    };
    const int la = layerOf(ca), lb = layerOf(cb);
    return (world_.layerMasks_[la] & Layers::Bit(lb)) != 0;
}

void PhysicsWorld::Callbacks::SayGoodbye(b2Joint* joint) {
    // A body under the joint went away; the joint waits until both bodies exist again.
    if (auto* j = reinterpret_cast<WheelJoint2D*>(joint->GetUserData().pointer)) {
        j->live_.joint = nullptr;
        j->live_.bodyA = nullptr;
        world_.JointsChanged();
    }
}

void PhysicsWorld::Callbacks::SayGoodbye(b2Fixture* fixture) {
    if (!fixture->IsSensor()) world_.ShapesChanged(fixture->GetBody());
    if (Collider2D* c = ColliderOf(fixture)) {
        auto& v = c->live_.fixtures;
        v.erase(std::remove(v.begin(), v.end(), fixture), v.end());
    }
}

}  // namespace engine
