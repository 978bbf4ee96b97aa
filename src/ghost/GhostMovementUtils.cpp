/*
 * Compares vectors axis by axis with an inclusive tolerance, angles after DeltaAngle has wrapped
 * their difference.
 */
#include "ghost/GhostMovementUtils.h"

#include <cmath>

float GhostMovementUtils::DeltaAngle(float b, float a) { return engine::WrapAngle180(a - b); }

bool GhostMovementUtils::AlmostEqualVector3(const engine::Vec3& a, const engine::Vec3& b, float precision) {
    // A NaN on either side makes its comparison false, so the vectors count as different.
    return std::fabs(a.x - b.x) <= precision && std::fabs(a.y - b.y) <= precision && std::fabs(a.z - b.z) <= precision;
}

bool GhostMovementUtils::AlmostEqualVector3Angle(const engine::Vec3& a, const engine::Vec3& b, float precision) {
    return std::fabs(DeltaAngle(b.x, a.x)) <= precision && std::fabs(DeltaAngle(b.y, a.y)) <= precision &&
           std::fabs(DeltaAngle(b.z, a.z)) <= precision;
}
