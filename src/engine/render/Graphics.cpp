#include "engine/render/Graphics.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <list>
#include <unordered_map>

#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kFeather = 1.0f;  // width in pixels of the soft edge that stands in for anti-aliasing
const char* kDefaultRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* kDefaultBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

Uint8 ToByte(float v) { return Uint8(std::lround(Clamp01(v) * 255.f)); }

SDL_Color ToSdl(Color c, float opacity) {
    return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a * opacity)};
}

float SignedArea(std::span<const Vec2> p) {
    float a = 0;
    for (size_t i = 0, n = p.size(); i < n; ++i) a += p[i].Cross(p[(i + 1) % n]);
    return a * 0.5f;
}

bool PointInTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    // Inclusive of edges so collinear reflex points block an ear (keeps the fill inside).
    float d1 = (b - a).Cross(p - a), d2 = (c - b).Cross(p - b), d3 = (a - c).Cross(p - c);
    bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}

// Offset directions at the vertices of a path: the miter of the two neighbouring edge normals,
// scaled so the offset edges stay parallel, clamped so sharp spikes do not shoot out.
void MiterNormals(std::span<const Vec2> p, bool closed, std::vector<Vec2>& out) {
    size_t n = p.size();
    out.resize(n);
    auto edgeNormal = [&](size_t i) {  // normal of edge i -> i+1 (left of the direction)
        Vec2 d = (p[(i + 1) % n] - p[i]).Normalized();
        return Vec2{-d.y, d.x};
    };
    for (size_t i = 0; i < n; ++i) {
        bool hasPrev = closed || i > 0, hasNext = closed || i + 1 < n;
        Vec2 nPrev = hasPrev ? edgeNormal((i + n - 1) % n) : Vec2{};
        Vec2 nNext = hasNext ? edgeNormal(i) : Vec2{};
        if (!hasPrev) nPrev = nNext;
        if (!hasNext) nNext = nPrev;
        Vec2 m = nPrev + nNext;
        float len = m.Length();
        if (len < 1e-4f) {
            out[i] = nNext;
            continue;
        }
        m = m / len;
        float cosHalf = m.Dot(nNext);
        float scale = 1.f / std::max(cosHalf, 0.25f);  // miter limit of 4
        out[i] = m * scale;
    }
}

// Drops consecutive duplicates (and a closing point equal to the first) so normals are defined.
void CleanPath(std::span<const Vec2> in, bool closed, std::vector<Vec2>& out) {
    out.clear();
    for (Vec2 p : in) {
        if (!out.empty() && std::abs(p.x - out.back().x) < 1e-4f && std::abs(p.y - out.back().y) < 1e-4f)
            continue;
        out.push_back(p);
    }
    if (closed && out.size() > 1) {
        Vec2 d = out.front() - out.back();
        if (std::abs(d.x) < 1e-4f && std::abs(d.y) < 1e-4f) out.pop_back();
    }
}

}  // namespace

