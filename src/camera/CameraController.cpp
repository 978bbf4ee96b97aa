/*
 * Moves the camera after the player's car in Update, and sets zoom, speed lines and their tilt
 * from the car's velocity in LateUpdate. Following goes through stages: waiting for a target,
 * gliding by a fixed step, and locked on, when the position is copied every frame. Arrival or the
 * start of the race ends the glide. Update stops once the game has ended, while LateUpdate stops
 * during a pause.
 */
#include "camera/CameraController.h"

#include <cmath>

#include "audio/SoundManagerKesh.h"
#include "camera/MoveTowards.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/FieldDescription.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody2D.h"
#include "state/GameState.h"
#include "state/RaceDisplay.h"

namespace {

// Without a game state or a race display the countdown is taken as 3 seconds.
int CountSeconds(const GameState* gc) {
    const RaceDisplay* display = gc ? gc->raceDisplay() : nullptr;
    return display ? display->countdownSeconds() : 3;
}

// The time between logic frames: the rate the game asks for, else this frame's time, else the
// physics step.
float LogicFrameTime() {
    if (int fps = engine::Time::targetFrameRate(); fps > 0) return 1.f / float(fps);
    if (float dt = engine::Time::deltaTime(); dt > 0) return dt;
    if (float dt = engine::Time::fixedDeltaTime(); dt > 0) return dt;
    return 0.03f;
}

}  // namespace

engine::Rigidbody2D* CameraController::body() const { return targetBody.get(); }

void CameraController::Start() {
    cam = gameObject().GetComponent<engine::Camera>();
    // The in-race effects source the coins play through.
    if (SoundManagerKesh* sm = SoundManagerKesh::instance.get()) sm->CreateGameSound(gameObject(), false);
    windHolder = wind ? wind->gameObject().parent() : nullptr;
    follow = false;
    followStart = false;
}

void CameraController::Update() {
    const GameState* gc = GameState::Current();
    if (gc && gc->isGameEnded()) return;

    // The target is looked up here and not in Start, because the body may be assigned later; until
    // then the camera stays put.
    if (!target) {
        if (!targetBody) return;
        target = &targetBody->gameObject();
    }
    const engine::Vec3 t = target->transform.position();
    pos = {t.x, t.y, posZ};

    if (follow) {
        transform().SetPosition(pos);
        return;
    }
    if (followStart) {
        // The goal is read afresh each frame, so the glide still heads for the car if it moves.
        // The step stays as first computed.
        const engine::Vec3 p = camera::MoveTowards(transform().position(), pos, speed);
        transform().SetPosition(p);
        if (std::fabs(p.x - pos.x) < kArriveDistance && std::fabs(p.y - pos.y) < kArriveDistance &&
            std::fabs(p.z - pos.z) < kArriveDistance) {
            follow = true;
            return;
        }
    } else {
        // The first frame with a target fixes the glide step: one step per logic frame, so
        // the glide lasts the countdown and half a second at the rate the game runs at.
        followStart = true;
        float dt = LogicFrameTime();
        // Distance divided by the number of frames: a 3 second countdown at 60 frames per second
        // gives 3.5 * 60 = 210 frames, so 42 units are covered at 0.2 per frame. This frame only
        // sets the step; movement begins with the next one.
        speed = (pos - transform().position()).Length() / ((float(CountSeconds(gc)) + 0.5f) / dt);
    }
    // A running race cuts the glide short, and the next Update puts the camera straight onto the
    // car.
    if (!follow && gc && gc->gameRunning) follow = true;
}

void CameraController::LateUpdate() {
    const GameState* gc = GameState::Current();
    if (gc && gc->isGamePaused()) return;
    if (!target) return;
    const engine::Rigidbody2D* rb = body();
    if (!rb) return;
    const engine::Vec2 v = rb->velocity();

    // Forward speed as the camera sees it: the velocity turned into the camera's axes.
    speedCar = v.Rotated(-transform().rotation()).x;

    if (cam) {
        const float s = cam->orthographicSize;
        if (speedCar > kZoomOutSpeed) {
            // The limit is tested before the step, so the size may pass it by up to one step and
            // then holds.
            if (s <= maxCamOrtSize) cam->orthographicSize = s + kZoomStep;
        } else if (s >= minCamOrtSize) {
            cam->orthographicSize = s - kZoomStep;
        }
    }

    if (engine::ParticleSystem* w = wind.get()) {
        if (speedCar > kWindSpeed) {
            // Play is called only from the stopped state, so a running effect is not started again
            // each frame, while its particle speed keeps following the car.
            if (w->isStopped()) w->Play();
            w->startSpeed = speedCar;
        } else if (w->isPlaying()) {
            w->Stop();
        }
    }

    if (engine::GameObject* holder = windHolder.get()) {
        // A climb of 20 m/s tilts the lines by 22.5 degrees and a fall of 20 by -22.5; from -15 to
        // 15 they stay level.
        const float tilt = v.y > kTiltSpeed ? kTiltAngle : (v.y < -kTiltSpeed ? -kTiltAngle : 0.f);
        holder->transform.SetLocalRotation(tilt);
    }
}

template <class V>
void CameraController::Describe(V& v) {
    v.State("targetBody", targetBody)
     .Setting("wind", wind)
     .State("windHolder", windHolder)
     .Setting("posZ", posZ)
     .Setting("minCamOrtSize", minCamOrtSize)
     .Setting("maxCamOrtSize", maxCamOrtSize)
     .State("pos", pos)
     .State("follow", follow)
     .State("followStart", followStart)
     .State("speed", speed)
     .State("target", target)
     .State("cam", cam)
     .State("speedCar", speedCar);
}
ENGINE_FIELDS_OF(CameraController)

