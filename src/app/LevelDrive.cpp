/*
 * Runs one car through one level on physics alone and prints where it ended. RunLevelDrive loads
 * the scene, clones the car template, switches its behaviours off and adds FullThrottle, the one
 * component that then drives the motor and moves the camera. It steps the application by a fixed
 * time until the finish, the time limit or a quit request.
 */
#include "app/LevelDrive.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/GameHost.h"
#include "engine/core/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/WheelJoint2D.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderModule.h"

namespace app {

namespace {

// Drives the first wheel joint's motor up to full forward speed and keeps the camera on the
// car. The motor ramps up as a driver's throttle would (full torque from rest at once lifts the
// nose and flips the car), and the body gets the centre of mass its template marks.
class FullThrottle : public engine::ComponentOf<FullThrottle, engine::Behaviour> {
public:
    ENGINE_COMPONENT(FullThrottle)
    float motorSpeed = -2500;  // deg/s at full throttle, forward
    // From rest to 2500 deg/s takes 2500 / 1400, about 1.8 s.
    float rampRate = 1400;     // deg/s per second
    // Speed asked of the motor now; it starts at 0 and falls towards the negative motorSpeed.
    float current = 0;
    engine::Ref<engine::GameObject> camera;
    void Start() override {
        auto* body = gameObject().GetComponent<engine::Rigidbody2D>();
        // A car without the marker or the body keeps the centre of mass it had.
        if (engine::GameObject* marker = gameObject().FindDeep("CenterOfMass"); body && marker)
            body->SetCenterOfMass(marker->transform.localPosition().xy());
    }
    void FixedUpdate() override {
        auto joints = gameObject().GetComponents<engine::WheelJoint2D>();
        if (joints.empty()) return;
        // Forward is negative, so max is what caps the speed. With a fixed step of 0.02 s the
        // value drops by 28 a step and stays at -2500 from the 90th step on.
        current = std::max(motorSpeed, current - rampRate * engine::Time::fixedDeltaTime());
        engine::JointMotor2D m;
        m.motorSpeed = current;
        m.maxMotorTorque = 10000;
        joints.front()->SetMotor(m);
    }
    void LateUpdate() override {
        if (auto* cam = camera.get()) {
            engine::Vec3 p = transform().position();
            // Runs in LateUpdate so the camera follows the position the car reached this frame;
            // its own z is kept, so its depth does not change.
            cam->transform.SetPosition({p.x + 6, p.y + 2, cam->transform.position().z});
        }
    }
};

}  // namespace

// Returns 1 when the level, its two markers or the car are missing. A car that does not reach the
// finish still returns 0; the printed line tells the two endings apart.
int RunLevelDrive(GameHost& host, const Options& o) {
    auto& a = host.app();
    int level = o.level.value_or(1);
    int car = o.car.value_or(1);
    std::string sceneName = "Level" + std::to_string(level);
    if (!a.scenes().LoadScene(sceneName)) {
        std::fprintf(stderr, "ridgeline: level %d could not be loaded (see the log above)\n", level);
        return 1;
    }
    engine::GameObject* start = a.scenes().Find("StartPosition");
    engine::GameObject* finish = a.scenes().Find("FinishLine");
    if (!start || !finish) {
        std::fprintf(stderr, "ridgeline: %s has no StartPosition or FinishLine\n", sceneName.c_str());
        return 1;
    }
    engine::GameObject* tmpl = a.assets().Load("Car" + std::to_string(car));
    if (!tmpl) {
        std::fprintf(stderr, "ridgeline: car %d could not be loaded (see the log above)\n", car);
        return 1;
    }
    // Only the physics drives this car: the race behaviours stay off (there is no race).
    auto copy = tmpl->Clone();
    copy->ForEachDescendant([](engine::GameObject& g) {
        for (auto& c : g.components())
            if (auto* b = dynamic_cast<engine::Behaviour*>(c.get())) b->SetEnabled(false);
    });
    // The root's own components need this second loop. Both loops must come before FullThrottle is
    // added, or it would be switched off with the rest.
    for (auto& c : copy->components())
        if (auto* b = dynamic_cast<engine::Behaviour*>(c.get())) b->SetEnabled(false);
    auto& drive = copy->AddComponent<FullThrottle>();
    drive.camera = a.scenes().Find("GameCamera");
    copy->transform.SetLocalPosition(start->transform.position());
    // The scene takes ownership here, so the car is reached through this plain pointer from now
    // on.
    engine::GameObject* carObj = a.scenes().activeScene()->Add(std::move(copy));

    float finishX = finish->transform.position().x;
    double dt = o.fixedDt.value_or(1.0 / 60.0);
    double limit = o.seconds.value_or(300.0);
    bool shot = false, crossed = false;
    while (a.time().time < limit && !a.quitRequested()) {
        // The 1e-9 absorbs rounding in the summed frame times, which could otherwise delay the
        // shot by a frame.
        if (!o.screenshot.empty() && !shot && o.screenshotAt && a.time().time + 1e-9 >= *o.screenshotAt) {
            host.Screenshot(o.screenshot);
            shot = true;
        }
        a.Step(dt);
        // Only x is compared, so a car passing above or below the marker counts as across.
        if (carObj->transform.position().x >= finishX) {
            crossed = true;
            break;
        }
    }
    engine::Vec3 p = carObj->transform.position();
    // Covers a run that ended before the requested moment or named none; one more step runs after
    // the request so that a frame follows it.
    if (!o.screenshot.empty() && !shot) {
        host.Screenshot(o.screenshot);
        a.Step(dt);
    }
    std::printf("level %d, car %d: %s at x = %.1f m, y = %.1f m after %.1f s (finish at x = %.1f m)\n", level, car,
                crossed ? "crossed the finish" : "stopped", p.x, p.y, a.time().time, finishX);
    return 0;
}

}  // namespace app
