// A driver for the player's car that uses only the player's buttons (throttle, brake, tilt,
// nitro), so whatever it achieves a player could too. It levels the car in the air to land on
// both wheels, takes nitro on the ground when the car is steady, and backs up when stuck.
#pragma once

#include "engine/core/Vector.h"

class CarInput;

class Autopilot {
public:
    // Installs itself as the car input's autopilot (the car input owns the copy it calls).
    static void Attach(CarInput& input);

    // One frame of driving decisions.
    void Drive(CarInput& input);

    // Tuning of the driver.
    float airTolerance = 6;       // degrees off the landing angle before tilting
    float wheelieLimit = 28;      // degrees nose-up on one wheel before pushing the nose down
    float nitroMaxAngle = 18;     // nitro only on gentle ground
    float stuckSpeed = 0.6f;      // m/s below which the car counts as stuck
    float stuckSeconds = 2.5f;    // stuck this long: back up
    float backUpSeconds = 0.8f;

private:
    float LandingAngle(engine::Vec2 at) const;

    float stuckFor_ = 0;
    float backingUp_ = 0;
};
