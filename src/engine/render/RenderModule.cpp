/*
 * Owns the SDL window or off-screen surface with its renderer, and turns the registered renderers,
 * cameras and overlays into frames. Construction tries a window first and falls back to a software
 * renderer on a surface; later code tells the two apart by whether surface_ is set. Renderers and
 * cameras are held as raw pointers, and their module_ marks membership, kept in step by
 * registration, removal and the destructor. Render draws the frame, serves the queued screenshots
 * and only then presents.
 */
#include "engine/render/RenderModule.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/PngFile.h"
#include "engine/render/Renderer.h"

namespace engine {

RenderModule::RenderModule(RenderSettings s) {
    // One unusable side replaces both: 800x0 becomes 1280x720.
    if (s.width <= 0 || s.height <= 0) {
        Log::Warning("render size ", s.width, "x", s.height, " is not usable; using 1280x720");
        s.width = 1280;
        s.height = 720;
    }
    // If both ways fail renderer_ stays null, and Render, CaptureFrame and Screenshot return early
    // on that.
    if (s.headless || !CreateWindowed(s)) CreateHeadless(s.width, s.height);
    if (renderer_) {
        graphics_ = std::make_unique<Graphics>(renderer_);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }
    AdoptRunning();
}

RenderModule::~RenderModule() {
    // Renderers and cameras may outlive the module. Registration skips whatever already has a
    // module, so clearing the pointer also lets a later one adopt them.
    for (Renderer* r : renderers_) r->module_ = nullptr;
    for (Camera* c : cameras_) c->module_ = nullptr;
    graphics_.reset();  // its textures belong to the renderer, so it goes first
    // The renderer draws into the surface or window, so it is destroyed before either.
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool RenderModule::CreateWindowed(const RenderSettings& s) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Warning("no display (", SDL_GetError(), "): drawing off-screen");
        return false;
    }
    // Set as soon as SDL is up, so the destructor balances the init even when the window or
    // renderer below fails.
    videoInit_ = true;
    Uint32 flags = SDL_WINDOW_SHOWN;
    if (s.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (s.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    if (s.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // A remembered position counts only while some display still shows the window's top left.
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    if (s.x && s.y) {
        for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d) {
            SDL_Rect r;
            // The right and bottom edges are exclusive: a display at x = 0, 1920 wide, accepts 0
            // to 1919.
            if (SDL_GetDisplayBounds(d, &r) == 0 && *s.x >= r.x && *s.x < r.x + r.w && *s.y >= r.y && *s.y < r.y + r.h) {
                x = *s.x;
                y = *s.y;
            }
        }
    }
    // WindowedBounds reports this while fullscreen. The last value is false for a centred window,
    // whose x is SDL's marker and not a coordinate.
    windowed_ = {x, y, s.width, s.height, x != int(SDL_WINDOWPOS_CENTERED)};
    window_ = SDL_CreateWindow(s.title.c_str(), x, y, s.width, s.height, flags);
    if (!window_) {
        Log::Warning("cannot open a window (", SDL_GetError(), "): drawing off-screen");
        return false;
    }
    fullscreen_ = s.fullscreen;
    Uint32 rflags = SDL_RENDERER_ACCELERATED | (s.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    renderer_ = SDL_CreateRenderer(window_, -1, rflags);
    if (!renderer_) {
        Log::Info("no accelerated renderer (", SDL_GetError(), "): using the software one");
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer_) {
        Log::Warning("cannot create a renderer (", SDL_GetError(), "): drawing off-screen");
        SDL_DestroyWindow(window_);
        // Must be null for the off-screen fallback, as Render, WindowedBounds and ToggleFullscreen
        // take a set window_ to mean a live window.
        window_ = nullptr;
        return false;
    }
    return true;
}

bool RenderModule::CreateHeadless(int width, int height) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) {
        Log::Error("cannot create an off-screen surface of ", width, "x", height, ": ", SDL_GetError());
        return false;
    }
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        Log::Error("cannot create the software renderer: ", SDL_GetError());
        SDL_FreeSurface(surface_);
        surface_ = nullptr;
        return false;
    }
    return true;
}

void RenderModule::AdoptRunning() {
    // Renderers and cameras that started running before this module existed join now.
    Application* app = Application::Current();
    if (!app) return;
    auto visit = [&](GameObject& o) {
        for (auto& c : o.components()) {
            if (!c->isActiveAndEnabled()) continue;
            // Two separate tests, so a component that is both a renderer and a camera joins as
            // both. One that already has a module is left alone by the register calls.
            if (auto* r = dynamic_cast<Renderer*>(c.get())) RegisterRenderer(r);
            if (auto* cam = dynamic_cast<Camera*>(c.get())) RegisterCamera(cam);
        }
    };
    auto scene = [&](const Scene& s) {
        for (auto& root : s.roots()) {
            visit(*root);
            root->ForEachDescendant(visit);
        }
    };
    for (auto& s : app->scenes().loadedScenes()) scene(*s);
    scene(app->scenes().persistentScene());
}

