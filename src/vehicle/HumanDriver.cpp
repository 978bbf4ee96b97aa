#include "vehicle/HumanDriver.h"

#include <cmath>
#include <memory>

#include "engine/core/Time.h"
#include "engine/core/Vector.h"
#include "engine/physics/Rigidbody2D.h"
#include "vehicle/CarController.h"
#include "vehicle/CarInput.h"

void HumanDriver::Attach(CarInput& input, uint32_t seed) {
    auto driver = std::make_shared<HumanDriver>(seed);
    input.readDevices = false;
    input.autopilot = [driver](CarInput& in) { driver->Drive(in); };
}

HumanDriver::Hands HumanDriver::Look(CarInput& in) {
    Hands h;
    CarController* cc = in.carController.get();
    engine::Rigidbody2D* body = cc ? cc->car_body.get() : nullptr;
    if (!cc || !body) return h;
    std::uniform_real_distribution<float> chance(0.f, 1.f);
    const float angle = engine::WrapAngle180(body->rotation());
    const engine::Vec2 v = body->velocity();

    // Stuck against something (or on the roof waiting for the recovery): back up a little.
    if (std::fabs(v.x) < 0.5f && !cc->finished) stuckFor_ += lookEvery;
    else stuckFor_ = 0;
    if (stuckFor_ >= stuckSeconds) {
        stuckFor_ = 0;
        backUpUntil_ = clock_ + reaction + backUpSeconds;
    }
    // A moment of doubt: the foot comes off the throttle for a while.
    if (clock_ >= liftUntil_ && chance(rng_) < liftChance) liftUntil_ = clock_ + reaction + liftSeconds;
    const bool backing = clock_ + reaction < backUpUntil_;
    h.accel = !backing && clock_ + reaction >= liftUntil_;
    h.brake = backing;

    // The nose past the limit, in the air or balanced on one wheel: a tap the other way.
    const bool offGround = cc->playerisInAir || cc->playerisAlmostInAir;
    if (offGround && std::fabs(angle) > noseLimit && chance(rng_) >= missChance) {
        h.noseDown = angle > 0;
        h.noseUp = angle < 0;
        h.tilt = chance(rng_) < longTapChance ? 2 * tapSeconds : tapSeconds;
    }
    h.nitro = !backing && h.accel && !offGround && std::fabs(angle) < nitroMaxAngle && v.x > nitroMinSpeed &&
              chance(rng_) >= nitroMissChance;
    return h;
}

void HumanDriver::Drive(CarInput& in) {
    clock_ += engine::Time::deltaTime();
    if (clock_ >= nextLook_) {
        pending_ = Look(in);
        // Some reactions are quicker than others.
        std::uniform_real_distribution<float> spread(1.f - reactionSpread, 1.f + reactionSpread);
        actAt_ = clock_ + reaction * spread(rng_);
        nextLook_ += lookEvery;
        if (nextLook_ <= clock_) nextLook_ = clock_ + lookEvery;  // after a long frame
    }
    if (actAt_ >= 0 && clock_ >= actAt_) {
        acting_ = pending_;
        actAt_ = -1;
        if (acting_.noseUp || acting_.noseDown) {  // a tap runs its length whatever the next look says
            tiltUp_ = acting_.noseUp;
            tiltUntil_ = clock_ + acting_.tilt;
        }
    }
    const bool tilting = clock_ < tiltUntil_;
    const auto src = InputSource::Autopilot;
    in.SetButton(CarInput::kAccel, acting_.accel, src);
    in.SetButton(CarInput::kBrake, acting_.brake, src);
    in.SetButton(CarInput::kLeft, tilting && tiltUp_, src);
    in.SetButton(CarInput::kRight, tilting && !tiltUp_, src);
    in.SetButton(CarInput::kNitro, acting_.nitro, src);
}
