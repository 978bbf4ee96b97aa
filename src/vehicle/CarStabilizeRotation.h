// Eases a flying bot back towards level, a little every frame, so bots land on their wheels.
// Switches itself off on the player's car.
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
    ENGINE_FIELDS
};