Rect Rect::Intersect(const Rect& o) const {
    float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    float x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
    if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

struct Graphics::Impl {
    struct Upload {
        std::weak_ptr<const Texture::Image> image;
        SDL_Texture* texture = nullptr;
    };
    struct TextLine {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
    };
    struct TextEntry {
        std::string key;
        TextLine line;
    };

    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    std::vector<Rect> clips;
    std::vector<float> opacities;
    std::unordered_map<uint64_t, Upload> uploads;
    size_t uploadsAtLastPurge = 0;

    std::string regularPath = kDefaultRegular, boldPath = kDefaultBold;
    std::unordered_map<int, TTF_Font*> fonts;  // key: size * 2 + bold
    bool fontFailed[2] = {false, false};
    bool ttfReady = false;
    std::list<TextEntry> lru;  // most recent first
    std::unordered_map<std::string, std::list<TextEntry>::iterator> textIndex;

    // Scratch buffers reused across calls so drawing does not allocate per shape.
    std::vector<Vec2> path, normals, ring;
    std::vector<Color> ringColors;
    std::vector<int> tri;
    bool software = false;
    bool batchOpaque = false;  // the batch holds only opaque triangles (drawn without blending)
    struct Edge {
        float yTop, yBottom, xAtTop, slope;  // x = xAtTop + slope * (y - yTop)
    };
    std::vector<Edge> edges;
    std::vector<int> active;
    std::vector<float> crossings;
    std::vector<SDL_FRect> rects;

    float opacity() const { return opacities.empty() ? 1.f : opacities.back(); }

    ~Impl() {
        for (auto& [id, u] : uploads)
            if (u.texture) SDL_DestroyTexture(u.texture);
        for (auto& e : lru)
            if (e.line.texture) SDL_DestroyTexture(e.line.texture);
        for (auto& [k, f] : fonts)
            if (f) TTF_CloseFont(f);
        if (ttfReady) TTF_Quit();
    }

    static bool Opaque(std::span<const Color> cs, float op) {
        for (const Color& c : cs)
            if (c.a * op < 254.5f / 255.f) return false;
        return true;
    }

    void Vertex(Vec2 p, Color c, float op) {
        vertices.push_back({{p.x, p.y}, ToSdl(c, op), {0, 0}});
    }
};

Graphics::Graphics(SDL_Renderer* renderer) : renderer_(renderer), impl_(std::make_unique<Impl>()) {
    if (!renderer_) return;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0) impl_->software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

Graphics::~Graphics() { Flush(); }

Vec2 Graphics::size() const {
    int w = 0, h = 0;
    if (!renderer_) return {};
    if (SDL_Texture* target = SDL_GetRenderTarget(renderer_)) SDL_QueryTexture(target, nullptr, nullptr, &w, &h);
    else SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {float(w), float(h)};
}

void Graphics::Flush() {
    auto& v = impl_->vertices;
    auto& idx = impl_->indices;
    if (renderer_ && !v.empty() && !idx.empty()) {
        // The software renderer blends each triangle through a scratch surface; opaque ones go
        // straight to the target, several times faster, with the same result.
        bool direct = impl_->software && impl_->batchOpaque;
        SDL_SetRenderDrawBlendMode(renderer_, direct ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_RenderGeometry(renderer_, nullptr, v.data(), int(v.size()), idx.data(), int(idx.size()));
        if (direct) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }
    v.clear();
    idx.clear();
}

void Graphics::ResetState() {
    if (!impl_->clips.empty() || !impl_->opacities.empty()) {
        Log::Warning("drawing left ", impl_->clips.size(), " clip(s) and ", impl_->opacities.size(),
                     " opacity(ies) pushed; dropped");
        Flush();
        impl_->clips.clear();
        impl_->opacities.clear();
        ApplyClip();
    }
}

bool Graphics::drawsSpans() const { return impl_->software && softwareSpans && renderer_; }

void Graphics::Batch(bool opaque) {
    if (!impl_->software) return;
    if (opaque != impl_->batchOpaque && !impl_->vertices.empty()) Flush();
    impl_->batchOpaque = opaque;
}

void Graphics::Clear(Color color) {
    impl_->vertices.clear();
    impl_->indices.clear();
    if (!renderer_) return;
    SDL_SetRenderDrawColor(renderer_, ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a));
    SDL_RenderClear(renderer_);
}

bool Graphics::Visible(float x0, float y0, float x1, float y1) const {
    Vec2 s = size();
    Rect view = impl_->clips.empty() ? Rect{0, 0, s.x, s.y} : impl_->clips.back();
    if (view.w <= 0 || view.h <= 0) return false;
    return x1 >= view.x - 2 && x0 <= view.xMax() + 2 && y1 >= view.y - 2 && y0 <= view.yMax() + 2;
}

bool Graphics::VisiblePoints(std::span<const Vec2> p, float margin) const {
    if (p.empty()) return false;
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (Vec2 q : p) {
        x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    }
    return Visible(x0 - margin, y0 - margin, x1 + margin, y1 + margin);
}

// --- filled shapes ---

void Graphics::FillRect(Rect r, Color color) {
    if (r.w <= 0 || r.h <= 0 || !Visible(r.x, r.y, r.xMax(), r.yMax())) return;
    Vec2 pts[4] = {{r.x, r.y}, {r.xMax(), r.y}, {r.xMax(), r.yMax()}, {r.x, r.yMax()}};
    // Pixel-aligned rectangles need no soft edge; others get one like any polygon.
    bool aligned = r.x == std::floor(r.x) && r.y == std::floor(r.y) && r.w == std::floor(r.w) &&
                   r.h == std::floor(r.h);
    FillConvexImpl(pts, {&color, 1}, !aligned && antialias);
}

void Graphics::FillRectGradient(Rect r, Color top, Color bottom) {
    if (r.w <= 0 || r.h <= 0) return;
    Vec2 pts[4] = {{r.x, r.y}, {r.xMax(), r.y}, {r.xMax(), r.yMax()}, {r.x, r.yMax()}};
    Color cs[4] = {top, top, bottom, bottom};
    FillConvexImpl(pts, cs, false);
}

void Graphics::BuildRoundedRect(Rect r, float radius, std::vector<Vec2>& out) {
    out.clear();
    radius = std::clamp(radius, 0.f, std::min(r.w, r.h) * 0.5f);
    if (radius <= 0.25f) {
        out = {{r.x, r.y}, {r.xMax(), r.y}, {r.xMax(), r.yMax()}, {r.x, r.yMax()}};
        return;
    }
    int seg = std::max(2, CircleSegments(radius) / 4);
    Vec2 centers[4] = {{r.xMax() - radius, r.y + radius}, {r.xMax() - radius, r.yMax() - radius},
                       {r.x + radius, r.yMax() - radius}, {r.x + radius, r.y + radius}};
    float start[4] = {-90, 0, 90, 180};  // screen angles (y down), clockwise on screen
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i <= seg; ++i) {
            float a = (start[c] + 90.f * i / seg) * kPi / 180.f;
            out.push_back(centers[c] + Vec2{std::cos(a), std::sin(a)} * radius);
        }
}

