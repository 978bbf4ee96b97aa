// A 2D rigid body on a scene object: the Box2D body that carries the object's colliders (and
// those of children without a body of their own), with the velocity, mass and force interface
// game code drives it through. Angles are degrees, counter-clockwise positive.
#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Vector.h"
#include "engine/physics/PoseWatch.h"

namespace engine {

class Collider2D;
class PhysicsWorld;

enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };

// Force: a continuous force (N) or torque (N·m), applied in every Box2D substep. Added from
// FixedUpdate it acts during that physics step (from a contact callback, which comes after the
// step, during the next one); added outside the physics steps (Update, a per-frame check) it
// acts during every physics step of the next frame that has steps, then is cleared, so a
// per-frame push does not depend on how many steps a frame holds.
// Impulse: an instant change of momentum (N·s) or angular momentum (N·m·s).
enum class ForceMode2D { Force = 0, Impulse = 1 };

class Rigidbody2D : public ComponentOf<Rigidbody2D> {
public:
    ENGINE_COMPONENT(Rigidbody2D)

    RigidbodyType2D bodyType() const { return bodyType_; }
    void SetBodyType(RigidbodyType2D type);

    // kg. An explicit mass overrides the colliders' density; the rotational inertia keeps the
    // colliders' shape, scaled to the mass.
    float mass() const;
    void SetMass(float kg);
    bool useAutoMass() const { return useAutoMass_; }
    void SetUseAutoMass(bool on);
    // kg·m², about the centre of mass.
    float inertia() const;

    // m, in the object's frame. Set explicitly it stays there whatever colliders are added.
    Vec2 centerOfMass() const;
    void SetCenterOfMass(Vec2 local);
    void ResetCenterOfMass();
    Vec2 worldCenterOfMass() const;

    float gravityScale() const { return gravityScale_; }
    void SetGravityScale(float scale);
    float linearDamping() const { return linearDamping_; }   // 1/s
    void SetLinearDamping(float perSecond);
    float angularDamping() const { return angularDamping_; } // 1/s
    void SetAngularDamping(float perSecond);
    bool freezeRotation() const { return freezeRotation_; }
    void SetFreezeRotation(bool on);
    // A body that is not simulated keeps its place and takes part in no contact.
    bool simulated() const { return simulated_; }
    void SetSimulated(bool on);

    Vec2 velocity() const;              // m/s
    void SetVelocity(Vec2 metresPerSecond);
    float angularVelocity() const;      // deg/s, counter-clockwise positive
    void SetAngularVelocity(float degreesPerSecond);
    Vec2 position() const;              // m, world position of the object's origin
    void SetPosition(Vec2 world);       // teleports body and object now
    float rotation() const;             // degrees, read 0 to 360
    void SetRotation(float degrees);    // teleports body and object now
    // Rotates the body to the angle during the next physics step: it gets the angular velocity
    // that reaches the angle (the short way round) in that step, and its own angular velocity
    // back afterwards.
    void MoveRotation(float degrees);

    void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
    void AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode2D mode = ForceMode2D::Force);
    void AddRelativeForce(Vec2 localForce, ForceMode2D mode = ForceMode2D::Force);
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

    bool IsAwake() const;
    void WakeUp();
    void Sleep();

    Vec2 GetPoint(Vec2 worldPoint) const;          // world to the body's frame
    Vec2 GetRelativePoint(Vec2 localPoint) const;  // the body's frame to world

    // The Box2D body. The world puts the forces of AddForce and AddTorque on it in each step and
    // takes them off after it (Box2D's own clearing is left off): push it through them.
    b2Body* body() const { return live_.body; }
    const std::vector<Collider2D*>& attachedColliders() const { return live_.colliders; }
    // Counts mass changes, so joints can tell when to recompute their springs.
    uint64_t massVersion() const { return live_.massVersion; }

    void OnEnable() override;
    void OnDisable() override;
    ENGINE_FIELDS

