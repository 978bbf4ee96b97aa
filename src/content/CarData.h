// A car model as read from its file (content/cars/CarN.json), checked and with defaults filled
// in: what CarLoader turns into the templates "Car"+N and "CarGhost"+N.
#pragma once

#include <string>
#include <vector>

#include "content/ComponentEntry.h"
#include "engine/core/Color.h"
#include "engine/core/Vector.h"
#include "engine/render/Shape.h"

namespace content {

struct CarData {
    std::string file;
    int model = 0;
    std::string name;

    struct Chassis {
        std::vector<engine::Vec2> outline;  // convex, counter-clockwise, 3 to 8 points
        float mass = 60;                    // kg
        float friction = 0.65f;
        float restitution = 0;
        float angularDamping = 0.05f;
        float linearDamping = 0;
        engine::Vec2 centerOfMass;
    } chassis;

    struct Wheels {
        float radius = 0.7f;   // m
        float mass = 12;       // kg, each
        float friction = 1.3f;  // tyre
        engine::Vec2 rear, front;
        float frequency = 3.5f;     // suspension, Hz
        float dampingRatio = 0.6f;
        float travelUp = 0.15f;     // m the wheel may rise into the body
        float travelDown = 0.1f;    // m it may drop
    } wheels;

    float engineSpeedForward = -2500;  // degrees per second, negative forward

    struct Art {
        std::vector<engine::Shape> body;  // drawn in order: the body, cabin, windows, trim
        engine::Color tyre = engine::Color::Hex(0x222222);
        engine::Color rim = engine::Color::Hex(0xc8c8c8);
        engine::Color hub = engine::Color::Hex(0x707070);
        int spokes = 5;
    } art;

    engine::Vec2 exhaust;  // where the nitro flames come out
    std::vector<ComponentEntry> behaviours;
    std::vector<ChildEntry> children;

    struct Ghost {
        float alpha = 0.45f;
        std::vector<ComponentEntry> behaviours;
    } ghost;
};

}  // namespace content
