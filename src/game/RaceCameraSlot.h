// What the level flow sets on the race camera when the player's car is placed: the camera is
// moved ahead of the start at its own depth and told which body to follow. The race camera
// derives from it.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class RaceCameraSlot {
public:
    virtual ~RaceCameraSlot() = default;

    // The camera's depth, kept when the level flow moves it.
    float posZ = -10;
    // The rigid body of the player's car body.
    engine::Ref<engine::Component> targetBody;
};
