// The low-level painter over an SDL renderer: filled and stroked shapes, gradients, textures,
// clip rectangles and text, all in screen pixels (x right, y down, origin top-left).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector.h"
#include "engine/render/Texture.h"

struct SDL_Renderer;
struct SDL_Texture;
struct _TTF_Font;

namespace engine {

// An axis-aligned rectangle in pixels: top-left corner and size.
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), w(w_), h(h_) {}
    constexpr float xMax() const { return x + w; }
    constexpr float yMax() const { return y + h; }
    constexpr Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
    constexpr bool Contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
    constexpr bool Overlaps(const Rect& o) const {
        return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
    }
    Rect Intersect(const Rect& o) const;  // empty (w or h 0) when they do not overlap
    constexpr bool operator==(const Rect&) const = default;
};

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

// How a piece of text is drawn. Sizes are pixels (the font's em height).
struct FontStyle {
    float size = 16;
    bool bold = false;
    Color color = Color::White();
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wrap = false;          // break lines at word boundaries to fit the box width
    float lineSpacing = 1.0f;   // multiple of the font's line height
    int tabSpaces = 4;          // a tab advances to the next multiple of this many space widths
};

// Options of DrawTexture.
struct TextureDraw {
    std::optional<Rect> source;       // part of the texture in texels; whole texture when empty
    Color tint = Color::White();      // multiplies the texels (alpha too)
    float rotation = 0;               // degrees, counter-clockwise as seen on screen
    std::optional<Vec2> pivot;        // rotation centre relative to dest's top-left; dest centre when empty
    bool flipX = false, flipY = false;
};

// One corner of a triangle mesh for FillMesh (position in pixels, uv in 0..1 of a texture).
struct MeshVertex {
    Vec2 position;
    Color color = Color::White();
    Vec2 uv;
};

class Graphics {
public:
    // Paints through the renderer; does not own it. The renderer must outlive this painter.
    explicit Graphics(SDL_Renderer* renderer);
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    SDL_Renderer* renderer() const { return renderer_; }
    // Drawable size in pixels: the renderer's output size (so high-DPI screens get full detail),
    // or the size of the texture being drawn into.
    Vec2 size() const;

    void Clear(Color color);
    // Drops clip rectangles and opacities left pushed (logged): each frame starts clean.
    void ResetState();
    // Shapes are batched; this sends the batch to the renderer. Call it before drawing on
    // renderer() directly or reading pixels back (the render module does so before presenting).
    void Flush();
    // Soft one-pixel edges on fills and strokes (on by default; off for crisp pixel art).
    bool antialias = true;
    // On the software renderer, fills are drawn as row spans (much faster there, the same
    // picture). Off: always triangles.
    bool softwareSpans = true;
    // True when large fills go as row spans (then one big polygon beats many small quads).
    bool drawsSpans() const;
    // Vector art that keeps its shape from frame to frame (a ShapeRenderer's) is drawn from a
    // picture of it made once at the current scale: two triangles instead of hundreds. On by
    // default, except on the software renderer, which draws the shapes themselves (and turns a
    // picture wrongly when its object is mirrored and a quarter turned: it copies such quads).
    bool shapePictures = true;

    // --- filled shapes ---
    void FillRect(Rect rect, Color color);
    // Vertical gradient from the top edge's colour to the bottom edge's.
    void FillRectGradient(Rect rect, Color top, Color bottom);
    void FillRoundedRect(Rect rect, float radius, Color color);
    void FillRoundedRectGradient(Rect rect, float radius, Color top, Color bottom);
    void FillCircle(Vec2 center, float radius, Color color);
    // Ellipse with radii along its own axes, turned counter-clockwise by rotation degrees.
    void FillEllipse(Vec2 center, Vec2 radii, Color color, float rotation = 0);
    // Any simple polygon (convex or concave, either winding); triangulated by ear clipping.
    void FillPolygon(std::span<const Vec2> points, Color color);
    // The same with one colour per point (reused cyclically), interpolated across the inside.
    void FillPolygon(std::span<const Vec2> points, std::span<const Color> colors);
    // Convex polygon with one colour per vertex (interpolated: gradients). Colours are reused
    // cyclically when there are fewer than points.
    void FillConvex(std::span<const Vec2> points, std::span<const Color> colors);
    // Raw triangles; indices may be empty (then every three vertices form a triangle).
    // With a texture, uv picks texels; without, the vertex colours fill.
    void FillMesh(std::span<const MeshVertex> vertices, std::span<const int> indices,
                  const Texture* texture = nullptr);

