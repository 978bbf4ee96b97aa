/*
 * Tests geometry and material numbers against limits tied to Box2D's own constants and words the
 * first fault found, so later faults stay unreported until that one is gone. Polygon is the only
 * check that may change its input, so its points should be used after the call and not from an
 * earlier copy. The functions keep no state and can be called in any order.
 */
#include "engine/physics/ShapeCheck.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace engine {

namespace {

bool Finite(const b2Vec2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

std::string At(const char* what, size_t i) {
    std::ostringstream s;
    s << what << " at point " << i;
    return s.str();
}

}  // namespace

std::string ShapeCheck::Chain(const std::vector<b2Vec2>& points) {
    if (points.size() < 2) return "a chain needs at least 2 points";
    // Finite values come first, so the fault names the bad point itself and not a distance
    // computed from it.
    for (size_t i = 0; i < points.size(); ++i)
        if (!Finite(points[i])) return At("non-finite coordinate", i);
    // The same test, on the same floats, as Box2D's assert in CreateChain.
    for (size_t i = 1; i < points.size(); ++i)
        if (!(b2DistanceSquared(points[i - 1], points[i]) > b2_linearSlop * b2_linearSlop))
            return At("points closer than 5 mm", i);
    return {};
}

std::string ShapeCheck::Polygon(std::vector<b2Vec2>& points) {
    const size_t n = points.size();
    if (n < 3) return "a polygon needs at least 3 points";
    if (n > size_t(b2_maxPolygonVertices)) {
        std::ostringstream s;
        s << n << " points, more than the " << b2_maxPolygonVertices << " a convex piece may have";
        return s.str();
    }
    for (size_t i = 0; i < n; ++i)
        if (!Finite(points[i])) return At("non-finite coordinate", i);
    // The modulo includes the closing edge from the last point back to point 0. The negated
    // comparison also rejects a distance that came out as NaN.
    for (size_t i = 0; i < n; ++i)
        if (!(b2DistanceSquared(points[i], points[(i + 1) % n]) > b2_linearSlop * b2_linearSlop))
            return At("points closer than 5 mm", (i + 1) % n);
    // Box2D welds points closer than half of that, which could leave too few.
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j)
            if (b2DistanceSquared(points[i], points[j]) < 0.25f * b2_linearSlop * b2_linearSlop)
                return At("points closer than 5 mm", j);
    // Twice the signed area by the shoelace sum, positive for counter-clockwise points: a unit
    // square gives 2, or -2 when listed clockwise.
    float area2 = 0;
    for (size_t i = 0; i < n; ++i) area2 += b2Cross(points[i], points[(i + 1) % n]);
    if (!(std::fabs(area2) * 0.5f > b2_linearSlop * b2_linearSlop)) return "no area (the points are in a line)";
    // Must come before the turning test, which takes left turns as positive. A point number
    // reported as concave below therefore counts in the reversed order.
    if (area2 < 0) std::reverse(points.begin(), points.end());
    // Convex and simple: every turn to the left (straight is allowed), once around in total.
    float turning = 0;
    for (size_t i = 0; i < n; ++i) {
        b2Vec2 e0 = points[(i + 1) % n] - points[i];
        b2Vec2 e1 = points[(i + 2) % n] - points[(i + 1) % n];
        float cross = b2Cross(e0, e1);
        // Scaling by both edge lengths makes this a limit on the sine of the turn, so rounding on
        // a nearly straight corner passes whatever the polygon's size.
        if (cross < -1e-5f * e0.Length() * e1.Length()) return At("concave", (i + 1) % n);
        turning += std::atan2(cross, b2Dot(e0, e1));
    }
    // A square turns four times by pi/2, which is 2 pi. A five-pointed star also turns left at
    // each corner but adds up to 4 pi, so only this sum catches it.
    if (std::fabs(turning - 2 * b2_pi) > 0.01f) return "the outline crosses itself";
    return {};
}

std::string ShapeCheck::Box(float halfWidth, float halfHeight, b2Vec2 center, float angle) {
    if (!std::isfinite(halfWidth) || !std::isfinite(halfHeight) || !Finite(center) || !std::isfinite(angle))
        return "non-finite size or offset";
    // The full size is compared, not the half: a half width of 0.002 m gives 0.004 m and is
    // refused.
    if (!(halfWidth * 2 > b2_linearSlop) || !(halfHeight * 2 > b2_linearSlop)) return "size below 5 mm";
    return {};
}

std::string ShapeCheck::Circle(float radius, b2Vec2 center) {
    if (!std::isfinite(radius) || !Finite(center)) return "non-finite radius or offset";
    if (!(radius >= b2_linearSlop)) return "radius below 5 mm";
    return {};
}

std::string ShapeCheck::Material(float density, float friction, float restitution) {
    if (!std::isfinite(density) || density < 0) return "density must be a finite value of 0 or more";
    if (!std::isfinite(friction) || friction < 0) return "friction must be a finite value of 0 or more";
    if (!std::isfinite(restitution) || restitution < 0) return "restitution must be a finite value of 0 or more";
    return {};
}

}  // namespace engine
