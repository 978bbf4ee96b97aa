// One sample of a ghost run: the car's local position and Euler angles, and the seconds since
// the previous sample. Samples are shared by reference between a recording and a stored ghost.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Vector.h"
#include "ghost/SerializableVector3.h"

class GhostMovementItem {
public:
    GhostMovementItem() = default;
    GhostMovementItem(const engine::Vec3& position, const engine::Vec3& rotation, float time)
        : position(position), rotation(rotation), time(time) {}

    SerializableVector3 position;
    SerializableVector3 rotation;
    float time = 0;
};

// The ordered samples of one recording.
using GhostMovementItems = std::vector<std::shared_ptr<GhostMovementItem>>;
