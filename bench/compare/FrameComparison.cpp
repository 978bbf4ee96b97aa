// A software-rendered 1280x720 frame of a moving race (six cars on the longest level, the HUD,
// the particles) as the game draws it, against a bare SDL program issuing the very same SDL draw
// calls (the same triangles, texture copies, filled rectangles, colours, blend modes and clip
// rectangles, on the same renderer and textures). The calls of each frame are taken from the
// game's own drawing of that frame, so the difference is what the game spends on top of SDL:
// walking the scene, culling, tessellating, batching and laying out text.
#include "compare/Comparison.h"
#include "compare/GameRace.h"

#include <SDL.h>
#include <dlfcn.h>

#include <variant>

#include "engine/render/RenderModule.h"

namespace compare {

namespace {

// The vertices and indices are copied out of the call, because the caller may reuse its arrays
// once SDL returns. The texture is only pointed to and must outlive the replay.
struct Geometry {
    SDL_Texture* texture;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
};
// Serves both copy calls, with ex telling them apart. hasSource and hasCenter keep whether a null
// was passed, which SDL takes as the whole texture and the middle of dest.
struct Copy {
    SDL_Texture* texture;
    bool hasSource;
    SDL_Rect source;
    SDL_FRect dest;
    bool ex;
    double angle;
    bool hasCenter;
    SDL_FPoint center;
    SDL_RendererFlip flip;
};
struct FillRects {
    std::vector<SDL_FRect> rects;
};
// Needs no fields: SDL clears with the current draw colour, which an earlier DrawColor may have
// set, so the ops must be replayed in order.
struct Clear {};
struct DrawColor {
    Uint8 r, g, b, a;
};
struct DrawBlend {
    SDL_BlendMode mode;
};
// With on false the rect is unused and clipping is switched off.
struct Clip {
    bool on;
    SDL_Rect rect;
};
// Colour, alpha and blend mode of a texture are state of the texture itself, not of the renderer,
// so these ops carry the texture.
struct TextureColor {
    SDL_Texture* texture;
    Uint8 r, g, b;
};
struct TextureAlpha {
    SDL_Texture* texture;
    Uint8 a;
};
struct TextureBlend {
    SDL_Texture* texture;
    SDL_BlendMode mode;
};
using Op = std::variant<Geometry, Copy, FillRects, Clear, DrawColor, DrawBlend, Clip, TextureColor, TextureAlpha, TextureBlend>;

// Null means no recording. While set, the SDL wrappers at the end append each call to it, so it
// must be reset before the vector it points to goes away.
std::vector<Op>* gRecording = nullptr;

template <class F>
F Real(const char* name) {
    // RTLD_NEXT looks past the definition in this binary to the next one, SDL's own. A plain call
    // by name would land in the wrapper again and recurse without end.
    void* s = dlsym(RTLD_NEXT, name);
    if (!s) {
        std::fprintf(stderr, "compare: SDL has no %s\n", name);
        std::abort();
    }
    return reinterpret_cast<F>(s);
}

// The real SDL functions, looked up once.
struct Sdl {
    decltype(&::SDL_RenderGeometry) geometry = Real<decltype(&::SDL_RenderGeometry)>("SDL_RenderGeometry");
    decltype(&::SDL_RenderCopyF) copy = Real<decltype(&::SDL_RenderCopyF)>("SDL_RenderCopyF");
    decltype(&::SDL_RenderCopyExF) copyEx = Real<decltype(&::SDL_RenderCopyExF)>("SDL_RenderCopyExF");
    decltype(&::SDL_RenderFillRectsF) fillRects = Real<decltype(&::SDL_RenderFillRectsF)>("SDL_RenderFillRectsF");
    decltype(&::SDL_RenderClear) clear = Real<decltype(&::SDL_RenderClear)>("SDL_RenderClear");
    decltype(&::SDL_SetRenderDrawColor) drawColor = Real<decltype(&::SDL_SetRenderDrawColor)>("SDL_SetRenderDrawColor");
    decltype(&::SDL_SetRenderDrawBlendMode) drawBlend = Real<decltype(&::SDL_SetRenderDrawBlendMode)>("SDL_SetRenderDrawBlendMode");
    decltype(&::SDL_RenderSetClipRect) clip = Real<decltype(&::SDL_RenderSetClipRect)>("SDL_RenderSetClipRect");
    decltype(&::SDL_SetTextureColorMod) textureColor = Real<decltype(&::SDL_SetTextureColorMod)>("SDL_SetTextureColorMod");
    decltype(&::SDL_SetTextureAlphaMod) textureAlpha = Real<decltype(&::SDL_SetTextureAlphaMod)>("SDL_SetTextureAlphaMod");
    decltype(&::SDL_SetTextureBlendMode) textureBlend = Real<decltype(&::SDL_SetTextureBlendMode)>("SDL_SetTextureBlendMode");
};
// Built on the first call, so a draw call finds the pointers ready however early it comes.
const Sdl& sdl() {
    static const Sdl s;
    return s;
}

// The bare program: the recorded calls, straight to SDL.
void Replay(SDL_Renderer* r, const std::vector<Op>& ops) {
    // Going straight to the looked-up functions keeps the replay out of the wrappers, so the bare
    // side neither records nor pays for their test. Fetching the table once keeps that cost out of
    // the loop.
    const Sdl& s = sdl();
    for (const Op& op : ops) {
        // The branch is picked at compile time from the op's type. There is no final else, so a
        // type added to Op without a branch here would compile and be dropped from the replay.
        std::visit(
            [&](const auto& o) {
                using T = std::decay_t<decltype(o)>;
                // The wrapper stores a missing index list as an empty one; it goes back to SDL as
                // null, which makes SDL take the vertices in order, three to a triangle.
                if constexpr (std::is_same_v<T, Geometry>)
                    s.geometry(r, o.texture, o.vertices.data(), int(o.vertices.size()), o.indices.empty() ? nullptr : o.indices.data(), int(o.indices.size()));
                else if constexpr (std::is_same_v<T, Copy>) {
                    // dest has no flag of its own, since the wrappers record only copies that were
                    // given a destination.
                    if (o.ex) s.copyEx(r, o.texture, o.hasSource ? &o.source : nullptr, &o.dest, o.angle, o.hasCenter ? &o.center : nullptr, o.flip);
                    else s.copy(r, o.texture, o.hasSource ? &o.source : nullptr, &o.dest);
                } else if constexpr (std::is_same_v<T, FillRects>)
                    s.fillRects(r, o.rects.data(), int(o.rects.size()));
                else if constexpr (std::is_same_v<T, Clear>)
                    s.clear(r);
                else if constexpr (std::is_same_v<T, DrawColor>)
                    s.drawColor(r, o.r, o.g, o.b, o.a);
                else if constexpr (std::is_same_v<T, DrawBlend>)
                    s.drawBlend(r, o.mode);
                else if constexpr (std::is_same_v<T, Clip>)
                    s.clip(r, o.on ? &o.rect : nullptr);
                else if constexpr (std::is_same_v<T, TextureColor>)
                    s.textureColor(o.texture, o.r, o.g, o.b);
                else if constexpr (std::is_same_v<T, TextureAlpha>)
                    s.textureAlpha(o.texture, o.a);
                else if constexpr (std::is_same_v<T, TextureBlend>)
                    s.textureBlend(o.texture, o.mode);
            },
            op);
    }
}

struct Counts {
    long triangles = 0, copies = 0, rects = 0, calls = 0;
};
// Counts drawing only: clears and changes of colour, blend mode, clip or texture state do not add
// to calls.
Counts Count(const std::vector<Op>& ops) {
    Counts c;
    for (const Op& op : ops) {
        if (auto* g = std::get_if<Geometry>(&op)) {
            // A quad of 4 vertices and 6 indices counts as 2 triangles; without indices 6 vertices
            // make 2.
            c.triangles += long(g->indices.empty() ? g->vertices.size() : g->indices.size()) / 3;
            ++c.calls;
        } else if (std::holds_alternative<Copy>(op)) {
            ++c.copies;
            ++c.calls;
        } else if (auto* f = std::get_if<FillRects>(&op)) {
            c.rects += long(f->rects.size());
            ++c.calls;
        }
    }
    return c;
}

constexpr int kFramesPerRound = 60;

}  // namespace

// Does not use Interleave, because both sides have to draw the same frame: each frame is recorded
// once, then timed as drawn by the game and as replayed, and the sums become one figure per round.
Figure CompareRenderFrame(const Options& o) {
    Figure f;
    f.name = "frame";
    f.what = "a software-rendered 1280x720 frame of a moving Level" + std::to_string(o.level) +
             " race (six cars, HUD): the game's drawing against the same SDL calls issued bare";
    f.unit = "CPU ms per frame";
    GameRace race(o.level, true);
    auto* render = race.host().render();
    SDL_Renderer* r = render->renderer();
    race.host().app().renderEnabled = true;
    for (int i = 0; i < 90; ++i) race.Frame();  // the cars under way
    race.host().app().renderEnabled = false;   // frames are drawn only below
    Counts total;
    long frames = 0;
    auto round = [&](double& game, double& bare, bool gameFirst) {
        // The race may end within a round, which then holds fewer frames than kFramesPerRound, or
        // none.
        for (int i = 0; i < kFramesPerRound && race.running(); ++i) {
            race.Frame();
            // Lives for one frame, so the texture pointers in it are replayed before the race
            // moves on.
            std::vector<Op> ops;
            gRecording = &ops;
            render->Render();  // untimed: the calls of this frame (and warm caches for both)
            // Recording ends before the timed part, so the game's timed calls do not pay for
            // copying vertices.
            gRecording = nullptr;
            Counts c = Count(ops);
            total.triangles += c.triangles;
            total.copies += c.copies;
            total.rects += c.rects;
            total.calls += c.calls;
            ++frames;
            // Both lambdas add up seconds over the round; only the drawing is inside the clock,
            // not race.Frame() or the recording.
            auto g = [&] { game += CpuSeconds([&] { render->Render(); }); };
            auto b = [&] { bare += CpuSeconds([&] { Replay(r, ops); }); };
            if (gameFirst) g(), b();
            else b(), g();
        }
    };
    for (int k = 0; k < o.rounds; ++k) {
        double game = 0, bare = 0;
        long before = frames;
        round(game, bare, k % 2 == 0);
        long n = frames - before;
        // The race was already over when this round began. Leaving here keeps an empty round out
        // of the medians and avoids a division by zero.
        if (n == 0) break;
        // Seconds over the round become milliseconds per frame: 0.12 s over 60 frames gives 2.
        f.gameRounds.push_back(1000 * game / double(n));
        f.bareRounds.push_back(1000 * bare / double(n));
    }
    f.game = Median(f.gameRounds);
    f.bare = Median(f.bareRounds);
    // The triangles of the same frame as a window's GL renderer gets them (no row spans there,
    // and vector art that holds still drawn from pictures of it).
    Counts gl;
    // Done after all the timing, so the changed settings do not touch the measured rounds. With no
    // graphics object the two figures stay 0.
    if (auto* g = render->graphics()) {
        std::vector<Op> ops;
        g->softwareSpans = false;
        g->shapePictures = true;
        render->Render();  // the pictures are made the first time art is drawn: not counted
        gRecording = &ops;
        render->Render();
        gRecording = nullptr;
        // Puts back fixed values, not saved ones: spans on and pictures off is the state assumed
        // before this block.
        g->softwareSpans = true;
        g->shapePictures = false;
        gl = Count(ops);
    }
    // Guards the averages when no frame was drawn. total sums all frames and is divided, while gl
    // holds a single frame and is not.
    if (frames > 0)
        f.notes = {{"frames", frames},
                   {"trianglesPerFrame", double(total.triangles) / double(frames)},
                   {"textureCopiesPerFrame", double(total.copies) / double(frames)},
                   {"filledRectsPerFrame", double(total.rects) / double(frames)},
                   {"drawCallsPerFrame", double(total.calls) / double(frames)},
                   {"trianglesPerFrameWithoutSpans", gl.triangles},
                   {"drawCallsPerFrameWithoutSpans", gl.calls}};
    return f;
}

}  // namespace compare

