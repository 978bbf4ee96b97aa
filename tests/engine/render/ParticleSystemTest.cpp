#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/render/ParticleSystem.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 30.0;

struct ParticleFixture : SceneFixture {
    ParticleSystem& Make(Vec2 at = {}) {
        auto& p = Create("Effect", at)->AddComponent<ParticleSystem>();
        p.emissionRate = 30;
        p.startLifetime = 0.5f;
        p.startSpeed = 2;
        p.startSize = 0.5f;
        p.startColor = Color(1, 1, 0);
        p.endColor = Color(1, 1, 0, 0);
        return p;
    }
};

}  // namespace

TEST_F(ParticleFixture, StopEndsEmissionAndStoppedFollowsTheLastParticle) {
    ParticleSystem& p = Make();
    EXPECT_TRUE(p.isPlaying()) << "plays on awake";
    app.StepFrames(15, kFrame);
    int alive = p.particleCount();
    EXPECT_GT(alive, 10);
    p.Stop();
    EXPECT_FALSE(p.isEmitting());
    EXPECT_FALSE(p.isStopped()) << "particles are still alive";
    int frames = 0;
    while (!p.isStopped() && frames < 100) {
        int before = p.particleCount();
        app.Step(kFrame);
        EXPECT_LE(p.particleCount(), before) << "no new particles after Stop";
        ++frames;
    }
    EXPECT_TRUE(p.isStopped());
    EXPECT_FALSE(p.isPlaying());
    EXPECT_EQ(p.particleCount(), 0);
    // The longest-lived particle was born just before Stop: half a second of frames, at most.
    EXPECT_LE(frames, 16);
    EXPECT_GE(frames, 14);
    p.Play();
    app.Step(kFrame);
    EXPECT_GT(p.particleCount(), 0);
    p.Stop(true);
    EXPECT_TRUE(p.isStopped()) << "stopping with clear ends at once";
}

// A stopped effect with nothing alive is left out of the frames until Play or Emit.
TEST_F(ParticleFixture, AStoppedEffectComesBackOnPlayAndEmit) {
    ParticleSystem& p = Make();
    app.Step(kFrame);
    p.Stop(true);
    app.StepFrames(3, kFrame);
    p.Play();
    app.StepFrames(10, kFrame);
    EXPECT_NEAR(p.particleCount(), 10, 1) << "emits again";
    p.Stop(true);
    app.StepFrames(3, kFrame);
    p.Emit(5);
    EXPECT_EQ(p.particleCount(), 5);
    app.StepFrames(10, kFrame);  // a third of a second: they age
    ASSERT_EQ(p.particleCount(), 5);
    EXPECT_NEAR(p.particles().front().age, 10 * kFrame, 1e-4);
    app.StepFrames(10, kFrame);  // past their half second of life
    EXPECT_EQ(p.particleCount(), 0);
    EXPECT_TRUE(p.isStopped());
}

TEST_F(ParticleFixture, EmitsAtItsRateUpToItsLimit) {
    ParticleSystem& p = Make();
    p.startLifetime = 100;
    app.StepFrames(30, kFrame);  // one second at 30 per second
    EXPECT_NEAR(p.particleCount(), 30, 1);
    p.maxParticles = 40;
    app.StepFrames(60, kFrame);
    EXPECT_EQ(p.particleCount(), 40);
}

TEST_F(ParticleFixture, NonLoopingEffectStopsAfterItsDuration) {
    ParticleSystem& p = Make();
    p.looping = false;
    p.duration = 0.5f;
    p.emissionRate = 20;
    app.StepFrames(45, kFrame);  // 1.5 s: the emission ends at 0.5 s, the last particles die by 1 s
    EXPECT_TRUE(p.isStopped());
}

