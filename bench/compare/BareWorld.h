// The bare counterpart of a game world: a plain b2World holding a copy of every body, fixture and
// wheel joint of the game's world (pose, velocity, mass, sleep state, collision layers), with the
// game's layer matrix as its only contact filter, stepped like the game steps: whole fixed steps
// in the same substeps and iterations. A motor track recorded from a game race is replayed into
// its wheel joints step for step.
#pragma once

#include <box2d/box2d.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class PhysicsWorld;
}

namespace compare {

// The wheel motors of one physics step, in the order of the world's joint list.
struct MotorCommand {
    bool enabled = false;
    float speed = 0;   // rad/s
    float torque = 0;  // the largest torque the motor may apply, N·m
};
using MotorStep = std::vector<MotorCommand>;

// Where the dynamic bodies are at the end of a step, by their place in the world's body list
// when the copy was taken.
struct BodyState {
    int index;
    b2Vec2 position;
    float angle;
    b2Vec2 velocity;
    float angularVelocity;
    bool awake;
};
using BodyStates = std::vector<BodyState>;

// Reads the motors of every wheel joint of a world as they stand.
MotorStep ReadMotors(b2World& world);

// Everything needed to build the copy, held apart from the game (shapes copied by value).
struct WorldSnapshot {
    struct Fixture {
        b2FixtureDef def;  // def.shape is set when building
        int layer = -1;    // the collider's layer, -1 for a fixture of no collider
        b2Shape::Type type = b2Shape::e_circle;
        b2CircleShape circle;
        b2PolygonShape polygon;
        b2EdgeShape edge;
        std::vector<b2Vec2> chain;  // chain vertices
        b2Vec2 prev, next;
        bool loop = false;
    };
    struct Body {
        b2BodyDef def;
        b2MassData mass;
        std::vector<Fixture> fixtures;
    };
    struct Joint {
        b2WheelJointDef def;  // bodies by index below
        int bodyA = 0, bodyB = 0;
    };
    b2Vec2 gravity;
    bool allowSleeping = true, continuous = true, warmStarting = true, subStepping = false;
    std::array<uint32_t, 32> layerMasks{};
    int substeps = 1, velocityIterations = 8, positionIterations = 3;
    std::vector<Body> bodies;
    std::vector<Joint> joints;

    static WorldSnapshot Take(engine::PhysicsWorld& game);
};

class BareWorld {
public:
    explicit BareWorld(engine::PhysicsWorld& game) : BareWorld(WorldSnapshot::Take(game)) {}
    explicit BareWorld(const WorldSnapshot& snapshot);
    BareWorld(const BareWorld&) = delete;
    BareWorld& operator=(const BareWorld&) = delete;

    // One fixed step of length dt with these motors (shorter lists leave the rest as they are).
    void Step(float dt, const MotorStep& motors);
    // Puts the bodies where the game had them (forces the game adds on top of the motors, such
    // as nitro, are not replayed: this keeps the copy on the game's course).
    void Follow(const BodyStates& states);

    b2World& world() { return *world_; }
    int awakeBodies() const;

private:
    class LayerFilter : public b2ContactFilter {
    public:
        std::array<uint32_t, 32> masks{};
        bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
    };

    LayerFilter filter_;
    std::unique_ptr<b2World> world_;
    std::vector<b2WheelJoint*> joints_;
    std::vector<b2Body*> bodies_;
    int substeps_;
    int velocityIterations_, positionIterations_;
};

}  // namespace compare