void Graphics::FillRoundedRect(Rect r, float radius, Color color) {
    if (r.w <= 0 || r.h <= 0 || !Visible(r.x, r.y, r.xMax(), r.yMax())) return;
    auto& pts = impl_->ring;
    BuildRoundedRect(r, radius, pts);
    FillConvexImpl(pts, {&color, 1}, antialias);
}

void Graphics::FillRoundedRectGradient(Rect r, float radius, Color top, Color bottom) {
    if (r.w <= 0 || r.h <= 0 || !Visible(r.x, r.y, r.xMax(), r.yMax())) return;
    auto& pts = impl_->ring;
    BuildRoundedRect(r, radius, pts);
    auto& cs = impl_->ringColors;
    cs.resize(pts.size());
    for (size_t i = 0; i < pts.size(); ++i) cs[i] = Color::Lerp(top, bottom, (pts[i].y - r.y) / r.h);
    FillConvexImpl(pts, cs, antialias);
}

void Graphics::FillCircle(Vec2 c, float radius, Color color) { FillEllipse(c, {radius, radius}, color); }

void Graphics::FillEllipse(Vec2 c, Vec2 radii, Color color, float rotation) {
    float rmax = std::max(std::abs(radii.x), std::abs(radii.y));
    if (rmax <= 0 || !Visible(c.x - rmax, c.y - rmax, c.x + rmax, c.y + rmax)) return;
    int n = CircleSegments(rmax);
    auto& pts = impl_->ring;
    pts.resize(n);
    float rot = -rotation * kPi / 180.f;  // counter-clockwise on a y-down screen
    float cr = std::cos(rot), sr = std::sin(rot);
    for (int i = 0; i < n; ++i) {
        float a = 2 * kPi * i / n;
        float x = std::cos(a) * radii.x, y = std::sin(a) * radii.y;
        pts[i] = {c.x + cr * x - sr * y, c.y + sr * x + cr * y};
    }
    FillConvexImpl(pts, {&color, 1}, antialias);
}

void Graphics::FillPolygon(std::span<const Vec2> points, Color color) { FillPolygon(points, {&color, 1}); }

