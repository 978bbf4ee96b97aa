// Cost of drawing one 1280x720 frame of a level-like scene with the software renderer: ground
// of 4,000 points, three hill layers behind it, six cars drawn from shapes, a dust effect.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderModule.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/render/TerrainRenderer.h"

namespace {

using namespace engine;

// Stays between -5.1 and -0.9, since the two sines add at most 2.1 around -3. Ground, cars and
// dust all take their height from here, which lines them up without any physics.
float GroundHeight(float x) { return -3.f + 1.6f * std::sin(x * 0.18f) + 0.5f * std::sin(x * 0.83f + 1.f); }

void AddCar(Scene& s, float x, Color paint) {
    GameObject* car = s.CreateObject("Car");
    // The wheels reach 0.35 + 0.55 = 0.9 below the car's origin, so a lift of 1.1 leaves them 0.2
    // clear of level ground.
    car->transform.SetLocalPosition({x, GroundHeight(x) + 1.1f, 0});
    // Tilts the car along the main wave: 1.6 * 0.18 is about 0.29, the largest slope of that sine,
    // and 57.3 turns radians into degrees, so the tilt stays within about 16 degrees. The smaller,
    // faster sine is left out, so the car follows the ground only roughly.
    car->transform.SetLocalRotation(std::atan(0.29f * std::cos(x * 0.18f)) * 57.3f);
    auto& body = car->CreateChild("Body")->AddComponent<ShapeRenderer>();
    Color dark = Color::Lerp(paint, Color::Black(), 0.35f), light = Color::Lerp(paint, Color::White(), 0.25f);
    body.Add(Shape::Polygon({{-2, -0.3f}, {2.1f, -0.3f}, {2.2f, 0.3f}, {1.0f, 0.5f}, {0.4f, 1.2f}, {-1.2f, 1.2f},
                             {-1.8f, 0.5f}, {-2.1f, 0.4f}},
                            paint)
                 .WithGradient(dark, light)
                 .WithOutline(Color::Lerp(paint, Color::Black(), 0.75f), 0.08f));
    body.Add(Shape::Polygon({{0.25f, 0.55f}, {0.75f, 0.55f}, {0.3f, 1.05f}, {-0.3f, 1.05f}, {-0.3f, 0.55f}},
                            Color::Hex(0xbfe6ff))
                 .WithGradient(Color::Hex(0x7fb6d8), Color::Hex(0xe6f6ff)));
    // Sorting orders stack the picture from back to front: hills -10 to -8, car bodies 5, wheels
    // 6, dust 7.
    body.sortingOrder = 5;
    for (float wx : {-1.3f, 1.4f}) {
        auto& wheel = car->CreateChild("Wheel")->AddComponent<ShapeRenderer>();
        wheel.transform().SetLocalPosition({wx, -0.35f, 0});
        wheel.Add(Shape::Circle({0, 0}, 0.55f, Color::Hex(0x222222)).WithOutline(Color::Hex(0x111111), 0.05f));
        wheel.Add(Shape::Circle({0, 0}, 0.28f, Color::Hex(0xb0b0b0)).WithGradient(Color::Hex(0x808080), Color::Hex(0xe0e0e0)));
        wheel.sortingOrder = 6;
    }
}

struct LevelScene {
    Application app;
    RenderModule* render = nullptr;

