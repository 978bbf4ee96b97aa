// The Box2D world as an engine module: steps it once per physics step (in substeps), keeps the
// bodies and their objects' transforms in step, and delivers the trigger and collision
// callbacks a step produced once it is over (so a callback may destroy what it likes).
#pragma once

#include <box2d/box2d.h>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/core/Layers.h"
#include "engine/core/Transform.h"
#include "engine/core/Vector.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/RayIndex.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

class Application;
class Collider2D;
class Component;
class WheelJoint2D;

class PhysicsWorld : public EngineModule, private WatchedChangeListener {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world of the current application; one is added to it on first use.
    static PhysicsWorld* Current();

    Vec2 gravity() const;  // m/s², default (0, -9.81)
    void SetGravity(Vec2 metresPerSecond2);

    // Box2D steps per physics step. Box2D turns a body at most 0.5π per step (4,500°/s at one
    // 0.02 s step); two substeps let a wheel spin past that.
    int substeps() const { return substeps_; }
    void SetSubsteps(int count);  // 1 to 8
    int velocityIterations() const { return velocityIterations_; }
    // Milliseconds Box2D's own timer (b2Profile::step) measured over every step of this world:
    // what its solver took, apart from the engine's work around it (benchmarks read it).
    double box2dMilliseconds() const { return box2dMilliseconds_; }
    int positionIterations() const { return positionIterations_; }
    void SetIterations(int velocity, int position);

    // The layer collision matrix, as registered when the world was made (Layers::Register):
    // colliders on the two layers pass through each other.
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;

    RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance, uint32_t layerMask) const;
    bool RaycastAny(Vec2 origin, Vec2 direction, float distance, uint32_t layerMask) const;
    // hits[i]: whether the ray from origins[i] hits anything, as RaycastAny answers it; the rays
    // share the direction, its checks and its normalising (origins and hits of the same size).
    void RaycastAny(std::span<const Vec2> origins, Vec2 direction, float distance, uint32_t layerMask,
                    std::span<bool> hits) const;

    // One physics step: teleport bodies whose objects game code moved, run the substeps with
    // the continuous forces applied in each, write the poses back, then the callbacks.
    void FixedStep(float dt) override;

    b2World& box2d() { return world_; }
    const b2World& box2d() const { return world_; }
    const ContactTracker& contacts() const { return tracker_; }
    const RayIndex& rayIndex() const { return rays_; }
    size_t bodyCount() const { return bodies_.size(); }

