/*
 * Turns shapes given in screen pixels into triangles, gathers them in one shared batch and hands
 * that to SDL. A fill or stroke builds its outline, is skipped when its bounding box misses the
 * current clip, and appends vertices and indices; Flush sends them and empties the batch. Since
 * drawing is delayed, code that changes the clip or draws on the renderer directly must flush
 * first to keep the painting order. The outline buffers in impl_ are shared too, so their contents
 * last only until another shape needs them.
 */
#include "engine/render/Graphics.h"

#include "engine/core/Log.h"
#include "engine/render/GraphicsImpl.h"

namespace engine {

Rect Rect::Intersect(const Rect& o) const {
    float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    float x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
    // Rectangles that only touch count as apart: x 0 to 10 against x 10 to 15 gives x0 = x1 = 10,
    // so the result has no size.
    if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

Graphics::Graphics(SDL_Renderer* renderer) : renderer_(renderer), impl_(std::make_unique<Impl>()) {
    if (!renderer_) return;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0) impl_->software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    shapePictures = !impl_->software;
}

// Sends what is still batched, so the renderer must be alive here; the body runs before impl_ and
// its textures are destroyed.
Graphics::~Graphics() { Flush(); }

Vec2 Graphics::size() const {
    int w = 0, h = 0;
    if (!renderer_) return {};
    // With a render target set, the target's size bounds the drawing, not the window's. Without a
    // renderer the size is zero, which makes Visible reject shapes unless a clip is pushed.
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
        // Blending is the resting state set by the constructor, so it is restored for whoever
        // draws on the renderer next.
        if (direct) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }
    // Emptied even when nothing could be sent, so the batch does not grow without a renderer.
    v.clear();
    idx.clear();
}

void Graphics::ResetState() {
    if (!impl_->clips.empty() || !impl_->opacities.empty()) {
        Log::Warning("drawing left ", impl_->clips.size(), " clip(s) and ", impl_->opacities.size(),
                     " opacity(ies) pushed; dropped");
        // Shapes still in the batch were drawn under the old clip, so they must go out before it
        // is dropped.
        Flush();
        impl_->clips.clear();
        impl_->opacities.clear();
        ApplyClip();
    }
}

bool Graphics::drawsSpans() const { return impl_->software && softwareSpans && renderer_; }

// Keeps opaque and blended triangles in separate batches on the software renderer, where Flush
// picks one blend mode for the whole batch. It may flush and so empty the vertices, which is why
// callers call it before they read their base index.
void Graphics::Batch(bool opaque) {
    if (!impl_->software) return;
    if (opaque != impl_->batchOpaque && !impl_->vertices.empty()) Flush();
    impl_->batchOpaque = opaque;
}

void Graphics::Clear(Color color) {
    // The clear covers the whole target, so shapes still waiting would not be seen and are dropped
    // unsent.
    impl_->vertices.clear();
    impl_->indices.clear();
    if (!renderer_) return;
    SDL_SetRenderDrawColor(renderer_, ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a));
    SDL_RenderClear(renderer_);
}

bool Graphics::Visible(float x0, float y0, float x1, float y1) const {
    Vec2 s = size();
    // The top clip alone is enough, because PushClip has already cut it down by those below it.
    Rect view = impl_->clips.empty() ? Rect{0, 0, s.x, s.y} : impl_->clips.back();
    if (view.w <= 0 || view.h <= 0) return false;
    // The two spare pixels leave room for the soft edge outside a shape: with the view starting at
    // x 0, a shape ending at -1.5 is kept and one ending at -3 is skipped.
    return x1 >= view.x - 2 && x0 <= view.xMax() + 2 && y1 >= view.y - 2 && y0 <= view.yMax() + 2;
}

bool Graphics::VisiblePoints(std::span<const Vec2> p, float margin) const {
    if (p.empty()) return false;
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    // Tests only the box around the points, so a diagonal line may pass although it misses the
    // view; that costs time but loses nothing.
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
    // Colours pair with the corners in order, clockwise from the top left.
    Color cs[4] = {top, top, bottom, bottom};
    FillConvexImpl(pts, cs, false);
}

void Graphics::BuildRoundedRect(Rect r, float radius, std::vector<Vec2>& out) {
    out.clear();
    // The radius is held to half the shorter side so that corners cannot overlap: a 100 by 20
    // rectangle asked for 30 gets 10.
    radius = std::clamp(radius, 0.f, std::min(r.w, r.h) * 0.5f);
    if (radius <= 0.25f) {
        out = {{r.x, r.y}, {r.xMax(), r.y}, {r.xMax(), r.yMax()}, {r.x, r.yMax()}};
        return;
    }
    // Each corner takes a quarter of a full circle's steps. Radius 10 gives 15 segments, so 3
    // steps and 4 points per corner, 16 points in all.
    int seg = std::max(2, CircleSegments(radius) / 4);
    // The order must match the start angles in AppendCornerArcs: top right, bottom right, bottom
    // left, top left. Otherwise the outline would cross itself.
    const Vec2 centres[4] = {{r.xMax() - radius, r.y + radius}, {r.xMax() - radius, r.yMax() - radius},
                             {r.x + radius, r.yMax() - radius}, {r.x + radius, r.y + radius}};
    AppendCornerArcs(centres, radius, seg, out);  // screen angles (y down): clockwise on screen
}

