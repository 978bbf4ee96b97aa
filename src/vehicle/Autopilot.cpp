/*
 * Drives a car by pressing its input's buttons. Attach installs a callback that hands the input to
 * Drive, which reads the body's motion, chooses a tilt, updates the stuck timers and then writes
 * all five buttons. The timers carry over between calls, so each input needs a pilot of its own.
 */
#include "vehicle/Autopilot.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "state/GameLayers.h"
#include "vehicle/CarController.h"
#include "vehicle/CarInput.h"

namespace {
constexpr float kRadToDeg = 57.2957795f;
}  // namespace

void Autopilot::Attach(CarInput& input) {
    // The callback's shared pointer keeps the pilot, and with it the timers, alive between frames.
    auto pilot = std::make_shared<Autopilot>();
    input.readDevices = false;
    input.autopilot = [pilot](CarInput& in) { pilot->Drive(in); };
}

float Autopilot::LandingAngle(engine::Vec2 at) const {
    // The slope of the ground under the car: two rays a little ahead and behind.
    uint32_t ground = engine::Layers::Bit(layer::Ground);
    auto a = engine::Physics2D::Raycast({at.x - 1.5f, at.y + 2}, {0, -1}, 60, ground);
    auto b = engine::Physics2D::Raycast({at.x + 1.5f, at.y + 2}, {0, -1}, 60, ground);
    // With ground missing under either ray, aim for level.
    if (!a.collider || !b.collider) return 0;
    // The hits are 3 apart in x, so ground rising by 1 between them gives about 18.4 degrees.
    return std::atan2(b.point.y - a.point.y, b.point.x - a.point.x) * kRadToDeg;
}

void Autopilot::Drive(CarInput& in) {
    CarController* cc = in.carController.get();
    engine::Rigidbody2D* body = cc ? cc->car_body.get() : nullptr;
    if (!cc || !body) return;
    const auto src = InputSource::Autopilot;
    float dt = engine::Time::deltaTime();
    float angle = engine::WrapAngle180(body->rotation());
    float spin = body->angularVelocity();  // deg/s, counter-clockwise positive
    engine::Vec2 v = body->velocity();
    engine::Vec2 at = body->position();

    bool tiltNoseUp = false, tiltNoseDown = false;
    if (cc->playerisInAir) {
        // Aim to touch down parallel to the ground below; lead the spin so it does not overshoot.
        float target = LandingAngle(at);
        // Angle 10 with spin 40 predicts 20; over flat ground that exceeds the tolerance of 6, so
        // the nose goes down.
        float predicted = angle + spin * 0.25f;
        if (predicted > target + airTolerance) tiltNoseDown = true;
        else if (predicted < target - airTolerance) tiltNoseUp = true;
    } else if (cc->playerisAlmostInAir) {
        // A shorter lead than in the air, and the limit is measured from horizontal, not from the
        // slope.
        float predicted = angle + spin * 0.15f;
        if (predicted > wheelieLimit) tiltNoseDown = true;
        else if (predicted < -wheelieLimit) tiltNoseUp = true;
    }

    // Stuck (against a wall, wedged, on its roof before the recovery): back up briefly.
    if (backingUp_ > 0) {
        backingUp_ -= dt;
    } else if (std::fabs(v.x) < stuckSpeed && !cc->finished) {
        stuckFor_ += dt;
        if (stuckFor_ > stuckSeconds) {
            // Set before `reverse` is worked out, so backing up begins in this same frame.
            backingUp_ = backUpSeconds;
            stuckFor_ = 0;
        }
    } else {
        stuckFor_ = 0;
    }
    bool reverse = backingUp_ > 0;

    bool steady = !cc->playerisInAir && !cc->playerisAlmostInAir && std::fabs(angle) < nitroMaxAngle && v.x > 4;
    // Each button is written every frame, released ones too, so no press lingers from an earlier
    // decision.
    in.SetButton(CarInput::Accel, !reverse, src);
    in.SetButton(CarInput::Brake, reverse, src);
    in.SetButton(CarInput::Left, tiltNoseUp, src);
    in.SetButton(CarInput::Right, tiltNoseDown, src);
    in.SetButton(CarInput::Nitro, steady && !reverse, src);
}
