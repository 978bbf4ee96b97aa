#include "engine/render/ShapeRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FieldDescription.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Picture.h"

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
    if (g.shapePictures && DrawPicture(g, m)) return;
    for (const Shape& s : shapes) s.Draw(g, m, color);
}

bool ShapeRenderer::DrawPicture(Graphics& g, const Affine2& m) {
    constexpr float kLargest = 1024;   // pixels a side; larger art is drawn as shapes
    constexpr float kRescale = 0.05f;  // a scale this much off the picture's draws a new one
    if (shapes.empty()) return true;
    if (!(cached_.shapes == shapes)) {
        // Art that changes is drawn as shapes until it holds still for a frame.
        const bool changed = !cached_.shapes.empty();
        cached_.shapes = shapes;
        cached_.picture = {};
        if (changed) return false;
    }
    const float scale = m.LengthScale();
    if (!(scale > 0) || !std::isfinite(scale)) return false;
    if (cached_.picture.empty() || std::abs(scale - cached_.scale) > kRescale * cached_.scale) {
        Bounds b = shapes[0].LocalBounds();
        for (const Shape& s : shapes) {
            Bounds sb = s.LocalBounds();
            b.Encapsulate(sb.min());
            b.Encapsulate(sb.max());
        }
        const float pad = 2 / scale;  // room for the soft edges
        const Bounds area = Bounds::FromMinMax(b.min() - Vec2{pad, pad}, b.max() + Vec2{pad, pad});
        const Vec2 px = area.size() * scale;
        if (!(px.x <= kLargest && px.y <= kLargest)) return false;
        cached_.picture = Picture::FromShapes(shapes, area, scale);
        cached_.scale = scale;
        cached_.area = area;
        if (cached_.picture.empty()) return false;
    }
    // The picture's corners (y down in the picture, y up in the object) mapped like the shapes.
    const Vec2 lo = cached_.area.min(), hi = cached_.area.max();
    const MeshVertex quad[4] = {{m.Apply({lo.x, hi.y}), color, {0, 0}},
                                {m.Apply({hi.x, hi.y}), color, {1, 0}},
                                {m.Apply({hi.x, lo.y}), color, {1, 1}},
                                {m.Apply({lo.x, lo.y}), color, {0, 1}}};
    const int corners[6] = {0, 1, 2, 0, 2, 3};
    g.FillMesh(quad, corners, &cached_.picture);
    return true;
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
