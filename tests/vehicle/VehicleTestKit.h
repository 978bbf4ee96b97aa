// Shared pieces of the vehicle tests: an application with a real Box2D world, the null audio
// device and the game state; cars made from the content templates with their behaviours
// attached by name; flat ground, boxes and triggers; momentum and angle helpers.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/BuildReport.h"
#include "content/CarLoader.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/Application.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/ChainCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/WheelJoint2D.h"
#include "engine/platform/Input.h"
#include "engine/render/ShapeRenderer.h"
#include "game/GameController.h"
#include "state/GameLayers.h"
#include "ui/GameScreen.h"
#include "vehicle/CarBoost.h"
#include "vehicle/CarController.h"
#include "vehicle/CarFlipDetect.h"
#include "vehicle/CarInput.h"
#include "vehicle/CarStabilizeRotation.h"
#include "vehicle/Coin.h"
#include "vehicle/FadingSound.h"
#include "vehicle/VehicleComponents.h"

namespace vehicle_test {

using namespace engine;

constexpr double kStep = 0.02;  // one frame = one physics step unless a test says otherwise

// A car made from its content template, with its parts at hand.
struct Car {
    GameObject* object = nullptr;
    CarController* cc = nullptr;
    CarInput* input = nullptr;
    CarBoost* nitro = nullptr;
    CarFlipDetect* flips = nullptr;
    CarStabilizeRotation* stabiliser = nullptr;
    Rigidbody2D* body = nullptr;
    Rigidbody2D* back = nullptr;
    Rigidbody2D* front = nullptr;

    // Total linear momentum of body and wheels (kg·m/s).
    Vec2 Momentum() const {
        Vec2 p{};
        for (Rigidbody2D* rb : {body, back, front}) p += rb->velocity() * rb->mass();
        return p;
    }
    // Same velocity for every part.
    void SetVelocity(Vec2 v) const {
        for (Rigidbody2D* rb : {body, back, front}) rb->SetVelocity(v);
    }
    float Angle() const {  // (-180, 180]
        float r = body->rotation();
        return r > 180 ? r - 360 : r;
    }
};

struct VehicleFixture : ::testing::Test {
    Application app;
    Scene* scene = nullptr;
    PhysicsWorld* world = nullptr;
    GameController* gc = nullptr;
    std::unique_ptr<GameObject> hudObject;  // a race display kept out of the scene
    GameScreen* hud = nullptr;

    void SetUp() override {
        world = &app.AddModule<PhysicsWorld>();
        app.AddModule<AudioModule>(AudioOutput::Null);
        app.events().SetCapture(true);
        vehicle::RegisterVehicleComponents();
        app.scenes().Register("Test", [](Scene&) { return true; });
        ASSERT_TRUE(app.scenes().LoadScene("Test"));
        scene = app.scenes().activeScene();
        gc = &scene->CreateObject("GameController")->AddComponent<GameController>();
        app.Step(kStep);  // the game state's first frame: defaults (no saved progress here)
        ASSERT_EQ(GameController::instance.get(), gc);
        gc->gameRunning = true;  // after "GO" unless a test says otherwise
    }

    void TearDown() override { GameController::instance = nullptr; }

    void Frames(int n, double dt = kStep) { app.StepFrames(n, dt); }

    // The race display, with its progress array as the display allocates it.
    GameScreen& Hud() {
        if (!hud) {
            hudObject = std::make_unique<GameObject>("GameScreen");
            hud = &hudObject->AddComponent<GameScreen>();
            hud->placeBarDotPos.assign(size_t(gc->totalBots + 1), 0.f);
            gc->gameScreen = hud;
        }
        return *hud;
    }

    // The car template of a content model, built with the game's behaviours attached by name.
    std::unique_ptr<GameObject> Template(int model) {
        content::BuildReport report;
        auto t = content::CarLoader::LoadCar(std::string(RIDGELINE_SOURCE_DIR) + "/content/cars/Car" +
                                                 std::to_string(model) + ".json",
                                             model, report);
        EXPECT_TRUE(report.ok()) << (report.errors.empty() ? "" : report.errors.front());
        return t;
    }

