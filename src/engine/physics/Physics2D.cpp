/*
 * Forwards each static call to the world that PhysicsWorld::Current() finds, or adds, for the
 * current application. It is null only when the thread has no application; queries then answer
 * with no hit or a default, and setters do nothing.
 */
#include "engine/physics/Physics2D.h"

#include "engine/physics/PhysicsWorld.h"

namespace engine {

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, uint32_t layerMask) {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w ? w->Raycast(origin, direction, distance, layerMask) : RaycastHit2D{};
}

bool Physics2D::RaycastAny(Vec2 origin, Vec2 direction, float distance, uint32_t layerMask) {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w && w->RaycastAny(origin, direction, distance, layerMask);
}

void Physics2D::RaycastAny(std::span<const Vec2> origins, Vec2 direction, float distance, uint32_t layerMask,
                           std::span<bool> hits) {
    if (PhysicsWorld* w = PhysicsWorld::Current()) return w->RaycastAny(origins, direction, distance, layerMask, hits);
    // Without a world the caller's buffer is still filled, so no stale value reads as a hit.
    for (bool& hit : hits) hit = false;
}

Vec2 Physics2D::gravity() {
    PhysicsWorld* w = PhysicsWorld::Current();
    // The fallback equals the gravity a new PhysicsWorld starts with.
    return w ? w->gravity() : Vec2{0, -9.81f};
}

void Physics2D::SetGravity(Vec2 g) {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->SetGravity(g);
}

void Physics2D::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->IgnoreLayerCollision(a, b, ignore);
}

bool Physics2D::GetIgnoreLayerCollision(int a, int b) {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w && w->GetIgnoreLayerCollision(a, b);
}

}  // namespace engine
