// What the UI needs of an affine map beyond the render layer's: its inverse (pointer hits),
// per-axis scale (font sizes), turn (pictures) and whether it keeps rectangles axis-aligned.
#pragma once

#include <cmath>

#include "engine/render/Affine2.h"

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

}  // namespace engine::ui_math
