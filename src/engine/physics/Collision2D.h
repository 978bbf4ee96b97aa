// What a collision callback receives: the two colliders and bodies of the contact, seen from the
// receiving side, with the contact points and relative velocity of the moment it began.
#pragma once

#include <vector>

#include "engine/core/Vector.h"

namespace engine {

class Collider2D;
class GameObject;
class Rigidbody2D;

struct ContactPoint2D {
    Vec2 point{};          // m, world space
    Vec2 normal{};         // unit, from the incoming collider towards the receiving one
    float separation = 0;  // m, negative while the shapes overlap
};

// Named the way game code reads it: `collider`, `rigidbody` and `gameObject` are the incoming
// side (what this object touched); `otherCollider` and `otherRigidbody` are the receiver's own.
struct Collision2D {
    Collider2D* collider = nullptr;         // the incoming collider
    Collider2D* otherCollider = nullptr;    // the receiving object's collider in this contact
    Rigidbody2D* rigidbody = nullptr;       // the incoming collider's body (null for a static one)
    Rigidbody2D* otherRigidbody = nullptr;  // the receiving collider's body (null for a static one)
    GameObject* gameObject = nullptr;       // the incoming collider's object
    Vec2 relativeVelocity{};                // m/s, incoming body velocity minus the receiver's, as the contact began
    std::vector<ContactPoint2D> contacts;   // where the contact began; empty on exit

    int contactCount() const { return int(contacts.size()); }
};

}  // namespace engine
