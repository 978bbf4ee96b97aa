// A driver for the player's car that plays like a person new to the game, to measure levels by:
// it looks at the car only every quarter of a second and acts a quarter of a second later,
// holds the throttle, taps the tilt when the nose passes 35 degrees, takes nitro on the flat,
// never looks ahead at the ground, and makes its own seeded mistakes (a missed or held-too-long
// tap, a late throttle). Uses only the player's buttons.
#pragma once

#include <cstdint>
#include <random>

class CarInput;

class HumanDriver {
public:
    // Installs a driver with its own random draws (seed) as the car input's autopilot.
    static void Attach(CarInput& input, uint32_t seed);

    explicit HumanDriver(uint32_t seed) : rng_(seed) {}

    // One frame: a decision every `lookEvery` seconds, carried out `reaction` seconds later.
    void Drive(CarInput& input);

    float lookEvery = 0.25f;     // seconds between looks at the car
    float reaction = 0.25f;      // seconds from a look to the hands acting on it (on average)
    float reactionSpread = 0.4f; // each reaction is that share quicker or slower at most
    float tapSeconds = 0.25f;    // one tilt tap
    float noseLimit = 35;        // degrees of pitch that call for a tap (in the air or on one wheel)
    float nitroMaxAngle = 10;    // nitro only with the car about level on the ground
    float nitroMinSpeed = 5;     // m/s
    float missChance = 0.12f;    // a look that should have tapped and did not
    float longTapChance = 0.08f; // a tap held twice as long
    float liftChance = 0.02f;    // per look: the throttle let go for liftSeconds
    float liftSeconds = 1.0f;
    float nitroMissChance = 0.3f; // a look on the flat that forgets the nitro
    float stuckSeconds = 3;      // barely moving this long: back up
    float backUpSeconds = 1;

private:
    struct Hands {
        bool accel = true, brake = false, noseUp = false, noseDown = false, nitro = false;
        float tilt = 0;  // seconds the tilt is held for
    };
    Hands Look(CarInput& input);

    std::mt19937 rng_;
    float clock_ = 0;       // seconds since the driver started
    float nextLook_ = 0;
    float actAt_ = -1;      // when the pending decision takes effect
    Hands pending_, acting_;
    float tiltUntil_ = 0;   // the tap in progress, and its direction
    bool tiltUp_ = false;
    float stuckFor_ = 0;
    float backUpUntil_ = 0;
    float liftUntil_ = 0;
};
