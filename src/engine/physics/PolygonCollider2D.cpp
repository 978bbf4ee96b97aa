/*
 * Turns the points, shifted by the offset and put through the frame, into one Box2D polygon, and
 * adds them to the collider's described state.
 */
#include "engine/physics/PolygonCollider2D.h"

#include "engine/core/FieldDescription.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/ShapeCheck.h"

namespace engine {

std::string PolygonCollider2D::BuildShapes(const ShapeFrame& frame, const ShapeSink& add) const {
    std::vector<b2Vec2> pts;
    pts.reserve(points.size());
    for (Vec2 p : points) pts.push_back(frame.Apply(p + offset));
    // A faulty outline returns here, before Set sees it, and no shape is added.
    if (auto fault = ShapeCheck::Polygon(pts); !fault.empty()) return fault;
    b2PolygonShape shape;
    shape.Set(pts.data(), int32(pts.size()));
    add(shape);
    return {};
}

template <class V>
void PolygonCollider2D::Describe(V& v) {
    Collider2D::Describe(v);
    v.State("points", points);
}
ENGINE_FIELDS_OF(PolygonCollider2D)

}  // namespace engine
