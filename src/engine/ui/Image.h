// A UI graphic that fills its rectangle with a picture or a drawn shape (rectangle, rounded
// rectangle, circle or any polygon), tinted by its colour, optionally only partly (gauges).
#pragma once

#include <vector>

#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class ImageShape { Rectangle, RoundedRectangle, Circle, Polygon };
// Which part of the rectangle a partial fill covers, grown from fillOrigin.
enum class FillMethod { None, Horizontal, Vertical };

class Image : public ComponentOf<Image, Graphic> {
public:
    ENGINE_COMPONENT(Image)

    ImageShape shape = ImageShape::Rectangle;
    // The picture; empty draws the shape in the colour. A set overrideSprite shows instead of
    // it (state pictures of controls, pictures swapped at run time) without losing it.
    Texture sprite;
    Texture overrideSprite;
    bool preserveAspect = false;  // fit the picture inside the rectangle, centred

    float cornerRadius = 8;  // canvas units, rounded rectangles
    // Polygon corners as fractions of the rectangle (0,0 lower-left, 1,1 upper-right).
    std::vector<Vec2> polygon;

    // Vertical gradient: the colour at the top fades to gradientBottom at the bottom
    // (rectangles and rounded rectangles).
    bool gradient = false;
    Color gradientBottom = Color::Black();

    float outlineWidth = 0;  // canvas units; 0 draws no outline
    Color outlineColor = Color::Black();

    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1;  // 0..1 of the rectangle
    int fillOrigin = 0;    // 0: grows from the left/bottom, 1: from the right/top

    const Texture& activeSprite() const { return overrideSprite.empty() ? sprite : overrideSprite; }

    void Draw(const UIDrawContext& ctx) override;
    // Circles take pointers only inside the ellipse, other shapes anywhere in the rectangle.
    bool HitTest(Vec2 local, const UIRect& rect) const override;

    ENGINE_FIELDS

private:
    UIRect FilledRect(const UIRect& r) const;
    UIRect FittedRect(const UIRect& r) const;
    void LocalOutline(const UIRect& r, float pixelsPerLocalUnit, std::vector<Vec2>& out) const;
};

}  // namespace engine
