// A picture held as RGBA pixels in memory, cheap to copy (copies share the immutable pixels).
// Each painter uploads it to its own renderer on first use, so copies never share SDL handles.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Color.h"

namespace engine {

class Texture {
public:
    Texture() = default;  // empty: draws nothing

    // From width*height pixels, 4 bytes each in R, G, B, A order, rows top to bottom.
    static Texture FromRgba(int width, int height, std::span<const uint8_t> rgba);
    static Texture FromRgba(int width, int height, std::vector<uint8_t>&& rgba);
    // From encoded picture bytes (PNG, JPEG, ... through SDL_image). Bad bytes give an empty
    // texture and a log line.
    static Texture FromEncoded(std::span<const uint8_t> bytes);
    static Texture FromFile(const std::string& path);
    // A single-colour texture (placeholders, tinted quads).
    static Texture Solid(int width, int height, Color color);
    // A texture of a known size whose pixels `paint` makes when they are first read (drawn,
    // sampled or saved), once; art that is never shown costs nothing. `paint` returns
    // width*height*4 bytes; anything else leaves the picture clear, with a log line.
    static Texture Deferred(int width, int height, std::function<std::vector<uint8_t>()> paint);

    bool empty() const { return !image_; }
    int width() const { return image_ ? image_->width : 0; }
    int height() const { return image_ ? image_->height : 0; }
    // RGBA bytes, rows top to bottom; empty for an empty texture.
    std::span<const uint8_t> pixels() const;
    Color GetPixel(int x, int y) const;  // clear outside the picture
    // Identity of the shared pixels: copies have the same id; painters key uploads by it.
    uint64_t id() const { return image_ ? image_->id : 0; }
    // Smooth (linear) or crisp (nearest) sampling when scaled. Default smooth.
    bool smooth() const { return image_ ? image_->smooth : true; }
    void SetSmooth(bool on);

    // Writes the picture as PNG; false (and a log line) on failure.
    bool SavePng(const std::string& path) const;

    struct Image {
        int width = 0, height = 0;
        std::vector<uint8_t> rgba;  // read through Texture::image(), which paints a deferred one first
        uint64_t id = 0;
        bool smooth = true;
        std::function<std::vector<uint8_t>()> paint;  // a deferred picture's painter, until it has run
        std::once_flag painting;
        std::atomic<bool> ready{true};  // false while a deferred picture's pixels are not made
    };
    // The pixels, painted first if they were deferred.
    std::shared_ptr<const Image> image() const;
    // Whether the pixels exist yet (false for a deferred picture nothing has read).
    bool painted() const { return image_ && image_->ready.load(std::memory_order_acquire); }

private:
    std::shared_ptr<Image> image_;
};

}  // namespace engine
