// An RGBA colour with float channels in 0..1.
#pragma once

#include <cstdint>

namespace engine {

// A plain value type usable in constant expressions; each operation returns a new colour and
// leaves its operands alone. Nothing clamps, so Lerp with t outside 0..1 extrapolates, and
// equality compares the floats exactly.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    // From 0xRRGGBB and an alpha in 0..1.
    static constexpr Color Hex(uint32_t rgb, float a = 1) {
        // Bits above the low 24 are masked off. 0xFF8000 gives r = 255/255 = 1, g = 128/255, about
        // 0.502, and b = 0.
        return {((rgb >> 16) & 255) / 255.f, ((rgb >> 8) & 255) / 255.f, (rgb & 255) / 255.f, a};
    }
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color Lerp(const Color& x, const Color& y, float t) {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

}  // namespace engine
