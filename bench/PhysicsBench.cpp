// Cost of one physics step of a level-sized world (a 4,000-vertex hilly chain, six cars of the
// first model driving back and forth), through PhysicsWorld and the component layer, against
// the same world built and stepped directly in Box2D (same substeps, iterations, shapes, masses
// and springs). The ratio benchmark interleaves both in one run and reports their quotient.
// The two worlds follow the same paths for the first few hundred steps; after that rounding
// differences grow as they do in any chaotic system (cars jump and flip on the hills), so the
// work per step stays alike but not identical.
#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/ChainCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/WheelJoint2D.h"
#include "state/GameLayers.h"

namespace {

using namespace engine;

constexpr int kCars = 6;
// At 0.5 m apart the points run from x = 0 to 1999.5 m.
constexpr int kTerrainPoints = 4000;
constexpr float kSpacing = 0.5f;         // m between terrain points
constexpr float kStep = 0.02f;           // s
constexpr int kSubsteps = 2;
constexpr int kReverseEvery = 250;       // steps: cars drive 5 s one way, then back
constexpr float kDriveSpeed = 1500.f;    // deg/s
constexpr float kChassisKg = 60, kWheelKg = 12, kWheelRadius = 0.7f;
constexpr float kAxleX = 1.35f, kAxleY = -0.1f;
constexpr float kHz = 3.4f, kDampingRatio = 0.6f;
const b2Vec2 kCentreOfMass(-0.2f, -0.15f);
const std::vector<b2Vec2> kOutline = {{-1.45f, -0.225f}, {1.45f, -0.225f}, {1.6f, -0.075f}, {1.6f, 0.225f},
                                      {0.65f, 0.825f},  {-0.45f, 0.825f}, {-1.6f, 0.225f}, {-1.6f, -0.075f}};

float TerrainY(float x) { return 3.f * std::sin(x / 15.f) + 1.5f * std::sin(x / 6.3f); }
// Cars start at x = 900, 920 and so on to 1000, near the middle of the chain, with at least 900 m
// of ground either way. At 1500 deg/s a 0.7 m wheel rolls at about 18.3 m/s, so one 5 s leg covers
// under 92 m on the flat.
float CarX(int i) { return 900.f + 20.f * float(i); }
// Integer division cuts the count into legs: steps 0 to 249 give -1500 deg/s, 250 to 499 give
// +1500, and 500 is negative again. Both worlds take their speed from here, so they reverse on the
// same step as long as their counters start together.
float MotorSpeed(long step) { return (step / kReverseEvery) % 2 == 0 ? -kDriveSpeed : kDriveSpeed; }

// ---- the world through the component layer ----

class BenchDriver : public ComponentOf<BenchDriver, Behaviour> {
public:
    ENGINE_COMPONENT(BenchDriver)
    static inline bool drive = false;  // off while the cars settle
    // Advances only while drive is on, because steps++ is not evaluated otherwise. It is still 0
    // after settling, so the first leg is a full 250 steps.
    long steps = 0;
    void FixedUpdate() override {
        auto joints = gameObject().GetComponents<WheelJoint2D>();
        // Relies on the rear joint coming first: MakeCar adds it before the front one and gives a
        // motor to it alone. Driving the other joint would part this world from the Box2D copy.
        if (!joints.empty()) joints[0]->SetMotor({drive ? MotorSpeed(steps++) : 0.f, 10000});
    }
};

struct ComponentWorld {
    Application app;
    PhysicsWorld* world = nullptr;
    // Chassis bodies only, in car order; the pointers own nothing and hold only while the scene's
    // cars live.
    std::vector<Rigidbody2D*> bodies;