// The game's SDL draw calls pass through here: recorded while a frame is being captured, then
// handed to SDL.
using compare::gRecording;
using compare::sdl;

extern "C" {

// Name, signature and C linkage match SDL's, so the game's calls bind here. Each wrapper forwards
// its arguments unchanged and returns SDL's result, so a recorded frame is still drawn.
int SDL_RenderGeometry(SDL_Renderer* r, SDL_Texture* t, const SDL_Vertex* v, int nv, const int* idx, int ni) {
    if (gRecording)
        gRecording->push_back(compare::Geometry{t, std::vector<SDL_Vertex>(v, v + nv), idx ? std::vector<int>(idx, idx + ni) : std::vector<int>{}});
    return sdl().geometry(r, t, v, nv, idx, ni);
}
int SDL_RenderCopyF(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* src, const SDL_FRect* dst) {
    if (gRecording && dst)
        gRecording->push_back(compare::Copy{t, src != nullptr, src ? *src : SDL_Rect{}, *dst, false, 0, false, {}, SDL_FLIP_NONE});
    return sdl().copy(r, t, src, dst);
}
int SDL_RenderCopyExF(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* src, const SDL_FRect* dst, const double angle,
                      const SDL_FPoint* center, const SDL_RendererFlip flip) {
    if (gRecording && dst)
        gRecording->push_back(compare::Copy{t, src != nullptr, src ? *src : SDL_Rect{}, *dst, true, angle, center != nullptr, center ? *center : SDL_FPoint{}, flip});
    return sdl().copyEx(r, t, src, dst, angle, center, flip);
}
int SDL_RenderFillRectsF(SDL_Renderer* r, const SDL_FRect* rects, int count) {
    // The rectangles are copied for the same reason as the vertices: the caller's array is only
    // sure to last for this call.
    if (gRecording) gRecording->push_back(compare::FillRects{std::vector<SDL_FRect>(rects, rects + count)});
    return sdl().fillRects(r, rects, count);
}
int SDL_RenderClear(SDL_Renderer* r) {
    if (gRecording) gRecording->push_back(compare::Clear{});
    return sdl().clear(r);
}
int SDL_SetRenderDrawColor(SDL_Renderer* r, Uint8 red, Uint8 green, Uint8 blue, Uint8 alpha) {
    if (gRecording) gRecording->push_back(compare::DrawColor{red, green, blue, alpha});
    return sdl().drawColor(r, red, green, blue, alpha);
}
int SDL_SetRenderDrawBlendMode(SDL_Renderer* r, SDL_BlendMode mode) {
    if (gRecording) gRecording->push_back(compare::DrawBlend{mode});
    return sdl().drawBlend(r, mode);
}
int SDL_RenderSetClipRect(SDL_Renderer* r, const SDL_Rect* rect) {
    // A null rect, which turns clipping off, is kept as on = false with an empty rect.
    if (gRecording) gRecording->push_back(compare::Clip{rect != nullptr, rect ? *rect : SDL_Rect{}});
    return sdl().clip(r, rect);
}
int SDL_SetTextureColorMod(SDL_Texture* t, Uint8 red, Uint8 green, Uint8 blue) {
    if (gRecording) gRecording->push_back(compare::TextureColor{t, red, green, blue});
    return sdl().textureColor(t, red, green, blue);
}
int SDL_SetTextureAlphaMod(SDL_Texture* t, Uint8 alpha) {
    if (gRecording) gRecording->push_back(compare::TextureAlpha{t, alpha});
    return sdl().textureAlpha(t, alpha);
}
int SDL_SetTextureBlendMode(SDL_Texture* t, SDL_BlendMode mode) {
    if (gRecording) gRecording->push_back(compare::TextureBlend{t, mode});
    return sdl().textureBlend(t, mode);
}

}  // extern "C"
