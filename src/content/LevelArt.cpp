/*
 * Composes props as lists of simple shapes in the prop's own coordinates, for the caller to hang
 * on an object. Details are appended after the body they lie on, so the order of the pushes is
 * part of the drawing. The results depend on the arguments alone. The gantry reuses the chequered
 * board twice, and a hill tile is the ridge function sampled along its width and closed at the
 * bottom.
 */
#include "content/LevelArt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace content {

using engine::Color;
using engine::Shape;
using engine::Vec2;

std::vector<Shape> LevelArt::Coin(float radius) {
    std::vector<Shape> s;
    s.push_back(Shape::Circle({0, 0}, radius, Color::Hex(0xf5c518)).WithOutline(Color::Hex(0xb8860b), radius * 0.15f));
    s.push_back(Shape::Circle({0, 0}, radius * 0.62f, Color::Hex(0xffd84a)).WithOutline(Color::Hex(0xd4a017), radius * 0.08f));
    // A shine that makes the disc read as metal.
    s.push_back(Shape::Circle({-radius * 0.3f, radius * 0.3f}, radius * 0.16f, Color::Hex(0xfff6c0)));
    return s;
}

std::vector<Shape> LevelArt::Chequer(Vec2 origin, int cols, int rows, float cell) {
    std::vector<Shape> s;
    // One white board lies under everything and just the dark cells are added, starting with the
    // lower-left one. A 17 by 3 board therefore takes 27 shapes: the board and 26 cells.
    s.push_back(Shape::Rectangle(origin + Vec2{cols * cell / 2, rows * cell / 2}, {cols * cell, rows * cell}, Color::White()));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if ((r + c) % 2 == 0)
                s.push_back(Shape::Rectangle(origin + Vec2{(c + 0.5f) * cell, (r + 0.5f) * cell}, {cell, cell}, Color::Hex(0x111111)));
    return s;
}

std::vector<Shape> LevelArt::FinishGantry() {
    std::vector<Shape> s;
    const Color post = Color::Hex(0xdddddd), postShade = Color::Hex(0x777777);
    for (float x : {-3.2f, 3.2f})
        s.push_back(Shape::Rectangle({x, 3.2f}, {0.25f, 6.4f}, post).WithOutline(postShade, 0.05f));
    // 17 cells of 0.4 m span -3.4 to 3.4, and 3 rows span 5.6 to 6.8. The frame below repeats
    // these corners, so the two must change together.
    auto board = Chequer({-3.4f, 5.6f}, 17, 3, 0.4f);
    s.insert(s.end(), board.begin(), board.end());
    s.push_back(Shape::Polyline({{-3.4f, 5.6f}, {3.4f, 5.6f}, {3.4f, 6.8f}, {-3.4f, 6.8f}}, 0.08f, Color::Hex(0x333333), true));
    // The line itself: a chequered band standing on the ground at x = 0.
    auto band = Chequer({-0.4f, 0.f}, 2, 12, 0.4f);
    for (auto& b : band) b.fill = b.fill.WithAlpha(0.35f);
    s.insert(s.end(), band.begin(), band.end());
    return s;
}

std::vector<Shape> LevelArt::StartPost() {
    std::vector<Shape> s;
    s.push_back(Shape::Rectangle({0, 2.2f}, {0.18f, 4.4f}, Color::Hex(0xeeeeee)).WithOutline(Color::Hex(0x666666), 0.04f));
    s.push_back(Shape::Polygon({{0.09f, 4.4f}, {1.6f, 3.95f}, {0.09f, 3.5f}}, Color::Hex(0x2ecc40)));
    return s;
}

std::vector<Shape> LevelArt::Ramp(Vec2 a, Vec2 b, Vec2 c, Color color) {
    std::vector<Shape> s;
    Color dark = Color::Lerp(color, Color::Black(), 0.45f);
    s.push_back(Shape::Polygon({a, c, b}, color).WithGradient(dark, color).WithOutline(dark, 0.06f));
    // Planks across the slope and a strut under the lip.
    int planks = std::max(2, int((b - a).Length() / 0.8f));
    // A slope 4.4 m long gives 5 parts and so 4 lines. The foot is left out because the wedge has
    // no height there.
    for (int i = 1; i < planks; ++i) {
        float t = float(i) / planks;
        Vec2 top = a + (b - a) * t;
        // The lower end lies on the edge from a to c, at the same share of the way; the line is
        // upright because the callers put c straight under b.
        s.push_back(Shape::Polyline({top, {top.x, a.y + (c.y - a.y) * t}}, 0.05f, dark));
    }
    s.push_back(Shape::Polyline({a + (b - a) * 0.5f, c}, 0.08f, dark));
    return s;
}

