// Shared pieces of the physics tests: an application with a loaded scene, flat terrain, a car
// of the first model's proportions, and a behaviour that records the callbacks it receives.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/ChainCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsMath.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/WheelJoint2D.h"

namespace physics_test {

using namespace engine;

// The layers these tests build on, registered as a game registers its own: a car's body and
// wheels, and different cars, pass through one another.
namespace layer {
constexpr int Ground = 8;
constexpr int Car = 9;
constexpr int Trigger = 11;
}  // namespace layer

inline LayerTable TestLayers() {
    return {{{layer::Ground, "Ground"}, {layer::Car, "Car"}, {layer::Trigger, "Trigger"}}, {{layer::Car, layer::Car}}};
}

// Records the physics callbacks that reach its object.
class ContactRecorder : public ComponentOf<ContactRecorder, Behaviour> {
public:
    ENGINE_COMPONENT(ContactRecorder)
    struct Entry {
        std::string kind;      // "trigger-enter", "trigger-exit", "enter", "exit"
        std::string otherName;
        std::string otherTag;
        int otherLayer = -1;
        Collision2D collision;
    };
    std::vector<Entry> entries;
    std::vector<std::string>* sink = nullptr;  // also "object:kind:other" here (outlives the recorder)

    int Count(const std::string& kind) const {
        int n = 0;
        for (auto& e : entries) n += e.kind == kind;
        return n;
    }
    void OnTriggerEnter2D(Collider2D& other) override { Note("trigger-enter", other); }
    void OnTriggerExit2D(Collider2D& other) override { Note("trigger-exit", other); }
    void OnCollisionEnter2D(const Collision2D& c) override { Note("enter", *c.collider, &c); }
    void OnCollisionExit2D(const Collision2D& c) override { Note("exit", *c.collider, &c); }

private:
    void Note(const char* kind, Collider2D& other, const Collision2D* c = nullptr) {
        Entry e{kind, other.gameObject().name, other.gameObject().tag, other.gameObject().layer, {}};
        if (c) e.collision = *c;
        if (sink) sink->push_back(gameObject().name + ":" + kind + ":" + e.otherName);
        entries.push_back(std::move(e));
    }
};

// Collects warnings so a test can check what was logged.
struct LogCapture {
    std::vector<std::string> lines;
    LogCapture() {
        Log::SetSink([this](LogLevel level, std::string_view line) {
            if (level >= LogLevel::Warning) lines.emplace_back(line);
        });
    }
    ~LogCapture() { Log::SetSink({}); }
    bool Has(const std::string& a, const std::string& b = "") const {
        for (auto& l : lines)
            if (l.find(a) != std::string::npos && l.find(b) != std::string::npos) return true;
        return false;
    }
};

struct PhysicsFixture : ::testing::Test {
    Application app;
    Scene* scene = nullptr;
    PhysicsWorld* world = nullptr;
    LayerTable layers = TestLayers();  // registered before the world is made

    void SetUp() override {
        ASSERT_TRUE(Layers::Register(layers));
        world = &app.AddModule<PhysicsWorld>();
        app.scenes().Register("Test", [](Scene&) { return true; });
        ASSERT_TRUE(app.scenes().LoadScene("Test"));
        scene = app.scenes().activeScene();
        ASSERT_NE(scene, nullptr);
    }

    void Frames(int n, double dt = 0.02) { app.StepFrames(n, dt); }

    // Level ground at y = 0 from x0 to x1, a point every `spacing` m.
    GameObject* Ground(float x0, float x1, float spacing = 0.5f, bool leftToRight = true) {
        auto g = std::make_unique<GameObject>("Ground");
        g->layer = layer::Ground;
        auto& chain = g->AddComponent<ChainCollider2D>();
        int n = int((x1 - x0) / spacing + 0.5f);
        for (int i = 0; i <= n; ++i) chain.points.push_back({x0 + spacing * float(i), 0.f});
        if (!leftToRight) std::reverse(chain.points.begin(), chain.points.end());
        chain.friction = 1.0f;
        return scene->Add(std::move(g));
    }
};

struct CarParts {
    GameObject* car = nullptr;
    Rigidbody2D* body = nullptr;
    Rigidbody2D* rear = nullptr;
    Rigidbody2D* front = nullptr;
    WheelJoint2D* rearJoint = nullptr;
    WheelJoint2D* frontJoint = nullptr;
};

constexpr float kWheelRadius = 0.7f;   // m
constexpr float kAxleX = 1.35f;        // m, half the wheelbase of 2.7
constexpr float kAxleY = -0.1f;        // m, wheel centres just above the underside of the body
constexpr float kSuspensionHz = 3.4f;

// The first car model: 3.2 m buggy, 60 kg chassis with its centre of mass at (-0.2, -0.15),
// 0.7 m wheels of 12 kg, rear-wheel drive on the first joint.
inline std::unique_ptr<GameObject> MakeCar(const std::string& name = "Car") {
    auto car = std::make_unique<GameObject>(name);
    car->layer = layer::Car;
    car->tag = "Player";
    auto& body = car->AddComponent<Rigidbody2D>();
    body.SetMass(60);
    body.SetCenterOfMass({-0.2f, -0.15f});
    body.SetAngularDamping(0.05f);
    auto& outline = car->AddComponent<PolygonCollider2D>();
    outline.points = {{-1.45f, -0.225f}, {1.45f, -0.225f}, {1.6f, -0.075f}, {1.6f, 0.225f},
                      {0.65f, 0.825f},  {-0.45f, 0.825f}, {-1.6f, 0.225f}, {-1.6f, -0.075f}};
    outline.friction = 0.65f;
    auto wheel = [&](const char* wheelName, float x) {
        GameObject* w = car->CreateChild(wheelName);
        w->layer = layer::Car;
        w->transform.SetLocalPosition({x, kAxleY, 0});
        auto& rb = w->AddComponent<Rigidbody2D>();
        rb.SetMass(12);
        auto& c = w->AddComponent<CircleCollider2D>();
        c.radius = kWheelRadius;
        c.friction = 1.3f;
        return &rb;
    };
    Rigidbody2D* rear = wheel("RearWheel", -kAxleX);
    Rigidbody2D* front = wheel("FrontWheel", kAxleX);
    for (auto [rb, x] : {std::pair{rear, -kAxleX}, std::pair{front, kAxleX}}) {
        auto& j = car->AddComponent<WheelJoint2D>();
        j.connectedBody = rb;
        j.anchor = {x, kAxleY};
        j.SetSuspension({0.6f, kSuspensionHz, 90.f});
        j.useLimits = true;
        j.lowerTranslation = -0.10f;
        j.upperTranslation = 0.15f;
        if (rb == rear) j.SetMotor({0.f, 10000.f});
    }
    return car;
}

inline CarParts Parts(GameObject* car) {
    CarParts p;
    p.car = car;
    p.body = car->GetComponent<Rigidbody2D>();
    p.rear = car->Find("RearWheel")->GetComponent<Rigidbody2D>();
    p.front = car->Find("FrontWheel")->GetComponent<Rigidbody2D>();
    auto joints = car->GetComponents<WheelJoint2D>();
    p.rearJoint = joints.at(0);
    p.frontJoint = joints.at(1);
    return p;
}

// A car standing on its wheels at x on ground at y = 0.
inline CarParts PlaceCar(Scene& scene, float x, const std::string& name = "Car") {
    auto car = MakeCar(name);
    car->transform.SetLocalPosition({x, kWheelRadius - kAxleY + 0.02f, 0});
    return Parts(scene.Add(std::move(car)));
}

}  // namespace physics_test
