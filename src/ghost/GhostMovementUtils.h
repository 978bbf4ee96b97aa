// The two comparisons the ghost recorder samples by: positions per axis, and angles per axis
// by their shortest difference.
#pragma once

#include "engine/core/Vector.h"

class GhostMovementUtils {
public:
    // True when each axis of a and b differs by at most precision.
    static bool AlmostEqualVector3(const engine::Vec3& a, const engine::Vec3& b, float precision);
    // The same for Euler angles in degrees: 359 and 1 are 2 degrees apart.
    static bool AlmostEqualVector3Angle(const engine::Vec3& a, const engine::Vec3& b, float precision);
    // The signed shortest turn from angle b to angle a, in (-180, 180] degrees.
    static float DeltaAngle(float b, float a);
};