    // A car of the model at pos, rotated by angle degrees; cfg sees the template's controller
    // before the copy is made (the level flow sets the slot there the same way).
    template <class Cfg>
    Car Spawn(int model, carTypes type, int botNr, Vec3 pos, float angle, Cfg cfg) {
        auto t = Template(model);
        if (!t) return {};
        CarController* tc = t->GetComponent<CarController>();
        tc->carNr = model;
        tc->carType = type;
        tc->botNr = botNr;
        cfg(*tc);
        return Parts(app.assets().Instantiate(*t, pos, angle));
    }
    Car Spawn(int model, carTypes type, int botNr, Vec3 pos, float angle = 0) {
        return Spawn(model, type, botNr, pos, angle, [](CarController&) {});
    }
    // A car whose wheels weigh almost nothing: turning the body to an angle then drags no wheel
    // mass along, so a requested rotation shows as it was asked for.
    Car LightWheelCar(carTypes type, Vec3 pos, float angle) {
        auto t = Template(1);
        if (!t) return {};
        for (const char* w : {"WheelBack", "WheelFront"}) t->Find(w)->GetComponent<Rigidbody2D>()->SetMass(0.01f);
        CarController* tc = t->GetComponent<CarController>();
        tc->carType = type;
        tc->botNr = type == carTypes::Player ? 5 : 0;
        return Parts(app.assets().Instantiate(*t, pos, angle));
    }
    Car Player(Vec3 pos, float angle = 0, int model = 1) { return Spawn(model, carTypes::Player, gc->totalBots, pos, angle); }
    Car Bot(Vec3 pos, float angle = 0, int model = 1, int slot = 0) { return Spawn(model, carTypes::Bot, slot, pos, angle); }

    static Car Parts(GameObject* o) {
        Car c;
        if (!o) return c;
        c.object = o;
        c.cc = o->GetComponent<CarController>();
        c.input = o->GetComponent<CarInput>();
        c.nitro = o->GetComponent<CarBoost>();
        c.flips = o->GetComponent<CarFlipDetect>();
        c.stabiliser = o->GetComponent<CarStabilizeRotation>();
        c.body = o->GetComponent<Rigidbody2D>();
        c.back = o->Find("WheelBack")->GetComponent<Rigidbody2D>();
        c.front = o->Find("WheelFront")->GetComponent<Rigidbody2D>();
        return c;
    }

    // Height of a car's origin standing on level ground at y (wheel radius below the axle).
    static float StandY(float groundY = 0) { return groundY + 0.7f + 0.105f + 0.02f; }

    // Level ground at y from x0 to x1, on the "Ground" layer. Objects are put together before
    // they enter the scene: a collider builds its shape when it starts running.
    GameObject* Ground(float x0, float x1, float y = 0) {
        auto g = std::make_unique<GameObject>("Ground");
        g->layer = layer::Ground;
        auto& chain = g->AddComponent<ChainCollider2D>();
        for (float x = x1; x >= x0 - 1e-3f; x -= 0.5f) chain.points.push_back({x, y});
        chain.friction = 1.0f;
        return scene->Add(std::move(g));
    }
    // A static box (ground layer unless told) centred at c.
    GameObject* Box(Vec2 c, Vec2 size, int layer = layer::Ground, const std::string& name = "Box",
                    const std::string& tag = "Untagged", bool trigger = false) {
        auto g = std::make_unique<GameObject>(name);
        g->layer = layer;
        g->tag = tag;
        g->transform.SetPosition(Vec3{c});
        auto& box = g->AddComponent<BoxCollider2D>();
        box.size = size;
        box.isTrigger = trigger;
        return scene->Add(std::move(g));
    }
    GameObject* Trigger(Vec2 c, Vec2 size, const std::string& tag) {
        return Box(c, size, Layers::Default, tag + "Area", tag, true);
    }

    // Events of one name captured so far.
    std::vector<nlohmann::json> Events(const std::string& name) {
        std::vector<nlohmann::json> out;
        for (auto& e : app.events().captured())
            if (e.value("event", "") == name) out.push_back(e);
        return out;
    }

    // A private flag of the game state, through its field listing.
    bool StateFlag(const char* name) const {
        nlohmann::json j = nlohmann::json::object();
        Fields f(j);
        gc->ListFields(f);
        return j.value(name, false);
    }
};

}  // namespace vehicle_test
