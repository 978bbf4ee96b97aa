/*
 * Keeps a Box2D wheel joint matched to the component's settings, with a spring tuned to the mass
 * its axle carries. OnEnable registers with the physics world and calls TryCreate, which makes the
 * joint once both bodies exist and can be called repeatedly until then. Setters store their value
 * first and pass it to the joint if there is one; otherwise TryCreate picks it up later.
 * UpdateSpring recomputes stiffness and damping when the suspension, the body's mass or the
 * world's set of joints has changed, using ComputeCarriedMass. That sharing counts joints by
 * live_.bodyA, so bodyA has to be set and cleared together with live_.joint.
 */
#include "engine/physics/WheelJoint2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/FieldDescription.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsMath.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

namespace {

bool ValidSuspension(const JointSuspension2D& s) {
    return std::isfinite(s.dampingRatio) && s.dampingRatio >= 0 && std::isfinite(s.frequency) && s.frequency >= 0 &&
           std::isfinite(s.angle);
}

bool ValidMotor(const JointMotor2D& m) {
    return std::isfinite(m.motorSpeed) && std::isfinite(m.maxMotorTorque) && m.maxMotorTorque >= 0;
}

}  // namespace

// Before the joint is made bodyA is null, so the body is looked up on the object.
Rigidbody2D* WheelJoint2D::attachedRigidbody() const {
    return live_.bodyA ? live_.bodyA : gameObject().GetComponent<Rigidbody2D>();
}

void WheelJoint2D::SetSuspension(JointSuspension2D s) {
    if (!ValidSuspension(s)) {
        Log::Warning("physics: ", gameObject().name, ": WheelJoint2D suspension needs finite values, frequency and damping of 0 or more");
        return;
    }
    // Compared before suspension_ is overwritten. A change of frequency or damping alone keeps the
    // joint and leaves the spring marked for the next UpdateSpring.
    bool axisChanged = s.angle != suspension_.angle;
    suspension_ = s;
    live_.springDirty = true;
    if (live_.world) live_.world->SpringsStale();
    if (axisChanged && live_.joint && live_.world) {
        // Box2D fixes the axis when the joint is made.
        live_.world->box2d().DestroyJoint(live_.joint);
        live_.joint = nullptr;
        // Cleared before JointsChanged, so this joint no longer counts as an axle of the body.
        // With joint null as well, TryCreate gets past its first test and builds the new one.
        live_.bodyA = nullptr;
        live_.world->JointsChanged();
        TryCreate();
    }
}

void WheelJoint2D::SetUseMotor(bool on) {
    useMotor_ = on;
    if (live_.joint) live_.joint->EnableMotor(on);
}

// Setting a motor also switches it on, even after SetUseMotor(false). Speed is in degrees per
// second here and radians per second in Box2D: 360 becomes about 6.28.
void WheelJoint2D::SetMotor(JointMotor2D m) {
    if (!ValidMotor(m)) {
        Log::Warning("physics: ", gameObject().name, ": WheelJoint2D motor needs a finite speed and a torque of 0 or more");
        return;
    }
    // The joint runs what useMotor_ and motor_ say (it is made from them and set with them):
    // Box2D is told only what changes, as it keeps what is the same and leaves the bodies' sleep.
    const bool running = useMotor_;
    const JointMotor2D was = motor_;
    motor_ = m;
    useMotor_ = true;
    if (!live_.joint) return;
    if (!running) live_.joint->EnableMotor(true);
    if (m.maxMotorTorque != was.maxMotorTorque) live_.joint->SetMaxMotorTorque(m.maxMotorTorque);
    if (m.motorSpeed != was.motorSpeed) live_.joint->SetMotorSpeed(m.motorSpeed * kDegToRad);
}

float WheelJoint2D::jointSpeed() const { return live_.joint ? live_.joint->GetJointAngularSpeed() * kRadToDeg : 0.f; }
float WheelJoint2D::jointTranslation() const { return live_.joint ? live_.joint->GetJointTranslation() : 0.f; }
float WheelJoint2D::jointLinearSpeed() const { return live_.joint ? live_.joint->GetJointLinearSpeed() : 0.f; }