void Graphics::FillRoundedRect(Rect r, float radius, Color color) {
    if (r.w <= 0 || r.h <= 0 || !Visible(r.x, r.y, r.xMax(), r.yMax())) return;
    // The outline goes into ring, not path, because FillConvexImpl overwrites path while it still
    // reads these points.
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
    // The share of the height picks the colour: in a rectangle at y 100 with height 50, a point at
    // y 110 lies 0.2 of the way from top to bottom.
    for (size_t i = 0; i < pts.size(); ++i) cs[i] = Color::Lerp(top, bottom, (pts[i].y - r.y) / r.h);
    FillConvexImpl(pts, cs, antialias);
}

void Graphics::FillCircle(Vec2 c, float radius, Color color) { FillEllipse(c, {radius, radius}, color); }

void Graphics::FillEllipse(Vec2 c, Vec2 radii, Color color, float rotation) {
    // A circle of the larger radius encloses the ellipse at any rotation, so it serves for the
    // visibility test.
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
    // When SpanFill returns false, the inside is filled with triangles instead; the soft edge
    // below is added either way.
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
        // Triangulate numbers the points of this path from 0, while the batch may already hold
        // other shapes, so each index is shifted by base.
        for (int i : tri) idx.push_back(base + i);
    }
    if (antialias) Fringe(path, cs, true);
    MaybeFlush();
}

void Graphics::FillConvex(std::span<const Vec2> points, std::span<const Color> colors) {
    // Empty colours must stop here, since FillConvexImpl takes the remainder by their count.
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
        // A fan around the first point, valid only for convex outlines: five points give 0-1-2,
        // 0-2-3 and 0-3-4. Repeated points merely add triangles without area.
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



void Graphics::FillMesh(std::span<const MeshVertex> vertices, std::span<const int> indices,
                        const Texture* texture) {
    if (vertices.empty()) return;
    float op = impl_->opacity();
    SDL_Texture* tex = texture ? Upload(*texture) : nullptr;
    if (texture && !tex) return;
    if (tex) {
        // A textured mesh is drawn at once, so earlier shapes must go out first to stay beneath
        // it.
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
    // Alpha from 254.5 / 255 up rounds to byte 255 in ToByte, so 0.999 counts as opaque and 0.995
    // does not.
    for (auto& mv : vertices) opaque = opaque && mv.color.a * op >= 254.5f / 255.f;
    Batch(opaque);
    auto& v = impl_->vertices;
    auto& idx = impl_->indices;
    int base = int(v.size());
    for (auto& mv : vertices) impl_->Vertex(mv.position, mv.color, op);
    // Without indices, vertices left over after the last full three are ignored: seven make two
    // triangles.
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
    // Two points cannot enclose anything, and their way back would have exactly opposite normals,
    // so they are stroked as an open line.
    if (closed && path.size() < 3) closed = false;
    auto& normals = impl_->normals;
    MiterNormals(path, closed, normals);
    // Lines thinner than a pixel keep a pixel of body and fade instead, so they do not flicker.
    float body = std::max(width, 1.f) * 0.5f;
    Color c = color;
    if (width < 1.f) c.a *= width;
    float feather = antialias ? kFeather : 0.f;
    float op = impl_->opacity();
    // The soft edge has transparent vertices, so a feathered stroke needs blending whatever its
    // colour.
    Batch(feather == 0 && c.a * op >= 254.5f / 255.f);
    auto& v = impl_->vertices;
    auto& idx = impl_->indices;
    int base = int(v.size());
    size_t n = path.size();
    // Vertices per path point, across the stroke: clear, solid, solid, clear with a soft edge,
    // otherwise just the two solid ones. For width 4 along y 10 they lie at y 13, 12, 8 and 7 when
    // the line runs right.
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
    // A closed path has one more segment, from the last point back to the first; the remainder by
    // n below finds that first point.
    size_t segs = closed ? n : n - 1;
    for (size_t i = 0; i < segs; ++i) {
        int a = base + int(i) * lanes, b = base + int((i + 1) % n) * lanes;
        // Each pair of neighbouring lanes becomes a quad of two triangles, so a feathered segment
        // has three quads. With a = 0 and b = 4, the first is 0-4-1 and 4-5-1.
        for (int l = 0; l + 1 < lanes; ++l)
            idx.insert(idx.end(), {a + l, b + l, a + l + 1, b + l, b + l + 1, a + l + 1});
    }
    MaybeFlush();
}

void Graphics::StrokeCircle(Vec2 center, float radius, float width, Color color) {
    if (radius <= 0) return;
    // The outer rim is the largest circle drawn, so it decides how many segments are needed.
    int n = CircleSegments(radius + width * 0.5f);
    std::vector<Vec2> pts(n);
    for (int i = 0; i < n; ++i) {
        float a = 2 * kPi * i / n;
        pts[i] = center + Vec2{std::cos(a), std::sin(a)} * radius;
    }
    StrokePolyline(pts, width, color, true);
}

// The stroke is centred on the rectangle's edge, so a width of 4 reaches 2 pixels outside it.
void Graphics::StrokeRoundedRect(Rect r, float radius, float width, Color color) {
    std::vector<Vec2> pts;
    BuildRoundedRect(r, radius, pts);
    StrokePolyline(pts, width, color, true);
}

}  // namespace engine
