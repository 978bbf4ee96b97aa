// Draws a list of vector shapes (polygons, circles, rounded rectangles, polylines) given in the
// object's local space, in list order; the art of cars, props and scenery.
#pragma once

#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Shape.h"

namespace engine {

class ShapeRenderer : public RendererOf<ShapeRenderer> {
public:
    ENGINE_COMPONENT(ShapeRenderer)

    std::vector<Shape> shapes;

    ShapeRenderer& Add(Shape shape) {
        shapes.push_back(std::move(shape));
        return *this;
    }

    void Draw(Graphics& g, const Camera& camera) override;
    bool GetBounds(Bounds& out) const override;
    ENGINE_FIELDS
};

}  // namespace engine