std::vector<Shape> LevelArt::Bridge(const std::vector<Vec2>& deck, Color wood) {
    std::vector<Shape> s;
    // A single point would make the division by size - 1 below a division by zero.
    if (deck.size() < 2) return s;
    const Color dark = Color::Lerp(wood, Color::Black(), 0.45f), rope = Color::Lerp(wood, Color::Black(), 0.65f);
    const float postHeight = 1.4f, thickness = 0.22f;
    const Vec2 a = deck.front(), b = deck.back();
    // The hand rope hangs a little lower than the deck between the post tops, with hangers.
    std::vector<Vec2> line;
    for (size_t i = 0; i < deck.size(); ++i) {
        float f = float(i) / float(deck.size() - 1);
        Vec2 top = a + (b - a) * f + Vec2{0, postHeight};
        // Measured from the straight line between the deck's ends. Where the deck hangs 1 m, the
        // rope hangs 1.15 m, so it is 1.25 m above the planks there instead of 1.4 m.
        float dip = (a.y + (b.y - a.y) * f) - deck[i].y;  // how far the deck hangs here
        line.push_back({deck[i].x, top.y - 1.15f * dip});
        if (i % 4 == 2) s.push_back(Shape::Polyline({deck[i], line.back()}, 0.04f, rope));
    }
    s.push_back(Shape::Polyline(line, 0.07f, rope));
    for (size_t i = 0; i + 1 < deck.size(); ++i) {
        Vec2 p = deck[i], q = deck[i + 1];
        // The lower bound keeps two coinciding deck points from dividing by zero.
        Vec2 d = (q - p) * (1.f / std::max((q - p).Length(), 1e-4f));
        // Each plank is shortened by 0.03 m at both ends, which makes the gaps. The direction
        // turned a quarter clockwise points to the underside, provided the deck runs from left to
        // right.
        Vec2 in = d * 0.03f, down{d.y * thickness, -d.x * thickness};
        s.push_back(Shape::Polygon({p + in, p + in + down, q - in + down, q - in}, wood).WithOutline(dark, 0.03f));
    }
    // Each post reaches from 0.6 m below the deck's end to 1.4 m above it, where the rope begins.
    for (Vec2 p : {a, b})
        s.push_back(Shape::Rectangle(p + Vec2{0, postHeight / 2 - 0.3f}, {0.22f, postHeight + 0.6f}, dark));
    return s;
}

float LevelArt::HillRidge(const HillLayerData& h, float u) {
    // Three harmonics whose whole numbers of cycles fit the repeat length; phases from the seed.
    const float period = h.tileWidth - 0.5f;
    // Three waves give 3, 7 and 15 cycles. They must stay whole numbers, or the ridge would not
    // meet itself after one period.
    const float k[3] = {float(h.waves), float(2 * h.waves + 1), float(4 * h.waves + 3)};
    const float a[3] = {1.f, 0.35f, 0.12f};
    uint32_t s = uint32_t(h.seed) * 2654435761u + 12345u;
    float y = 0;
    for (int i = 0; i < 3; ++i) {
        // Unsigned overflow wraps, so a seed gives the same phases on each run. The upper 24 bits
        // become a fraction below 1 of a full turn.
        s = s * 1664525u + 1013904223u;
        float phase = float(s >> 8) / float(1u << 24) * 6.2831853f;
        y += a[i] * std::sin(6.2831853f * k[i] * u / period + phase);
    }
    // 1.47 is the sum of the three weights, so the ridge stays within one amplitude of h.y.
    return h.y + h.amplitude * y / 1.47f;
}

Shape LevelArt::HillTile(const HillLayerData& h) {
    const float e = h.tileWidth / 2;
    const float bottom = h.y - h.amplitude - 80;  // deep enough for the widest zoom
    std::vector<Vec2> pts;
    // About one point per metre: a 120 m tile gets 121. The tile is 0.5 m wider than the ridge's
    // period, so neighbouring tiles overlap by that much along the same curve.
    int n = int(std::ceil(h.tileWidth / 1.0f));
    for (int i = 0; i <= n; ++i) {
        float u = h.tileWidth * i / n;
        pts.push_back({u - e, HillRidge(h, u)});
    }
    // Right corner first, then left, so that the outline closes without crossing itself.
    pts.push_back({e, bottom});
    pts.push_back({-e, bottom});
    Shape s = Shape::Polygon(std::move(pts), h.color);
    s.WithGradient(h.shade, h.color);
    return s;
}

}  // namespace content
