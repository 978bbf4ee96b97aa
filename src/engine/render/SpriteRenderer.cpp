/*
 * Draws a texture as a quad of two triangles and reports the world box around it. Drawing and
 * culling take their corners from the same helper, so a change to pivot or size reaches both.
 */
#include "engine/render/SpriteRenderer.h"

#include <algorithm>

#include "engine/core/FieldDescription.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"

namespace engine {

namespace {

void Corners(const SpriteRenderer& s, Vec2 out[4]) {
    // The pivot lands on the local origin: size 2 x 1 with pivot 0.5, 0.5 spans -1 to 1 across and
    // -0.5 to 0.5 up.
    Vec2 lo{-s.pivot.x * s.size.x, -s.pivot.y * s.size.y};
    Vec2 hi = lo + s.size;
    out[0] = {lo.x, hi.y};  // top-left of the picture
    out[1] = {hi.x, hi.y};
    out[2] = {hi.x, lo.y};
    out[3] = {lo.x, lo.y};
}

}  // namespace

void SpriteRenderer::Draw(Graphics& g, const Camera& camera) {
    if (texture.empty()) return;
    Affine2 m = LocalToScreen(transform(), camera);
    Vec2 c[4];
    Corners(*this, c);
    // Flipping swaps the texture coordinates and leaves the corners alone, so the sprite mirrors
    // in place even with an off-centre pivot.
    float u0 = flipX ? 1.f : 0.f, u1 = 1.f - u0;
    float v0 = flipY ? 1.f : 0.f, v1 = 1.f - v0;
    // A textured quad follows any rotation, scale or shear of the object exactly.
    MeshVertex v[4] = {{m.Apply(c[0]), color, {u0, v0}},
                       {m.Apply(c[1]), color, {u1, v0}},
                       {m.Apply(c[2]), color, {u1, v1}},
                       {m.Apply(c[3]), color, {u0, v1}}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    g.FillMesh(v, idx, &texture);
}

bool SpriteRenderer::GetBounds(Bounds& out) const {
    Affine2 m = LocalToWorld(transform());
    Vec2 c[4];
    Corners(*this, c);
    // Rotation can make any corner the extreme one, so all four are mapped before taking the
    // minimum and maximum.
    Vec2 lo = m.Apply(c[0]), hi = lo;
    for (Vec2 p : c) {
        Vec2 w = m.Apply(p);
        lo = {std::min(lo.x, w.x), std::min(lo.y, w.y)};
        hi = {std::max(hi.x, w.x), std::max(hi.y, w.y)};
    }
    out = Bounds::FromMinMax(lo, hi);
    return true;
}

template <class V>
void SpriteRenderer::Describe(V& v) {
    v.State("sortingOrder", sortingOrder)
     .State("color", color)
     .State("size", size)
     .State("flipX", flipX)
     .State("flipY", flipY);
}
ENGINE_FIELDS_OF(SpriteRenderer)

}  // namespace engine
