/*
 * Turns a checked CarData into a tree of game objects, either the driven car or its ghost. Both
 * start from AddSkeleton, which makes the named children and their art; BuildCar then adds
 * physics, flames and extra children, while BuildGhost goes straight to its behaviours. Order
 * matters: the root's layer is set before the wheels copy it, the rear joint is added before the
 * front one, and behaviours come last so that the objects their fields name already exist. Each
 * builder appends to the caller's report and returns null if it added errors itself.
 */
#include "content/CarLoader.h"

#include "content/CarArt.h"
#include "content/CarParser.h"
#include "content/ComponentList.h"
#include "engine/core/GameObject.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/WheelJoint2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ShapeRenderer.h"
#include "state/GameLayers.h"
#include "state/GameRules.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::ShapeRenderer;

namespace {

// Takes the shapes by value and moves them into the renderer: the body's list is copied from the
// const CarData, so car and ghost can be built from the same data, while a wheel's freshly made
// list is moved in without a copy.
void AddArt(GameObject& o, std::vector<engine::Shape> shapes, int order, Color tint = Color::White()) {
    auto& r = o.AddComponent<ShapeRenderer>();
    r.shapes = std::move(shapes);
    r.sortingOrder = order;
    r.color = tint;
}

// The hierarchy both templates share: Body/BodyArt, WheelBack/Rim, WheelFront/Rim, CenterOfMass.
struct Skeleton {
    GameObject* body;
    GameObject* rear;
    GameObject* front;
};

// The child names are a contract: BuildCar's default controller fields refer to "WheelFront",
// "WheelBack" and "CenterOfMass" by these strings, so a rename has to be made in both places.
Skeleton AddSkeleton(GameObject& root, const CarData& car, int bodyOrder, int wheelOrder, Color tint) {
    Skeleton s;
    s.body = root.CreateChild("Body");
    AddArt(*s.body->CreateChild("BodyArt"), car.art.body, bodyOrder, tint);
    auto wheel = [&](const char* name, engine::Vec2 at) {
        GameObject* w = root.CreateChild(name);
        w->layer = root.layer;
        w->transform.SetLocalPosition(engine::Vec3{at});
        AddArt(*w->CreateChild("Rim"), CarArt::Wheel(car), wheelOrder, tint);
        return w;
    };
    s.rear = wheel("WheelBack", car.wheels.rear);
    s.front = wheel("WheelFront", car.wheels.front);
    // A bare marker: it carries a position and no component.
    root.CreateChild("CenterOfMass")->transform.SetLocalPosition(engine::Vec3{car.chassis.centerOfMass});
    return s;
}

engine::Rigidbody2D& AddWheelPhysics(GameObject& w, const CarData& car) {
    auto& rb = w.AddComponent<engine::Rigidbody2D>();
    // Automatic mass goes off first, so that the wheel weighs what the file says.
    rb.SetUseAutoMass(false);
    rb.SetMass(car.wheels.mass);
    auto& circle = w.AddComponent<engine::CircleCollider2D>();
    circle.radius = car.wheels.radius;
    circle.friction = car.wheels.friction;
    circle.restitution = 0;
    return rb;
}

void AddJoint(GameObject& root, engine::Rigidbody2D& wheel, engine::Vec2 at, const CarData& car, bool motor) {
    auto& j = root.AddComponent<engine::WheelJoint2D>();
    j.connectedBody = &wheel;
    // The wheel object stands at this same local point, so tying its own centre (0, 0) to it
    // leaves the suspension at zero travel when the car is built.
    j.anchor = at;
    j.connectedAnchor = {0, 0};
    j.useLimits = true;
    // Translation runs along the 90 degree axis set below, which points up, so dropping is
    // negative. With the default travels the wheel moves between -0.1 and 0.15 m.
    j.lowerTranslation = -car.wheels.travelDown;
    j.upperTranslation = car.wheels.travelUp;
    engine::JointSuspension2D s;
    s.frequency = car.wheels.frequency;
    s.dampingRatio = car.wheels.dampingRatio;
    s.angle = 90;
    j.SetSuspension(s);
    // Setting a motor switches it on, so only the driven joint gets one.
    if (motor) j.SetMotor({0, rules::kMotorTorque});
    else j.SetUseMotor(false);
}

// Attach gets the child itself as its object, so child paths in these components' fields start
// from that child and not from the car's root.
void AddChildren(GameObject& root, const CarData& car, BuildReport& report) {
    for (const ChildEntry& c : car.children) {
        GameObject* o = root.CreateChild(c.name);
        o->transform.SetLocalPosition(engine::Vec3{c.position});
        ComponentList::Attach(*o, c.components, car.file, report);
    }
}

}  // namespace

