// Builds the car templates of one model from CarData. "Car"+N is the driven car: the car
// object (rigid body, convex chassis collider, the rear wheel's joint with the motor first,
// then the front one), "Body" whose first child draws the body, "WheelBack" and "WheelFront"
// (rigid bodies, circle colliders, a spoked rim as first child), "CenterOfMass", the nitro
// flames, extra children, then the behaviours by name. "CarGhost"+N has the same look and
// hierarchy, translucent, with no physics and only the ghost's behaviours.
#pragma once

#include <memory>
#include <string>

#include "content/BuildReport.h"
#include "content/CarData.h"

namespace engine {
class GameObject;
}

namespace content {

class CarLoader {
public:
    // Draw orders before the car controller assigns each car its own pair.
    static constexpr int kBodyOrder = 5;
    static constexpr int kWheelOrder = 6;
    static constexpr int kGhostOrder = 4;

    // Null (with report.errors) when the template could not be built.
    static std::unique_ptr<engine::GameObject> BuildCar(const CarData& car, BuildReport& report);
    static std::unique_ptr<engine::GameObject> BuildGhost(const CarData& car, BuildReport& report);
    // Read, check and build.
    static std::unique_ptr<engine::GameObject> LoadCar(const std::string& path, int model, BuildReport& report);
    static std::unique_ptr<engine::GameObject> LoadGhost(const std::string& path, int model, BuildReport& report);
};

}  // namespace content
