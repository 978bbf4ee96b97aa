// Eases a flying bot back towards level, a little every frame, so bots land on their wheels.
// Switches itself off on the player's car. While the car is not flying (most frames) it rests,
// and its controller wakes it when it finds the car flying (CarController::CheckForGrounded,
// OnCollisionExit2D): the flags it looks at change nowhere else while the controller checks
// the ground every frame.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

class CarController;

class CarStabilizeRotation : public engine::ComponentOf<CarStabilizeRotation, engine::Behaviour> {
public:
    ENGINE_COMPONENT(CarStabilizeRotation)

    engine::Ref<CarController> carController;
    float rotationOnZ = 0;  // body angle in (-180, 180]

    void Start() override;
    void Update() override;
    // The car flies (in the air, the body touching nothing): look again.
    void CarFlies() { WakeUpdate(); }
    ENGINE_FIELDS
};
