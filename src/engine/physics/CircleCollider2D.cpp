/*
 * Builds one Box2D circle in the body's frame and passes it on once ShapeCheck finds no fault.
 */
#include "engine/physics/CircleCollider2D.h"

#include "engine/core/FieldDescription.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/ShapeCheck.h"

namespace engine {

std::string CircleCollider2D::BuildShapes(const ShapeFrame& frame, const ShapeSink& add) const {
    // A circle stays round under uneven scale: radius 0.5 with scale (2, -3) becomes 1.5.
    float r = frame.ScaleRadius(radius);
    b2Vec2 center = frame.Apply(offset);
    if (auto fault = ShapeCheck::Circle(r, center); !fault.empty()) return fault;
    b2CircleShape shape;
    shape.m_radius = r;
    shape.m_p = center;
    add(shape);
    return {};
}

template <class V>
void CircleCollider2D::Describe(V& v) {
    Collider2D::Describe(v);
    v.State("radius", radius);
}
ENGINE_FIELDS_OF(CircleCollider2D)

}  // namespace engine