private:
    friend class Collider2D;
    friend class PhysicsWorld;
    friend class WheelJoint2D;

    struct Live {
        Live() = default;
        Live(const Live&) {}
        Live& operator=(const Live&) { return *this; }
        PhysicsWorld* world = nullptr;
        b2Body* body = nullptr;
        std::vector<Collider2D*> colliders;
        PoseWatch watch;
        bool releasing = false;
        uint64_t massVersion = 0;
        int depth = 0;  // parents above the object, for writing parents before children
        bool moved = false;  // this step: game code moved the object or a parent
        // Continuous forces: this step's (from FixedUpdate), the next frame's, the current frame's.
        Vec2 stepForce{};
        float stepTorque = 0;
        Vec2 pendingForce{};
        float pendingTorque = 0;
        Vec2 frameForce{};
        float frameTorque = 0;
        // Whether anything was added to each (while not, it is exactly zero).
        bool stepPushed = false, pendingPushed = false, framePushed = false;
        long forceFrame = -1;
        bool hasRotateTo = false;
        float rotateTo = 0;        // degrees
        float savedAngular = 0;    // rad/s
        bool listed = false;       // in its world's list of pushed bodies
    };

    // What the pose pass reads of a body, packed by PhysicsWorld in its bodies' order (renewed
    // when bodies come, go or are reordered, the only times these change): the pass does not
    // visit the component itself. Four slots share a cache line; the watches, which the pass
    // leaves behind, and whether it wrote each pose are kept beside them (PhysicsWorld).
    struct PoseSlot {
        b2Body* body;
        Transform* transform;
    };

    void ApplyMass();
    void AdoptColliders();
    void AddContinuous(Vec2 force, float torque);
    // Something was pushed or turned: the world looks at the body in its steps until it is over.
    void List();
    bool HasPushes() const {
        return live_.stepPushed || live_.pendingPushed || live_.framePushed || live_.hasRotateTo;
    }
    bool WorldReady(const char* what) const;
    // Called by PhysicsWorld around one physics step, for its bodies (parents first) and those of
    // them listed as pushed (the only ones with forces or a turn waiting or acting).
    // BeginSteps: with `sync` (the watches were asked), a body game code moved (its object or a
    // parent) follows its object; the world's driven bodies are then the pushed ones
    // BeforeSubsteps has anything to do for in this step's substeps; it runs before each
    // substep (`first`: the step's first), with them. EndSteps ends the step's
    // forces and turns (a body with nothing left leaves the list), writes the poses to the
    // objects, marking the slots written (their watches take the poses later:
    // PhysicsWorld::CatchUpWatches); false when a body under a parent was left unwritten (a
    // static one).
    static void BeginSteps(PhysicsWorld& world, long frame, bool sync);
    static void BeforeSubsteps(const std::vector<Rigidbody2D*>& driven, float h, int substepsLeft, bool first);
    static bool EndSteps(PhysicsWorld& world);
    // A turn past kAngleFold brought back into one turn (the body is moved): its new angle.
    [[gnu::noinline, gnu::cold]] static float FoldAngle(PhysicsWorld& world, b2Body* body);
    void SyncFromTransform();
    bool BeginStep(long frame);
    void LeaveWorld();

    RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
    bool useAutoMass_ = true;
    float mass_ = 1.f;            // kg, used when useAutoMass_ is off
    bool customCenter_ = false;
    Vec2 centerOfMass_{};         // m, local; used when customCenter_
    float gravityScale_ = 1.f;
    float linearDamping_ = 0.f;   // 1/s
    float angularDamping_ = 0.05f;// 1/s
    bool freezeRotation_ = false;
    bool simulated_ = true;
    Vec2 velocity_{};             // m/s, kept while there is no Box2D body
    float angularVelocity_ = 0;   // deg/s, kept while there is no Box2D body

    Live live_;
};

}  // namespace engine
