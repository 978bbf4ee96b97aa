// A whole race as the simulator runs it: six cars (the player on the autopilot, five bots) on
// the longest level, with every game behaviour, against bare Box2D stepping an identical copy
// of the same world (same bodies, shapes, masses, joints, step and substeps) in the same run.
// Both report simulated seconds per wall-clock second on one core.
#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>

#include "app/GameHost.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderModule.h"
#include "game/GameController.h"
#include "vehicle/Autopilot.h"
#include "vehicle/CarInput.h"

namespace {

// Boots a headless game and runs it to the start of a race on the level (the countdown's "GO").
std::unique_ptr<app::GameHost> RaceAtGo(int level, const std::filesystem::path& data) {
    engine::Log::SetLevel(engine::LogLevel::Error);
    app::HostOptions h;
    h.headless = true;
    h.render = false;
    h.dataDir = data;
    h.seed = 5;
    auto host = std::make_unique<app::GameHost>(h);
    auto& a = host->app();
    if (auto* audio = host->audio(); audio && audio->nullDevice()) audio->nullDevice()->SetMixing(false);
    a.scenes().LoadScene("MainMenuMobile");
    a.Step(1.0 / 30);
    GameController* gc = GameController::instance.get();
    gc->selectableLevels = level;
    gc->InitiateGame(level);
    for (int i = 0; i < 30 * 30 && !gc->isGameRunning(); ++i) {
        a.Step(1.0 / 30);
        if (gc->player)
            if (auto* in = gc->player->GetComponent<CarInput>(); in && !in->autopilot) Autopilot::Attach(*in);
    }
    return host;
}

// A bare Box2D copy of a world: the same bodies (pose, velocity, mass data), fixtures and joints.
std::unique_ptr<b2World> CopyWorld(b2World& from) {
    auto to = std::make_unique<b2World>(from.GetGravity());
    std::map<b2Body*, b2Body*> bodies;
    for (b2Body* b = from.GetBodyList(); b; b = b->GetNext()) {
        b2BodyDef d;
        d.type = b->GetType();
        d.position = b->GetPosition();
        d.angle = b->GetAngle();
        d.linearVelocity = b->GetLinearVelocity();
        d.angularVelocity = b->GetAngularVelocity();
        d.linearDamping = b->GetLinearDamping();
        d.angularDamping = b->GetAngularDamping();
        d.gravityScale = b->GetGravityScale();
        d.awake = true;  // the bare cars drive from the first step, like the game's at "GO"
        d.enabled = b->IsEnabled();
        b2Body* c = to->CreateBody(&d);
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            b2FixtureDef fd;
            fd.shape = f->GetShape();
            fd.density = f->GetDensity();
            fd.friction = f->GetFriction();
            fd.restitution = f->GetRestitution();
            fd.isSensor = f->IsSensor();
            fd.filter = f->GetFilterData();
            c->CreateFixture(&fd);
        }
        b2MassData m;
        b->GetMassData(&m);
        c->SetMassData(&m);
        bodies[b] = c;
    }
    for (b2Joint* j = from.GetJointList(); j; j = j->GetNext()) {
        if (j->GetType() != e_wheelJoint) continue;
        auto* w = static_cast<b2WheelJoint*>(j);
        b2WheelJointDef d;
        d.bodyA = bodies[w->GetBodyA()];
        d.bodyB = bodies[w->GetBodyB()];
        d.localAnchorA = w->GetLocalAnchorA();
        d.localAnchorB = w->GetLocalAnchorB();
        d.localAxisA = w->GetLocalAxisA();
        // At "GO" the motors still stand: drive the bare cars forward at a race speed (the game's
        // cars get theirs from the drive step) so both worlds do the same kind of work.
        d.enableMotor = w->IsMotorEnabled();
        d.motorSpeed = w->IsMotorEnabled() ? -1800.f * b2_pi / 180.f : 0.f;
        d.maxMotorTorque = w->IsMotorEnabled() ? 10000.f : w->GetMaxMotorTorque();
        d.stiffness = w->GetStiffness();
        d.damping = w->GetDamping();
        d.enableLimit = w->IsLimitEnabled();
        d.lowerTranslation = w->GetLowerLimit();
        d.upperTranslation = w->GetUpperLimit();
        d.collideConnected = w->GetCollideConnected();
        to->CreateJoint(&d);
    }
    return to;
}

