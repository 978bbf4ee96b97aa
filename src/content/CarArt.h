// The drawn parts of a car that are made rather than listed in its file: the spoked wheel
// (the spokes show the wheel turning) and the nitro flames.
#pragma once

#include <vector>

#include "content/CarData.h"
#include "engine/render/Shape.h"

namespace engine {
class ParticleSystem;
}

namespace content {

class CarArt {
public:
    static std::vector<engine::Shape> Wheel(const CarData& car);
    // inner: the bright core drawn over the car; otherwise the wide outer flame under it.
    static void SetUpFlame(engine::ParticleSystem& flame, bool inner);
};

}  // namespace content
