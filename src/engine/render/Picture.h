// Draws vector art into a texture once (car bodies, wheels, background tiles), so the game's
// pictures come from shapes rather than picture files. Works without a display.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "engine/render/Affine2.h"
#include "engine/render/Graphics.h"
#include "engine/render/Shape.h"
#include "engine/render/Texture.h"

struct SDL_Surface;

namespace engine {

class Picture {
public:
    // A transparent canvas of width x height pixels.
    Picture(int width, int height);
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    bool ok() const { return graphics_ != nullptr; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Paints in the picture's pixels (y down).
    Graphics& graphics() { return *graphics_; }

    // Draws shapes given in world units inside `area` (y up), scaled to fill the canvas.
    void DrawShapes(std::span<const Shape> shapes, Bounds area);

    // The pixels so far, as straight (not premultiplied) RGBA.
    Texture ToTexture();

    // One-call forms.
    static Texture Draw(int width, int height, const std::function<void(Graphics&)>& paint);
    // The same shapes in the same area at the same size give the picture drawn last time, its
    // pixels shared (a few dozen recent ones are kept). The pixels are painted when first read.
    static Texture FromShapes(std::span<const Shape> shapes, Bounds area, float pixelsPerUnit);

private:
    std::vector<uint8_t> Pixels();  // what ToTexture holds: straight RGBA rows

    int width_, height_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<Graphics> graphics_;
};

}  // namespace engine
