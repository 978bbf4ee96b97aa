// Geometry of shapes: convexity, circle segments, ear-clipping triangulation.
#include "engine/render/Graphics.h"

#include "engine/render/GraphicsImpl.h"

namespace engine {

// --- geometry helpers ---

bool Graphics::IsConvex(std::span<const Vec2> p) {
    size_t n = p.size();
    if (n < 3) return false;
    int sign = 0;
    for (size_t i = 0; i < n; ++i) {
        float c = (p[(i + 1) % n] - p[i]).Cross(p[(i + 2) % n] - p[(i + 1) % n]);
        if (std::abs(c) < 1e-9f) continue;
        int s = c > 0 ? 1 : -1;
        if (sign == 0) sign = s;
        else if (s != sign) return false;
    }
    return true;
}

int Graphics::CircleSegments(float radius) {
    // Enough segments that the chord strays at most a quarter pixel from the true circle.
    radius = std::abs(radius);
    if (radius < 1.f) return 8;
    float step = 2.f * std::acos(std::max(-1.f, 1.f - 0.25f / radius));
    int n = int(std::ceil(2 * kPi / step));
    return std::clamp(n, 8, 512);
}

void Graphics::AppendCornerArcs(const Vec2 (&centres)[4], float radius, int segments, std::vector<Vec2>& out) {
    const float start[4] = {-90, 0, 90, 180};
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i <= segments; ++i) {
            float a = (start[c] + 90.f * float(i) / float(segments)) * kPi / 180.f;
            out.push_back(centres[c] + Vec2{std::cos(a), std::sin(a)} * radius);
        }
}

void Graphics::Triangulate(std::span<const Vec2> pts, std::vector<int>& out) {
    int n = int(pts.size());
    if (n < 3) return;
    if (n == 3) {
        out.insert(out.end(), {0, 1, 2});
        return;
    }
    // Ear clipping over a doubly linked ring kept in flat arrays (no per-vertex allocation).
    bool ccw = SignedArea(pts) > 0;
    std::vector<int> prev(n), next(n);
    for (int i = 0; i < n; ++i) {
        prev[i] = (i + n - 1) % n;
        next[i] = (i + 1) % n;
    }
    auto convex = [&](int i) {
        float c = (pts[i] - pts[prev[i]]).Cross(pts[next[i]] - pts[i]);
        return ccw ? c > 0 : c < 0;
    };
    std::vector<char> reflex(n);
    for (int i = 0; i < n; ++i) reflex[i] = !convex(i);
    auto isEar = [&](int i) {
        if (reflex[i]) return false;
        int a = prev[i], c = next[i];
        // Only reflex vertices can lie inside a convex corner's triangle.
        for (int j = next[c]; j != a; j = next[j]) {
            if (!reflex[j]) continue;
            Vec2 p = pts[j];
            if ((p == pts[a]) || (p == pts[i]) || (p == pts[c])) continue;
            if (PointInTriangle(p, pts[a], pts[i], pts[c])) return false;
        }
        return true;
    };
    int remaining = n, i = 0, guard = 0;
    // Cuts corner i off as a triangle and goes on from its neighbour before it, the likeliest
    // next ear.
    auto clip = [&] {
        int a = prev[i], c = next[i];
        out.insert(out.end(), {a, i, c});
        next[a] = c;
        prev[c] = a;
        --remaining;
        reflex[a] = !convex(a);
        reflex[c] = !convex(c);
        i = a;
        guard = 0;
    };
    while (remaining > 3) {
        if (isEar(i)) {
            clip();
        } else {
            i = next[i];
            // A full lap without an ear: the polygon is not simple (or degenerate). Clip the
            // current corner anyway so something sensible is drawn and the loop ends.
            if (++guard > remaining) clip();
        }
    }
    out.insert(out.end(), {prev[i], i, next[i]});
}

}  // namespace engine