    LevelScene() {
        render = &app.AddModule<RenderModule>(RenderSettings::Headless(1280, 720));
        Scene& s = app.scenes().persistentScene();
        GameObject* cam = s.CreateObject("GameCamera");
        cam->transform.SetLocalPosition({200, 0, -100});
        auto& c = cam->AddComponent<Camera>();
        c.orthographicSize = 12;
        c.backgroundColor = Color::Hex(0x9fd3f5);

        const Color hills[3] = {Color::Hex(0xb7d7c9), Color::Hex(0x8fbf9a), Color::Hex(0x6aa86f)};
        // Layer 0 is the farthest. Each nearer layer sits 2 lower with a shorter wave: layer 0
        // spans heights 0 to 6 and layer 2 spans -4 to 2, so the far hills still show above the
        // near ones. The 401 points cover x = 100 to 300, centred on the camera at 200.
        for (int layer = 0; layer < 3; ++layer) {
            auto& t = s.CreateObject("Hills")->AddComponent<TerrainRenderer>();
            for (int i = 0; i <= 400; ++i) {
                float x = 100 + i * 0.5f;
                t.points.push_back({x, 3.f - 2.f * layer + 3.f * std::sin(x * 0.1f * (layer + 1) + layer)});
            }
            t.bottomY = -40;
            t.fillTop = hills[layer];
            t.fillBottom = Color::Lerp(hills[layer], Color::Black(), 0.15f);
            t.surfaceThickness = 0;
            t.sortingOrder = -10 + layer;
        }
        auto& ground = s.CreateObject("Ground")->AddComponent<TerrainRenderer>();
        // Runs from x = 0 to 999.75, far beyond the hills on the right, so the renderer is handed
        // a whole level's strip and not just the part near the camera.
        for (int i = 0; i < 4000; ++i) {
            float x = i * 0.25f;
            ground.points.push_back({x, GroundHeight(x)});
        }
        ground.bottomY = -40;

        const Color paints[6] = {Color::Hex(0xd63a2f), Color::Hex(0x2f6fd6), Color::Hex(0x3aa845),
                                 Color::Hex(0xe0a020), Color::Hex(0x8a3ad6), Color::Hex(0x404040)};
        // The cars stand at x = 185, 191 and so on to 215, evenly about the camera.
        for (int i = 0; i < 6; ++i) AddCar(s, 185.f + i * 6.f, paints[i]);

        GameObject* dust = s.CreateObject("Dust");
        // Two units left of the first car's middle, blowing further left and upwards.
        dust->transform.SetLocalPosition({183, GroundHeight(183) + 0.3f, 0});
        auto& p = dust->AddComponent<ParticleSystem>();
        p.emissionRate = 80;
        p.maxParticles = 300;
        p.startColor = Color::Hex(0xc8a37a, 0.8f);
        p.endColor = Color::Hex(0xc8a37a, 0);
        p.startSize = FloatRange(0.2f, 0.5f);
        p.endSizeScale = 2.5f;
        p.startSpeed = FloatRange(1, 3);
        p.direction = {-1, 0.5f};
        p.simulationSpace = SimulationSpace::World;
        p.sortingOrder = 7;
        // 60 frames of 1/30 s make 2 s; at 80 particles a second that is about 160 emitted, below
        // the cap of 300.
        app.StepFrames(60, 1.0 / 30.0);  // fill the effect
        // When the variable is set, each LevelScene built writes its picture to that path, after
        // the dust has formed and before any timed loop.
        if (const char* png = std::getenv("RIDGELINE_RENDER_BENCH_PNG")) render->Screenshot(png);
    }
};

void BM_RenderLevelFrame(benchmark::State& state) {
    LevelScene scene;
    // Nothing is stepped here, so the dust stands still and each iteration draws the same scene;
    // reading the stats once after the loop is enough.
    for (auto _ : state) scene.render->Render();
    state.counters["drawn"] = scene.render->stats().renderersDrawn;
    state.counters["culled"] = scene.render->stats().renderersCulled;
}
BENCHMARK(BM_RenderLevelFrame)->Unit(benchmark::kMillisecond);

// The same with the frame's simulation (particles) around it, as a headless run pays it.
void BM_RenderLevelStep(benchmark::State& state) {
    LevelScene scene;
    // Each step moves the dust on by 1/30 s, so the particle load can change between iterations,
    // unlike in BM_RenderLevelFrame.
    for (auto _ : state) scene.app.Step(1.0 / 30.0);
}
BENCHMARK(BM_RenderLevelStep)->Unit(benchmark::kMillisecond);

}  // namespace
