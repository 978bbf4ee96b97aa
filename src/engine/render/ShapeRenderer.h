// Draws a list of vector shapes (polygons, circles, rounded rectangles, polylines) given in the
// object's local space, in list order; the art of cars, props and scenery.
#pragma once

#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Shape.h"
#include "engine/render/Texture.h"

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

private:
    // Draws the shapes from a picture of them (see Graphics::shapePictures); false when they
    // are to be drawn as shapes instead (changing from frame to frame, or too big for a picture).
    bool DrawPicture(Graphics& g, const Affine2& toScreen);

    struct Cached {
        std::vector<Shape> shapes;  // as last drawn
        Texture picture;            // of those shapes, at scale pixels per unit, covering area
        float scale = 0;
        Bounds area;
    };
    Cached cached_;
};

}  // namespace engine
