/*
 * Turns the point list into one Box2D chain in the body's frame, choosing the walking direction
 * that decides its solid side.
 */
#include "engine/physics/ChainCollider2D.h"

#include <algorithm>

#include "engine/core/FieldDescription.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/ShapeCheck.h"

namespace engine {

std::string ChainCollider2D::BuildShapes(const ShapeFrame& frame, const ShapeSink& add) const {
    std::vector<b2Vec2> pts;
    pts.reserve(points.size());
    for (Vec2 p : points) pts.push_back(frame.Apply(p + offset));
    // The ends are compared after the transform, so rotation and mirroring count. Ends at x 0 and
    // 10 are reversed; equal x keeps the given order.
    if (!keepPointOrder && pts.size() >= 2 && pts.front().x < pts.back().x) std::reverse(pts.begin(), pts.end());
    if (auto fault = ShapeCheck::Chain(pts); !fault.empty()) return fault;
    const size_t n = pts.size();
    // Ghost vertices continue the end edges straight on.
    b2Vec2 prev = pts[0] + (pts[0] - pts[1]);
    // If the last two points are (2, 0) and (3, 0), this is (4, 0).
    b2Vec2 next = pts[n - 1] + (pts[n - 1] - pts[n - 2]);
    b2ChainShape shape;
    shape.CreateChain(pts.data(), int32(n), prev, next);
    add(shape);
    return {};
}

template <class V>
void ChainCollider2D::Describe(V& v) {
    Collider2D::Describe(v);
    v.Show("pointCount", [this] { return points.size(); }).State("keepPointOrder", keepPointOrder);
}
ENGINE_FIELDS_OF(ChainCollider2D)

}  // namespace engine
