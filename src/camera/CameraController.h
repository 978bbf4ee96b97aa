// The race camera on "GameCamera": glides back to the player's car during the countdown, then sits
// on it, zooming out at speed and showing speed lines tilted with the car's climb or fall.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Vector.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"

class CameraController : public engine::ComponentOf<CameraController, engine::Behaviour> {
public:
    ENGINE_COMPONENT(CameraController)

    // The camera's depth, kept when the level flow moves it to the start.
    float posZ = -100;
    // The rigid body of the player's car body, set by the level flow when the car is placed.
    engine::Ref<engine::Rigidbody2D> targetBody;

    engine::Ref<engine::ParticleSystem> wind;  // speed lines
    engine::Ref<engine::GameObject> windHolder;  // the wind's parent, tilted with the car's climb
    float minCamOrtSize = 10;  // view size (half-height, world units) that zooming in aims for
    float maxCamOrtSize = 25;  // view size that zooming out aims for
    engine::Vec3 pos;          // this frame's follow position
    bool follow = false;       // locked on: the camera sits on the car
    bool followStart = false;  // the glide towards the car has started
    float speed = 0;           // glide step per frame, world units
    engine::Ref<engine::GameObject> target;  // the followed body's object
    engine::Ref<engine::Camera> cam;
    float speedCar = 0;        // the car's forward speed in the camera's axes, last measured (m/s)

    // View size changes by this much per frame while zooming (world units).
    static constexpr float kZoomStep = 0.05f;
    // Forward speeds (m/s) above which the view grows, and the wind blows.
    static constexpr float kZoomOutSpeed = 5;
    static constexpr float kWindSpeed = 25;
    // Vertical speed (m/s) beyond which the wind tilts, and by how much (degrees).
    static constexpr float kTiltSpeed = 15;
    static constexpr float kTiltAngle = 22.5f;
    // The glide counts as arrived within this distance on every axis.
    static constexpr float kArriveDistance = 0.02f;

    void Start() override;
    void Update() override;      // follow
    void LateUpdate() override;  // zoom and wind, after every per-frame update
    // The camera's place, zoom and speed lines are only drawn: nothing of the race reads them
    // (the backdrop and the player's marker that follow it are drawn too).
    uint8_t Presents() const override { return engine::presentation::kSight; }

    ENGINE_FIELDS

private:
    engine::Rigidbody2D* body() const;
};
