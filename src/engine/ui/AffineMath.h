// What the UI needs of an affine map beyond the render layer's: its inverse (pointer hits),
// per-axis scale (font sizes), turn (pictures), whether it keeps rectangles axis-aligned, and
// where a rectangle goes.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/render/Affine2.h"
#include "engine/ui/UIRect.h"

namespace engine::ui_math {

// All zeros when the map is singular (a zero scale): nothing can be hit through it.
inline Affine2 Inverse(const Affine2& m) {
    float det = m.ex.Cross(m.ey);
    if (std::abs(det) < 1e-12f) return {{0, 0}, {0, 0}, {0, 0}};
    float id = 1.f / det;
    Affine2 r{{m.ey.y * id, -m.ex.y * id}, {-m.ey.x * id, m.ex.x * id}, {0, 0}};
    r.origin = -r.ApplyVector(m.origin);
    return r;
}

// Lengths of the images of the x and y unit vectors.
inline Vec2 ScaleFactors(const Affine2& m) { return {m.ex.Length(), m.ey.Length()}; }

// Turn of the x axis in degrees, counter-clockwise in the map's target space.
inline float RotationDegrees(const Affine2& m) { return std::atan2(m.ex.y, m.ex.x) * 57.29577951308232f; }

// No rotation or shear, and positive x scale: rectangles stay axis-aligned rectangles.
// `yFlipped` says whether the target's y axis points the other way (screen pixels).
inline bool IsAxisAligned(const Affine2& m, bool yFlipped) {
    return std::abs(m.ex.y) < 1e-5f && std::abs(m.ey.x) < 1e-5f && m.ex.x > 0 && (yFlipped ? m.ey.y < 0 : m.ey.y > 0);
}

// The corners of r mapped by m: from (xMin, yMin) by (xMin, yMax) and (xMax, yMax) to (xMax, yMin).
inline std::array<Vec2, 4> Corners(const Affine2& m, const UIRect& r) {
    return {m.Apply(r.min()), m.Apply({r.xMin(), r.yMax()}), m.Apply(r.max()), m.Apply({r.xMax(), r.yMin()})};
}

// The axis-aligned box around r mapped by m.
inline UIRect Bounds(const Affine2& m, const UIRect& r) {
    const std::array<Vec2, 4> c = Corners(m, r);
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (Vec2 p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace engine::ui_math
