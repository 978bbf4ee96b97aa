// A straight-line step from one point towards another that never overshoots; the camera glide
// and the background tiles both move this way.
#pragma once

#include <cmath>

#include "engine/core/Vector.h"

namespace camera {

// Moves `current` towards `target` by at most `maxDistance`. A negative distance moves away
// from the target by its size; a point already on the target stays there.
inline engine::Vec3 MoveTowards(engine::Vec3 current, engine::Vec3 target, float maxDistance) {
    const engine::Vec3 d = target - current;
    const float sq = d.x * d.x + d.y * d.y + d.z * d.z;
    if (sq == 0 || (maxDistance >= 0 && sq <= maxDistance * maxDistance)) return target;
    const float dist = std::sqrt(sq);
    return current + d * (maxDistance / dist);
}

}  // namespace camera
