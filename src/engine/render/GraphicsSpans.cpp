// The span rasteriser of filled polygons and the soft fringe along their edges.
#include "engine/render/Graphics.h"

#include "engine/render/GraphicsImpl.h"

namespace engine {

bool Graphics::SpanFill(std::span<const Vec2> p, std::span<const Color> colors) {
    // The software renderer fills rectangles an order of magnitude faster than it rasterises
    // triangles (and two orders faster than colour-interpolated ones), so fills become row
    // spans, split into runs wherever a gradient changes the colour along the row.
    if (!impl_->software || !softwareSpans || !renderer_ || p.size() < 3) return false;
    size_t n = p.size(), nc = colors.size();
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (Vec2 q : p) {
        x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    }
    if ((x1 - x0) * (y1 - y0) < 256.f) return false;  // small: triangles cost no more

    // The colour as an affine function of the position, fitted through three corners that span
    // the most area, and checked at every corner (FillConvex may get colours no plane fits).
    float base[4], dx[4] = {0, 0, 0, 0}, dy[4] = {0, 0, 0, 0};
    auto channel = [](const Color& c, int k) { return k == 0 ? c.r : k == 1 ? c.g : k == 2 ? c.b : c.a; };
    bool uniform = true;
    for (size_t i = 1; i < n && uniform; ++i) uniform = colors[i % nc] == colors[0];
    Vec2 origin = p[0];
    for (int k = 0; k < 4; ++k) base[k] = channel(colors[0], k);
    if (!uniform) {
        size_t a = 0, b = 0, c = 0;
        for (size_t i = 1; i < n; ++i)
            if ((p[i] - p[a]).Length() > (p[b] - p[a]).Length()) b = i;
        float best = 0;
        for (size_t i = 0; i < n; ++i) {
            float area = std::abs((p[b] - p[a]).Cross(p[i] - p[a]));
            if (area > best) best = area, c = i;
        }
        if (best < 1e-3f) return false;
        Vec2 u = p[b] - p[a], v = p[c] - p[a];
        float det = u.Cross(v);
        origin = p[a];
        for (int k = 0; k < 4; ++k) {
            float ca = channel(colors[a % nc], k), du = channel(colors[b % nc], k) - ca, dv = channel(colors[c % nc], k) - ca;
            base[k] = ca;
            dx[k] = (du * v.y - dv * u.y) / det;
            dy[k] = (dv * u.x - du * v.x) / det;
        }
        for (size_t i = 0; i < n; ++i) {
            Vec2 d = p[i] - origin;
            for (int k = 0; k < 4; ++k)
                if (std::abs(base[k] + dx[k] * d.x + dy[k] * d.y - channel(colors[i % nc], k)) > 1.5f / 255.f) return false;
        }
    }
    // Runs short enough that the colour strays at most half a level within one.
    float maxDx = std::max({std::abs(dx[0]), std::abs(dx[1]), std::abs(dx[2]), std::abs(dx[3])}) * 255.f;
    float run = maxDx > 1e-6f ? std::floor(0.5f / maxDx) : 1e9f;
    if (run < 4.f) return false;  // a steep sideways ramp: per-pixel runs would be slower
    Flush();

    Vec2 view = size();
    Rect clipRect = impl_->clips.empty() ? Rect{0, 0, view.x, view.y} : impl_->clips.back();
    int rowFirst = std::max(int(std::floor(y0)), int(std::floor(clipRect.y)));
    int rowLast = std::min(int(std::ceil(y1)), int(std::ceil(clipRect.yMax()))) - 1;
    if (rowFirst > rowLast) return true;
    float clipX0 = std::floor(clipRect.x), clipX1 = std::ceil(clipRect.xMax());

    // Edge table sorted by top; an active list walks down the rows (pixel centres at y + 0.5).
    auto& edges = impl_->edges;
    edges.clear();
    for (size_t i = 0; i < n; ++i) {
        Vec2 a = p[i], b = p[(i + 1) % n];
        if (a.y == b.y) continue;
        if (a.y > b.y) std::swap(a, b);
        edges.push_back({a.y, b.y, a.x, (b.x - a.x) / (b.y - a.y)});
    }
    std::sort(edges.begin(), edges.end(), [](const Impl::Edge& l, const Impl::Edge& r) { return l.yTop < r.yTop; });
    auto& active = impl_->active;
    auto& xs = impl_->crossings;
    auto& rects = impl_->rects;
    active.clear();
    rects.clear();
    size_t nextEdge = 0;
    float op = impl_->opacity();
    SDL_Color runColor{0, 0, 0, 0};
    auto flushRun = [&] {
        if (!rects.empty()) {
            SDL_SetRenderDrawBlendMode(renderer_, runColor.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(renderer_, runColor.r, runColor.g, runColor.b, runColor.a);
            SDL_RenderFillRectsF(renderer_, rects.data(), int(rects.size()));
        }
        rects.clear();
    };
    auto emit = [&](float a, float b, float y) {
        Vec2 d{(a + b) * 0.5f - origin.x, y - origin.y};
        SDL_Color sc = ToSdl({base[0] + dx[0] * d.x + dy[0] * d.y, base[1] + dx[1] * d.x + dy[1] * d.y,
                              base[2] + dx[2] * d.x + dy[2] * d.y, base[3] + dx[3] * d.x + dy[3] * d.y},
                             op);
        if (sc.a == 0) return;
        if (sc.r != runColor.r || sc.g != runColor.g || sc.b != runColor.b || sc.a != runColor.a) {
            flushRun();
            runColor = sc;
        }
        rects.push_back({a, y - 0.5f, b - a, 1.f});
    };
    for (int row = rowFirst; row <= rowLast; ++row) {
        float y = float(row) + 0.5f;
        while (nextEdge < edges.size() && edges[nextEdge].yTop <= y) active.push_back(int(nextEdge++));
        active.erase(std::remove_if(active.begin(), active.end(), [&](int e) { return edges[e].yBottom <= y; }),
                     active.end());
        xs.clear();
        for (int e : active)
            if (edges[e].yTop <= y) xs.push_back(edges[e].xAtTop + edges[e].slope * (y - edges[e].yTop));
        if (xs.size() < 2) continue;
        std::sort(xs.begin(), xs.end());
        for (size_t k = 0; k + 1 < xs.size(); k += 2) {
            // Pixels whose centres lie inside [xs[k], xs[k+1]) (even-odd: the polygon is simple).
            float a = std::max(std::ceil(xs[k] - 0.5f), clipX0), b = std::min(std::ceil(xs[k + 1] - 0.5f), clipX1);
            for (float x = a; x < b; x += run) emit(x, std::min(b, x + run), y);
        }
    }
    flushRun();
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    return true;
}

void Graphics::Fringe(std::span<const Vec2> path, std::span<const Color> colors, bool closed) {
    // A band one pixel wide outside the edge, fading to transparent: reads as a smooth edge.
    auto& normals = impl_->normals;
    MiterNormals(path, closed, normals);
    float sign = SignedArea(path) > 0 ? -1.f : 1.f;  // normals point left of the edge; flip to outside
    float op = impl_->opacity();
    Batch(false);
    auto& v = impl_->vertices;
    auto& idx = impl_->indices;
    int base = int(v.size());
    size_t n = path.size();
    for (size_t i = 0; i < n; ++i) {
        Color c = colors[i % colors.size()];
        impl_->Vertex(path[i], c, op);
        impl_->Vertex(path[i] + normals[i] * (kFeather * sign), c.WithAlpha(0), op);
    }
    size_t edges = closed ? n : n - 1;
    for (size_t i = 0; i < edges; ++i) {
        int a = base + int(2 * i), b = base + int(2 * ((i + 1) % n));
        idx.insert(idx.end(), {a, b, a + 1, b, b + 1, a + 1});
    }
}

}  // namespace engine
