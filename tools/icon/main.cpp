// ridgeline-icon: draws the game's application icon (a car on a hill at sunset) as PNG files,
// one per size, for the desktop's icon theme. The build runs it; the pictures are not kept in
// the repository.
//
//   ridgeline-icon OUTDIR SIZE...     writes OUTDIR/SIZExSIZE/ridgeline.png for each size
#include <SDL.h>
#include <SDL_image.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/Graphics.h"

namespace {

using engine::Color;
using engine::Vec2;

// The picture on a unit square, scaled to s pixels.
void DrawIcon(engine::Graphics& g, float s) {
    g.Clear(Color::Clear());
    const float r = s * 0.18f;
    g.FillRoundedRectGradient({0, 0, s, s}, r, Color::Hex(0x2b6fd6), Color::Hex(0xf7a541));
    g.FillCircle({s * 0.72f, s * 0.40f}, s * 0.13f, Color::Hex(0xffe28a));
    // The ridge: a rounded hill across the lower half, inside the rounded corners.
    std::vector<Vec2> hill;
    const int steps = 24;
    for (int i = 0; i <= steps; ++i) {
        float x = float(i) / steps;
        float y = 0.66f - 0.10f * std::sin(x * 3.14159f * 1.2f + 0.3f);
        hill.push_back({x * s, y * s});
    }
    hill.push_back({s, s - r});
    hill.push_back({s - r * 0.3f, s - r * 0.3f});
    hill.push_back({s - r, s});
    hill.push_back({r, s});
    hill.push_back({r * 0.3f, s - r * 0.3f});
    hill.push_back({0, s - r});
    g.FillPolygon(hill, Color::Hex(0x3f9d3a));
    // The car, tilted up the slope.
    const Vec2 c{s * 0.45f, s * 0.50f};
    const float a = -0.22f, ca = std::cos(a), sa = std::sin(a);
    auto at = [&](float x, float y) { return Vec2{c.x + (x * ca - y * sa) * s, c.y + (x * sa + y * ca) * s}; };
    std::vector<Vec2> body = {at(-0.27f, 0.02f), at(-0.25f, -0.07f), at(-0.10f, -0.09f), at(-0.04f, -0.17f),
                              at(0.12f, -0.17f), at(0.19f, -0.08f), at(0.28f, -0.05f), at(0.28f, 0.03f)};
    g.FillPolygon(body, Color::Hex(0xd8342c));
    std::vector<Vec2> window = {at(-0.02f, -0.09f), at(0.02f, -0.145f), at(0.10f, -0.145f), at(0.14f, -0.09f)};
    g.FillPolygon(window, Color::Hex(0xbfe3ff));
    for (float wx : {-0.16f, 0.17f}) {
        Vec2 w = at(wx, 0.04f);
        g.FillCircle(w, s * 0.085f, Color::Hex(0x222222));
        g.FillCircle(w, s * 0.035f, Color::Hex(0xb0b0b0));
    }
    g.Flush();
}

bool WriteIcon(const std::filesystem::path& dir, int size) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return false;
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    bool ok = false;
    if (renderer) {
        {
            engine::Graphics g(renderer);
            DrawIcon(g, float(size));
        }
        std::filesystem::path sub = dir / (std::to_string(size) + "x" + std::to_string(size));
        std::error_code ec;
        std::filesystem::create_directories(sub, ec);
        std::string file = (sub / "ridgeline.png").string();
        ok = IMG_SavePNG(surface, file.c_str()) == 0;
        if (!ok) std::fprintf(stderr, "ridgeline-icon: cannot write %s: %s\n", file.c_str(), IMG_GetError());
        SDL_DestroyRenderer(renderer);
    }
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: ridgeline-icon OUTDIR SIZE...\n");
        return 2;
    }
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i) {
        std::string_view arg = argv[i];
        int n = 0;
        auto [end, err] = std::from_chars(arg.data(), arg.data() + arg.size(), n);
        if (err != std::errc() || end != arg.data() + arg.size() || n < 8 || n > 1024) {
            std::fprintf(stderr, "ridgeline-icon: bad size '%s' (8 to 1024)\n", argv[i]);
            return 2;
        }
        sizes.push_back(n);
    }
    for (int n : sizes)
        if (!WriteIcon(argv[1], n)) return 1;
    return 0;
}