    // --- strokes (quads of the given width in pixels, with mitred joins clamped at sharp turns) ---
    void StrokeLine(Vec2 a, Vec2 b, float width, Color color);
    void StrokePolyline(std::span<const Vec2> points, float width, Color color, bool closed = false);
    void StrokePolygon(std::span<const Vec2> points, float width, Color color) {
        StrokePolyline(points, width, color, true);
    }
    void StrokeCircle(Vec2 center, float radius, float width, Color color);
    void StrokeRoundedRect(Rect rect, float radius, float width, Color color);

    // --- textures ---
    void DrawTexture(const Texture& texture, Rect dest, const TextureDraw& options = {});

    // --- clipping: nested clip rectangles intersect ---
    void PushClip(Rect rect);
    void PopClip();
    std::optional<Rect> clip() const;

    // Multiplies the alpha of everything drawn until the matching pop (fading groups).
    void PushOpacity(float opacity);
    void PopOpacity();
    float opacity() const;

    // --- text ("\n" starts a new line, "\t" jumps to the next tab stop) ---
    void DrawText(std::string_view text, Rect box, const FontStyle& style);
    // Size in pixels of the text's lines; with maxWidth > 0 and style.wrap, wrapped to that width.
    Vec2 MeasureText(std::string_view text, const FontStyle& style, float maxWidth = 0);
    // Lines as DrawText would lay them out (after "\n" and wrapping).
    std::vector<std::string> LayoutLines(std::string_view text, const FontStyle& style, float maxWidth = 0);
    // Height of one line of the font at this size, spacing included.
    float LineHeight(const FontStyle& style);
    // Fonts default to DejaVu Sans and Sans Bold; a missing font logs once and text is skipped.
    void SetFontFiles(std::string regular, std::string bold);

    // Number of cached text line textures: keyed by text, size and weight (the colour is applied
    // when drawing), bounded, least recently used go first.
    size_t textCacheSize() const;
    static constexpr size_t kTextCacheLimit = 512;

    // Segments for a circle of this radius in pixels: more for bigger circles, smooth at any size.
    static int CircleSegments(float radius);
    // Appends a rounded rectangle's corners: around each centre in turn, a quarter circle of
    // `segments` steps starting at -90, 0, 90 and 180 degrees (from the +x axis towards +y).
    static void AppendCornerArcs(const Vec2 (&centres)[4], float radius, int segments, std::vector<Vec2>& out);
    // Ear-clipping triangulation of a simple polygon; appends index triples into out.
    static void Triangulate(std::span<const Vec2> points, std::vector<int>& out);
    // True for a convex polygon (either winding; collinear points allowed).
    static bool IsConvex(std::span<const Vec2> points);

private:
    struct Impl;
    bool Visible(float x0, float y0, float x1, float y1) const;
    bool VisiblePoints(std::span<const Vec2> points, float margin) const;
    void FillConvexImpl(std::span<const Vec2> points, std::span<const Color> colors, bool feather);
    void Fringe(std::span<const Vec2> path, std::span<const Color> colors, bool closed);
    bool SpanFill(std::span<const Vec2> points, std::span<const Color> colors);
    void Batch(bool opaque);
    static void BuildRoundedRect(Rect r, float radius, std::vector<Vec2>& out);
    SDL_Texture* Upload(const Texture& texture);
    void ApplyClip();
    void MaybeFlush();
    _TTF_Font* Font(const FontStyle& style);
    float SegmentWidth(_TTF_Font* font, std::string_view text);
    float LineWidth(_TTF_Font* font, std::string_view line, const FontStyle& style);
    const void* CachedLine(_TTF_Font* font, std::string_view segment, const FontStyle& style);

    SDL_Renderer* renderer_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
