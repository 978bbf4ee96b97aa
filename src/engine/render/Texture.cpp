/*
 * Builds pictures as shared blocks of RGBA pixels and reads them back. Files and encoded bytes are
 * decoded to an SDL surface, converted to packed rows and handed to FromRgba, which checks the
 * size and gives the block a fresh id. A deferred picture has its size and id at once, but its
 * pixels only after image() has run its painter. Code that needs bytes therefore goes through
 * image(), while size and emptiness are read straight from image_.
 */
#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <atomic>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/Vector.h"
#include "engine/render/PngFile.h"

namespace engine {

namespace {

// Counting starts at 1, which leaves 0 for the id of an empty texture. The counter is atomic, so
// textures made on several threads still get different ids.
uint64_t NextId() {
    static std::atomic<uint64_t> next{1};
    return next++;
}

// Copies a surface of any format into tightly packed RGBA rows.
Texture FromSurface(SDL_Surface* surface) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) {
        Log::Warning("picture conversion failed: ", SDL_GetError());
        return {};
    }
    std::vector<uint8_t> bytes(size_t(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    // Rows of a surface lie pitch bytes apart, which may be more than width * 4. Copying row by
    // row drops that padding.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(bytes.data() + size_t(y) * rgba->w * 4, static_cast<uint8_t*>(rgba->pixels) + size_t(y) * rgba->pitch,
                    size_t(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    int w = rgba->w, h = rgba->h;
    SDL_FreeSurface(rgba);
    return Texture::FromRgba(w, h, std::move(bytes));
}

}  // namespace

Texture Texture::FromRgba(int width, int height, std::vector<uint8_t>&& rgba) {
    // The cast to size_t comes first so that the product is not computed in int. A 2x2 picture
    // needs 16 bytes; a longer buffer is accepted and cut to size below.
    if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * height * 4) {
        Log::Warning("texture of ", width, "x", height, " needs ", size_t(std::max(width, 0)) * std::max(height, 0) * 4,
                     " bytes, got ", rgba.size());
        return {};
    }
    rgba.resize(size_t(width) * height * 4);
    Texture t;
    t.image_ = std::make_shared<Image>();
    t.image_->width = width;
    t.image_->height = height;
    t.image_->rgba = std::move(rgba);
    t.image_->id = NextId();
    return t;
}

Texture Texture::Deferred(int width, int height, std::function<std::vector<uint8_t>()> paint) {
    if (width <= 0 || height <= 0 || !paint) {
        Log::Warning("deferred texture of ", width, "x", height, (paint ? "" : " with no painter"), " is left empty");
        return {};
    }
    Texture t;
    t.image_ = std::make_shared<Image>();
    t.image_->width = width;
    t.image_->height = height;
    t.image_->id = NextId();
    t.image_->paint = std::move(paint);
    // Marks the pixels as still to be made; image() looks at this flag before it hands out the
    // block.
    t.image_->ready.store(false, std::memory_order_release);
    return t;
}

std::shared_ptr<const Texture::Image> Texture::image() const {
    // The acquire load pairs with the release store below, so a reader that sees true also sees
    // the finished pixels. Threads that see false meet in call_once: one paints and the others
    // wait for it.
    if (image_ && !image_->ready.load(std::memory_order_acquire)) {
        Image& i = *image_;
        std::call_once(i.painting, [&i] {
            std::vector<uint8_t> rgba = i.paint();
            const size_t bytes = size_t(i.width) * size_t(i.height) * 4;
            if (rgba.size() != bytes) {
                Log::Warning("a deferred ", i.width, "x", i.height, " picture was painted with ", rgba.size(),
                             " bytes instead of ", bytes, "; it stays clear");
                // Zeros are transparent pixels. Giving the buffer its full size lets GetPixel and
                // SavePng index it without checking its length again.
                rgba.assign(bytes, 0);
            }
            i.rgba = std::move(rgba);
            // Dropping the painter frees whatever it captured.
            i.paint = nullptr;
            i.ready.store(true, std::memory_order_release);
        });
    }
    return image_;
}

Texture Texture::FromRgba(int width, int height, std::span<const uint8_t> rgba) {
    return FromRgba(width, height, std::vector<uint8_t>(rgba.begin(), rgba.end()));
}

Texture Texture::FromEncoded(std::span<const uint8_t> bytes) {
    if (bytes.empty()) {
        Log::Warning("picture has no bytes");
        return {};
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    // The 1 makes SDL_image close the stream itself, also when decoding fails.
    SDL_Surface* s = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!s) {
        Log::Warning("cannot decode picture (", bytes.size(), " bytes): ", IMG_GetError());
        return {};
    }
    Texture t = FromSurface(s);
    SDL_FreeSurface(s);
    return t;
}

Texture Texture::FromFile(const std::string& path) {
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) {
        Log::Warning("cannot load picture ", path, ": ", IMG_GetError());
        return {};
    }
    Texture t = FromSurface(s);
    SDL_FreeSurface(s);
    return t;
}

Texture Texture::Solid(int width, int height, Color c) {
    if (width <= 0 || height <= 0) return {};
    // Rounds to the nearest byte instead of cutting off: 0.5 becomes 127.5 and then 128.
    auto b = [](float v) { return uint8_t(std::lround(Clamp01(v) * 255.f)); };
    uint8_t px[4] = {b(c.r), b(c.g), b(c.b), b(c.a)};
    std::vector<uint8_t> bytes(size_t(width) * height * 4);
    for (size_t i = 0; i < bytes.size(); i += 4) std::memcpy(&bytes[i], px, 4);
    return FromRgba(width, height, std::move(bytes));
}

std::span<const uint8_t> Texture::pixels() const {
    // The span borrows the shared pixels, so it is valid only while some copy of this texture is
    // alive.
    if (!image_) return {};
    return image()->rgba;
}

Color Texture::GetPixel(int x, int y) const {
    // Checked before image() is called, so a point outside the picture does not set off the
    // painting of a deferred one.
    if (!image_ || x < 0 || y < 0 || x >= image_->width || y >= image_->height) return Color::Clear();
    const uint8_t* p = image()->rgba.data() + (size_t(y) * image_->width + x) * 4;
    return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
}

void Texture::SetSmooth(bool on) {
    // The flag lives in the shared block, so the change shows in every copy of the texture.
    if (image_) image_->smooth = on;
}

bool Texture::SavePng(const std::string& path) const {
    if (!image_) {
        Log::Warning("cannot save an empty picture to ", path);
        return false;
    }
    // The surface borrows the pixels without copying them, and freeing it leaves them alone.
    // image_ keeps them alive until then.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image()->rgba.data()), image_->width,
                                                        image_->height, 32, image_->width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        Log::Warning("cannot save picture ", path, ": ", SDL_GetError());
        return false;
    }
    bool ok = PngFile::Write(s, path);
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace engine
