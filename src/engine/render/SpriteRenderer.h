// Draws a texture as a rectangle of a given size in world units around a pivot on the object,
// tinted and optionally mirrored.
#pragma once

#include "engine/core/Vector.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace engine {

class SpriteRenderer : public RendererOf<SpriteRenderer> {
public:
    ENGINE_COMPONENT(SpriteRenderer)

    Texture texture;
    Vec2 size{1, 1};        // world units (before the object's scale)
    Vec2 pivot{0.5f, 0.5f}; // the object's origin, as a fraction of the size from the bottom-left
    bool flipX = false, flipY = false;

    void Draw(Graphics& g, const Camera& camera) override;
    bool GetBounds(Bounds& out) const override;
    ENGINE_FIELDS
};

}  // namespace engine