TEST_F(ParticleFixture, TheSameSeedGivesTheSameParticles) {
    auto run = [&](uint32_t seed) {
        ParticleSystem& p = Make();
        p.seed = seed;
        p.shape = ParticleShape::Cone;
        p.angle = 40;
        p.startSpeed = FloatRange(1, 4);
        p.startSize = FloatRange(0.1f, 0.6f);
        p.Stop(true);
        p.Play();  // restart with the new seed
        for (int i = 0; i < 20; ++i) p.Simulate(float(kFrame));
        std::vector<float> out;
        for (auto& q : p.particles()) out.insert(out.end(), {q.position.x, q.position.y, q.size});
        app.DestroyImmediate(&p.gameObject());
        return out;
    };
    auto a = run(7), b = run(7), c = run(8);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST_F(ParticleFixture, ConeKeepsParticlesWithinItsAngle) {
    ParticleSystem& p = Make();
    p.direction = {1, 0};
    p.angle = 20;
    p.startLifetime = 10;
    for (int i = 0; i < 30; ++i) p.Simulate(float(kFrame));
    ASSERT_GT(p.particleCount(), 20);
    for (auto& q : p.particles()) {
        float deg = std::atan2(q.velocity.y, q.velocity.x) * 57.29578f;
        EXPECT_LE(std::abs(deg), 20.01f);
    }
}

TEST_F(ParticleFixture, WorldSpaceParticlesStayBehindAMovingEmitter) {
    ParticleSystem& world = Make();
    ParticleSystem& local = Make();
    for (ParticleSystem* p : {&world, &local}) {
        p->startSpeed = 0;
        p->startLifetime = 10;
    }
    world.simulationSpace = SimulationSpace::World;
    app.StepFrames(10, kFrame);
    for (ParticleSystem* p : {&world, &local}) p->transform().SetLocalPosition({3, 0, 0});
    app.StepFrames(1, kFrame);
    // Bounds are in world units: local particles moved with the object, world ones did not.
    EXPECT_LT(world.bounds().min().x, 0.5f);
    EXPECT_GT(local.bounds().min().x, 2.4f);  // 3 less the particle size
}

TEST_F(ParticleFixture, GravityPullsParticlesDown) {
    ParticleSystem& p = Make();
    p.startSpeed = 0;
    p.gravity = {0, -10};
    p.startLifetime = 10;
    p.emissionRate = 0;
    p.Emit(1);
    for (int i = 0; i < 30; ++i) p.Simulate(1.f / 30.f);
    ASSERT_EQ(p.particleCount(), 1);
    EXPECT_NEAR(p.particles()[0].position.y, -5.f, 0.25f);  // about g t^2 / 2 after one second
    EXPECT_NEAR(p.particles()[0].velocity.y, -10.f, 1e-3f);
}

TEST_F(ParticleFixture, ParticlesAreDrawnInTheirColour) {
    camera->backgroundColor = Color::Black();
    ParticleSystem& p = Make();
    p.startSpeed = 0;
    p.startSize = 1;
    p.startLifetime = 10;
    p.endColor = p.startColor;
    app.StepFrames(3, kFrame);
    EXPECT_TRUE(Near(PixelAtWorld({0, 0}), Color(1, 1, 0)));
    p.Stop(true);
    Frame();
    EXPECT_TRUE(Near(PixelAtWorld({0, 0}), Color::Black()));
}

// Particles are moved when someone looks: one looked at every frame and one looked at only now
// and then must show the same particles, to the bit, through gravity turned into a spinning
// object's axes, drag, uneven frames, emission stopped and started, and a burst.
TEST_F(ParticleFixture, ParticlesReadNowAndThenAreThoseReadEveryFrame) {
    auto make = [&] {
        ParticleSystem& p = Make();
        p.seed = 5;
        p.emissionRate = 45;
        p.startLifetime = FloatRange(0.2f, 0.9f);
        p.startSpeed = FloatRange(1, 3);
        p.gravity = {0.5f, -9.81f};
        p.drag = 0.3f;
        p.radius = 0.25f;
        p.Stop(true);
        p.Play();
        return &p;
    };
    ParticleSystem* watched = make();
    ParticleSystem* late = make();
    auto bits = [](const std::vector<ParticleSystem::Particle>& ps) {
        std::vector<uint32_t> out;
        for (auto& q : ps)
            for (float f : {q.position.x, q.position.y, q.velocity.x, q.velocity.y, q.age, q.lifetime, q.size})
                out.push_back(std::bit_cast<uint32_t>(f));
        return out;
    };
    int compared = 0;
    for (int frame = 0; frame < 260; ++frame) {
        const float dt = frame % 3 == 0 ? 1.f / 30.f : 1.f / 75.f;
        for (ParticleSystem* p : {watched, late}) {
            p->transform().SetLocalRotation(float(frame) * 7.5f);  // the local gravity turns with it
            if (frame == 60) p->Stop();
            if (frame == 75) p->Play();
            if (frame == 130) p->Emit(12);
            if (frame == 200) p->Stop();
            p->Simulate(dt);
        }
        watched->particles();  // read: moved every frame
        ASSERT_EQ(watched->particleCount(), late->particleCount()) << frame;
        ASSERT_EQ(watched->isPlaying(), late->isPlaying()) << frame;
        if (frame % 17 == 0 || frame == 61 || frame == 131) {
            ASSERT_EQ(bits(late->particles()), bits(watched->particles())) << "frame " << frame;
            ++compared;
        }
    }
    EXPECT_GT(compared, 10);
    EXPECT_TRUE(late->isStopped()) << "the last particles died after the final Stop";
}

// Ages are kept apart from the particles and brought to them when they are read: what is read
// follows every frame (the float sum of the frame times), read each frame or not, and a particle
// goes once its life is over.
TEST_F(ParticleFixture, ReadAgesFollowTheFrames) {
    for (int readEvery : {1, 2}) {
        ParticleSystem& p = Make();
        p.Stop(true);
        p.startLifetime = 0.35f;
        p.Emit(1);
        float age = 0;
        for (int f = 1; f <= 3; ++f) {
            p.Simulate(0.1f);
            age += 0.1f;
            if (f % readEvery) continue;
            ASSERT_EQ(p.particles().size(), 1u) << f;
            EXPECT_EQ(p.particles()[0].age, age) << f;
            EXPECT_EQ(p.particles()[0].lifetime, 0.35f) << f;
        }
        p.Simulate(0.1f);
        EXPECT_EQ(p.particleCount(), 0);
        EXPECT_TRUE(p.particles().empty());
    }
}

// A local-space particle is made when first read, a world-space one when it is born: on a still,
// unturned emitter at the origin the two spaces are the same, so both must show the same
// particles whether read every frame or only now and then.
TEST_F(ParticleFixture, LocalParticlesMadeWhenReadMatchThoseMadeAtBirth) {
    auto make = [&](SimulationSpace space) {
        ParticleSystem& p = Make();
        p.simulationSpace = space;
        p.seed = 9;
        p.emissionRate = 150;  // several a frame: all but the last of a frame move before it ends
        p.startLifetime = FloatRange(0.3f, 0.8f);
        p.startSpeed = FloatRange(1, 4);
        p.angle = 30;
        p.radius = 0.4f;
        p.gravity = {0.25f, -3};
        p.drag = 0.2f;
        p.Stop(true);
        p.Play();
        return &p;
    };
    ParticleSystem* world = make(SimulationSpace::World);
    ParticleSystem* local = make(SimulationSpace::Local);
    ParticleSystem* lateLocal = make(SimulationSpace::Local);
    auto same = [](const std::vector<ParticleSystem::Particle>& a, const std::vector<ParticleSystem::Particle>& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!(a[i].position == b[i].position) || !(a[i].velocity == b[i].velocity) || a[i].age != b[i].age ||
                a[i].lifetime != b[i].lifetime || a[i].size != b[i].size)
                return false;
        return true;
    };
    int compared = 0;
    for (int frame = 0; frame < 90; ++frame) {
        for (ParticleSystem* p : {world, local, lateLocal}) {
            if (frame == 40) p->Emit(5);
            p->Simulate(frame % 2 ? 1.f / 60.f : 1.f / 45.f);
        }
        ASSERT_TRUE(same(local->particles(), world->particles())) << "frame " << frame;
        if (frame % 13 == 0) {
            ASSERT_TRUE(same(lateLocal->particles(), world->particles())) << "frame " << frame;
            ++compared;
        }
    }
    EXPECT_GT(world->particleCount(), 10);
    EXPECT_GT(compared, 5);
}