void Graphics::FillPolygon(std::span<const Vec2> points, std::span<const Color> colors) {
    if (points.size() < 3 || colors.empty() || !VisiblePoints(points, 2)) return;
    auto& path = impl_->path;
    CleanPath(points, true, path);
    if (path.size() < 3) return;
    // Colours follow the cleaned points only when nothing was dropped.
    std::span<const Color> cs = path.size() == points.size() ? colors : colors.subspan(0, 1);
    if (!SpanFill(path, cs)) {
        auto& tri = impl_->tri;
        tri.clear();
        Triangulate(path, tri);
        float op = impl_->opacity();
        Batch(Impl::Opaque(cs, op));
        auto& v = impl_->vertices;
        auto& idx = impl_->indices;
        int base = int(v.size());
        for (size_t i = 0; i < path.size(); ++i) impl_->Vertex(path[i], cs[i % cs.size()], op);
        for (int i : tri) idx.push_back(base + i);
    }
    if (antialias) Fringe(path, cs, true);
    MaybeFlush();
}

void Graphics::FillConvex(std::span<const Vec2> points, std::span<const Color> colors) {
    if (points.size() < 3 || colors.empty()) return;
    FillConvexImpl(points, colors, antialias);
}

void Graphics::FillConvexImpl(std::span<const Vec2> points, std::span<const Color> colors, bool feather) {
    if (points.size() < 3 || !VisiblePoints(points, 2)) return;
    if (!SpanFill(points, colors)) {
        float op = impl_->opacity();
        Batch(Impl::Opaque(colors, op));
        auto& v = impl_->vertices;
        auto& idx = impl_->indices;
        int base = int(v.size());
        for (size_t i = 0; i < points.size(); ++i) impl_->Vertex(points[i], colors[i % colors.size()], op);
        for (int i = 1; i + 1 < int(points.size()); ++i) {
            idx.push_back(base);
            idx.push_back(base + i);
            idx.push_back(base + i + 1);
        }
    }
    if (feather) {
        auto& path = impl_->path;
        CleanPath(points, true, path);
        if (path.size() >= 3) {
            // Colours follow the cleaned points only when nothing was dropped.
            if (path.size() == points.size()) Fringe(path, colors, true);
            else Fringe(path, colors.subspan(0, 1), true);
        }
    }
    MaybeFlush();
}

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

void Graphics::FillMesh(std::span<const MeshVertex> vertices, std::span<const int> indices,
                        const Texture* texture) {
    if (vertices.empty()) return;
    float op = impl_->opacity();
    SDL_Texture* tex = texture ? Upload(*texture) : nullptr;
    if (texture && !tex) return;
    if (tex) {
        Flush();
        std::vector<SDL_Vertex> sv(vertices.size());
        for (size_t i = 0; i < vertices.size(); ++i)
            sv[i] = {{vertices[i].position.x, vertices[i].position.y}, ToSdl(vertices[i].color, op),
                     {vertices[i].uv.x, vertices[i].uv.y}};
        SDL_RenderGeometry(renderer_, tex, sv.data(), int(sv.size()), indices.empty() ? nullptr : indices.data(),
                           int(indices.size()));
        return;
    }
    bool opaque = true;
    for (auto& mv : vertices) opaque = opaque && mv.color.a * op >= 254.5f / 255.f;
    Batch(opaque);
    auto& v = impl_->vertices;
    auto& idx = impl_->indices;
    int base = int(v.size());
    for (auto& mv : vertices) impl_->Vertex(mv.position, mv.color, op);
    if (indices.empty())
        for (int i = 0; i + 2 < int(vertices.size()); i += 3) idx.insert(idx.end(), {base + i, base + i + 1, base + i + 2});
    else
        for (int i : indices)
            if (i >= 0 && i < int(vertices.size())) idx.push_back(base + i);
    // Keep whole triangles even if a bad index was dropped.
    idx.resize(idx.size() - (idx.size() % 3));
    MaybeFlush();
}

// --- strokes ---

void Graphics::StrokeLine(Vec2 a, Vec2 b, float width, Color color) {
    Vec2 pts[2] = {a, b};
    StrokePolyline(pts, width, color, false);
}

