#include "engine/render/TerrainRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FieldDescription.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"

namespace engine {

TerrainRenderer::TerrainRenderer(const TerrainRenderer& o)
    : RendererOf<TerrainRenderer>(o),
      points(o.points),
      bottomY(o.bottomY),
      fillTop(o.fillTop),
      fillBottom(o.fillBottom),
      surfaceColor(o.surfaceColor),
      surfaceShade(o.surfaceShade),
      surfaceThickness(o.surfaceThickness) {}

void TerrainRenderer::Draw(Graphics& g, const Camera& camera) {
    size_t n = points.size();
    if (n < 2) return;
    Affine2 m = LocalToScreen(transform(), camera);
    Vec2 view = g.size();
    screen_.resize(n);
    for (size_t i = 0; i < n; ++i) screen_[i] = m.Apply(points[i]);

    float thick = surfaceThickness * m.LengthScale();
    float margin = thick + 4;
    auto segmentVisible = [&](size_t i) {
        Vec2 a = screen_[i], b = screen_[i + 1];
        return std::max(a.x, b.x) >= -margin && std::min(a.x, b.x) <= view.x + margin;
    };
    // The body, from the surface down to the bottom, shaded by height (fillTop at the highest
    // point of the line, fillBottom at bottomY). When the view is upright, what lies below the
    // screen is cut off with the colour it has there, so the shapes stay small.
    float topY = points[0].y;
    for (Vec2 p : points) topY = std::max(topY, p.y);
    float depth = topY - bottomY;
    auto shade = [&](float localY) {
        float t = std::abs(depth) > 1e-6f ? Clamp01((localY - bottomY) / depth) : 1.f;
        return Color::Lerp(fillBottom, fillTop, t) * color;
    };
    bool upright = std::abs(m.ex.y) < 1e-4f && std::abs(m.ey.x) < 1e-4f && m.ey.y < 0;
    float cutY = view.y + 2;
    auto localYAt = [&](float screenY) { return (screenY - m.origin.y) / m.ey.y; };
    // Surface and bottom corner of the body under point k, with their colours.
    auto column = [&](size_t k, Vec2& top, Color& topColor, Vec2& bottom, Color& bottomColor) {
        top = screen_[k];
        topColor = shade(points[k].y);
        bottom = m.Apply({points[k].x, bottomY});
        bottomColor = shade(bottomY);
        if (upright && bottom.y > cutY) {
            bottom.y = cutY;
            bottomColor = shade(localYAt(cutY));
            if (top.y > cutY) {
                top.y = cutY;
                topColor = bottomColor;
            }
        }
    };
    // Runs of consecutive visible segments; each is drawn as one piece.
    auto forEachRun = [&](auto&& fn) {
        size_t i = 0;
        while (i + 1 < n) {
            if (!segmentVisible(i)) {
                ++i;
                continue;
            }
            size_t start = i;
            while (i + 1 < n && segmentVisible(i)) ++i;
            fn(start, i);
        }
    };

    auto& mesh = mesh_;
    auto& idx = meshIndices_;
    mesh.clear();
    idx.clear();
    if (g.drawsSpans()) {
        // The software painter fills a polygon with a vertical ramp as row spans, far faster
        // than the same area as triangles. Its edge is softened below, with the surface.
        bool soft = g.antialias;
        g.antialias = false;
        forEachRun([&](size_t start, size_t end) {
            auto& poly = body_;
            auto& colors = bodyColors_;
            poly.clear();
            colors.clear();
            Vec2 t, bStart, bEnd;
            Color ct, cStart, cEnd;
            for (size_t k = start; k <= end; ++k) {
                column(k, t, ct, bEnd, cEnd);
                poly.push_back(t);
                colors.push_back(ct);
            }
            column(start, t, ct, bStart, cStart);
            poly.push_back(bEnd);
            colors.push_back(cEnd);
            poly.push_back(bStart);
            colors.push_back(cStart);
            g.FillPolygon(poly, colors);
        });
        g.antialias = soft;
    } else {
        // Elsewhere a strip of quads is exact, linear in the point count, and shades for free.
        forEachRun([&](size_t start, size_t end) {
            int base = int(mesh.size());
            for (size_t k = start; k <= end; ++k) {
                Vec2 t, b;
                Color ct, cb;
                column(k, t, ct, b, cb);
                mesh.push_back({t, ct, {}});
                mesh.push_back({b, cb, {}});
            }
            for (int k = 0; k + start < end; ++k) {
                int a = base + k * 2;
                idx.insert(idx.end(), {a, a + 2, a + 3, a, a + 3, a + 1});
            }
        });
        if (!mesh.empty()) g.FillMesh(mesh, idx);
        mesh.clear();
        idx.clear();
    }

    // The top edge: a soft pixel above the line, then the surface strip (grass, snow) hanging
    // from it with a soft pixel below; without a strip, just the soft edge of the body.
    float dir = screen_[n - 1].x >= screen_[0].x ? 1.f : -1.f;
    auto upNormal = [&](size_t i) {  // unit normal of segment i pointing up on screen
        Vec2 d = (screen_[i + 1] - screen_[i]).Normalized();
        return Vec2{d.y, -d.x} * dir;
    };
    Color top = surfaceColor * color, low = surfaceShade * color;
    int lanes = thick > 0 ? 4 : 2;
    forEachRun([&](size_t start, size_t end) {
        int base = int(mesh.size());
        for (size_t k = start; k <= end; ++k) {
            Vec2 nPrev = k > 0 ? upNormal(k - 1) : upNormal(k);
            Vec2 nNext = k + 1 < n ? upNormal(k) : upNormal(k - 1);
            Vec2 mid = nPrev + nNext;
            float len = mid.Length();
            mid = len > 1e-4f ? mid / len : nNext;
            float scale = 1.f / std::max(mid.Dot(nNext), 0.35f);  // mitred, clamped at spikes
            Vec2 p = screen_[k], up = mid * scale;
            if (thick > 0) {
                mesh.push_back({p + up * 1.0f, top.WithAlpha(0), {}});
                mesh.push_back({p, top, {}});
                mesh.push_back({p - up * thick, low, {}});
                mesh.push_back({p - up * (thick + 1.0f), low.WithAlpha(0), {}});
            } else {
                Color body = shade(points[k].y);
                mesh.push_back({p + up * 1.0f, body.WithAlpha(0), {}});
                mesh.push_back({p, body, {}});
            }
        }
        for (int k = 0; k + start < end; ++k) {
            int a = base + k * lanes, b = a + lanes;
            for (int l = 0; l + 1 < lanes; ++l)
                idx.insert(idx.end(), {a + l, b + l, a + l + 1, b + l, b + l + 1, a + l + 1});
        }
    });
    if (!mesh.empty()) g.FillMesh(mesh, idx);
}

bool TerrainRenderer::GetBounds(Bounds& out) const {
    if (points.empty()) return false;
    Vec2 lo = points[0], hi = points[0];
    for (Vec2 p : points) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    lo.y = std::min(lo.y, bottomY);
    hi.y = std::max(hi.y, bottomY);
    Affine2 m = LocalToWorld(transform());
    Vec2 c[4] = {m.Apply(lo), m.Apply({hi.x, lo.y}), m.Apply(hi), m.Apply({lo.x, hi.y})};
    Vec2 mn = c[0], mx = c[0];
    for (Vec2 p : c) {
        mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
        mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
    }
    out = Bounds::FromMinMax(mn, mx);
    return true;
}

template <class V>
void TerrainRenderer::Describe(V& v) {
    v.State("sortingOrder", sortingOrder)
     .Show("points", [&] { return int(points.size()); })
     .State("bottomY", bottomY)
     .State("surfaceThickness", surfaceThickness);
}
ENGINE_FIELDS_OF(TerrainRenderer)

}  // namespace engine
