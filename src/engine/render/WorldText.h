// Text placed in the world (signs, floating labels): a height in world units, anchored at the
// object's position by its alignment; it scales with the camera's zoom but does not turn.
#pragma once

#include <string>

#include "engine/core/Color.h"
#include "engine/render/Graphics.h"
#include "engine/render/Renderer.h"

namespace engine {

class WorldText : public RendererOf<WorldText> {
public:
    ENGINE_COMPONENT(WorldText)

    std::string text;
    float size = 1;                 // em height in world units (before the object's scale)
    bool bold = false;
    Color textColor = Color::White();
    HAlign hAlign = HAlign::Center; // which side of the text sits on the object's position
    VAlign vAlign = VAlign::Middle;
    Color shadowColor = Color::Clear();  // a drop shadow when not transparent
    Vec2 shadowOffset{0.06f, -0.06f};    // world units

    void Draw(Graphics& g, const Camera& camera) override;
    // Estimated from the character count (no font is needed to cull).
    bool GetBounds(Bounds& out) const override;
    ENGINE_FIELDS
};

}  // namespace engine
