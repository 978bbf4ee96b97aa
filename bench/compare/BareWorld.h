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

// How a dynamic body moves at the end of a step, by its place in the body list when the copy was
// taken.
struct BodyMotion {
    int index;
    b2Vec2 velocity;
    float angularVelocity;
    bool awake;
};
// A body the game switched on or off, or took out of its world (a collected coin's goes).
struct BodySwitch {
    int index;
    bool enabled;
    bool gone = false;
};

// One physics step of a game race as the copy replays it. The game's behaviours add forces of their
// own on top of the motors (nitro, the air stabiliser, the controller's pushes on the ground and
// off its roof); rather than model each, the copy's dynamic bodies take the velocities and sleep
// state the game's had at the end of the step, which is what those forces came to.
struct StepRecord {
    MotorStep motors;
    std::vector<BodyMotion> motions;
    std::vector<BodySwitch> switches;
};

// A whole race: every step, and every so many steps where the dynamic bodies were.
struct Track {
    std::vector<StepRecord> steps;
    std::vector<BodyStates> poses;
    int posesEvery = 50;  // steps
};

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
    // One fixed step as the game's went: its motors, then the bodies it switched on or off or
    // took out, and the velocities its dynamic bodies ended with.
    void Step(float dt, const StepRecord& step);
    // Puts the bodies where the game had them: small differences in rounding would otherwise
    // carry the copy off the game's course over a long race.
    void Follow(const BodyStates& states);

    b2World& world() { return *world_; }
    int awakeBodies() const;
    // Milliseconds Box2D's own timer (b2Profile::step) measured over every step of the copy.
    double box2dMilliseconds() const { return box2dMilliseconds_; }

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
    double box2dMilliseconds_ = 0;
};

}  // namespace compare
