#include "engine/physics/PolygonCollider2D.h"

#include "engine/core/Fields.h"
#include "engine/physics/ShapeCheck.h"

namespace engine {

std::string PolygonCollider2D::BuildShapes(const ShapeFrame& frame, const ShapeSink& add) const {
    std::vector<b2Vec2> pts;
    pts.reserve(points.size());
    for (Vec2 p : points) pts.push_back(frame.Apply(p + offset));
    if (auto fault = ShapeCheck::Polygon(pts); !fault.empty()) return fault;
    b2PolygonShape shape;
    shape.Set(pts.data(), int32(pts.size()));
    add(shape);
    return {};
}

void PolygonCollider2D::ListFields(Fields& f) const {
    ListCommonFields(f);
    f("points", points);
}

}  // namespace engine
