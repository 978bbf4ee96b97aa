#include "engine/ui/Graphic.h"


#include <algorithm>

#include "engine/core/FieldDescription.h"
#include "engine/render/Graphics.h"

namespace engine {

Rect UIDrawContext::ScreenBounds(const UIRect& r) const {
    Vec2 c[4] = {toScreen.Apply(r.min()), toScreen.Apply({r.xMin(), r.yMax()}), toScreen.Apply(r.max()),
                 toScreen.Apply({r.xMax(), r.yMin()})};
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (Vec2 p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Color Graphic::FinalColor(float groupAlpha) const {
    Color c = color * crossColor;
    c.a *= Clamp01(crossAlpha) * Clamp01(groupAlpha);
    return c;
}

ENGINE_FIELDS_OF(Graphic)

}  // namespace engine
