// A convex polygon collider of up to 8 points (Box2D's limit), e.g. a car's body outline.
// Points may run either way round; concave or larger outlines are rejected with a log line.
#pragma once

#include <vector>

#include "engine/physics/Collider2D.h"

namespace engine {

class PolygonCollider2D : public ComponentOf<PolygonCollider2D, Collider2D> {
public:
    ENGINE_COMPONENT(PolygonCollider2D)

    std::vector<Vec2> points;  // m, in the object's frame (the offset is added)

    ENGINE_FIELDS

protected:
    std::string BuildShapes(const ShapeFrame& frame, const ShapeSink& add) const override;
};

}  // namespace engine
