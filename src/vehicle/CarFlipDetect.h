// Counts the player's rotation during a jump and pays for every full front or back flip,
// announcing it on the race display. Switches itself off on bots.
#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

class CarController;

class CarFlipDetect : public engine::ComponentOf<CarFlipDetect, engine::Behaviour> {
public:
    ENGINE_COMPONENT(CarFlipDetect)

    int pointsToAdd = 50;  // money per flip
    engine::Ref<CarController> carController;
    bool checkForFlips = false;  // a flight is being counted
    float rotationOnZ = 0;       // degrees counted so far, clockwise positive
    float lastFrameAngle = 0;    // the body's raw angle (0..360) in the previous frame

    void Start() override;
    void Update() override;
    ENGINE_FIELDS

private:
    void Pay(const std::string& text);
};
