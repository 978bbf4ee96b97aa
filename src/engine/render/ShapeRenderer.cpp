#include "engine/render/ShapeRenderer.h"

#include <algorithm>

#include "engine/core/FieldDescription.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

namespace engine {

namespace {

// The world box around a local box under an affine map (its four corners).
Bounds MapBounds(const Affine2& m, const Bounds& local) {
    Vec2 lo = local.min(), hi = local.max();
    Vec2 c[4] = {m.Apply(lo), m.Apply({hi.x, lo.y}), m.Apply(hi), m.Apply({lo.x, hi.y})};
    Vec2 mn = c[0], mx = c[0];
    for (Vec2 p : c) {
        mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
        mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
    }
    return Bounds::FromMinMax(mn, mx);
}

}  // namespace

void ShapeRenderer::Draw(Graphics& g, const Camera& camera) {
    Affine2 m = LocalToScreen(transform(), camera);
    for (const Shape& s : shapes) s.Draw(g, m, color);
}

bool ShapeRenderer::GetBounds(Bounds& out) const {
    if (shapes.empty()) return false;
    Bounds local = shapes[0].LocalBounds();
    for (const Shape& s : shapes) {
        Bounds b = s.LocalBounds();
        local.Encapsulate(b.min());
        local.Encapsulate(b.max());
    }
    out = MapBounds(LocalToWorld(transform()), local);
    return true;
}

template <class V>
void ShapeRenderer::Describe(V& v) {
    v.State("sortingOrder", sortingOrder)
     .State("color", color)
     .Show("shapes", [&] { return int(shapes.size()); });
}
ENGINE_FIELDS_OF(ShapeRenderer)

}  // namespace engine
