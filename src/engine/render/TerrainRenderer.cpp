#include "engine/render/TerrainRenderer.h"

#include <algorithm>
#include <cmath>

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
    // The body: one polygon per run of visible segments, from the surface down to the bottom,
    // shaded by height (fillTop at the highest point of the line, fillBottom at bottomY). When
    // the view is upright, what lies below the screen is cut off with the colour it has there,
    // so the polygon stays small and its shading stays vertical (the fast case of the painter).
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

    auto& poly = body_;
    auto& colors = bodyColors_;
    size_t i = 0;
    while (i + 1 < n) {
        if (!segmentVisible(i)) {
            ++i;
            continue;
        }
        size_t start = i;
        while (i + 1 < n && segmentVisible(i)) ++i;
        size_t end = i;
        poly.clear();
        colors.clear();
        for (size_t k = start; k <= end; ++k) {
            Vec2 sp = screen_[k];
            if (upright && sp.y > cutY) {
                sp.y = cutY;
                colors.push_back(shade(localYAt(cutY)));
            } else {
                colors.push_back(shade(points[k].y));
            }
            poly.push_back(sp);
        }
        Vec2 bEnd = m.Apply({points[end].x, bottomY}), bStart = m.Apply({points[start].x, bottomY});
        Color cEnd = shade(bottomY), cStart = cEnd;
        if (upright && bEnd.y > cutY) {
            bEnd.y = bStart.y = cutY;
            cEnd = cStart = shade(localYAt(cutY));
        }
        if (upright && bEnd.y < poly.back().y && bStart.y < poly.front().y) {
            // The bottom is above every visible point: nothing of the body shows in this run.
            continue;
        }
        poly.push_back(bEnd);
        colors.push_back(cEnd);
        poly.push_back(bStart);
        colors.push_back(cStart);
        g.FillPolygon(poly, colors);
    }

    auto& mesh = mesh_;
    auto& idx = meshIndices_;
    mesh.clear();
    idx.clear();
    if (thick > 0) {
        // Surface strip: rows of vertices along the line (a soft edge above it, the top edge, the
        // lower edge, a soft edge below), mitred at the joints.
        float dir = screen_[n - 1].x >= screen_[0].x ? 1.f : -1.f;
        auto upNormal = [&](size_t i) {  // unit normal of segment i pointing up on screen
            Vec2 d = (screen_[i + 1] - screen_[i]).Normalized();
            return Vec2{d.y, -d.x} * dir;
        };
        Color top = surfaceColor * color, low = surfaceShade * color;
        i = 0;
        while (i + 1 < n) {
            if (!segmentVisible(i)) {
                ++i;
                continue;
            }
            // A run of visible segments shares vertices at its joints.
            size_t start = i;
            while (i + 1 < n && segmentVisible(i)) ++i;
            size_t end = i;  // last point of the run
            int base = int(mesh.size());
            for (size_t k = start; k <= end; ++k) {
                Vec2 nPrev = k > 0 ? upNormal(k - 1) : upNormal(k);
                Vec2 nNext = k + 1 < n ? upNormal(k) : upNormal(k - 1);
                Vec2 mid = (nPrev + nNext);
                float len = mid.Length();
                mid = len > 1e-4f ? mid / len : nNext;
                float scale = 1.f / std::max(mid.Dot(nNext), 0.35f);
                Vec2 p = screen_[k], up = mid * scale;
                mesh.push_back({p + up * 1.0f, top.WithAlpha(0), {}});
                mesh.push_back({p, top, {}});
                mesh.push_back({p - up * thick, low, {}});
                mesh.push_back({p - up * (thick + 1.0f), low.WithAlpha(0), {}});
            }
            for (size_t k = 0; k + start < end; ++k) {
                int a = base + int(k) * 4, b = a + 4;
                for (int l = 0; l < 3; ++l) idx.insert(idx.end(), {a + l, b + l, a + l + 1, b + l, b + l + 1, a + l + 1});
            }
        }
    }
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

void TerrainRenderer::ListFields(Fields& f) const {
    f("sortingOrder", sortingOrder)("points", int(points.size()))("bottomY", bottomY)("surfaceThickness", surfaceThickness);
}

}  // namespace engine
