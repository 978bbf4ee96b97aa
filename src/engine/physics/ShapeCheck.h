// Checks shapes the way Box2D would assert on them, before Box2D sees them: Debian's Box2D is
// built with asserts, so a chain vertex closer than 5 mm to the next, a degenerate polygon or
// a NaN would abort the game. Each check returns the fault in words, or an empty string.
#pragma once

#include <box2d/box2d.h>

#include <string>
#include <vector>

namespace engine {

class ShapeCheck {
public:
    // Chain vertices in the body's frame: at least two, finite, each more than b2_linearSlop
    // from the next.
    static std::string Chain(const std::vector<b2Vec2>& points);
    // Polygon vertices in the body's frame: 3 to b2_maxPolygonVertices, finite, convex, simple,
    // with a real area. Clockwise input is turned counter-clockwise in place.
    static std::string Polygon(std::vector<b2Vec2>& points);
    // Box half extents (m) and centre in the body's frame.
    static std::string Box(float halfWidth, float halfHeight, b2Vec2 center, float angle);
    static std::string Circle(float radius, b2Vec2 center);
    // Material values shared by every collider.
    static std::string Material(float density, float friction, float restitution);
};

}  // namespace engine