void Graphics::StrokePolyline(std::span<const Vec2> points, float width, Color color, bool closed) {
    if (points.size() < 2 || width <= 0 || !VisiblePoints(points, width + 2)) return;
    auto& path = impl_->path;
    CleanPath(points, closed, path);
    if (path.size() < 2) return;
    if (closed && path.size() < 3) closed = false;
    auto& normals = impl_->normals;
    MiterNormals(path, closed, normals);
    // Lines thinner than a pixel keep a pixel of body and fade instead, so they do not flicker.
    float body = std::max(width, 1.f) * 0.5f;
    Color c = color;
    if (width < 1.f) c.a *= width;
    float feather = antialias ? kFeather : 0.f;
    float op = impl_->opacity();
    Batch(feather == 0 && c.a * op >= 254.5f / 255.f);
    auto& v = impl_->vertices;
    auto& idx = impl_->indices;
    int base = int(v.size());
    size_t n = path.size();
    int lanes = feather > 0 ? 4 : 2;
    for (size_t i = 0; i < n; ++i) {
        Vec2 p = path[i], m = normals[i];
        if (feather > 0) {
            impl_->Vertex(p + m * (body + feather), c.WithAlpha(0), op);
            impl_->Vertex(p + m * body, c, op);
            impl_->Vertex(p - m * body, c, op);
            impl_->Vertex(p - m * (body + feather), c.WithAlpha(0), op);
        } else {
            impl_->Vertex(p + m * body, c, op);
            impl_->Vertex(p - m * body, c, op);
        }
    }
    size_t segs = closed ? n : n - 1;
    for (size_t i = 0; i < segs; ++i) {
        int a = base + int(i) * lanes, b = base + int((i + 1) % n) * lanes;
        for (int l = 0; l + 1 < lanes; ++l)
            idx.insert(idx.end(), {a + l, b + l, a + l + 1, b + l, b + l + 1, a + l + 1});
    }
    MaybeFlush();
}

void Graphics::StrokeCircle(Vec2 center, float radius, float width, Color color) {
    if (radius <= 0) return;
    int n = CircleSegments(radius + width * 0.5f);
    std::vector<Vec2> pts(n);
    for (int i = 0; i < n; ++i) {
        float a = 2 * kPi * i / n;
        pts[i] = center + Vec2{std::cos(a), std::sin(a)} * radius;
    }
    StrokePolyline(pts, width, color, true);
}

void Graphics::StrokeRoundedRect(Rect r, float radius, float width, Color color) {
    std::vector<Vec2> pts;
    BuildRoundedRect(r, radius, pts);
    StrokePolyline(pts, width, color, true);
}

// --- textures ---

SDL_Texture* Graphics::Upload(const Texture& texture) {
    if (texture.empty() || !renderer_) return nullptr;
    auto image = texture.image();
    auto& uploads = impl_->uploads;
    auto it = uploads.find(image->id);
    SDL_Texture* tex = nullptr;
    if (it != uploads.end()) {
        tex = it->second.texture;
    } else {
        tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, image->width,
                                image->height);
        if (!tex) {
            Log::Warning("texture upload failed (", image->width, "x", image->height, "): ", SDL_GetError());
            uploads[image->id] = {image, nullptr};
            return nullptr;
        }
        SDL_UpdateTexture(tex, nullptr, image->rgba.data(), image->width * 4);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        uploads[image->id] = {image, tex};
        // Pictures nobody holds any more give their renderer memory back now and then.
        if (uploads.size() > impl_->uploadsAtLastPurge * 2 + 16) {
            for (auto u = uploads.begin(); u != uploads.end();) {
                if (u->second.image.expired()) {
                    if (u->second.texture) SDL_DestroyTexture(u->second.texture);
                    u = uploads.erase(u);
                } else {
                    ++u;
                }
            }
            impl_->uploadsAtLastPurge = uploads.size();
        }
    }
    if (tex) SDL_SetTextureScaleMode(tex, image->smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    return tex;
}

