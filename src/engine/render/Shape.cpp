/*
 * Builds vector shapes, measures them and paints them through a graphics object. Draw turns the
 * shape into a local outline whose detail follows its size on screen, maps those points to pixels,
 * fills the area and then strokes the outline over it. Gradients are measured on the local points,
 * so the ramp turns with the object. The point and colour buffers are kept per thread and refilled
 * by each call.
 */
#include "engine/render/Shape.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Graphics.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

// Outline of a shape in local units, with enough points for its size on screen.
void LocalOutline(const Shape& s, float pixelScale, std::vector<Vec2>& out) {
    out.clear();
    switch (s.kind) {
        case ShapeKind::Polygon:
        case ShapeKind::Polyline:
            out = s.points;
            break;
        case ShapeKind::Circle: {
            // The segment count comes from the radius in pixels, so the same circle gets its
            // detail from how large it appears.
            int n = Graphics::CircleSegments(s.radius * pixelScale);
            out.resize(n);
            for (int i = 0; i < n; ++i) {
                float a = 2 * kPi * i / n;
                out[i] = s.center + Vec2{std::cos(a), std::sin(a)} * s.radius;
            }
            break;
        }
        case ShapeKind::RoundedRect: {
            Vec2 h = s.size * 0.5f;
            // A corner can take at most half the shorter side: size 4 x 2 with cornerRadius 3
            // gives r = 1, which makes the short ends half circles.
            float r = std::clamp(s.cornerRadius, 0.f, std::min(std::abs(h.x), std::abs(h.y)));
            // Corners under a quarter pixel become plain points, which is also the path of a
            // rectangle with radius 0.
            if (r * pixelScale < 0.25f) {
                out = {s.center + Vec2{-h.x, -h.y}, s.center + Vec2{h.x, -h.y}, s.center + Vec2{h.x, h.y},
                       s.center + Vec2{-h.x, h.y}};
                break;
            }
            // Each corner is a quarter turn, so it takes a quarter of a full circle's segments,
            // but at least 2.
            int seg = std::max(2, Graphics::CircleSegments(r * pixelScale) / 4);
            const Vec2 centres[4] = {s.center + Vec2{h.x - r, -h.y + r}, s.center + Vec2{h.x - r, h.y - r},
                                     s.center + Vec2{-h.x + r, h.y - r}, s.center + Vec2{-h.x + r, -h.y + r}};
            Graphics::AppendCornerArcs(centres, r, seg, out);  // counter-clockwise in a y-up space
            break;
        }
    }
}

}  // namespace

Shape Shape::Polygon(std::vector<Vec2> points, Color fill) {
    Shape s;
    s.kind = ShapeKind::Polygon;
    s.points = std::move(points);
    s.fill = fill;
    return s;
}

Shape Shape::Circle(Vec2 center, float radius, Color fill) {
    Shape s;
    s.kind = ShapeKind::Circle;
    s.center = center;
    s.radius = radius;
    s.fill = fill;
    return s;
}

Shape Shape::RoundedRect(Vec2 center, Vec2 size, float cornerRadius, Color fill) {
    Shape s;
    s.kind = ShapeKind::RoundedRect;
    s.center = center;
    s.size = size;
    s.cornerRadius = cornerRadius;
    s.fill = fill;
    return s;
}

Shape Shape::Polyline(std::vector<Vec2> points, float width, Color color, bool closed) {
    Shape s;
    s.kind = ShapeKind::Polyline;
    s.points = std::move(points);
    s.filled = false;
    s.outline = color;
    s.outlineWidth = width;
    s.closed = closed;
    return s;
}

Shape& Shape::WithGradient(Color start, Color end, Vec2 axis) {
    gradient = Gradient{start, end, axis};
    return *this;
}

Shape& Shape::WithOutline(Color color, float width) {
    outline = color;
    outlineWidth = width;
    return *this;
}

Bounds Shape::LocalBounds() const {
    Vec2 lo, hi;
    switch (kind) {
        case ShapeKind::Circle:
            lo = center - Vec2{radius, radius};
            hi = center + Vec2{radius, radius};
            break;
        case ShapeKind::RoundedRect:
            lo = center - Vec2{std::abs(size.x), std::abs(size.y)} * 0.5f;
            hi = center + Vec2{std::abs(size.x), std::abs(size.y)} * 0.5f;
            break;
        default:
            // Without points there is nothing to pad, so the box is the default one even when an
            // outline width is set.
            if (points.empty()) return {};
            lo = hi = points[0];
            for (Vec2 p : points) {
                lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
                hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
            }
    }
    // Half the outline's width goes on each side: a width of 0.2 grows the box by 0.1 all round.
    float pad = outlineWidth * 0.5f;
    return Bounds::FromMinMax(lo - Vec2{pad, pad}, hi + Vec2{pad, pad});
}

void Shape::Draw(Graphics& g, const Affine2& toScreen, Color tint) const {
    // Scratch space reused across calls: drawing a frame of shapes should not allocate.
    thread_local std::vector<Vec2> local, screen;
    thread_local std::vector<Color> colors;
    float pixelScale = toScreen.LengthScale();
    LocalOutline(*this, pixelScale, local);
    if (local.size() < 2) return;
    screen.resize(local.size());
    for (size_t i = 0; i < local.size(); ++i) screen[i] = toScreen.Apply(local[i]);

    // A polygon of only two points has no area: it skips the fill and can still be stroked as a
    // line.
    bool area = kind != ShapeKind::Polyline && local.size() >= 3;
    if (area && filled) {
        colors.clear();
        if (gradient) {
            Vec2 axis = gradient->axis.Normalized();
            // A zero axis has no direction to measure along, so the default upward ramp is used.
            if (axis == Vec2{}) axis = {0, 1};
            float lo = 1e30f, hi = -1e30f;
            for (Vec2 p : local) lo = std::min(lo, p.Dot(axis)), hi = std::max(hi, p.Dot(axis));
            // A shape with no extent along the axis would divide by zero; with a span of 1 every
            // point gets the start colour.
            float span = hi - lo > 1e-9f ? hi - lo : 1.f;
            // With the axis up and points from y = -1 to 3, a point at y = 0 lies at (0 + 1) / 4 =
            // 0.25 of the ramp.
            for (Vec2 p : local) colors.push_back(Color::Lerp(gradient->start, gradient->end, (p.Dot(axis) - lo) / span) * tint);
        } else {
            colors.push_back(fill * tint);
        }
        // An outline of a pixel or more covers the fill's edge: its soft edge would not show.
        bool hidden = outlineWidth * pixelScale >= 1.f && outline.a >= 1.f;
        // The setting belongs to the caller's graphics object, so it is put back after the fill
        // and the stroke below uses it unchanged.
        bool soft = g.antialias;
        if (hidden) g.antialias = false;
        // Circles and rounded rectangles are convex by construction; only free polygons need the
        // test.
        if (kind != ShapeKind::Polygon || Graphics::IsConvex(screen)) g.FillConvex(screen, colors);
        else g.FillPolygon(screen, colors);
        g.antialias = soft;
    }
    if (outlineWidth > 0) {
        float w = outlineWidth * pixelScale;
        g.StrokePolyline(screen, w, outline * tint, area || closed);
    }
}

}  // namespace engine