// Box2D derives the torque from the impulse of its last solver step, so it needs the rate of
// substeps, not of physics steps: 0.02 s in 4 substeps is 0.005 s each, a rate of 200 per second.
float WheelJoint2D::motorTorque() const {
    if (!live_.joint || !live_.world) return 0;
    Application* app = Application::Current();
    float step = (app ? app->time().fixedDeltaTime : 0.02f) / float(live_.world->substeps());
    return step > 0 ? live_.joint->GetMotorTorque(1.f / step) : 0.f;
}

void WheelJoint2D::OnEnable() {
    live_.world = PhysicsWorld::Current();
    if (!live_.world) return;
    // Enabling again gives a joint refused for bad settings another try.
    live_.rejected = false;
    live_.world->RegisterJoint(this);
    TryCreate();
}

void WheelJoint2D::OnDisable() {
    PhysicsWorld* w = live_.world;
    if (!w) return;
    // The joint is destroyed while the world pointer is still held, and that pointer is dropped
    // last because unregistering needs it.
    if (live_.joint) w->box2d().DestroyJoint(live_.joint);
    live_.joint = nullptr;
    live_.bodyA = nullptr;
    w->UnregisterJoint(this);  // the other joints on the body share its load again
    live_.world = nullptr;
}

// Forgets the pointers without destroying the joint or unregistering, so a later OnDisable finds
// no world and returns at once.
void WheelJoint2D::LeaveWorld() {
    live_.world = nullptr;
    live_.joint = nullptr;
    live_.bodyA = nullptr;
}

void WheelJoint2D::TryCreate(bool warn) {
    if (live_.joint || live_.rejected || !live_.world) return;
    const std::string& name = gameObject().name;
    Rigidbody2D* a = gameObject().GetComponent<Rigidbody2D>();
    Rigidbody2D* b = connectedBody.get();
    if (!a || !b) {
        if (warn && !live_.warnedNoBody)
            Log::Warning("physics: ", name, ": WheelJoint2D waits for ",
                         !a ? "a Rigidbody2D on its object" : "a connected body");
        // A quiet call (warn false) does not use up the single warning. Creating the joint resets
        // the flag, so losing a body later can warn again.
        live_.warnedNoBody |= warn;
        return;
    }
    if (!a->body() || !b->body()) return;  // made when both bodies exist
    // Unlike a missing body, which may still turn up, bad settings stop further attempts until
    // OnEnable clears the flag. This also keeps repeated calls from logging the same message.
    auto reject = [&](const char* why) {
        Log::Warning("physics: ", name, ": WheelJoint2D skipped: ", why);
        live_.rejected = true;
    };
    if (a == b) return reject("connected to its own body");
    if (!IsFinite(anchor) || !IsFinite(connectedAnchor)) return reject("non-finite anchor");
    // Finiteness is tested explicitly because comparing with NaN is false and would let it
    // through. Equal limits are accepted.
    if (useLimits && (!std::isfinite(lowerTranslation) || !std::isfinite(upperTranslation) ||
                      lowerTranslation > upperTranslation))
        return reject("limits must be finite with the lower one not above the upper one");
    if (!std::isfinite(suspensionMass) || suspensionMass < 0) return reject("suspension mass must be finite, 0 or more");

    b2WheelJointDef def;
    def.bodyA = a->body();
    def.bodyB = b->body();
    def.collideConnected = enableCollision;
    def.localAnchorA = ToB2(anchor);
    def.localAnchorB = ToB2(connectedAnchor);
    // The axis is a unit vector in the first body's frame: 90 degrees gives (0, 1), suspension
    // travel along its y axis.
    float axis = suspension_.angle * kDegToRad;
    def.localAxisA.Set(std::cos(axis), std::sin(axis));
    def.enableLimit = useLimits;
    // With limits off the two values were not checked above, so zeros go to Box2D in their place.
    def.lowerTranslation = useLimits ? lowerTranslation : 0.f;
    def.upperTranslation = useLimits ? upperTranslation : 0.f;
    def.enableMotor = useMotor_;
    def.maxMotorTorque = motor_.maxMotorTorque;
    def.motorSpeed = motor_.motorSpeed * kDegToRad;
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    live_.joint = static_cast<b2WheelJoint*>(live_.world->box2d().CreateJoint(&def));
    // Set before JointsChanged and UpdateSpring: the spring update returns early without it, and
    // the load sharing would not count this axle.
    live_.bodyA = a;
    live_.warnedNoBody = false;
    live_.world->JointsChanged();  // the body's load is now shared with this axle
    live_.springDirty = true;
    UpdateSpring();
}