void Graphics::DrawTexture(const Texture& texture, Rect dest, const TextureDraw& o) {
    if (texture.empty() || dest.w == 0 || dest.h == 0) return;
    float reach = std::abs(dest.w) + std::abs(dest.h);  // covers any rotation about any pivot inside
    if (o.rotation == 0 ? !Visible(dest.x, dest.y, dest.xMax(), dest.yMax())
                        : !Visible(dest.x - reach, dest.y - reach, dest.xMax() + reach, dest.yMax() + reach))
        return;
    SDL_Texture* tex = Upload(texture);
    if (!tex) return;
    Flush();
    SDL_Color c = ToSdl(o.tint, impl_->opacity());
    SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(tex, c.a);
    SDL_Rect src;
    if (o.source) {
        src = {int(std::lround(o.source->x)), int(std::lround(o.source->y)), int(std::lround(o.source->w)),
               int(std::lround(o.source->h))};
    }
    SDL_FRect dst{dest.x, dest.y, dest.w, dest.h};
    int flip = (o.flipX ? SDL_FLIP_HORIZONTAL : 0) | (o.flipY ? SDL_FLIP_VERTICAL : 0);
    if (o.rotation == 0 && flip == 0) {
        SDL_RenderCopyF(renderer_, tex, o.source ? &src : nullptr, &dst);
    } else {
        SDL_FPoint pivot{dest.w * 0.5f, dest.h * 0.5f};
        if (o.pivot) pivot = {o.pivot->x, o.pivot->y};
        SDL_RenderCopyExF(renderer_, tex, o.source ? &src : nullptr, &dst, -o.rotation, &pivot,
                          SDL_RendererFlip(flip));
    }
}

// --- clipping and opacity ---

