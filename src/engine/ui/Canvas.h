// The root of a UI tree drawn over the world. It is always 600 units high: one unit is
// screen height / 600 pixels, and its width in units follows the window's aspect ratio, so a
// layout anchored to its edges fits any window. Canvases with a higher sortingOrder draw
// above (and take pointers before) lower ones.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/AffineMath.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Canvas : public ComponentOf<Canvas> {
public:
    ENGINE_COMPONENT(Canvas)

    static constexpr float kReferenceHeight = 600;

    int sortingOrder = 0;
    float referenceHeight = kReferenceHeight;

    // Screen size in pixels this canvas lays out for (the UI module's current size).
    Vec2 screenSize() const;
    // Pixels per canvas unit.
    float scaleFactor() const;
    // Width and height in canvas units.
    Vec2 sizeInUnits() const;

    // Canvas units (origin lower-left, y up) to screen pixels (origin top-left, y down).
    Affine2 CanvasToScreen() const;
    Vec2 ToScreen(Vec2 canvasPoint) const { return CanvasToScreen().Apply(canvasPoint); }
    Vec2 ToCanvas(Vec2 screenPoint) const { return ui_math::Inverse(CanvasToScreen()).Apply(screenPoint); }

    // The frame of the canvas's own object: the whole screen.
    UIFrame RootFrame() const;

    ENGINE_FIELDS
};

}  // namespace engine
