// Helpers of the render tests: a software-rendered canvas for the painter, a headless
// application with a camera for scenes, and colour comparison.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>

#include "engine/core/Application.h"
#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderModule.h"
#include "engine/render/ShapeRenderer.h"

namespace engine {

// Sits in the engine namespace so that argument-dependent lookup finds it when a test streams a
// Color into a failure message.
inline std::ostream& operator<<(std::ostream& o, const Color& c) {
    return o << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

// Each channel is compared on its own, alpha included. The default tolerance of 0.03 lets 8-bit
// values differ by up to 7 steps (7 / 255 = 0.027), while 8 steps fail.
inline bool Near(const Color& a, const Color& b, float tolerance = 0.03f) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
           std::abs(a.a - b.a) <= tolerance;
}

// The surface must have 32-bit pixels and (x, y) must lie inside it, as neither is checked. Rows
// are found through the pitch, which may be larger than the width times 4.
inline Color SurfacePixel(SDL_Surface* s, int x, int y) {
    Uint32 px;
    std::memcpy(&px, static_cast<const uint8_t*>(s->pixels) + size_t(y) * s->pitch + size_t(x) * 4, 4);
    Uint8 r, g, b, a;
    SDL_GetRGBA(px, s->format, &r, &g, &b, &a);
    return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
}

// A painter on an off-screen surface, cleared to black.
struct Canvas {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    // Being a unique_ptr, it also keeps a Canvas from being copied, so the raw surface and
    // renderer are destroyed once.
    std::unique_ptr<Graphics> g;

    Canvas(int w, int h) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        g = std::make_unique<Graphics>(renderer);
        g->Clear(Color::Black());
    }
    ~Canvas() {
        // Taken down in reverse order of creation: the painter uses the renderer, and the renderer
        // draws into the surface.
        g.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    Color Pixel(int x, int y) {
        g->Flush();
        return SurfacePixel(surface, x, y);
    }
    // Pixels in the rectangle for which the test holds.
    int Count(SDL_Rect r, const std::function<bool(Color)>& test) {
        // One flush serves the whole rectangle, which must lie inside the surface; its right and
        // bottom edges are not counted.
        g->Flush();
        int n = 0;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x)
                if (test(SurfacePixel(surface, x, y))) ++n;
        return n;
    }
};

// A headless application drawing a camera's view into an off-screen frame.
struct SceneFixture : ::testing::Test {
    static constexpr int kWidth = 320, kHeight = 180;
    Application app;
    RenderModule* render = nullptr;
    Camera* camera = nullptr;

    void SetUp() override {
        render = &app.AddModule<RenderModule>(RenderSettings::Headless(kWidth, kHeight));
        GameObject* cam = Create("Camera");
        camera = &cam->AddComponent<Camera>();
        camera->orthographicSize = 5;  // 10 units tall, 16/9 * 10 wide
        camera->backgroundColor = Color::Hex(0x87ceeb);
    }
    GameObject* Create(const char* name, Vec2 at = {}) {
        GameObject* o = app.scenes().persistentScene().CreateObject(name);
        o->transform.SetLocalPosition({at.x, at.y, 0});
        return o;
    }
    ShapeRenderer& Square(const char* name, Vec2 at, float size, Color c, int order) {
        auto& r = Create(name, at)->AddComponent<ShapeRenderer>();
        // The rectangle is centred on the object, so size 4 reaches 2 units to each side of the
        // given point.
        r.Add(Shape::Rectangle({0, 0}, {size, size}, c));
        r.sortingOrder = order;
        return r;
    }
    Color Pixel(int x, int y) { return render->PixelAt(x, y); }
    // The pixel at a world point.
    Color PixelAtWorld(Vec2 w) {
        // Uses the camera as it is now, but the pixels of the last frame drawn: after moving or
        // zooming the camera, call Frame() first. At 18 pixels per unit, (0.5, 0) becomes pixel
        // (169, 90).
        Vec2 s = camera->WorldToScreen(w);
        return Pixel(int(s.x), int(s.y));
    }
    void Frame() { app.Step(1.0 / 30.0); }
};

}  // namespace engine