float WheelJoint2D::ComputeCarriedMass() const {
    // A positive suspensionMass overrides the computed load; 0 means work it out from the body.
    if (suspensionMass > 0) return suspensionMass;
    Rigidbody2D* a = live_.bodyA;
    if (!a || !a->body()) return 0;
    float m = a->body()->GetMass();
    // Box2D reports a mass of 0 for static and kinematic bodies, which would give a spring with no
    // stiffness.
    if (!(m > 0)) {
        // A body that does not move (a test stand, a kinematic chassis): spring the wheel itself.
        Rigidbody2D* b = connectedBody.get();
        return b && b->body() ? b->body()->GetMass() : 0.f;
    }
    // The static load of each axle: the body's weight shared by the lever rule along its x axis.
    const WheelJoint2D* other = nullptr;
    int count = 0;
    for (const WheelJoint2D* j : live_.world->joints()) {
        // Joints not yet created have a null bodyA and are skipped, so they take no share of the
        // load.
        if (j->live_.bodyA != a) continue;
        ++count;
        if (j != this) other = j;
    }
    if (count == 2 && other) {
        float xs = anchor.x, xo = other->anchor.x;
        if (std::fabs(xo - xs) > 1e-3f) {
            float xc = a->body()->GetLocalCenter().x;
            // With anchors at x = 1.5 (this) and -1 (other) and the centre of mass at 0.5, the
            // share is -1.5 / -2.5 = 0.6: 600 kg of a 1000 kg body, and the other axle gets 400.
            // The clamp leaves each axle at least a tenth when the centre lies near or beyond an
            // axle.
            float share = std::clamp((xo - xc) / (xo - xs), 0.1f, 0.9f);
            return m * share;
        }
    }
    // Equal shares for a single axle, three or more, or two whose anchors nearly coincide in x,
    // where the lever rule would divide by almost zero.
    return count > 0 ? m / float(count) : m;
}

void WheelJoint2D::UpdateSpring() {
    if (!live_.joint || !live_.bodyA) return;
    uint64_t mv = live_.bodyA->massVersion();
    uint64_t jv = live_.world->jointsVersion_;
    // Makes repeated calls cheap. Both versions are compared because a new mass, or another axle
    // coming or going, changes the load without touching this component's settings.
    if (!live_.springDirty && mv == live_.springMassVersion && jv == live_.springJointsVersion) return;
    live_.springDirty = false;
    live_.springMassVersion = mv;
    live_.springJointsVersion = jv;
    // k = m·ω², c = 2ζ·m·ω with the mass this axle carries. Box2D's b2LinearStiffness takes the
    // reduced mass of body and wheel instead, which left car springs about three times too soft.
    float m = ComputeCarriedMass();
    // For 400 kg at 2 Hz and a damping ratio of 0.7, omega is about 12.57 rad/s, stiffness about
    // 63,200 N/m and damping about 7,040 N·s/m. A frequency of 0 makes both zero.
    float omega = 2.f * b2_pi * suspension_.frequency;
    live_.carriedMass = m;
    live_.stiffness = m * omega * omega;
    live_.damping = 2.f * suspension_.dampingRatio * m * omega;
    live_.joint->SetStiffness(live_.stiffness);
    live_.joint->SetDamping(live_.damping);
}

// Motor and suspension members are listed under flat names. The joint's speed and translation have
// no field behind them, so they are given as functions that ask the live joint and yield 0 without
// one.
template <class V>
void WheelJoint2D::Describe(V& v) {
    v.State("connectedBody", connectedBody)
     .State("anchor", anchor)
     .State("connectedAnchor", connectedAnchor)
     .State("useMotor", useMotor_)
     .State("motorSpeed", motor_.motorSpeed)
     .State("maxMotorTorque", motor_.maxMotorTorque)
     .State("frequency", suspension_.frequency)
     .State("dampingRatio", suspension_.dampingRatio)
     .State("angle", suspension_.angle)
     .State("useLimits", useLimits)
     .State("lowerTranslation", lowerTranslation)
     .State("upperTranslation", upperTranslation)
     .Show("jointSpeed", [&] { return jointSpeed(); })
     .Show("jointTranslation", [&] { return jointTranslation(); })
     .State("carriedMass", live_.carriedMass)
     .State("springStiffness", live_.stiffness);
}
ENGINE_FIELDS_OF(WheelJoint2D)

}  // namespace engine
