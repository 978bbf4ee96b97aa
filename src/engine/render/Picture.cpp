#include "engine/render/Picture.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <list>
#include <mutex>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

Picture::Picture(int width, int height) : width_(std::max(1, width)), height_(std::max(1, height)) {
    if (width <= 0 || height <= 0) Log::Warning("picture of ", width, "x", height, " drawn as ", width_, "x", height_);
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        Log::Warning("cannot draw a picture of ", width_, "x", height_, ": ", SDL_GetError());
        return;
    }
    graphics_ = std::make_unique<Graphics>(renderer_);
    graphics_->Clear(Color::Clear());
}

Picture::~Picture() {
    graphics_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

void Picture::DrawShapes(std::span<const Shape> shapes, Bounds area) {
    if (!graphics_) return;
    Vec2 size = area.size();
    if (size.x <= 0 || size.y <= 0) return;
    Vec2 lo = area.min();
    float sx = float(width_) / size.x, sy = float(height_) / size.y;
    Affine2 m{{sx, 0}, {0, -sy}, {-lo.x * sx, float(height_) + lo.y * sy}};
    for (const Shape& s : shapes) s.Draw(*graphics_, m);
}

Texture Picture::ToTexture() {
    if (!graphics_) return {};
    return Texture::FromRgba(width_, height_, Pixels());
}

std::vector<uint8_t> Picture::Pixels() {
    graphics_->Flush();
    // Blending straight colours onto a clear canvas leaves premultiplied pixels; textures hold
    // straight alpha, so divide it back out (otherwise soft edges would darken).
    std::vector<uint8_t> rgba(size_t(width_) * height_ * 4);
    SDL_LockSurface(surface_);
    for (int y = 0; y < height_; ++y) {
        const uint8_t* row = static_cast<const uint8_t*>(surface_->pixels) + size_t(y) * surface_->pitch;
        uint8_t* out = rgba.data() + size_t(y) * width_ * 4;
        for (int x = 0; x < width_ * 4; x += 4) {
            uint8_t a = row[x + 3];
            out[x + 3] = a;
            for (int c = 0; c < 3; ++c)
                out[x + c] = a == 0 ? 0 : uint8_t(std::min(255, (row[x + c] * 255 + a / 2) / a));
        }
    }
    SDL_UnlockSurface(surface_);
    // Clear pixels next to painted ones take their neighbours' colour (still clear), so smooth
    // scaling does not pull black into the edges.
    std::vector<uint8_t> bled = rgba;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            size_t i = (size_t(y) * width_ + x) * 4;
            if (rgba[i + 3] != 0) continue;
            int sum[3] = {0, 0, 0}, n = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= width_ || ny >= height_) continue;
                    size_t j = (size_t(ny) * width_ + nx) * 4;
                    if (rgba[j + 3] == 0) continue;
                    for (int c = 0; c < 3; ++c) sum[c] += rgba[j + c];
                    ++n;
                }
            if (n)
                for (int c = 0; c < 3; ++c) bled[i + c] = uint8_t(sum[c] / n);
        }
    return bled;
}

Texture Picture::Draw(int width, int height, const std::function<void(Graphics&)>& paint) {
    Picture p(width, height);
    if (!p.ok()) return {};
    paint(p.graphics());
    return p.ToTexture();
}

namespace {

// Drawing is deterministic: the same shapes in the same area at the same size give the same
// pixels. Every garage, menu and race a process builds asks for the same car and button art, so
// the pictures drawn last are kept and handed out again (sharing their pixels, as copies of a
// texture do). Bounded by count and bytes; the least recently asked for goes first.
constexpr int kDeferredSide = 4096;

class ShapePictureMemo {
public:
    static constexpr size_t kMaxPictures = 48;
    static constexpr size_t kMaxBytes = size_t(24) << 20;

    Texture Find(std::span<const Shape> shapes, Bounds area, int w, int h) {
        std::lock_guard lock(mutex_);
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (!it->Matches(shapes, area, w, h)) continue;
            entries_.splice(entries_.begin(), entries_, it);
            return it->picture;
        }
        return {};
    }

    static size_t Bytes(const Texture& t) { return size_t(t.width()) * size_t(t.height()) * 4; }

    void Keep(std::span<const Shape> shapes, Bounds area, Texture picture) {
        const size_t bytes = Bytes(picture);
        if (bytes > kMaxBytes / 4) return;  // a huge one would push out everything else
        std::lock_guard lock(mutex_);
        entries_.push_front({{shapes.begin(), shapes.end()}, area, std::move(picture)});
        bytes_ += bytes;
        while (entries_.size() > kMaxPictures || bytes_ > kMaxBytes) {
            bytes_ -= Bytes(entries_.back().picture);
            entries_.pop_back();
        }
    }

private:
    struct Entry {
        std::vector<Shape> shapes;
        Bounds area;
        Texture picture;
        bool Matches(std::span<const Shape> s, Bounds a, int w, int h) const {
            return picture.width() == w && picture.height() == h && area.center == a.center &&
                   area.extents == a.extents && std::equal(shapes.begin(), shapes.end(), s.begin(), s.end());
        }
    };
    std::mutex mutex_;
    std::list<Entry> entries_;
    size_t bytes_ = 0;
};

ShapePictureMemo& Memo() {
    static ShapePictureMemo memo;
    return memo;
}

}  // namespace

Texture Picture::FromShapes(std::span<const Shape> shapes, Bounds area, float pixelsPerUnit) {
    Vec2 size = area.size();
    int w = std::max(1, int(std::ceil(size.x * pixelsPerUnit)));
    int h = std::max(1, int(std::ceil(size.y * pixelsPerUnit)));
    if (Texture kept = Memo().Find(shapes, area, w, h); !kept.empty()) return kept;
    Texture t;
    if (w <= kDeferredSide && h <= kDeferredSide) {
        // Painted when first read: a garage's car pictures cost nothing until the garage is shown.
        t = Texture::Deferred(w, h, [art = std::vector<Shape>(shapes.begin(), shapes.end()), area, w, h] {
            Picture p(w, h);
            if (!p.ok()) return std::vector<uint8_t>(size_t(w) * size_t(h) * 4, 0);  // clear; the failure is logged
            p.DrawShapes(art, area);
            return p.Pixels();
        });
    } else {
        // Too large to promise: drawn now, so that a failure gives no picture at all.
        Picture p(w, h);
        if (!p.ok()) return {};
        p.DrawShapes(shapes, area);
        t = p.ToTexture();
    }
    if (!t.empty()) Memo().Keep(shapes, area, t);
    return t;
}

}  // namespace engine
