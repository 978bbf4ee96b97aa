// One piece of vector art in an object's local space (polygon, circle, rounded rectangle or
// polyline) with a flat or gradient fill and an outline; sizes and widths in world units.
#pragma once

#include <optional>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector.h"
#include "engine/render/Affine2.h"
#include "engine/render/Bounds.h"

namespace engine {

class Graphics;

enum class ShapeKind { Polygon, Circle, RoundedRect, Polyline };

// A linear colour ramp: start at the low end of the axis across the shape, end at the high end.
// The default axis runs up, so start is the bottom colour and end the top colour.
struct Gradient {
    Color start;
    Color end;
    Vec2 axis{0, 1};
    bool operator==(const Gradient&) const = default;
};

class Shape {
public:
    ShapeKind kind = ShapeKind::Polygon;
    std::vector<Vec2> points;  // polygon outline (any simple polygon) or polyline path
    Vec2 center;               // circle and rounded rectangle
    float radius = 0.5f;       // circle
    Vec2 size{1, 1};           // rounded rectangle
    float cornerRadius = 0;    // rounded rectangle
    bool closed = false;       // polyline: join the last point to the first

    bool filled = true;        // polygons, circles and rectangles
    Color fill = Color::White();
    std::optional<Gradient> gradient;  // replaces the flat fill when set
    Color outline = Color::Black();    // polylines draw in this colour
    float outlineWidth = 0;            // world units; 0 draws no outline

    static Shape Polygon(std::vector<Vec2> points, Color fill);
    static Shape Circle(Vec2 center, float radius, Color fill);
    static Shape Rectangle(Vec2 center, Vec2 size, Color fill) { return RoundedRect(center, size, 0, fill); }
    static Shape RoundedRect(Vec2 center, Vec2 size, float cornerRadius, Color fill);
    static Shape Polyline(std::vector<Vec2> points, float width, Color color, bool closed = false);

    Shape& WithGradient(Color start, Color end, Vec2 axis = {0, 1});
    Shape& WithOutline(Color color, float width);

    bool operator==(const Shape&) const = default;

    // Extent in local units, outline included.
    Bounds LocalBounds() const;
    // Paints the shape; toScreen takes local points to screen pixels (widths scale with it).
    void Draw(Graphics& g, const Affine2& toScreen, Color tint = Color::White()) const;
};

}  // namespace engine
