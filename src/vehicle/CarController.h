// The physics car's driver on every raced car: tuning from the model's statistics and upgrades,
// the wheel motor recomputed on every physics step (with the bots' catch-up), the race triggers,
// and once per frame the ground check, tilt correction, roof recovery and wheel re-mount.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Listed.h"
#include "engine/core/Object.h"
#include "engine/core/Vector.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/WheelJoint2D.h"
#include "state/GameTypes.h"

class CarStabilizeRotation;
class GameState;
namespace engine {
class PhysicsWorld;
}

// Listed: every controller of this thread (in scenes or templates) is in Instances().
class CarController : public engine::ComponentOf<CarController, engine::Behaviour>, public engine::Listed<CarController> {
public:
    ENGINE_COMPONENT(CarController)

    // The drive command of the true brake: it only brings the wheel motor to rest.
    static constexpr int kBrake = 999;

    // The fields are laid out by use: first what the physics steps and the per-frame checks of
    // this and the other car behaviours read and write (a few cache lines, right after the
    // base), then the tuning and set-up values that are read once.

    int direction = 0;   // 1 forward, -1 reverse, 0 none, kBrake brake (written by the car input)
    float throttle = 1;  // how far the pedal of that direction is pressed, 0..1 (an analog trigger)
    int rotation = 0;    // tilt torque while non-zero, positive counter-clockwise (the car input)
    bool boost = false;  // nitro firing (the nitro; for bots also the bot boost timing here)

    bool playerIsGrounded = false;     // the body itself touches a ground object
    bool playerisInAir = false;        // neither wheel ray finds ground
    bool playerisAlmostInAir = false;  // exactly one wheel ray finds ground; kept while neither does
    bool finished = false;             // the car's race is over
    bool keepSpeed = true;             // the throttle may act this step
    bool behindPlayer = false;
    bool aheadPlayer = false;

private:
    bool setUp_ = false;

public:
    // Set by the level flow on the template before the car is created: the car's model, its
    // role in the run and its slot on the race display's position bar. Bots are 0 to 4 in the
    // order their templates finish loading, the player 5; outside a race a ghost with a
    // controller may get a higher number, which the position bar ignores.
    carTypes carType = carTypes::Player;
    int botNr = 0;

    engine::JointMotor2D motor{0, 0};  // working copy of the first joint's motor

    // Motor speeds in degrees per second of wheel rotation; negative drives towards the finish.
    float engineSpeedForward = -2500;  // before tuning the model's base speed, after it the forward target
    float engineSpeedBackward = 2000;  // reverse limit, set by tuning
    float accelerationRate = 2000;     // motor speed change per second when driving, set by tuning
    float decelerationRate = -1500;    // signed coasting rate, set by tuning to 500 - accelerationRate
    float engineSpeed = 0;        // this step's forward target (negative)
    float engineSpeedGlobal = 0;  // forward speed cap (negative)
    float slopeAngle = 0;         // this step's body angle in [-180, 180), degrees
    float drag = 1;               // divides the roll-back speed allowed while coasting on a slope
    float boostTimeBot = 0;       // seconds the bot's current boost has lasted
    float boostPower = 0.5f;      // relative speed-cap gain of the player's nitro, tuned
    float startRoad = 0;          // world x of "StartPosition"
    float lengthRoad = 0;         // world x of "FinishLine" minus startRoad
    float rotationOnZ = 0;        // body angle brought into (-180, 180], degrees
    float stuckTime = 0;          // unscaled time from which the roof recovery may act
    std::uint32_t groundLayer = 0;  // masks
    std::uint32_t carLayer = 0;

    engine::Ref<engine::Rigidbody2D> car_body;

private:
    // The first of w_Joints (set with it at set-up), the one the motor is written to on every
    // step: kept here, beside the rest of a step's reads, rather than read from the list.
    engine::Ref<engine::WheelJoint2D> motorJoint_;
    // The physics world of the application the car started in, for its gravity on every step:
    // an application keeps its modules for its whole life. Null when it had none then.
    engine::PhysicsWorld* world_ = nullptr;
    long groundCheckFrame_ = -1;  // Time::frameCount() of the last ground check
    engine::Ref<CarStabilizeRotation> stabiliser_;
    void CarFlies();

public:
    // Template parts (child objects of the car).
    engine::Ref<engine::Rigidbody2D> wF_Body;      // front wheel
    engine::Ref<engine::Rigidbody2D> wB_Body;      // back wheel

    std::vector<engine::Ref<engine::WheelJoint2D>> w_Joints;  // only the first gets the motor
    engine::Vec3 wF_Pos{};        // wheel mount points: local positions at set-up
    engine::Vec3 wB_Pos{};
    engine::Ref<engine::GameObject> centerOfMass;  // its local (x, y) becomes the body's centre of mass
    int carNr = 1;

    // The controller on the object or its nearest ancestor that has one, as
    // GetComponentInParent<CarController>() finds it, but from the list of controllers: no
    // component's type is tested unless an object holds two (a car's colliders meet triggers
    // on every frame they touch).
    static CarController* InParent(const engine::GameObject& object);

    // A stabiliser resting while the car does not fly: woken whenever the ground check finds the
    // car in the air with the body touching nothing, and when the body leaves the ground while
    // the car is in the air. One per controller (a later one takes the place).
    void WakeWhenFlying(CarStabilizeRotation& stabiliser);
    bool WakesWhenFlying(const CarStabilizeRotation& stabiliser) const { return stabiliser_.get() == &stabiliser; }
    // The ground check ran in the frame under way (it sets the flags from the wheel rays).
    bool CheckedGroundThisFrame() const;

    // Tuning from the statistics and upgrades (run by set-up).
    void init();
    // Wheel rays, contact flags, tilt correction, roof recovery, wheel re-mount.
    void CheckForGrounded();

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;
    void OnCollisionExit2D(const engine::Collision2D& collision) override;
    ENGINE_FIELDS

private:
    void SetUpDrawOrder();
    void RightFromRoof(engine::Rigidbody2D& body);
    void PushRaisedEndDown(engine::Rigidbody2D& body, engine::Vec2 down, bool backHit, engine::Vec2 backPos,
                           engine::Vec2 frontPos);
    void RemountWheels(engine::Rigidbody2D& backWheel, engine::Rigidbody2D& frontWheel, engine::Vec2 up);
    void WriteMotor();
    float CatchUpFactor(float x, float playerX) const;
    float NextMotorSpeed(float m, float dt);
    void ReportProgress(float x, GameState& gc);
    void StopMotor();
    void StartBotBoost();
};
