// A rectangle collider: a box of the given size centred on the offset, turned with its object.
#pragma once

#include "engine/physics/Collider2D.h"

namespace engine {

class BoxCollider2D : public ComponentOf<BoxCollider2D, Collider2D> {
public:
    ENGINE_COMPONENT(BoxCollider2D)

    Vec2 size{1, 1};  // m, full width and height in the object's frame

    ENGINE_FIELDS

protected:
    std::string BuildShapes(const ShapeFrame& frame, const ShapeSink& add) const override;
};

}  // namespace engine
