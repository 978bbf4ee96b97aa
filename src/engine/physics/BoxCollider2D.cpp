#include "engine/physics/BoxCollider2D.h"

#include <cmath>

#include "engine/core/Fields.h"
#include "engine/physics/PhysicsMath.h"
#include "engine/physics/ShapeCheck.h"

namespace engine {

std::string BoxCollider2D::BuildShapes(const ShapeFrame& frame, const ShapeSink& add) const {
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

void BoxCollider2D::ListFields(Fields& f) const {
    ListCommonFields(f);
    f("size", size);
}

}  // namespace engine
