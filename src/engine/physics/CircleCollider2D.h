// A circle collider: wheels, coins and anything round.
#pragma once

#include "engine/physics/Collider2D.h"

namespace engine {

class CircleCollider2D : public ComponentOf<CircleCollider2D, Collider2D> {
public:
    ENGINE_COMPONENT(CircleCollider2D)

    float radius = 0.5f;  // m, scaled by the larger of the object's scale factors

    ENGINE_FIELDS

protected:
    std::string BuildShapes(const ShapeFrame& frame, const ShapeSink& add) const override;
};

}  // namespace engine