    ComponentWorld() {
        app.renderEnabled = false;
        game::RegisterLayers();
        world = &app.AddModule<PhysicsWorld>();
        // Substeps and the 8/3 iterations must equal those in Box2DWorld::Step, or the ratio would
        // compare different amounts of solver work.
        world->SetSubsteps(kSubsteps);
        world->SetIterations(8, 3);
        app.scenes().Register("Level", [this](Scene& s) {
            GameObject* ground = s.CreateObject("Ground");
            ground->layer = layer::Ground;
            auto& chain = ground->AddComponent<ChainCollider2D>();
            for (int i = 0; i < kTerrainPoints; ++i) {
                float x = kSpacing * float(i);
                chain.points.push_back({x, TerrainY(x)});
            }
            chain.friction = 1.0f;
            chain.Refresh();
            for (int i = 0; i < kCars; ++i) s.Add(MakeCar(i));
            return true;
        });
        app.scenes().LoadScene("Level");
        // The flag is static and an earlier ComponentWorld in the same process leaves it true, so
        // it must be cleared before the settling frames. Those last 50 * 0.02 = 1 s, with the
        // motors held at 0.
        BenchDriver::drive = false;
        app.StepFrames(50, kStep);  // settle
        BenchDriver::drive = true;
    }

    // Builds the car outside the scene and returns ownership, so bodies, colliders and joints are
    // configured before s.Add takes it. The origin is 1.5 m up, the wheel centres 0.1 m lower and
    // the radius 0.7 m, so the tyres start 0.7 m above the ground height at the car's middle.
    std::unique_ptr<GameObject> MakeCar(int index) {
        auto car = std::make_unique<GameObject>("Car" + std::to_string(index));
        car->layer = layer::Car;
        float x = CarX(index);
        car->transform.SetLocalPosition({x, TerrainY(x) + 1.5f, 0});
        auto& body = car->AddComponent<Rigidbody2D>();
        body.SetMass(kChassisKg);
        body.SetCenterOfMass({kCentreOfMass.x, kCentreOfMass.y});
        body.SetAngularDamping(0.05f);
        bodies.push_back(&body);
        auto& outline = car->AddComponent<PolygonCollider2D>();
        for (auto& p : kOutline) outline.points.push_back({p.x, p.y});
        outline.friction = 0.65f;
        Rigidbody2D* wheels[2];
        for (int w = 0; w < 2; ++w) {
            GameObject* wo = car->CreateChild(w ? "FrontWheel" : "RearWheel");
            wo->layer = layer::Car;
            wo->transform.SetLocalPosition({w ? kAxleX : -kAxleX, kAxleY, 0});
            wheels[w] = &wo->AddComponent<Rigidbody2D>();
            wheels[w]->SetMass(kWheelKg);
            auto& c = wo->AddComponent<CircleCollider2D>();
            c.radius = kWheelRadius;
            c.friction = 1.3f;
        }
        for (int w = 0; w < 2; ++w) {
            auto& j = car->AddComponent<WheelJoint2D>();
            j.connectedBody = wheels[w];
            j.anchor = {w ? kAxleX : -kAxleX, kAxleY};
            // The 90 degree angle makes the suspension axis vertical, matching localAxisA (0, 1)
            // in the Box2D copy.
            j.SetSuspension({kDampingRatio, kHz, 90.f});
            j.useLimits = true;
            j.lowerTranslation = -0.10f;
            j.upperTranslation = 0.15f;
            if (w == 0) j.SetMotor({0, 10000});
        }
        car->AddComponent<BenchDriver>();
        return car;
    }

    void Step() { app.Step(kStep); }
};

// ---- the same world directly in Box2D ----

struct Box2DWorld {
    b2World world{b2Vec2(0, -9.81f)};
    std::vector<b2WheelJoint*> motors;
    std::vector<b2Body*> bodies;
    long steps = 0;

    static void SetMass(b2Body* b, float kg, const b2Vec2* centre) {
        b->ResetMassData();
        b2MassData md;
        b->GetMassData(&md);
        float icm = (md.I - md.mass * b2Dot(md.center, md.center)) * (kg / md.mass);
        if (centre) md.center = *centre;
        md.mass = kg;
        md.I = icm + kg * b2Dot(md.center, md.center);
        b->SetMassData(&md);
    }