std::unique_ptr<GameObject> CarLoader::BuildCar(const CarData& car, BuildReport& report) {
    // The count is kept instead of testing report.ok() at the end: the report may already hold
    // errors, as when ValidateAll builds car and ghost with one report, and those must not fail
    // this build.
    size_t before = report.errors.size();
    auto root = std::make_unique<GameObject>("Car" + std::to_string(car.model));
    root->layer = layer::Car;

    auto& body = root->AddComponent<engine::Rigidbody2D>();
    body.SetUseAutoMass(false);
    body.SetMass(car.chassis.mass);
    body.SetAngularDamping(car.chassis.angularDamping);
    body.SetLinearDamping(car.chassis.linearDamping);
    // The controller sets it again from the marker; set here the car is right without it too.
    body.SetCenterOfMass(car.chassis.centerOfMass);
    auto& hull = root->AddComponent<engine::PolygonCollider2D>();
    // The outline is not checked again here; CarParser has held it to 3 to 8 points that turn
    // counter-clockwise.
    hull.points = car.chassis.outline;
    hull.friction = car.chassis.friction;
    hull.restitution = car.chassis.restitution;

    Skeleton s = AddSkeleton(*root, car, kBodyOrder, kWheelOrder, Color::White());
    auto& rearBody = AddWheelPhysics(*s.rear, car);
    auto& frontBody = AddWheelPhysics(*s.front, car);
    // Rear-wheel drive: the controller gives the motor to the first joint only.
    AddJoint(*root, rearBody, car.wheels.rear, car, true);
    AddJoint(*root, frontBody, car.wheels.front, car, false);

    for (bool inner : {false, true}) {
        GameObject* f = root->CreateChild(inner ? "NitroOver" : "NitroUnder");
        f->transform.SetLocalPosition(engine::Vec3{car.exhaust});
        auto& ps = f->AddComponent<engine::ParticleSystem>();
        CarArt::SetUpFlame(ps, inner);
        // With kBodyOrder at 5 the outer flame gets 4 and is drawn behind the body, the inner one
        // gets 6 and is drawn over it.
        ps.sortingOrder = inner ? kBodyOrder + 1 : kBodyOrder - 1;
    }
    AddChildren(*root, car, report);

    // Works on a copy of the entry, since defaults are added to it while car stays const. emplace
    // leaves an existing key alone, so a controller entry that sets engineSpeedForward to -3000
    // keeps that over the model's value.
    for (ComponentEntry entry : car.behaviours) {
        if (entry.type == "CarController") {
            // The model's motor speed and the template's own parts, unless the file says otherwise.
            entry.fields.emplace("engineSpeedForward", car.engineSpeedForward);
            entry.fields.emplace("wF_Body", "WheelFront");
            entry.fields.emplace("wB_Body", "WheelBack");
            entry.fields.emplace("centerOfMass", "CenterOfMass");
        }
        ComponentList::Attach(*root, entry, car.file, report);
    }
    // Tested after everything was attached, so one run gathers the errors of all children and
    // behaviours; the half-built tree is freed with root.
    if (report.errors.size() != before) return nullptr;
    return root;
}

// The flames and car.children are left out, so sounds or effects listed there do not appear on the
// ghost.
std::unique_ptr<GameObject> CarLoader::BuildGhost(const CarData& car, BuildReport& report) {
    size_t before = report.errors.size();
    auto root = std::make_unique<GameObject>("CarGhost" + std::to_string(car.model));
    // Same shape, see-through, and nothing that collides or drives: the replayer moves it.
    AddSkeleton(*root, car, kGhostOrder, kGhostOrder, Color::White().WithAlpha(car.ghost.alpha));
    ComponentList::Attach(*root, car.ghost.behaviours, car.file, report);
    if (report.errors.size() != before) return nullptr;
    return root;
}

// The model goes along as the expected number, so a file that states another one is refused before
// anything is built.
std::unique_ptr<GameObject> CarLoader::LoadCar(const std::string& path, int model, BuildReport& report) {
    auto car = CarParser::Read(path, report.errors, model);
    return car ? BuildCar(*car, report) : nullptr;
}

// Reads the file anew instead of sharing LoadCar's data, so either template can be loaded without
// the other, and a faulty file is reported by both.
std::unique_ptr<GameObject> CarLoader::LoadGhost(const std::string& path, int model, BuildReport& report) {
    auto car = CarParser::Read(path, report.errors, model);
    return car ? BuildGhost(*car, report) : nullptr;
}

}  // namespace content
