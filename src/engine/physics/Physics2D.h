// Queries and settings of the current application's physics world, for game code that should
// not need to find the world itself.
#pragma once

#include <cstdint>
#include <limits>
#include <span>

#include "engine/core/Layers.h"
#include "engine/core/Vector.h"

namespace engine {

class Collider2D;
class Rigidbody2D;

struct RaycastHit2D {
    Collider2D* collider = nullptr;    // null: nothing was hit
    Rigidbody2D* rigidbody = nullptr;  // the collider's body (null for a static collider)
    Vec2 point{};                      // m, world
    Vec2 normal{};                     // unit surface normal at the point
    float distance = 0;                // m from the origin
    float fraction = 0;                // of the cast length

    explicit operator bool() const { return collider != nullptr; }
};

class Physics2D {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // The closest collider on the layers of the mask along the ray; triggers are not hit, nor
    // a polygon the ray starts inside. An infinite distance is cut to 100 km.
    static RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance = kInfinity,
                                uint32_t layerMask = Layers::All);
    // Whether that ray hits anything: bool(Raycast(...)), found without looking for the closest.
    static bool RaycastAny(Vec2 origin, Vec2 direction, float distance = kInfinity, uint32_t layerMask = Layers::All);
    // The same for rays from several origins along one direction: hits[i] for origins[i] (both
    // of the same size), each as RaycastAny answers it, the direction checked once.
    static void RaycastAny(std::span<const Vec2> origins, Vec2 direction, float distance, uint32_t layerMask,
                           std::span<bool> hits);

    static Vec2 gravity();              // m/s²
    static void SetGravity(Vec2 metresPerSecond2);
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
};

}  // namespace engine
