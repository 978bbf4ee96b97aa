/*
 * Start captures the wheel mounts, tunes the speeds, measures the road and sets setUp_, without
 * which FixedUpdate and Update do no work. On a physics step FixedUpdate turns direction, throttle
 * and rotation into a target speed, a forward cap and a new motor speed, and WriteMotor passes the
 * result to the first wheel joint. Update casts the wheel rays whose air flags later steps read,
 * while the collision callbacks keep playerIsGrounded for the body itself. Forward motor speeds
 * are negative throughout, so a faster cap is a smaller number. A finish or death trigger sets
 * finished, after which the motor is held at zero.
 */
#include "vehicle/CarController.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Application.h"
#include "engine/core/EventLog.h"
#include "engine/core/FieldDescription.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Renderer.h"
#include "state/GameEvents.h"
#include "state/GameLayers.h"
#include "state/GameRules.h"
#include "state/GameState.h"
#include "state/RaceDisplay.h"
#include "vehicle/CarStabilizeRotation.h"

using engine::Vec2;
using engine::Vec3;

namespace {

constexpr float kDegToRad = 0.017453292519943295f;

// The low bound is tested first, so crossed bounds still return one of the two, where std::clamp
// would be undefined.
float ClampF(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// An index outside the table reads as 0, which init() takes as a reason to keep the template's
// tuning; a carNr of 0 gives index -1 and ends there too.
int TableAt(const std::vector<int>& t, int i) { return i >= 0 && size_t(i) < t.size() ? t[size_t(i)] : 0; }

void SetFirstRendererOrder(engine::GameObject* parent, int order) {
    if (!parent || parent->childCount() == 0) return;
    if (auto* r = parent->GetChild(0)->GetComponent<engine::Renderer>()) r->sortingOrder = order;
}

}  // namespace

// ---------------------------------------------------------------- set-up and tuning

CarController* CarController::InParent(const engine::GameObject& object) {
    // A component belongs to the object it is attached to from then until it is deleted, and
    // every controller is listed, so the listed controllers attached to an object are exactly
    // the controllers among its components.
    const std::vector<CarController*> all = Instances();
    // The walk goes outwards and stops at the first object holding a controller, so an outer one
    // is reached only when no inner object has any.
    for (const engine::GameObject* o = &object; o; o = o->parent()) {
        CarController* only = nullptr;
        int held = 0;
        for (CarController* c : all)
            if (c->attached() && &c->gameObject() == o) {
                only = c;
                ++held;
            }
        if (held == 1) return only;
        // Two or more on one object: the first in the object's order, as GetComponent finds it.
        if (held > 1) return o->GetComponent<CarController>();
    }
    return nullptr;
}

void CarController::Start() {
    // RemountWheels later measures the wheels against these local positions and restores them, so
    // they must be read while the wheels still sit at their mounts.
    if (wF_Body) wF_Pos = wF_Body->transform().localPosition();
    if (wB_Body) wB_Pos = wB_Body->transform().localPosition();

    car_body = gameObject().GetComponent<engine::Rigidbody2D>();
    if (car_body && centerOfMass) {
        Vec3 c = centerOfMass->transform.localPosition();
        car_body->SetCenterOfMass({c.x, c.y});
    }

    w_Joints.clear();
    for (engine::WheelJoint2D* j : gameObject().GetComponents<engine::WheelJoint2D>()) w_Joints.emplace_back(j);
    motorJoint_ = w_Joints.empty() ? engine::Ref<engine::WheelJoint2D>() : w_Joints.front();
    motor = {0, 0};

    world_ = engine::PhysicsWorld::Current();
    groundLayer = engine::Layers::Bit(layer::Ground);
    carLayer = engine::Layers::Bit(layer::Car);

    motor.maxMotorTorque = rules::kMotorTorque;
    drag = 1;
    WriteMotor();

    SetUpDrawOrder();
    // init() scales the template values in place, so it must run once per car: a second run would
    // take the tuned speed as its base.
    init();
    // The cap starts at the tuned target, bot bonus included, so the first step has nothing to
    // ease back from.
    engineSpeedGlobal = engineSpeedForward;
    // A tuned player gets these two values inside init(). Other cars derive them here from
    // whichever accelerationRate init() left, tuned or template: 2000 gives a coasting rate of
    // -1500.
    if (carType != carTypes::Player) {
        engineSpeedBackward = accelerationRate;
        decelerationRate = 500 - accelerationRate;
    }

    auto& scenes = engine::Application::Get().scenes();
    engine::GameObject* start = scenes.Find("StartPosition");
    engine::GameObject* finish = scenes.Find("FinishLine");
    // A missing start marker counts as x = 0. A missing finish leaves the length at 0, which
    // switches progress reporting off.
    startRoad = start ? start->transform.position().x : 0.f;
    lengthRoad = finish ? finish->transform.position().x - startRoad : 0.f;
    setUp_ = true;
}

void CarController::SetUpDrawOrder() {
    int n = botNr;
    // Bot slots swap within their pairs (1 and 2, 3 and 4); slot 0 and the player keep theirs.
    if (carType == carTypes::Bot && n != 0) n = (n % 2 != 0) ? n + 1 : n - 1;
    // Each n owns two consecutive orders, the wheels one above their body. Bot 1 becomes n = 2
    // with orders 9 and 10, bot 2 becomes n = 1 with 7 and 8, and the player in slot 5 gets 15 and
    // 16.
    SetFirstRendererOrder(gameObject().Find("Body"), 2 * n + 5);
    for (engine::Rigidbody2D* w : {wF_Body.get(), wB_Body.get()})
        if (w) SetFirstRendererOrder(&w->gameObject(), 2 * n + 6);
}

void CarController::init() {
    GameState* gc = GameState::Current();
    if (!gc) return;
    const int i = carNr - 1;
    const int P = TableAt(gc->carStatsPower, i);
    const int S = TableAt(gc->carStatsSpeed, i);
    const int N = TableAt(gc->carStatsNitro, i);
    // A model outside the tables (or a zero statistic) keeps the template's values rather
    // than dividing by zero.
    if (P <= 0 || S <= 0 || N <= 0 || gc->totalCars <= 0) return;
    const int Up = gc->unlockedUpgrades.At(i, 0);
    const int Us = gc->unlockedUpgrades.At(i, 1);
    const int Un = gc->unlockedUpgrades.At(i, 2);
    const int total = gc->totalCars;
    const float F0 = engineSpeedForward;
    const float B0 = boostPower;

    const float a = 0.5f * (-500.f - F0);
    // Needs the untuned F0. With -2500, a is 1000, so a power of 50 gives 1500 and a power of 100
    // gives 2000.
    accelerationRate = a + a * float(P) * 0.01f;
    // Half the base speed is fixed and half scales with the statistic: -2500 at 50 becomes -1875.
    engineSpeedForward = 0.5f * F0 + 0.5f * F0 * float(S) * 0.01f;
    // Here only the first term is halved, so a base of 0.5 gives 0.5 at a statistic of 50 and 0.75
    // at 100.
    boostPower = 0.5f * B0 + B0 * float(N) * 0.01f;

    if (carType == carTypes::Player) {
        // Subtracting makes the negative speed faster: car 3 gains 150 degrees per second from its
        // number alone, before the upgrade share.
        engineSpeedForward = engineSpeedForward -
            (float(50 * carNr) + rules::UpgradeGain(50 * carNr * Us, S, carNr, total) / float(S));
        // The gain counts relative to the statistic: a gain of 10 on a power of 50 adds a fifth,
        // taking 1500 to 1800.
        accelerationRate = accelerationRate + rules::UpgradeGain(Up, P, carNr, total) / float(P) * accelerationRate;
        // Both of these follow from the upgraded rate and so come after it: 1800 gives a reverse
        // limit of 1800 and a coasting rate of -1300.
        engineSpeedBackward = accelerationRate;
        decelerationRate = 500 - accelerationRate;
        boostPower = boostPower + rules::UpgradeGain(Un, N, carNr, total) / float(N) * boostPower;
        engineSpeedGlobal = engineSpeedForward;
    } else {
        const int level = std::max(1, gc->currentLevel);
        engineSpeedForward =
            engineSpeedForward + float(rules::BotSpeedBonus(carNr, gc->currentCar, level, total, gc->totalLevels));
    }
}

// ---------------------------------------------------------------- drive step

void CarController::WriteMotor() {
    engine::WheelJoint2D* j = motorJoint_.get();
    if (!j) return;
    // The joint already running this very motor (the same bits) is left alone: setting it again
    // changes nothing, not even the bodies' sleep (Box2D wakes them only for a new value).
    const engine::JointMotor2D now = j->motor();
    // Equal values are not enough while the joint's motor is switched off; the write then still
    // goes through.
    if (j->useMotor() && std::memcmp(&now, &motor, sizeof motor) == 0) return;
    j->SetMotor(motor);
}

float CarController::CatchUpFactor(float x, float playerX) const {
    const float X = std::fabs(x), Q = std::fabs(playerX);
    if (behindPlayer) {
        float r = Q < X ? Q / X : (Q > X ? X / Q : 0.5f);
        // The ratio compares distances from the world origin, so the same gap weighs less further
        // along. A bot at 100 with the player at 200 has r = 0.5 and gets 1.5, which is two and a
        // half times its speed; at 900 against 1000 the 0.9 is cut to 0.8 and gives 0.6.
        r = ClampF(r, 0.5f, 0.8f);
        return 3 * (1 - r);
    }
    if (aheadPlayer) {
        float r = Q < X ? Q / X : (Q > X ? X / Q : 0.f);
        // A bot at 1000 with the player at 900 loses a tenth of its speed; at 200 against 100 it
        // loses half, which is also the largest cut.
        return r < 0.5f ? 0.5f : 1 - r;
    }
    return 0;
}

// The rare turns of a step, out of the way of the common one.
[[gnu::cold, gnu::noinline]] void CarController::StopMotor() {
    // The torque limit stays as it was, so a motor at speed 0 holds the wheels instead of letting
    // them roll freely. This repeats on later steps, where WriteMotor skips the unchanged value.
    motor.motorSpeed = 0;
    WriteMotor();
}

[[gnu::cold, gnu::noinline]] void CarController::StartBotBoost() {
    boost = true;
    // FixedUpdate ends a boost once this timer reaches 1, so a value left from the previous boost
    // would end the new one at once.
    boostTimeBot = 0;
}

void CarController::FixedUpdate() {
    if (!setUp_) [[unlikely]]
        return;
    GameState* gc = GameState::Current();
    const float dt = engine::Time::fixedDeltaTime();
    const float x = transform().position().x;

    // Bots measure their gap against this published position; a bot stepped before the player sees
    // the one from the previous step.
    if (carType == carTypes::Player && gc) gc->carPosition = x;
    const float Pp = gc ? gc->carPosition : 0.f;

    if (carType == carTypes::Bot) {
        // The timer grows until it reaches 1, and the boost ends on the following step.
        if (boost && boostTimeBot >= 1) boost = false;
        else if (boost) boostTimeBot += dt;

        // The switch-on distance of 60 and the switch-off distance of 30 differ so that the flags
        // do not flicker: a bot that drops 61 behind keeps its catch-up speed until it is within
        // 30.
        if (x < Pp - 60 && !behindPlayer) behindPlayer = true;
        else if (x > Pp + 60 && !aheadPlayer) aheadPlayer = true;
        else if (Pp - 30 < x && x < Pp + 30 && (behindPlayer || aheadPlayer)) behindPlayer = aheadPlayer = false;

        // The draw is shared with the rest of the game: it is made on exactly these steps.
        if (x < Pp - 15 && !boost && engine::Random::Current().Range(0, 1000) <= 4) StartBotBoost();
    }

    if (!gc) [[unlikely]]
        return;
    if (finished || gc->isGameEnded()) [[unlikely]]
        return StopMotor();
    // Before the race runs the motor is left untouched, though the bot flags and the boost draw
    // above have already been handled.
    if (!gc->isGameRunning()) return;
    engine::Rigidbody2D* body = car_body.get();
    if (!body) [[unlikely]]
        return;

    if (rotation != 0) body->AddTorque(float(rotation));

    slopeAngle = body->rotation();
    // A raw angle of 350 becomes -10, so that downhill is negative for the slope tests below.
    if (slopeAngle >= 180) slopeAngle -= 360;

    const float F = engineSpeedForward;
    if (aheadPlayer) engineSpeed = F * (1 - CatchUpFactor(x, Pp));
    else if (behindPlayer) engineSpeed = F * (1 + CatchUpFactor(x, Pp));
    else engineSpeed = F;
    // Downhill makes the target faster, since both terms are negative: a slope of -10 turns -2500
    // into -2580. Uphill has no such term.
    if (-90 < slopeAngle && slopeAngle < 0) engineSpeed += 8 * slopeAngle;

    if (boost) {
        // Only the player's boost uses the tuned power; with 0.5 a target of -2500 gives a cap of
        // -3750 on the same step.
        const float b = carType == carTypes::Player ? boostPower : 0.5f;
        engineSpeedGlobal = engineSpeed + engineSpeed * b;
    } else if (engineSpeedGlobal < engineSpeed) {
        // The cap eases back after a boost at |decelerationRate| per second.
        engineSpeedGlobal = engineSpeedGlobal - decelerationRate * dt;
        // Stops the easing at the target: with a rate of -1500 a cap of -3750 is back at -2500
        // after about 0.83 seconds.
        if (engineSpeedGlobal > engineSpeed) engineSpeedGlobal = engineSpeed;
    } else {
        engineSpeedGlobal = engineSpeed;
    }

    keepSpeed = true;
    // In flight the pedals act only while the car still moves forward at 20 or more; below that
    // NextMotorSpeed lets the motor coast.
    if (playerisInAir) keepSpeed = body->velocity().x >= 20;

    // The speed is integrated from the last commanded value, not from the wheel's measured speed.
    motor.motorSpeed = NextMotorSpeed(motor.motorSpeed, dt);
    motor.maxMotorTorque = rules::kMotorTorque;
    WriteMotor();

    ReportProgress(x, *gc);
}

float CarController::NextMotorSpeed(float m, float dt) {
    const float gy = (world_ ? world_->gravity() : engine::Physics2D::gravity()).y;
    // With a gravity y of -9.81 a 30 degree climb gives about -392. Since G is subtracted from m,
    // that pushes the motor towards reverse uphill and towards forward downhill.
    const float G = 80 * gy * std::sin(slopeAngle * kDegToRad);

    // The brake rate is the cap itself, so a motor running at the cap takes one second to stop,
    // whatever the slope or throttle. The zero bounds keep it from passing into the opposite
    // direction.
    if (direction == kBrake) {
        if (m > 0) m = ClampF(m + engineSpeedGlobal * dt, 0, engineSpeedBackward);
        else if (m < 0) m = ClampF(m - engineSpeedGlobal * dt, engineSpeedGlobal, 0);
        return m;
    }
    // With the body itself touching ground, as on its roof, the pedals have no effect and the
    // motor coasts.
    if (direction != 0 && !playerIsGrounded && keepSpeed) {
        drag = 1;
        // A pedal pressed part way accelerates less and holds a lower top speed.
        const float t = std::clamp(throttle, 0.f, 1.f);
        // Half a pedal under a cap of -2500 bounds forward speed at -1250, so easing off from full
        // speed brings the command there at once. Reverse keeps the full cap as its lower bound,
        // so a car still rolling forward slows gradually.
        return ClampF(m - dt * (float(direction) * accelerationRate * t + G), engineSpeedGlobal * (direction > 0 ? t : 1.f),
                      engineSpeedBackward);
    }
    // Coasting: engine braking on the level, rolling back uphill, rolling on downhill.
    if (slopeAngle > 5) {
        // A 30 degree slope allows 1500 of roll-back at first. As drag grows by 0.5 per second,
        // two seconds of coasting halve that to 750, until a working pedal resets drag to 1.
        const int limit = 50 * int(std::ceil(slopeAngle));
        m = ClampF(m - dt * (decelerationRate + G), engineSpeedGlobal, float(limit) / drag);
        drag = drag + 0.5f * dt;
    } else if (slopeAngle < -5) {
        // The mirror case: at -10 degrees the motor may roll forward at up to -500, again
        // shrinking as drag grows.
        const int limit = -50 * int(std::ceil(-slopeAngle));
        m = ClampF(m - dt * (G - decelerationRate), float(limit) / drag, engineSpeedBackward);
        drag = drag + 0.5f * dt;
    } else if (m < 0) {
        // Within 5 degrees of level the motor runs down to exactly 0 from either side; the zero
        // bound stops it from changing direction.
        m = ClampF(m - dt * (decelerationRate + G), engineSpeedGlobal, 0);
    } else if (m > 0) {
        m = ClampF(m - dt * (G - decelerationRate), 0, engineSpeedBackward);
    }
    return m;
}

void CarController::ReportProgress(float x, GameState& gc) {
    RaceDisplay* display = gc.raceDisplay();
    if (!display) return;
    // Without a road (no start or finish marker) there is no progress to show.
    if (!(lengthRoad > 0)) return;
    // With the start at 10 and a length of 200, x = 60 shows as 0.25; positions before the start
    // or past the finish stay at the ends.
    display->SetPlaceBarDotPos(botNr, ClampF((x - startRoad) / lengthRoad, 0, 1));
}

// ---------------------------------------------------------------- per frame

void CarController::WakeWhenFlying(CarStabilizeRotation& stabiliser) { stabiliser_ = &stabiliser; }

// False in a frame where the race was not running or a body or wheel was missing, because the
// flags then still hold older results.
bool CarController::CheckedGroundThisFrame() const { return groundCheckFrame_ == engine::Time::frameCount(); }

void CarController::CarFlies() {
    if (CarStabilizeRotation* s = stabiliser_.get()) s->CarFlies();
}

void CarController::Update() {
    GameState* gc = GameState::Current();
    if (setUp_ && gc && gc->isGameRunning()) CheckForGrounded();
}

void CarController::CheckForGrounded() {
    engine::Rigidbody2D* body = car_body.get();
    engine::Rigidbody2D* backWheel = wB_Body.get();
    engine::Rigidbody2D* frontWheel = wF_Body.get();
    if (!body || !frontWheel || !backWheel) return;
    const Vec2 up = transform().up();
    // The rays follow the car's own down, not the world's. A car on its roof therefore looks at
    // the sky and counts as in the air while its body touches ground, which is the case
    // RightFromRoof handles.
    const Vec2 down = -up;
    // Both wheels look down together: one direction, checked once.
    const Vec2 wheels[2] = {backWheel->transform().position().xy(), frontWheel->transform().position().xy()};
    bool hits[2];
    engine::Physics2D::RaycastAny(wheels, down, 2, groundLayer, hits);
    const bool backHit = hits[0], frontHit = hits[1];
    groundCheckFrame_ = engine::Time::frameCount();

    if (!backHit && !frontHit) {
        playerisInAir = true;
        if (!playerIsGrounded) CarFlies();
        else RightFromRoof(*body);
    } else {
        playerisInAir = false;
        playerisAlmostInAir = !backHit || !frontHit;
        // A tilt command switches this correction off, so the two do not work against each other.
        if (playerisAlmostInAir && rotation == 0) PushRaisedEndDown(*body, down, backHit, wheels[0], wheels[1]);
    }

    // Wheels are put back only while the body touches ground and the car makes no real headway;
    // rolling backwards counts as that too.
    if (playerIsGrounded && body->velocity().x < 1) RemountWheels(*backWheel, *frontWheel, up);
}

// The rare turns of the ground check, out of the way of the common one.
[[gnu::cold, gnu::noinline]] void CarController::RightFromRoof(engine::Rigidbody2D& body) {
    const float z = engine::WrapAngle180(body.rotation());
    rotationOnZ = z;
    // On its roof: turn back towards upright and lift a little, every frame.
    if ((z > 135 || z < -135) && double(stuckTime) < engine::Time::unscaledTime()) {
        // The turn is against the sign of z and so shrinks the tilt: with a step of 0.02 seconds,
        // z = 170 turns the body by -17 degrees.
        body.MoveRotation(body.rotation() + z * -5 * engine::Time::fixedDeltaTime());
        body.AddForce({0, 50}, engine::ForceMode2D::Impulse);
    }
}

[[gnu::cold, gnu::noinline]] void CarController::PushRaisedEndDown(engine::Rigidbody2D& body, Vec2 down, bool backHit,
                                                                   Vec2 backPos, Vec2 frontPos) {
    const float z = engine::WrapAngle180(body.rotation());
    rotationOnZ = z;
    const bool player = carType == carTypes::Player;
    // Push the raised end back down so a wheelie or a nose stand does not tip over.
    if (backHit && z > 0) body.AddForceAtPosition(down * (z * (player ? 3.f : 5.f)), frontPos);
    // The push grows with the tilt. At 20 degrees nose up the player's front gets 60 and another
    // car's 100; at 20 degrees nose down the back gets 80 or 120. The opposite tilt gets no push.
    if (!backHit && z < 0) body.AddForceAtPosition(down * (-z * (player ? 4.f : 6.f)), backPos);
}

[[gnu::cold, gnu::noinline]] void CarController::RemountWheels(engine::Rigidbody2D& backWheel,
                                                               engine::Rigidbody2D& frontWheel, Vec2 up) {
    engine::Transform& back = backWheel.transform();
    engine::Transform& front = frontWheel.transform();
    // The ray measures from the wheel up to the car layer. More than 0.35 means the wheel hangs
    // away from the bodywork; a miss changes nothing.
    auto upBack = engine::Physics2D::Raycast(back.position().xy(), up, 5, carLayer);
    auto upFront = engine::Physics2D::Raycast(front.position().xy(), up, 5, carLayer);
    if (upBack && upBack.distance > 0.35f) back.SetLocalPosition(wB_Pos);
    if (upFront && upFront.distance > 0.35f) front.SetLocalPosition(wF_Pos);
    // Catches a wheel more than 0.5 above its mount, whatever its ray found. One just put back
    // differs by 0 and is left alone.
    if (front.localPosition().y - wF_Pos.y > 0.5f) front.SetLocalPosition(wF_Pos);
    if (back.localPosition().y - wB_Pos.y > 0.5f) back.SetLocalPosition(wB_Pos);
}

// ---------------------------------------------------------------- contacts

void CarController::OnTriggerEnter2D(engine::Collider2D& other) {
    GameState* gc = GameState::Current();
    // Testing finished here lets a car finish or die only once, even if it meets several triggers.
    if (!gc || !gc->isGameRunning() || finished) return;
    const std::string& tag = other.gameObject().tag;
    const bool player = carType == carTypes::Player;
    if (tag == "Finish") {
        finished = true;
        // The counter is shared by all cars, so after the increment it is this car's own place:
        // with two bots home, the player gets 3.
        gc->playerPlace += 1;
        engine::EventLog::Emit(events::Finish, {{"slot", botNr}, {"type", int(carType)}, {"place", gc->playerPlace}});
        if (player) {
            if (gc->playerPlace == 1) gc->LevelPass(2);
            else gc->GameOver(2);
        }
    } else if (tag == "Death") {
        // A dead car does not raise playerPlace, so it pushes no later finisher back.
        finished = true;
        engine::EventLog::Emit(events::Death, {{"slot", botNr}, {"type", int(carType)}});
        if (!player) {
            engine::Destroy(&gameObject(), 2);
        } else {
            gc->death = true;
            gc->GameOver(0.5f);
        }
    }
}

void CarController::OnCollisionEnter2D(const engine::Collision2D& c) {
    // groundLayer is 0 until Start has run, so earlier contacts are ignored.
    if (!c.gameObject || (groundLayer & engine::Layers::Bit(c.gameObject->layer)) == 0) return;
    playerIsGrounded = true;
    // Holds the roof recovery off for one second; each new ground contact starts that second
    // again. Unscaled time keeps it independent of the game's time scale.
    stuckTime = float(engine::Time::unscaledTime() + 1);
}

void CarController::OnCollisionExit2D(const engine::Collision2D& c) {
    if (!c.gameObject || (groundLayer & engine::Layers::Bit(c.gameObject->layer)) == 0) return;
    playerIsGrounded = false;
    // Covers the body leaving the ground after the wheel rays already reported flight; the
    // opposite order is caught by the next ground check.
    if (playerisInAir) CarFlies();
}

// The list is kept by hand and leaves out the private set-up flag, the joint and world links, the
// check's frame number and the stabiliser.
template <class V>
void CarController::Describe(V& v) {
    v.Setting("wF_Body", wF_Body)
     .Setting("wB_Body", wB_Body)
     .Setting("centerOfMass", centerOfMass)
     .Setting("engineSpeedForward", engineSpeedForward)
     .Setting("engineSpeedBackward", engineSpeedBackward)
     .Setting("accelerationRate", accelerationRate)
     .Setting("decelerationRate", decelerationRate)
     .State("carType", carType)
     .Setting("botNr", botNr)
     .Setting("carNr", carNr)
     .State("direction", direction)
     .State("throttle", throttle)
     .State("rotation", rotation)
     .State("boost", boost)
     .State("playerIsGrounded", playerIsGrounded)
     .State("playerisInAir", playerisInAir)
     .State("playerisAlmostInAir", playerisAlmostInAir)
     .State("car_body", car_body)
     .State("w_Joints", w_Joints)
     .Show("motor", [&] { return nlohmann::json{{"motorSpeed", motor.motorSpeed}, {"maxMotorTorque", motor.maxMotorTorque}}; })
     .State("finished", finished)
     .State("rotationOnZ", rotationOnZ)
     .State("drag", drag)
     .State("engineSpeed", engineSpeed)
     .State("engineSpeedGlobal", engineSpeedGlobal)
     .State("slopeAngle", slopeAngle)
     .State("keepSpeed", keepSpeed)
     .State("wF_Pos", wF_Pos)
     .State("wB_Pos", wB_Pos)
     .State("groundLayer", groundLayer)
     .State("carLayer", carLayer)
     .State("startRoad", startRoad)
     .State("lengthRoad", lengthRoad)
     .State("behindPlayer", behindPlayer)
     .State("aheadPlayer", aheadPlayer)
     .State("boostTimeBot", boostTimeBot)
     .Setting("boostPower", boostPower)
     .State("stuckTime", stuckTime);
}
ENGINE_FIELDS_OF(CarController)

