// What players expect of a desktop game's window: F11 and Alt+Enter toggle fullscreen, the
// mouse cursor hides while a race is being driven (and shows again when the mouse moves), and
// the window's size, position and fullscreen are remembered in the settings file.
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

private:
    void ShowCursor(bool show);

    engine::Input& input_;
    engine::RenderModule* render_;
    engine::Settings& settings_;
    bool cursorHidden_ = false;
    int mouseX_ = -1, mouseY_ = -1;
    double mouseMovedAt_ = -1e9;
};

}  // namespace app
