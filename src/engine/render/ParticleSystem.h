// Emits, moves and draws short-lived particles (dust, exhaust flames, speed lines): a stream at
// a rate per second from a point or a cone, fading from a start colour to an end colour.
// The same seed gives the same particles, frame for frame.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Vector.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace engine {

// A value picked uniformly between min and max for each particle; one number is a constant.
struct FloatRange {
    float min = 0, max = 0;
    constexpr FloatRange() = default;
    constexpr FloatRange(float v) : min(v), max(v) {}
    constexpr FloatRange(float lo, float hi) : min(lo), max(hi) {}
};

enum class ParticleShape {
    Point,  // every direction
    Cone,   // within `angle` degrees either side of `direction`
};

enum class SimulationSpace {
    Local,  // particles move with the object (speed lines that tilt with their holder)
    World,  // particles stay where they were emitted (dust, smoke trails)
};

class ParticleSystem : public RendererOf<ParticleSystem, Behaviour> {
public:
    ENGINE_COMPONENT(ParticleSystem)

    struct Particle {
        Vec2 position;  // in the simulation space
        Vec2 velocity;
        float age = 0;
        float lifetime = 1;
        float size = 0.2f;
    };

    // Emission.
    bool playOnAwake = true;
    bool looping = true;
    float duration = 5;         // seconds of emission per play when not looping
    float emissionRate = 10;    // particles per second
    int maxParticles = 200;
    uint32_t seed = 1;

    // Start values (world units, seconds).
    FloatRange startSpeed{5};
    FloatRange startSize{0.2f};
    FloatRange startLifetime{1};
    Color startColor = Color::White();
    Color endColor = Color::White().WithAlpha(0);  // colour at the end of a particle's life
    float endSizeScale = 1;                        // size at the end of life, times the start size

    // Shape, in the object's local space.
    ParticleShape shape = ParticleShape::Cone;
    Vec2 direction{0, 1};
    float angle = 25;          // cone half-angle, degrees
    float radius = 0;          // particles start within this distance of the origin

    // Motion.
    Vec2 gravity{0, 0};        // world units per second squared, in world axes
    float drag = 0;            // fraction of speed lost per second
    SimulationSpace simulationSpace = SimulationSpace::Local;

    // Look: a soft-edged disc (no texture), a texture, or a streak along the motion (speed
    // lines) when streakLength > 0 (seconds of motion the streak covers).
    Texture texture;
    float streakLength = 0;

    void Play();
    // Stops emitting; the particles alive live out their lives unless clear is set.
    void Stop(bool clear = false);
    void Clear();
    void Emit(int count);
    // Advances by dt seconds (the engine calls it every frame with the frame time).
    void Simulate(float dt);

    // Playing from Play until the last particle after Stop has died.
    bool isPlaying() const { return state_ != State::Stopped; }
    bool isEmitting() const { return state_ == State::Playing; }
    bool isStopped() const { return state_ == State::Stopped; }
    int particleCount() const { return alive_; }
    const std::vector<Particle>& particles() const {
        Settle();
        return particles_;
    }

    void Awake() override;
    void Update() override;
    // Its particles are only drawn: an application that can never draw leaves them unmoved
    // (the playing state then stands still too; game code that reads it only drives effects).
    uint8_t Presents() const override { return presentation::kSight; }
    void Draw(Graphics& g, const Camera& camera) override;
    bool GetBounds(Bounds& out) const override;
    ENGINE_FIELDS

private:
    enum class State { Stopped, Playing, Stopping };
    float Random01();
    float Pick(FloatRange r) { return r.min + (r.max - r.min) * Random01(); }
    void Spawn(Vec2 emitterFrom, Vec2 emitterTo, float fraction, float preAge);
    Vec2 EmitterPosition() const;
    // direction made a unit vector (up when it is zero), kept with the direction it was made from.
    Vec2 UnitDirection();
    // Ages every particle by dt, marks those whose life is over, and returns how many live on.
    int Age(float dt);

    // Particles are aged every frame, and those whose life is over let go (the count, the
    // playing state and emission depend on that), but they are moved only when someone reads
    // their positions (particles(), Draw, GetBounds): each is then taken through the frames it
    // missed with the same arithmetic in the same order, so what is seen is what moving them
    // every frame would have shown. Nothing is kept for a frame no living particle missed.
    // Ages and lifetimes are kept in arrays of their own, aged in one pass the compiler can do
    // several at a time; the particles' own age and lifetime are brought up to date when they
    // are read (Settle).
    struct Step {
        float dt;
        Vec2 gravity;  // in the simulation space
        float keep;    // of the speed, after drag
    };
    // A particle born in local space is given its position and velocity when it is first read:
    // until then it keeps what it was born with (its draws), and Settle computes from them what
    // Spawn would have, with the same arithmetic.
    struct Birth {
        Vec2 unit;               // the emission direction then, a unit vector
        float turn = 0;          // degrees from it
        float offsetRadius = 0;  // the start's distance from the origin, when the shape has a radius
        float offsetTurn = 0;    // and its direction, degrees
        float speed = 0;
        float preAge = 0;        // seconds it moved in its frame of birth
        bool pending = false;    // position and velocity not computed yet
        bool offset = false;     // the shape had a radius
    };
    void Bear(size_t i) const;  // computes a pending particle's position and velocity
    void Settle() const;   // moves the living through their missed frames, drops the dead
    void DropDead() const; // drops the dead, leaving the motion owed
    void Forget();         // no particles at all

    State state_ = State::Stopped;
    // The living and the dead not yet dropped (lifetime < 0), in the order they were born.
    mutable std::vector<Particle> particles_;
    mutable std::vector<uint64_t> movedTo_;  // by particle: the last frame its motion includes
    mutable std::vector<float> ages_;        // by particle: its age (a dead one's goes on counting)
    mutable std::vector<float> lifetimes_;   // by particle: its lifetime, -1 once it has died
    mutable std::vector<Birth> births_;      // by particle
    mutable std::vector<Step> steps_;        // frames stepsFrom_, stepsFrom_ + 1, ... up to frame_
    mutable uint64_t stepsFrom_ = 1;
    uint64_t frame_ = 0;  // frames simulated
    int alive_ = 0;
    uint32_t rng_ = 1;
    float emitAccumulator_ = 0;
    float playTime_ = 0;
    Vec2 lastEmitter_;
    Vec2 unitFrom_;               // the direction unit_ was made from
    Vec2 unit_;
    bool unitMade_ = false;
};

}  // namespace engine
