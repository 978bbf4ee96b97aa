/*
 * Looks after the game window once a frame: the full-screen keys, hiding the cursor during a race,
 * and remembering the window's size and place in the settings. BeginFrame drives all three.
 * WatchBounds compares the current bounds with those of the last frame (seen_) and those last
 * saved (saved_), and calls RememberWindow once they have settled. Without a render module or
 * window, the parts that need one do nothing.
 */
#include "app/WindowConventions.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/platform/Settings.h"
#include "engine/render/RenderModule.h"
#include "game/GameController.h"

namespace app {

namespace {

// A race being driven: not paused, not in the background, not over.
bool Driving() {
    GameController* gc = GameController::instance.get();
    return gc && gc->gameRunning && !gc->pauseOn && !gc->isGameEnded() && engine::Time::timeScale() > 0;
}

}  // namespace

WindowConventions::WindowConventions(engine::Input& input, engine::RenderModule* render, engine::Settings& settings)
    : input_(input), render_(render), settings_(settings) {}

// Still uses the render module and the settings, so both must outlive this object.
WindowConventions::~WindowConventions() {
    ShowCursor(true);
    RememberWindow();
}

void WindowConventions::BeginFrame() {
    if (!input_.NothingDown()) ToggleKeys();

    // The cursor: hidden while driving, shown for a moment when the mouse moves.
    const double now = engine::Time::unscaledTime();
    if (render_ && render_->window()) {
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        // A negative mouseX_ means there is no earlier position, so the first reading does not
        // count as movement.
        if (mouseX_ >= 0 && (x != mouseX_ || y != mouseY_)) mouseMovedAt_ = now;
        mouseX_ = x;
        mouseY_ = y;
    }
    ShowCursor(!Driving() || now - mouseMovedAt_ < kCursorSeconds);
    WatchBounds(now);
}

void WindowConventions::ToggleKeys() {
    const bool alt = input_.GetKey("Left Alt") || input_.GetKey("Right Alt");
    const bool altEnter = alt && (input_.GetKeyDown("Return") || input_.GetKeyDown("Keypad Enter"));
    if (!input_.GetKeyDown("F11") && !altEnter) return;
    // Alt+Enter is not also a menu's Enter.
    input_.ConsumeKeyDown("Return");
    input_.ConsumeKeyDown("Keypad Enter");
    if (render_ && render_->window()) {
        render_->ToggleFullscreen();
        RememberWindow();
    }
}

void WindowConventions::WatchBounds(double now) {
    engine::RenderModule::WindowBounds b;
    if (!render_ || !render_->window() || render_->fullscreen() || !render_->WindowedBounds(b)) return;
    const int bounds[4] = {b.x, b.y, b.width, b.height};
    if (saved_[2] < 0) {  // the first frame: the bounds the window opened with
        std::copy(bounds, bounds + 4, saved_);
        std::copy(bounds, bounds + 4, seen_);
        return;
    }
    // Each change during a drag restarts the wait, so the settings are written once at rest and
    // not every frame. Moving back to the saved bounds cancels the wait.
    if (!std::equal(bounds, bounds + 4, seen_)) {
        std::copy(bounds, bounds + 4, seen_);
        changedAt_ = std::equal(bounds, bounds + 4, saved_) ? -1 : now;
        return;
    }
    if (changedAt_ >= 0 && now - changedAt_ >= kSettleSeconds) {
        changedAt_ = -1;
        RememberWindow();
    }
}

void WindowConventions::ShowCursor(bool show) {
    // SDL is called only when the state changes, though this runs every frame.
    if (cursorHidden_ == !show) return;
    cursorHidden_ = !show;
    if (render_ && render_->window()) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

void WindowConventions::RememberWindow() {
    engine::RenderModule::WindowBounds b;
    if (!render_ || !render_->WindowedBounds(b)) return;
    auto& w = settings_.window;
    w.fullscreen = render_->fullscreen();
    // A smaller window leaves the stored size as it was.
    if (b.width >= 320 && b.height >= 240) {
        w.width = b.width;
        w.height = b.height;
    }
    if (b.placed) {
        w.x = b.x;
        w.y = b.y;
    }
    // Updated even when the size was not stored, so WatchBounds does not see the same bounds as a
    // new change.
    saved_[0] = b.x;
    saved_[1] = b.y;
    saved_[2] = b.width;
    saved_[3] = b.height;
    settings_.Save(input_.bindings());
}

}  // namespace app