private:
    friend class Collider2D;
    friend class Rigidbody2D;
    friend class WheelJoint2D;

    // The filter first: Box2D asks it most often, and a call through the first base needs no adjustment.
    class Callbacks : public b2ContactFilter, public b2ContactListener, public b2DestructionListener {
    public:
        explicit Callbacks(PhysicsWorld& w) : world_(w) {}
        void BeginContact(b2Contact* contact) override;
        void EndContact(b2Contact* contact) override;
        bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
        void SayGoodbye(b2Joint* joint) override;
        void SayGoodbye(b2Fixture* fixture) override;

    private:
        PhysicsWorld& world_;
    };

    // Current() past its cache: the application's world, added if it has none (null without an application).
    [[gnu::noinline]] static PhysicsWorld* Find(Application* app);
    void RegisterBody(Rigidbody2D* rb);
    void UnregisterBody(Rigidbody2D* rb);
    void RegisterCollider(Collider2D* c);
    void UnregisterCollider(Collider2D* c);
    void RegisterJoint(WheelJoint2D* j);
    void UnregisterJoint(WheelJoint2D* j);
    void RetryJoints(bool warn = false);
    void ForgetContacts(const Collider2D* c) { tracker_.Forget(c); }
    const std::vector<WheelJoint2D*>& joints() const { return joints_; }
    // Joints came or went: the axle loads are shared anew.
    void JointsChanged() {
        ++jointsVersion_;
        springsStale_ = true;
        jointsWaiting_ = true;
    }
    // A body's mass or a suspension changed: the springs look whether theirs did.
    void SpringsStale() { springsStale_ = true; }
    // What rays can hit changed: shapes made or removed, a body's type or simulation switched;
    // or a body was teleported.
    void ShapesChanged() { rays_.Invalidate(); }
    // Shapes of this body were made or removed, or it was switched on or off.
    void ShapesChanged(const b2Body* body) {
        if (body && body->GetType() != b2_staticBody) rays_.InvalidateMoving();
        else rays_.Invalidate();
    }
    void BodyMoved(const b2Body* body) { rays_.BodyMoved(body); }

    // The ray's hit in Box2D's terms (found.fixture null: none); false for a ray not cast.
    bool Cast(Vec2 origin, Vec2 direction, float& distance, uint32_t layerMask, bool anyHit, RayIndex::Hit& found) const;
    // The answer of Box2D's tree, which holds every proxy (when the ray index cannot answer).
    void TreeCast(b2Vec2 p1, b2Vec2 p2, uint32_t layerMask, bool anyHit, RayIndex::Hit& found) const;
    bool TreeCastAny(b2Vec2 p1, b2Vec2 p2, uint32_t layerMask) const;
    static void WarnNonFiniteRay();
    void PrepareStep(long frame);
    // PrepareStep's part for what changed since the last step (joints, springs, moved objects,
    // the bodies' order): a step of a world where nothing did does not run through it.
    [[gnu::noinline, gnu::cold]] void PrepareChanges(bool still);
    void WritePoses();
    // The watches of the bodies the last pose passes wrote take the poses written, as each pass
    // would have had them take (the chains of objects are the ones captured: one that changed
    // had its body follow its object, which captured it anew). Done before anything looks at a
    // watch or a watched transform changes (BeforeWatchedChange), and before the bodies or their
    // types change: until then the transforms hold what the last pass wrote.
    void CatchUpWatches();
    void BeforeWatchedChange() override { CatchUpWatches(); }
    void Dispatch();
    void DeliverSide(const ContactTracker::Event& e, bool sideA);

    b2World world_;
    Callbacks callbacks_;
    ContactTracker tracker_;
    mutable RayIndex rays_;
    std::vector<Rigidbody2D*> bodies_;   // parents before children
    std::vector<Rigidbody2D::PoseSlot> poseSlots_;  // of bodies_, in its order, while !slotsDirty_
    std::vector<PoseWatch*> poseWatches_;            // of the slots, in their order
    std::vector<uint64_t> poseWritten_;              // bit i % 64 of word i / 64: slot i written by the last pass
    bool slotsDirty_ = true;
    bool watchesBehind_ = false;  // CatchUpWatches has work
    std::vector<Rigidbody2D*> pushed_;   // bodies with forces or a turn waiting or acting (Rigidbody2D::List)
    std::vector<Rigidbody2D*> driven_;   // this step's bodies with forces or a turn
    std::vector<Collider2D*> colliders_;
    std::vector<WheelJoint2D*> joints_;
    std::array<uint32_t, 32> layerMasks_;  // layer -> layers it collides with
    std::vector<ContactTracker::Event> events_;  // empty: room for the next step's events
    std::vector<Component*> receivers_;  // of the callback being delivered
    bool delivering_ = false;
    int substeps_ = 2;
    double box2dMilliseconds_ = 0;
    int velocityIterations_ = 8;
    int positionIterations_ = 3;
    bool orderDirty_ = false;
    // Bodies and static colliders follow their objects only after a change of a transform they
    // watch (Transform::WatchedChanges), or when one of them is new.
    bool watchDirty_ = true;
    uint64_t watchedChangesSeen_ = 0;
    uint64_t jointsVersion_ = 0;  // changes when joints come and go (axle loads are shared)
    bool springsStale_ = true;    // some spring may have to be set again
    bool jointsWaiting_ = false;  // some joint may wait for its bodies (RetryJoints)
};

}  // namespace engine
