// Base of the UI elements that draw (images, texts): a colour, whether pointers can hit it,
// and the tint and fade that controls apply on top of the colour without overwriting it.
#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Graphics;
struct Rect;

// Everything a graphic needs to draw itself once, for the current screen.
struct UIDrawContext {
    Graphics& graphics;
    const UIFrame& frame;   // the element's rectangle and its map to canvas units
    Affine2 toScreen;       // from the element's own space to screen pixels
    float pixelsPerUnit;    // the canvas scale factor
    float alpha;            // opacity of the canvas groups above

    Vec2 ScreenPoint(Vec2 local) const { return toScreen.Apply(local); }
    // Screen bounds of a rectangle in the element's space (top-left origin, y down).
    Rect ScreenBounds(const UIRect& local) const;
};

class Graphic : public Component {
public:
    Graphic() = default;
    Graphic(const Graphic& o)
        : Component(o), color(o.color), raycastTarget(o.raycastTarget), crossColor(o.crossColor),
          crossAlpha(o.crossAlpha) {}

    Color color = Color::White();
    // Pointers stop at this graphic (and go to its object) when it is hit.
    bool raycastTarget = true;

    // Set by controls: a state tint (normal, highlighted, pressed...) multiplied with color,
    // and a fade (a toggle's mark) multiplied with its alpha.
    Color crossColor = Color::White();
    float crossAlpha = 1;

    virtual void Draw(const UIDrawContext& ctx) = 0;
    // Whether a point in the element's own space hits it; by default anywhere in its rectangle.
    virtual bool HitTest(Vec2 local, const UIRect& rect) const { return rect.Contains(local); }

    // The colour to draw with under groups of this opacity.
    Color FinalColor(float groupAlpha) const;


public:
    ENGINE_FIELDS
};

// A graphic's Describe starts with this one.
template <class V>
void Graphic::Describe(V& v) {
    v.State("color", color)
     .State("raycastTarget", raycastTarget)
     .Show("enabled", [this] { return enabled(); });
}

}  // namespace engine
