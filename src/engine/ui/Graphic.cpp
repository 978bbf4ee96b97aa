/*
 * Multiplies a graphic's colour by its state tint and its alpha by both fades, each clamped to
 * 0..1, and maps local rectangles to screen bounds.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/FieldDescription.h"
#include "engine/render/Graphics.h"
#include "engine/ui/AffineMath.h"

namespace engine {

Rect UIDrawContext::ScreenBounds(const UIRect& r) const {
    const UIRect b = ui_math::Bounds(toScreen, r);
    return {b.x, b.y, b.width, b.height};
}

Color Graphic::FinalColor(float groupAlpha) const {
    Color c = color * crossColor;
    c.a *= Clamp01(crossAlpha) * Clamp01(groupAlpha);
    return c;
}

ENGINE_FIELDS_OF(Graphic)

}  // namespace engine