Vec2 RenderModule::outputSize() const {
    int w = 0, h = 0;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {float(w), float(h)};
}

void RenderModule::RegisterRenderer(Renderer* r) {
    if (!r || r->module_) return;
    r->module_ = this;
    // Breaks ties in DrawFrame: equal sortingOrder draws in order of joining. A renderer that
    // leaves and joins again gets a new number and so lands on top of its equals.
    r->sequence_ = nextSequence_++;
    renderers_.push_back(r);
}

void RenderModule::UnregisterRenderer(Renderer* r) {
    // One held by another module, or by none, is left untouched.
    if (!r || r->module_ != this) return;
    r->module_ = nullptr;
    auto it = std::find(renderers_.begin(), renderers_.end(), r);
    if (it != renderers_.end()) renderers_.erase(it);
}

void RenderModule::RegisterCamera(Camera* c) {
    if (!c || c->module_) return;
    c->module_ = this;
    c->sequence_ = nextSequence_++;
    cameras_.push_back(c);
    // Game code may convert points before the first frame: give it the real screen size now.
    if (renderer_) c->SetPixelSize(outputSize());
}

void RenderModule::UnregisterCamera(Camera* c) {
    if (!c || c->module_ != this) return;
    c->module_ = nullptr;
    auto it = std::find(cameras_.begin(), cameras_.end(), c);
    if (it != cameras_.end()) cameras_.erase(it);
}

// The active camera with the greatest depth, or null when none is active. The strict comparison
// keeps the earlier one on a tie: of depths 0, 2, 2 the second camera wins.
Camera* RenderModule::activeCamera() const {
    Camera* best = nullptr;
    for (Camera* c : cameras_)
        if (c->isActiveAndEnabled() && (!best || c->depth > best->depth)) best = c;
    return best;
}

// Keeps overlays_ sorted by inserting in place: with orders 0 and 10 present, a new 5 goes between
// them. Ids only grow, so overlays of equal order are drawn in the order they were added.
// RemoveOverlay takes the id returned here.
int RenderModule::AddOverlay(int order, std::function<void(Graphics&)> draw) {
    int id = nextOverlay_++;
    Overlay o{order, id, std::move(draw)};
    auto pos = std::upper_bound(overlays_.begin(), overlays_.end(), o, [](const Overlay& a, const Overlay& b) {
        return a.order != b.order ? a.order < b.order : a.id < b.id;
    });
    overlays_.insert(pos, std::move(o));
    return id;
}

void RenderModule::RemoveOverlay(int id) {
    overlays_.erase(std::remove_if(overlays_.begin(), overlays_.end(), [&](const Overlay& o) { return o.id == id; }),
                    overlays_.end());
}

// Paints a whole frame without presenting it, so ReadFrame can use it to redraw. It needs
// graphics_, which exists only with a renderer: callers check renderer_ first. With no active
// camera the background is black and no renderer is drawn, but overlays still are.
void RenderModule::DrawFrame() {
    Graphics& g = *graphics_;
    g.ResetState();
    Vec2 size = outputSize();
    Camera* cam = activeCamera();
    g.Clear(cam ? cam->backgroundColor : Color::Black());
    stats_ = {};
    if (cam) {
        // Comes before VisibleWorldBounds, so a resize since the last frame is known to the camera
        // before its view is used for culling.
        cam->SetPixelSize(size);
        Bounds view = cam->VisibleWorldBounds();
        drawList_.clear();
        for (Renderer* r : renderers_)
            if (r->component().isActiveAndEnabled()) drawList_.push_back(r);
        // std::sort does not keep the order of equals; comparing sequence_ makes the result the
        // same every frame.
        std::sort(drawList_.begin(), drawList_.end(), [](const Renderer* a, const Renderer* b) {
            return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder : a->sequence_ < b->sequence_;
        });
        for (Renderer* r : drawList_) {
            Bounds b;
            // A renderer that reports no bounds is never culled.
            if (r->GetBounds(b) && !b.Intersects(view)) {
                ++stats_.renderersCulled;
                continue;
            }
            r->Draw(g, *cam);
            ++stats_.renderersDrawn;
        }
    }
    g.Flush();
    // Overlays may add or remove overlays while drawing: walk a snapshot of the ids.
    std::vector<int> ids;
    ids.reserve(overlays_.size());
    for (auto& o : overlays_) ids.push_back(o.id);
    for (int id : ids) {
        // Looked up afresh each time, since the overlay before may have changed the vector. One
        // removed meanwhile is skipped; one added meanwhile is not in ids and waits for the next
        // frame.
        auto it = std::find_if(overlays_.begin(), overlays_.end(), [&](const Overlay& o) { return o.id == id; });
        if (it == overlays_.end()) continue;
        auto draw = it->draw;  // a copy: the overlay may remove itself
        if (draw) draw(g);
        g.Flush();
        g.ResetState();  // one overlay's forgotten clip must not cut the next one
    }
    rendered_ = true;
}