    Box2DWorld() {
        std::vector<b2Vec2> pts;
        // A Box2D chain collides on one side only, to the right of its direction; walking towards
        // smaller x makes that side the upper one.
        for (int i = kTerrainPoints - 1; i >= 0; --i) {  // right to left: solid below
            float x = kSpacing * float(i);
            pts.push_back({x, TerrainY(x)});
        }
        b2BodyDef gd;
        b2Body* ground = world.CreateBody(&gd);
        b2ChainShape chain;
        // The ghost vertices extend the first and last segments in a straight line, to x = 2000
        // and x = -0.5, so neither end forms a corner.
        chain.CreateChain(pts.data(), int32(pts.size()), pts[0] + (pts[0] - pts[1]),
                          pts.back() + (pts.back() - pts[pts.size() - 2]));
        b2FixtureDef cfd;
        cfd.shape = &chain;
        cfd.friction = 1.0f;
        cfd.density = 1;
        ground->CreateFixture(&cfd);
        for (int i = 0; i < kCars; ++i) MakeCar(i);
        for (int i = 0; i < 50; ++i) Step(false);
        steps = 0;
    }

    void MakeCar(int index) {
        float x = CarX(index), y = TerrainY(x) + 1.5f;
        b2BodyDef bd;
        bd.type = b2_dynamicBody;
        bd.position.Set(x, y);
        bd.angularDamping = 0.05f;
        b2Body* body = world.CreateBody(&bd);
        bodies.push_back(body);
        b2PolygonShape outline;
        outline.Set(kOutline.data(), int32(kOutline.size()));
        b2FixtureDef fd;
        fd.shape = &outline;
        fd.density = 1;
        fd.friction = 0.65f;
        body->CreateFixture(&fd);
        // Has to follow CreateFixture, which recomputes the mass data from the density and would
        // overwrite the 60 kg.
        SetMass(body, kChassisKg, &kCentreOfMass);
        const float omega = 2 * b2_pi * kHz;
        // The lever rule, as WheelJoint2D shares the chassis between its axles.
        const float rearShare = (kAxleX - kCentreOfMass.x) / (2 * kAxleX);
        for (int w = 0; w < 2; ++w) {
            float ax = w ? kAxleX : -kAxleX;
            b2BodyDef wd;
            wd.type = b2_dynamicBody;
            // The chassis starts unrotated, so the anchor offset can be added in world axes. The
            // wheel centre then lies on the anchor and the joint starts at zero translation.
            wd.position.Set(x + ax, y + kAxleY);
            wd.angularDamping = 0.05f;
            b2Body* wheel = world.CreateBody(&wd);
            b2CircleShape circle;
            circle.m_radius = kWheelRadius;
            b2FixtureDef wf;
            wf.shape = &circle;
            wf.density = 1;
            wf.friction = 1.3f;
            wheel->CreateFixture(&wf);
            SetMass(wheel, kWheelKg, nullptr);
            float m = kChassisKg * (w ? 1 - rearShare : rearShare);
            b2WheelJointDef jd;
            jd.bodyA = body;
            jd.bodyB = wheel;
            jd.localAnchorA.Set(ax, kAxleY);
            jd.localAnchorB.SetZero();
            jd.localAxisA.Set(0, 1);
            jd.enableLimit = true;
            jd.lowerTranslation = -0.10f;
            jd.upperTranslation = 0.15f;
            // Turns frequency and damping ratio into spring constants. rearShare is 1.55 / 2.7 =
            // 0.574, so the rear axle carries 34.4 kg and the front 25.6 kg; with omega = 21.36
            // rad/s the rear spring gets about 15,720 N/m and 883 N s/m.
            jd.stiffness = m * omega * omega;
            jd.damping = 2 * kDampingRatio * m * omega;
            jd.enableMotor = w == 0;
            jd.maxMotorTorque = 10000;
            auto* j = static_cast<b2WheelJoint*>(world.CreateJoint(&jd));
            if (w == 0) motors.push_back(j);
        }
    }

