// What players expect of a desktop game's window: F11 and Alt+Enter toggle fullscreen, the
// mouse cursor hides while a race is being driven (and shows again when the mouse moves), and
// the window's size, position and fullscreen are remembered in the settings file: on a toggle,
// once a resize or move has settled, and at the end.
#pragma once

#include "engine/core/EngineModule.h"

namespace engine {
class Input;
class RenderModule;
class Settings;
}  // namespace engine

namespace app {

class WindowConventions final : public engine::EngineModule {
public:
    // render may be null (no window); settings receives the window's state.
    WindowConventions(engine::Input& input, engine::RenderModule* render, engine::Settings& settings);
    ~WindowConventions() override;

    void BeginFrame() override;

    // Writes the window's size, position and fullscreen into the settings file.
    void RememberWindow();

    bool cursorHidden() const { return cursorHidden_; }
    // Seconds the cursor stays visible after the mouse moved during a race.
    static constexpr double kCursorSeconds = 1.5;
    // Seconds a window must keep a new size or place before it is written down (a drag of
    // the window's edge is one write, not one a frame).
    static constexpr double kSettleSeconds = 1.0;

private:
    // F11 and Alt+Enter, on a frame with a press.
    void ToggleKeys();
    void ShowCursor(bool show);
    // Remembers the window once its bounds have stayed changed for kSettleSeconds.
    void WatchBounds(double now);

    engine::Input& input_;
    engine::RenderModule* render_;
    engine::Settings& settings_;
    bool cursorHidden_ = false;
    int mouseX_ = -1, mouseY_ = -1;
    double mouseMovedAt_ = -1e9;
    int saved_[4] = {-1, -1, -1, -1};    // x, y, width, height as last written
    int seen_[4] = {-1, -1, -1, -1};     // as last seen
    double changedAt_ = -1;              // when seen_ last changed; -1: nothing waiting
};

}  // namespace app