constexpr int kLevel = 30;
constexpr double kFrame = 1.0 / 30;  // the logic frame rate the game asks for

void BM_Race_Game(benchmark::State& state) {
    auto data = std::filesystem::temp_directory_path() / "ridgeline-bench-race";
    auto host = RaceAtGo(kLevel, data);
    auto& a = host->app();
    double simulated = 0;
    for (auto _ : state) {
        a.Step(kFrame);
        simulated += kFrame;
    }
    state.counters["sim_s_per_wall_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
    int awake = 0;
    for (b2Body* b = host->physics()->box2d().GetBodyList(); b; b = b->GetNext())
        awake += b->IsAwake() && b->GetType() == b2_dynamicBody;
    state.counters["awake_bodies"] = awake;
    host.reset();
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_Race_Game)->Unit(benchmark::kMicrosecond)->Iterations(300);

void BM_Race_BareBox2D(benchmark::State& state) {
    auto data = std::filesystem::temp_directory_path() / "ridgeline-bench-race-bare";
    auto host = RaceAtGo(kLevel, data);
    auto* physics = host->physics();
    auto world = CopyWorld(physics->box2d());
    const int substeps = physics->substeps();
    const float step = host->app().time().fixedDeltaTime;
    const int vi = physics->velocityIterations(), pi = physics->positionIterations();
    double simulated = 0, pending = 0;
    for (auto _ : state) {
        // The same physics steps per frame as the game: whole 0.02 s steps of each 1/30 s frame.
        pending += kFrame;
        while (pending + 1e-7 >= step) {
            for (int s = 0; s < substeps; ++s) world->Step(step / substeps, vi, pi);
            pending -= step;
        }
        simulated += kFrame;
    }
    state.counters["sim_s_per_wall_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
    int awake = 0;
    for (b2Body* b = world->GetBodyList(); b; b = b->GetNext()) awake += b->IsAwake() && b->GetType() == b2_dynamicBody;
    state.counters["awake_bodies"] = awake;
    world.reset();
    host.reset();
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_Race_BareBox2D)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace

namespace {

// One software-rendered 1280x720 frame of that race (the HUD included), as headless runs draw it.
void BM_Race_RenderFrame(benchmark::State& state) {
    auto data = std::filesystem::temp_directory_path() / "ridgeline-bench-render";
    engine::Log::SetLevel(engine::LogLevel::Error);
    app::HostOptions h;
    h.headless = true;
    h.dataDir = data;
    h.seed = 5;
    app::GameHost host(h);
    auto& a = host.app();
    a.scenes().LoadScene("MainMenuMobile");
    a.Step(1.0 / 30);
    GameController* gc = GameController::instance.get();
    gc->selectableLevels = kLevel;
    gc->InitiateGame(kLevel);
    for (int i = 0; i < 30 * 12 && !gc->isGameRunning(); ++i) a.Step(1.0 / 30);
    for (int i = 0; i < 60; ++i) a.Step(1.0 / 30);
    a.renderEnabled = true;
    for (auto _ : state) host.render()->Render();
    state.SetLabel("Level30, six cars, HUD");
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_Race_RenderFrame)->Unit(benchmark::kMillisecond);

// Loading the longest level's scene from its file (parse, validate, build bodies and art).
void BM_LoadLevel30(benchmark::State& state) {
    auto data = std::filesystem::temp_directory_path() / "ridgeline-bench-load";
    engine::Log::SetLevel(engine::LogLevel::Error);
    app::HostOptions h;
    h.headless = true;
    h.render = false;
    h.dataDir = data;
    app::GameHost host(h);
    for (auto _ : state) host.app().scenes().LoadScene("Level30");
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_LoadLevel30)->Unit(benchmark::kMillisecond);

}  // namespace
