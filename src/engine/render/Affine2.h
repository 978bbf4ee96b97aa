// A 2D affine map (rotation, scale, shear and translation) for taking shapes from an object's
// local space to the screen in one multiply-add per point.
#pragma once

#include <cmath>

#include "engine/core/Vector.h"

namespace engine {

struct Affine2 {
    // p' = ex * p.x + ey * p.y + origin
    Vec2 ex{1, 0}, ey{0, 1}, origin{0, 0};

    constexpr Vec2 Apply(Vec2 p) const { return {ex.x * p.x + ey.x * p.y + origin.x, ex.y * p.x + ey.y * p.y + origin.y}; }
    constexpr Vec2 ApplyVector(Vec2 v) const { return {ex.x * v.x + ey.x * v.y, ex.y * v.x + ey.y * v.y}; }
    // This map after another: (this * other)(p) = this(other(p)).
    constexpr Affine2 operator*(const Affine2& o) const { return {ApplyVector(o.ex), ApplyVector(o.ey), Apply(o.origin)}; }
    // How much lengths grow on average (square root of the area scale), for line widths.
    float LengthScale() const { return std::sqrt(std::abs(ex.Cross(ey))); }
    // True when the map mirrors (turns counter-clockwise point order into clockwise).
    constexpr bool Mirrors() const { return ex.Cross(ey) < 0; }

    static Affine2 Translation(Vec2 t) { return {{1, 0}, {0, 1}, t}; }
    static Affine2 Scale(Vec2 s) { return {{s.x, 0}, {0, s.y}, {0, 0}}; }
    // Rotation counter-clockwise in degrees (in a y-up space).
    static Affine2 Rotation(float degrees) {
        float r = degrees * 0.017453292519943295f, c = std::cos(r), s = std::sin(r);
        return {{c, s}, {-s, c}, {0, 0}};
    }
};

}  // namespace engine
