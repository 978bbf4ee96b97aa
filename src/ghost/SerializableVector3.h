// Three floats that stand for a position or Euler angles inside a stored ghost run; converts
// to and from the engine's vector component by component.
#pragma once

#include <string>

#include "engine/core/Vector.h"

struct SerializableVector3 {
    float x = 0;
    float y = 0;
    float z = 0;

    SerializableVector3() = default;
    SerializableVector3(float rX, float rY, float rZ) : x(rX), y(rY), z(rZ) {}
    SerializableVector3(const engine::Vec3& v) : x(v.x), y(v.y), z(v.z) {}
    operator engine::Vec3() const { return {x, y, z}; }

    // "[x, y, z]", each in its shortest decimal form: (1, 2.5, -3) reads "[1, 2.5, -3]".
    std::string ToString() const;

    bool operator==(const SerializableVector3&) const = default;
};
