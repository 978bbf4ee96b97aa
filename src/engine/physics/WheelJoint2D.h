// A wheel on a sprung axle: joins the Rigidbody2D on this object (the car body) to a connected
// wheel body, with a suspension spring along an axis and an optional motor that turns the
// wheel. The spring is sized from the mass this axle carries, so a suspension frequency means
// what it says whatever the wheel weighs.
#pragma once

#include <box2d/box2d.h>

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Vector.h"

namespace engine {

class PhysicsWorld;
class Rigidbody2D;

struct JointMotor2D {
    float motorSpeed = 0;           // deg/s of the wheel relative to the body; negative drives a car forward (+x)
    float maxMotorTorque = 10000;   // N·m
};

struct JointSuspension2D {
    float dampingRatio = 0.7f;  // 0 undamped, 1 critically damped
    float frequency = 2.f;      // Hz of the sprung mass bouncing on this axle
    float angle = 90.f;         // degrees, direction of the suspension axis in the body's frame (90: up)
};

class WheelJoint2D : public ComponentOf<WheelJoint2D> {
public:
    ENGINE_COMPONENT(WheelJoint2D)

    // Read when the joint is made (it is made once both bodies exist).
    Ref<Rigidbody2D> connectedBody;  // the wheel
    Vec2 anchor{};                   // m, axle mount in this object's frame
    Vec2 connectedAnchor{};          // m, axle in the connected body's frame
    bool enableCollision = false;    // let the body and the wheel collide with each other
    bool useLimits = false;          // stop the suspension travel at the limits below
    float lowerTranslation = 0;      // m along the axis (negative: wheel hangs down)
    float upperTranslation = 0;      // m along the axis (positive: wheel pushed up)
    // kg carried by this axle. 0: the body's mass shared between the joints on it by where
    // they sit relative to its centre of mass (the static load of each axle).
    float suspensionMass = 0;

    JointSuspension2D suspension() const { return suspension_; }
    void SetSuspension(JointSuspension2D s);
    bool useMotor() const { return useMotor_; }
    void SetUseMotor(bool on);
    JointMotor2D motor() const { return motor_; }
    // Setting a motor also turns it on.
    void SetMotor(JointMotor2D m);

    float jointSpeed() const;         // deg/s, wheel relative to the body
    float jointTranslation() const;   // m along the axis from the anchor
    float jointLinearSpeed() const;   // m/s along the axis
    float motorTorque() const;        // N·m the motor applied in the last step

    // What the spring was last set to.
    float carriedMass() const { return live_.carriedMass; }   // kg
    float springStiffness() const { return live_.stiffness; } // N/m
    float springDamping() const { return live_.damping; }     // N·s/m

    Rigidbody2D* attachedRigidbody() const;
    b2WheelJoint* joint() const { return live_.joint; }

    void OnEnable() override;
    void OnDisable() override;
    ENGINE_FIELDS

private:
    friend class PhysicsWorld;

    struct Live {
        Live() = default;
        Live(const Live&) {}
        Live& operator=(const Live&) { return *this; }
        PhysicsWorld* world = nullptr;
        b2WheelJoint* joint = nullptr;
        bool rejected = false;       // invalid settings: not retried
        bool warnedNoBody = false;
        float carriedMass = 0;
        float stiffness = 0;
        float damping = 0;
        Rigidbody2D* bodyA = nullptr;  // the body the joint was made on
        uint64_t springMassVersion = ~0ull;
        uint64_t springJointsVersion = ~0ull;
        bool springDirty = true;
    };

    void TryCreate(bool warn = false);  // warn: say what it still waits for
    void UpdateSpring();
    float ComputeCarriedMass() const;
    void LeaveWorld();

    JointSuspension2D suspension_{};
    JointMotor2D motor_{};
    bool useMotor_ = false;

    Live live_;
};

}  // namespace engine
