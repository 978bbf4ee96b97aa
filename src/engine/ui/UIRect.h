// A rectangle in canvas units: its lower-left corner and size, with y pointing up (a canvas's
// origin is the lower-left corner of the screen).
#pragma once

#include "engine/core/Vector.h"

namespace engine {

struct UIRect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr UIRect() = default;
    constexpr UIRect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}

    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vec2 min() const { return {x, y}; }
    constexpr Vec2 max() const { return {x + width, y + height}; }
    constexpr Vec2 size() const { return {width, height}; }
    constexpr Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Lower and left edges inclusive, upper and right exclusive, so neighbours never share a point.
    constexpr bool Contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    constexpr bool operator==(const UIRect&) const = default;
};

}  // namespace engine
