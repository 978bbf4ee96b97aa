// Owns the window (or, headless, an off-screen surface) and its renderer, and draws each frame:
// the world through the active camera in draw order, then the screen overlays (the UI).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/render/Graphics.h"
#include "engine/render/Texture.h"

struct SDL_Window;
struct SDL_Surface;

namespace engine {

class Camera;
class Renderer;

struct RenderSettings {
    bool headless = false;       // software renderer on an off-screen surface of width x height
    int width = 1280, height = 720;
    std::string title;           // the window title; the application names it
    bool vsync = true;
    bool resizable = true;
    bool highDpi = true;         // draw at the display's full pixel resolution
    bool fullscreen = false;
    std::optional<int> x, y;     // window position; none: centred

    static RenderSettings Headless(int width = 1280, int height = 720) {
        RenderSettings s;
        s.headless = true;
        s.width = width;
        s.height = height;
        return s;
    }
};

class RenderModule : public EngineModule {
public:
    // A window that cannot be created (no display) falls back to the off-screen surface.
    explicit RenderModule(RenderSettings settings = {});
    ~RenderModule() override;
    RenderModule(const RenderModule&) = delete;
    RenderModule& operator=(const RenderModule&) = delete;

    bool headless() const { return surface_ != nullptr; }
    bool ok() const { return renderer_ != nullptr; }
    Graphics* graphics() { return graphics_.get(); }
    SDL_Window* window() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }
    SDL_Surface* surface() const { return surface_; }  // headless target, null with a window
    Vec2 outputSize() const;                             // drawable pixels

    void Render() override;
    // The platform layer calls this when the window changed size (the output size is also
    // read every frame, so this only matters between frames).
    void OnWindowResized();
    void ToggleFullscreen();
    bool fullscreen() const { return fullscreen_; }
    // Where the window is and how big, when not fullscreen (in fullscreen: as it was before);
    // false without a window.
    struct WindowBounds {
        int x = 0, y = 0, width = 0, height = 0;
        bool placed = true;  // false: the position is not known (a window opened fullscreen, centred)
    };
    bool WindowedBounds(WindowBounds& out) const;

    // Saves the last rendered frame as PNG; false (and a log line) when it cannot.
    bool Screenshot(const std::string& path);
    // Saves this frame as PNG once it has been drawn (end of this frame's Render).
    void RequestScreenshot(const std::string& path);
    // Requested screenshots that could not be written in full (each also logged).
    int failedScreenshots() const { return failedShots_; }
    // The last rendered frame's pixels.
    Texture CaptureFrame();
    // One pixel of the last rendered frame (headless), clear outside or with a window.
    Color PixelAt(int x, int y) const;

    // Screen-space drawing after the world, lower orders first; equal orders by id.
    int AddOverlay(int order, std::function<void(Graphics&)> draw);
    void RemoveOverlay(int id);

    // The camera that draws: enabled, highest depth.
    Camera* activeCamera() const;

    // What the last frame drew, for tuning and tests.
    struct Stats {
        int renderersDrawn = 0;
        int renderersCulled = 0;
    };
    const Stats& stats() const { return stats_; }

    // Called by renderers and cameras as they start and stop running.
    void RegisterRenderer(Renderer* r);
    void UnregisterRenderer(Renderer* r);
    void RegisterCamera(Camera* c);
    void UnregisterCamera(Camera* c);

private:
    struct Overlay {
        int order;
        int id;
        std::function<void(Graphics&)> draw;
    };
    bool CreateWindowed(const RenderSettings& s);
    bool CreateHeadless(int width, int height);
    void AdoptRunning();
    void DrawFrame();
    bool ReadFrame(std::vector<uint8_t>& rgba, int& w, int& h, bool redraw);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    std::unique_ptr<Graphics> graphics_;
    bool videoInit_ = false;
    bool fullscreen_ = false;
    WindowBounds windowed_;  // the bounds to return to from fullscreen
    bool rendered_ = false;

    std::vector<Renderer*> renderers_;
    std::vector<Renderer*> drawList_;  // scratch, sorted each frame
    std::vector<Camera*> cameras_;
    uint64_t nextSequence_ = 1;
    std::vector<Overlay> overlays_;
    int nextOverlay_ = 1;
    std::vector<std::string> pendingShots_;
    int failedShots_ = 0;
    Stats stats_;
};

}  // namespace engine