    // The speed is set once per full step, not per substep, as BenchDriver does in FixedUpdate.
    // Box2D takes rad/s, so 1500 deg/s becomes 26.18, and each of the two substeps advances 0.01
    // s.
    void Step(bool drive = true) {
        float speed = drive ? MotorSpeed(steps++) : 0.f;
        for (b2WheelJoint* j : motors) j->SetMotorSpeed(speed * b2_pi / 180.f);
        for (int s = 0; s < kSubsteps; ++s) world.Step(kStep / kSubsteps, 8, 3);
    }
};

void BM_PhysicsStep_Components(benchmark::State& state) {
    Log::SetLevel(LogLevel::Warning);
    ComponentWorld w;
    // Building and settling happen before the loop and are not timed. What is timed is the whole
    // application frame, including the joint lookup in BenchDriver, not the solver alone.
    for (auto _ : state) w.Step();
    state.SetLabel("one frame with one 0.02 s step, 2 substeps, 8/3 iterations");
}
BENCHMARK(BM_PhysicsStep_Components)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStep_Box2D(benchmark::State& state) {
    Box2DWorld w;
    for (auto _ : state) w.Step();
    state.SetLabel("the same world stepped directly in Box2D");
}
BENCHMARK(BM_PhysicsStep_Box2D)->Unit(benchmark::kMicrosecond);

// Both worlds in one run, in alternating blocks, so that both see the same machine state.
void BM_PhysicsStep_Ratio(benchmark::State& state) {
    Log::SetLevel(LogLevel::Warning);
    ComponentWorld c;
    Box2DWorld d;
    using Clock = std::chrono::steady_clock;
    double tc = 0, td = 0;
    long n = 0;
    constexpr int kBlock = 50;
    // One iteration is 50 steps of each world, so the benchmark's own time covers 100 steps; the
    // counters divide by n, the steps per world, to give microseconds per step. Five iterations
    // make one 250-step leg.
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int i = 0; i < kBlock; ++i) c.Step();
        auto t1 = Clock::now();
        for (int i = 0; i < kBlock; ++i) d.Step();
        auto t2 = Clock::now();
        tc += std::chrono::duration<double, std::micro>(t1 - t0).count();
        td += std::chrono::duration<double, std::micro>(t2 - t1).count();
        n += kBlock;
    }
    state.counters["components_us"] = tc / double(n);
    state.counters["box2d_us"] = td / double(n);
    state.counters["ratio"] = td > 0 ? tc / td : 0;
}
BENCHMARK(BM_PhysicsStep_Ratio)->Unit(benchmark::kMillisecond);

// The controller's wheel ray: 2 m down from a wheel against the ground layer, in the level world.
void BM_Raycast_WheelDown(benchmark::State& state) {
    Log::SetLevel(LogLevel::Warning);
    ComponentWorld w;
    Rigidbody2D* body = w.bodies[0];
    const uint32_t ground = Layers::Bit(layer::Ground);
    int hits = 0;
    for (auto _ : state) {
        // The world is not stepped in this loop, so each ray starts from the same settled pose. It
        // begins at the rear wheel's anchor, inside the car, which the mask leaves out because
        // chassis and wheels are on the Car layer. Down is turned with the chassis, so the ray
        // tilts with the car.
        Vec2 origin = body->GetRelativePoint({-kAxleX, kAxleY});
        Vec2 down = Vec2{0, -1}.Rotated(body->rotation());
        hits += bool(Physics2D::Raycast(origin, down, 2, ground));
    }
    // Using the count keeps the compiler from dropping the raycasts as dead code.
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_Raycast_WheelDown)->Unit(benchmark::kMicrosecond);

}  // namespace
