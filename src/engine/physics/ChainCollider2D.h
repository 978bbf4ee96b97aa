// Terrain: an open chain of edges that collides on one side only, with ghost vertices at the
// ends so that bodies slide smoothly over every joint between edges.
//
// Box2D's chain is solid on the right of its walking direction. The points may be given left
// to right or right to left: unless keepPointOrder is set, the collider walks them from the
// larger x end to the smaller, so the solid side is below the line (ground under the cars).
#pragma once

#include <vector>

#include "engine/physics/Collider2D.h"

namespace engine {

class ChainCollider2D : public ComponentOf<ChainCollider2D, Collider2D> {
public:
    ENGINE_COMPONENT(ChainCollider2D)

    std::vector<Vec2> points;     // m, in the object's frame; at least 5 mm apart
    bool keepPointOrder = false;  // use the order as given: solid on the right of travel

    ENGINE_FIELDS

protected:
    std::string BuildShapes(const ShapeFrame& frame, const ShapeSink& add) const override;
};

}  // namespace engine
