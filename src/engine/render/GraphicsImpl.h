// What the parts of the 2D drawing layer share (Graphics*.cpp only): the batch, caches and
// scratch buffers behind a Graphics, and the small geometry and colour helpers.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <list>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Graphics.h"

namespace engine::graphics_detail {

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kFeather = 1.0f;  // width in pixels of the soft edge that stands in for anti-aliasing
inline const char* const kDefaultRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline const char* const kDefaultBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

inline Uint8 ToByte(float v) { return Uint8(std::lround(Clamp01(v) * 255.f)); }

inline SDL_Color ToSdl(Color c, float opacity) {
    return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a * opacity)};
}

inline float SignedArea(std::span<const Vec2> p) {
    float a = 0;
    for (size_t i = 0, n = p.size(); i < n; ++i) a += p[i].Cross(p[(i + 1) % n]);
    return a * 0.5f;
}

inline bool PointInTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    // Inclusive of edges so collinear reflex points block an ear (keeps the fill inside).
    float d1 = (b - a).Cross(p - a), d2 = (c - b).Cross(p - b), d3 = (a - c).Cross(p - c);
    bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}

// Offset directions at the vertices of a path: the miter of the two neighbouring edge normals,
// scaled so the offset edges stay parallel, clamped so sharp spikes do not shoot out.
inline void MiterNormals(std::span<const Vec2> p, bool closed, std::vector<Vec2>& out) {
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
inline void CleanPath(std::span<const Vec2> in, bool closed, std::vector<Vec2>& out) {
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

}  // namespace engine::graphics_detail

namespace engine {

using namespace graphics_detail;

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

}  // namespace engine
