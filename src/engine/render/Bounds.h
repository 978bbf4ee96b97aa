// An axis-aligned box in world units (centre and half-size), as renderers report their extent
// for culling and for game code that lays pictures side by side.
#pragma once

#include <algorithm>

#include "engine/core/Vector.h"

namespace engine {

struct Bounds {
    Vec2 center;
    Vec2 extents;  // half the size on each axis

    constexpr Bounds() = default;
    constexpr Bounds(Vec2 c, Vec2 e) : center(c), extents(e) {}
    static Bounds FromMinMax(Vec2 lo, Vec2 hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }

    constexpr Vec2 min() const { return center - extents; }
    constexpr Vec2 max() const { return center + extents; }
    constexpr Vec2 size() const { return extents * 2.f; }
    constexpr bool Intersects(const Bounds& o) const {
        return min().x <= o.max().x && o.min().x <= max().x && min().y <= o.max().y && o.min().y <= max().y;
    }
    constexpr bool Contains(Vec2 p) const {
        return p.x >= min().x && p.x <= max().x && p.y >= min().y && p.y <= max().y;
    }
    // Grows the box to include the point.
    void Encapsulate(Vec2 p) {
        Vec2 lo{std::min(min().x, p.x), std::min(min().y, p.y)};
        Vec2 hi{std::max(max().x, p.x), std::max(max().y, p.y)};
        *this = FromMinMax(lo, hi);
    }
};

}  // namespace engine