void RenderModule::Render() {
    if (!renderer_) return;
    DrawFrame();
    // Taken after DrawFrame, so a screenshot requested by a renderer or overlay while it draws is
    // served from this same frame.
    auto shots = std::move(pendingShots_);
    pendingShots_.clear();
    for (auto& path : shots) {
        if (surface_) {
            if (!Screenshot(path)) ++failedShots_;
            continue;
        }
        // The frame is still in the back buffer: read it before presenting.
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        if (ReadFrame(rgba, w, h, false)) {
            if (!Texture::FromRgba(w, h, std::move(rgba)).SavePng(path)) ++failedShots_;
        } else {
            Log::Warning("cannot read the frame back for ", path, ": ", SDL_GetError());
            ++failedShots_;
        }
    }
    if (window_) SDL_RenderPresent(renderer_);
}

// Fills rgba with rows of w * 4 bytes, without padding. An off-screen surface is copied as it
// stands and redraw is ignored; for a window, redraw is false only when the frame has just been
// drawn and not yet presented, as in Render.
bool RenderModule::ReadFrame(std::vector<uint8_t>& rgba, int& w, int& h, bool redraw) {
    if (!renderer_) return false;
    if (surface_) {
        w = surface_->w;
        h = surface_->h;
        rgba.resize(size_t(w) * h * 4);
        return SDL_ConvertPixels(w, h, surface_->format->format, surface_->pixels, surface_->pitch,
                                 SDL_PIXELFORMAT_RGBA32, rgba.data(), w * 4) == 0;
    }
    // A window's back buffer is undefined after presenting: draw the current state again.
    if (redraw) DrawFrame();
    Vec2 s = outputSize();
    w = int(s.x);
    h = int(s.y);
    rgba.resize(size_t(w) * h * 4);
    return SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), w * 4) == 0;
}

Texture RenderModule::CaptureFrame() {
    if (!renderer_) return {};
    // An off-screen surface is copied without drawing, so before the first Render a frame has to
    // be painted here.
    if (!rendered_) DrawFrame();
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!ReadFrame(rgba, w, h, true) || w <= 0 || h <= 0) {
        Log::Warning("cannot read the frame back: ", SDL_GetError());
        return {};
    }
    return Texture::FromRgba(w, h, std::move(rgba));
}

bool RenderModule::Screenshot(const std::string& path) {
    if (!renderer_) {
        Log::Warning("no renderer: screenshot ", path, " not written");
        return false;
    }
    if (!rendered_) DrawFrame();
    if (surface_) {
        return PngFile::Write(surface_, path);
    }
    Texture frame = CaptureFrame();
    return !frame.empty() && frame.SavePng(path);
}

// Only queues the path. The next Render with a renderer writes it, and a failure is counted in
// failedShots_ since the caller has already moved on.
void RenderModule::RequestScreenshot(const std::string& path) { pendingShots_.push_back(path); }

// Reads the off-screen surface only: with a window, or outside the picture, the answer is the
// clear colour. Channels are scaled to 0..1, so a byte of 51 gives 0.2.
Color RenderModule::PixelAt(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return Color::Clear();
    const uint8_t* row = static_cast<const uint8_t*>(surface_->pixels) + size_t(y) * surface_->pitch;
    Uint32 px;
    // The surface is created with 32 bits per pixel, hence 4 bytes; memcpy avoids reading a byte
    // pointer as a Uint32.
    std::memcpy(&px, row + size_t(x) * 4, 4);
    Uint8 r, g, b, a;
    SDL_GetRGBA(px, surface_->format, &r, &g, &b, &a);
    return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
}

void RenderModule::OnWindowResized() {
    // The output size is read at the start of every frame; nothing is cached that would go stale.
    if (window_) Log::Debug("window resized to ", int(outputSize().x), "x", int(outputSize().y));
}

bool RenderModule::WindowedBounds(WindowBounds& out) const {
    if (!window_) return false;
    // SDL would give the fullscreen size here, so the bounds saved before the switch are returned.
    if (fullscreen_) {
        out = windowed_;
        return true;
    }
    SDL_GetWindowPosition(window_, &out.x, &out.y);
    SDL_GetWindowSize(window_, &out.width, &out.height);
    out.placed = true;
    return true;
}

void RenderModule::ToggleFullscreen() {
    if (!window_) return;
    // Has to happen before the switch, while the window still has its windowed place and size.
    if (!fullscreen_) WindowedBounds(windowed_);
    Uint32 flag = fullscreen_ ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (SDL_SetWindowFullscreen(window_, flag) != 0) {
        Log::Warning("cannot switch fullscreen: ", SDL_GetError());
        return;
    }
    // Flipped only after SDL succeeds, so a refused switch leaves the flag matching the window.
    fullscreen_ = !fullscreen_;
}

}  // namespace engine
