// Base of the 2D colliders: the material of a shape and its place in the physics world. A
// collider attaches to the Rigidbody2D on its own object or the nearest parent; with none it
// gets a static body of its own that follows its object when game code moves it.
#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Vector.h"
#include "engine/physics/PoseWatch.h"

namespace engine {

class PhysicsWorld;
class Rigidbody2D;

class Collider2D : public Component {
public:
    // Read when the collider starts running; call Refresh() after changing them on a running one.
    bool isTrigger = false;    // reports overlaps (OnTriggerEnter2D/Exit2D) and does not push back
    float friction = 0.4f;     // Coulomb coefficient, mixed with the other shape's as sqrt(a * b)
    float restitution = 0.f;   // bounce: 0 none, 1 elastic
    float density = 1.f;       // kg/m², gives the body its mass unless the body has an explicit mass
    Vec2 offset{};             // m, shape centre in the object's frame

    Rigidbody2D* attachedRigidbody() const { return live_.attached; }
    // Box2D fixtures made from this collider: 0 when the shape was rejected or it is not running.
    int shapeCount() const { return int(live_.fixtures.size()); }
    const std::vector<b2Fixture*>& fixtures() const { return live_.fixtures; }
    b2Body* body() const;
    // Unique per collider instance; orders contact pairs deterministically.
    uint64_t physicsId() const { return live_.id; }
    // True when the world point lies inside one of the shapes.
    bool OverlapPoint(Vec2 worldPoint) const;

    // Rebuilds the shapes from the fields.
    void Refresh();

    void OnEnable() override;
    void OnDisable() override;

protected:
    Collider2D() = default;
    Collider2D(const Collider2D&) = default;

    // Maps a point of the object's frame into the frame of the body the shape is built on.
    struct ShapeFrame {
        Vec2 position{};     // m, object origin in the body frame
        float rotation = 0;  // degrees, object rotation in the body frame
        Vec2 scale{1, 1};    // the object's world scale
        b2Vec2 Apply(Vec2 p) const;
        float ScaleRadius(float r) const;
    };
    using ShapeSink = std::function<void(const b2Shape&)>;
    // Validates the shape and passes it to `add` in the body's frame. Returns the fault (then
    // nothing was added) or an empty string.
    virtual std::string BuildShapes(const ShapeFrame& frame, const ShapeSink& add) const = 0;
    // The fields every collider has; a collider's Describe starts with it.
    template <class V>
    void Describe(V& v) {
        v.State("isTrigger", isTrigger)
         .State("friction", friction)
         .State("restitution", restitution)
         .State("density", density)
         .State("offset", offset)
         .Show("shapeCount", [this] { return shapeCount(); })
         .Show("attachedRigidbody", [this] { return live_.attached; });
    }

private:
    friend class PhysicsWorld;
    friend class Rigidbody2D;

    // Engine handles: a copy (a template instance) starts without any.
    struct Live {
        Live();
        Live(const Live&) : Live() {}
        Live& operator=(const Live&) { return *this; }
        uint64_t id;
        // The object's layer as read when ObjectLayer::Changes() was layerRead (no layer has
        // changed since while they are equal): the contact filter reads it beside the id.
        int layer = 0;
        uint64_t layerRead = ~uint64_t(0);
        PhysicsWorld* world = nullptr;
        Rigidbody2D* attached = nullptr;
        b2Body* ownBody = nullptr;  // static body when no Rigidbody2D carries the collider
        std::vector<b2Fixture*> fixtures;
        PoseWatch watch;  // own body only: where the object was when the body was placed
        Vec2 builtScale{1, 1};
    };

    Rigidbody2D* FindBody() const;
    void Attach();
    void Release(bool quiet);
    void Reattach();
    void SyncOwnBody();      // before a step: follow the object if game code moved it
    void LeaveWorld();       // the world is going away: forget every handle

    Live live_;
};

}  // namespace engine