void Graphics::ApplyClip() {
    if (!renderer_) return;
    if (impl_->clips.empty()) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    Rect r = impl_->clips.back();
    int x0 = int(std::floor(r.x)), y0 = int(std::floor(r.y));
    int x1 = int(std::ceil(r.xMax())), y1 = int(std::ceil(r.yMax()));
    SDL_Rect sr{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    SDL_RenderSetClipRect(renderer_, &sr);
}

void Graphics::PushClip(Rect rect) {
    Flush();
    if (!impl_->clips.empty()) rect = rect.Intersect(impl_->clips.back());
    if (rect.w < 0) rect.w = 0;
    if (rect.h < 0) rect.h = 0;
    impl_->clips.push_back(rect);
    ApplyClip();
}

void Graphics::PopClip() {
    if (impl_->clips.empty()) {
        Log::Warning("Graphics::PopClip without a matching PushClip");
        return;
    }
    Flush();
    impl_->clips.pop_back();
    ApplyClip();
}

std::optional<Rect> Graphics::clip() const {
    if (impl_->clips.empty()) return std::nullopt;
    return impl_->clips.back();
}

void Graphics::PushOpacity(float opacity) { impl_->opacities.push_back(impl_->opacity() * Clamp01(opacity)); }

void Graphics::PopOpacity() {
    if (impl_->opacities.empty()) {
        Log::Warning("Graphics::PopOpacity without a matching PushOpacity");
        return;
    }
    impl_->opacities.pop_back();
}

float Graphics::opacity() const { return impl_->opacity(); }

void Graphics::MaybeFlush() {
    // Bounded batches keep the scratch memory small; the order of drawing is unaffected.
    if (impl_->vertices.size() > 16384) Flush();
}

// --- text ---

void Graphics::SetFontFiles(std::string regular, std::string bold) {
    for (auto& [k, f] : impl_->fonts)
        if (f) TTF_CloseFont(f);
    impl_->fonts.clear();
    for (auto& e : impl_->lru)
        if (e.line.texture) SDL_DestroyTexture(e.line.texture);
    impl_->lru.clear();
    impl_->textIndex.clear();
    impl_->regularPath = std::move(regular);
    impl_->boldPath = std::move(bold);
    impl_->fontFailed[0] = impl_->fontFailed[1] = false;
}

TTF_Font* Graphics::Font(const FontStyle& style) {
    if (!impl_->ttfReady) {
        if (TTF_Init() != 0) {
            if (!impl_->fontFailed[0]) Log::Warning("text disabled: TTF_Init failed: ", TTF_GetError());
            impl_->fontFailed[0] = impl_->fontFailed[1] = true;
            return nullptr;
        }
        impl_->ttfReady = true;
    }
    int px = std::max(1, int(std::lround(style.size)));
    int key = px * 2 + (style.bold ? 1 : 0);
    auto it = impl_->fonts.find(key);
    if (it != impl_->fonts.end()) return it->second;
    // Zooming text asks for a new size every frame: keep the set of open fonts bounded.
    if (impl_->fonts.size() >= 48) {
        for (auto& [k, f] : impl_->fonts)
            if (f) TTF_CloseFont(f);
        impl_->fonts.clear();
    }
    const std::string& path = style.bold ? impl_->boldPath : impl_->regularPath;
    TTF_Font* f = TTF_OpenFont(path.c_str(), px);
    if (!f) {
        bool& failed = impl_->fontFailed[style.bold ? 1 : 0];
        if (!failed) Log::Warning("cannot open font ", path, ": ", TTF_GetError());
        failed = true;
    }
    impl_->fonts[key] = f;  // a failed open is remembered too, so it is not retried each frame
    return f;
}

float Graphics::SegmentWidth(TTF_Font* font, std::string_view text) {
    if (text.empty()) return 0;
    int w = 0, h = 0;
    std::string s(text);
    TTF_SizeUTF8(font, s.c_str(), &w, &h);
    return float(w);
}

float Graphics::LineWidth(TTF_Font* font, std::string_view line, const FontStyle& style) {
    if (line.find('\t') == std::string_view::npos) return SegmentWidth(font, line);
    float tab = std::max(1.f, SegmentWidth(font, " ") * float(std::max(1, style.tabSpaces)));
    float x = 0;
    size_t start = 0;
    while (true) {
        size_t t = line.find('\t', start);
        x += SegmentWidth(font, line.substr(start, t == std::string_view::npos ? std::string_view::npos : t - start));
        if (t == std::string_view::npos) break;
        x = (std::floor(x / tab + 1e-4f) + 1) * tab;
        start = t + 1;
    }
    return x;
}

std::vector<std::string> Graphics::LayoutLines(std::string_view text, const FontStyle& style, float maxWidth) {
    std::vector<std::string> lines;
    TTF_Font* font = Font(style);
    size_t start = 0;
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        std::string_view para = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
        if (!style.wrap || maxWidth <= 0 || !font || LineWidth(font, para, style) <= maxWidth) {
            lines.emplace_back(para);
        } else {
            // Greedy word wrap; a word wider than the box stays whole on its own line.
            std::string current;
            size_t i = 0;
            while (i < para.size()) {
                size_t sp = para.find(' ', i);
                std::string_view word = para.substr(i, sp == std::string_view::npos ? std::string_view::npos : sp - i);
                std::string candidate = current.empty() ? std::string(word) : current + " " + std::string(word);
                if (!current.empty() && LineWidth(font, candidate, style) > maxWidth) {
                    lines.push_back(current);
                    current = std::string(word);
                } else {
                    current = std::move(candidate);
                }
                if (sp == std::string_view::npos) break;
                i = sp + 1;
            }
            lines.push_back(current);
        }
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return lines;
}

float Graphics::LineHeight(const FontStyle& style) {
    TTF_Font* font = Font(style);
    if (!font) return style.size * 1.2f * style.lineSpacing;
    return float(TTF_FontLineSkip(font)) * style.lineSpacing;
}

Vec2 Graphics::MeasureText(std::string_view text, const FontStyle& style, float maxWidth) {
    TTF_Font* font = Font(style);
    if (!font || text.empty()) return {0, 0};
    auto lines = LayoutLines(text, style, maxWidth);
    float w = 0;
    for (auto& l : lines) w = std::max(w, LineWidth(font, l, style));
    float lh = float(TTF_FontLineSkip(font));
    float h = lines.empty() ? 0 : float(TTF_FontHeight(font)) + lh * style.lineSpacing * float(lines.size() - 1);
    return {w, h};
}

const void* Graphics::CachedLine(TTF_Font* font, std::string_view segment, const FontStyle& style) {
    // Glyphs render white and take their colour from the texture's colour mod, so one cached
    // line serves every colour (fading and flashing text do not churn the cache).
    std::string key;
    key.reserve(segment.size() + 8);
    key += std::to_string(std::max(1, int(std::lround(style.size))));
    key += style.bold ? 'b' : 'r';
    key += '|';
    key += segment;
    auto& index = impl_->textIndex;
    auto& lru = impl_->lru;
    auto it = index.find(key);
    if (it != index.end()) {
        lru.splice(lru.begin(), lru, it->second);
        return &it->second->line;
    }
    std::string s(segment);
    SDL_Surface* surf = TTF_RenderUTF8_Blended(font, s.c_str(), SDL_Color{255, 255, 255, 255});
    Impl::TextLine line;
    if (surf) {
        line.texture = SDL_CreateTextureFromSurface(renderer_, surf);
        line.w = surf->w;
        line.h = surf->h;
        SDL_FreeSurface(surf);
        if (line.texture) SDL_SetTextureBlendMode(line.texture, SDL_BLENDMODE_BLEND);
    } else {
        Log::Debug("text render failed: ", TTF_GetError());
    }
    lru.push_front({key, line});
    index[key] = lru.begin();
    while (lru.size() > kTextCacheLimit) {
        auto& last = lru.back();
        if (last.line.texture) SDL_DestroyTexture(last.line.texture);
        index.erase(last.key);
        lru.pop_back();
    }
    return &lru.front().line;
}

void Graphics::DrawText(std::string_view text, Rect box, const FontStyle& style) {
    if (text.empty() || !renderer_) return;
    TTF_Font* font = Font(style);
    if (!font) return;
    float op = impl_->opacity();
    SDL_Color c = ToSdl(style.color, op);
    if (c.a == 0) return;
    auto lines = LayoutLines(text, style, box.w);
    float lh = float(TTF_FontLineSkip(font)) * style.lineSpacing;
    float total = float(TTF_FontHeight(font)) + lh * float(lines.size() - 1);
    float y = box.y;
    if (style.vAlign == VAlign::Middle) y = box.y + (box.h - total) * 0.5f;
    else if (style.vAlign == VAlign::Bottom) y = box.yMax() - total;
    Flush();
    float tab = std::max(1.f, SegmentWidth(font, " ") * float(std::max(1, style.tabSpaces)));
    for (auto& line : lines) {
        if (!Visible(box.x - 4096, y, box.xMax() + 4096, y + lh)) {
            y += lh;
            continue;
        }
        float w = LineWidth(font, line, style);
        float x = box.x;
        if (style.hAlign == HAlign::Center) x = box.x + (box.w - w) * 0.5f;
        else if (style.hAlign == HAlign::Right) x = box.xMax() - w;
        // Whole pixels keep glyphs crisp (no resampling blur).
        x = std::round(x);
        float ly = std::round(y);
        float cursor = 0;
        size_t start = 0;
        std::string_view lv = line;
        while (true) {
            size_t t = lv.find('\t', start);
            std::string_view seg = lv.substr(start, t == std::string_view::npos ? std::string_view::npos : t - start);
            if (!seg.empty()) {
                auto* tl = static_cast<const Impl::TextLine*>(CachedLine(font, seg, style));
                if (tl->texture) {
                    SDL_SetTextureColorMod(tl->texture, c.r, c.g, c.b);
                    SDL_SetTextureAlphaMod(tl->texture, c.a);
                    SDL_FRect dst{x + cursor, ly, float(tl->w), float(tl->h)};
                    SDL_RenderCopyF(renderer_, tl->texture, nullptr, &dst);
                }
                cursor += SegmentWidth(font, seg);
            }
            if (t == std::string_view::npos) break;
            cursor = (std::floor(cursor / tab + 1e-4f) + 1) * tab;
            start = t + 1;
        }
        y += lh;
    }
}

size_t Graphics::textCacheSize() const { return impl_->lru.size(); }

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
    while (remaining > 3) {
        if (isEar(i)) {
            int a = prev[i], c = next[i];
            out.insert(out.end(), {a, i, c});
            next[a] = c;
            prev[c] = a;
            --remaining;
            reflex[a] = !convex(a);
            reflex[c] = !convex(c);
            i = a;  // the neighbours are the likeliest next ears
            guard = 0;
        } else {
            i = next[i];
            // A full lap without an ear: the polygon is not simple (or degenerate). Clip the
            // current corner anyway so something sensible is drawn and the loop ends.
            if (++guard > remaining) {
                int a = prev[i], c = next[i];
                out.insert(out.end(), {a, i, c});
                next[a] = c;
                prev[c] = a;
                --remaining;
                reflex[a] = !convex(a);
                reflex[c] = !convex(c);
                i = a;
                guard = 0;
            }
        }
    }
    out.insert(out.end(), {prev[i], i, next[i]});
}

}  // namespace engine
