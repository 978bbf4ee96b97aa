/*
 * Turns the rectangle's fields into one Box2D polygon in the frame of the body that carries it.
 * The shape reaches the sink only after ShapeCheck reports no fault.
 */
#include "engine/physics/BoxCollider2D.h"

#include <cmath>

#include "engine/core/FieldDescription.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/PhysicsMath.h"
#include "engine/physics/ShapeCheck.h"

namespace engine {

std::string BoxCollider2D::BuildShapes(const ShapeFrame& frame, const ShapeSink& add) const {
    // SetAsBox takes half extents, and a mirrored object has negative scale: size 2 at scale -3
    // gives 3.
    float hx = std::fabs(size.x * frame.scale.x) * 0.5f;
    float hy = std::fabs(size.y * frame.scale.y) * 0.5f;
    b2Vec2 center = frame.Apply(offset);
    float angle = frame.rotation * kDegToRad;
    if (auto fault = ShapeCheck::Box(hx, hy, center, angle); !fault.empty()) return fault;
    b2PolygonShape shape;
    shape.SetAsBox(hx, hy, center, angle);
    add(shape);
    return {};
}

template <class V>
void BoxCollider2D::Describe(V& v) {
    Collider2D::Describe(v);
    v.State("size", size);
}
ENGINE_FIELDS_OF(BoxCollider2D)

}  // namespace engine
