/*
 * Collects key, button, stick, focus and pad changes once per frame and answers queries about the
 * current state and about what went down in that frame. BeginFrame drives it: it clears the last
 * frame's edges, applies the injected queue, then the SDL events, then offers a new press to a
 * waiting capture and finally calls the press handlers. Held state lasts across frames, while
 * presses, releases and consumed inputs last until the next BeginFrame. Action queries join this
 * state with the bindings table, and the consume calls let one reader take a press away from later
 * ones. Key names are kept in lower case inside the sets.
 */
#include "engine/platform/Input.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
constexpr float kDeadZone = 0.18f;
// The range outside the dead zone is stretched back to 0..1, so the value rises smoothly from 0 at
// the edge: 0.59 gives (0.59 - 0.18) / 0.82 = 0.5. The max is needed because -32768 / 32767 falls
// just below -1.
float StickValue(Sint16 raw) {
    float v = std::max(-1.f, raw / 32767.f);
    if (std::fabs(v) < kDeadZone) return 0;
    return (v - std::copysign(kDeadZone, v)) / (1 - kDeadZone);
}
}  // namespace

Input::Input(bool pollSdl) : pollSdl_(pollSdl) {
    if (pollSdl_) {
        // If pads cannot be started, events alone are tried, so the keyboard and window still
        // work.
        if (SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
            Log::Warning("game pads unavailable: ", SDL_GetError());
            SDL_InitSubSystem(SDL_INIT_EVENTS);
        }
        sdlReady_ = true;
    }
}

Input::~Input() {
    // The pads are closed first, while the subsystem that owns their handles is still running.
    for (void* c : controllers_) SDL_GameControllerClose(static_cast<SDL_GameController*>(c));
    if (sdlReady_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

Input* Input::Current() {
    Application* app = Application::Current();
    return app ? app->GetModule<Input>() : nullptr;
}

// Most frames hold no key at all: the name is only lowered when there is a key to find.
bool Input::GetKey(std::string_view name) const { return !held_.empty() && held_.count(Lower(name)) > 0; }
bool Input::GetKeyDown(std::string_view name) const { return !pressed_.empty() && pressed_.count(Lower(name)) > 0; }
bool Input::GetKeyUp(std::string_view name) const { return !released_.empty() && released_.count(Lower(name)) > 0; }
bool Input::BackKeyDown() const { return GetKeyDown("Escape") || GetKeyDown("AC Back"); }

std::vector<std::string> Input::ControllerNames() const {
    std::vector<std::string> names;
    for (void* c : controllers_) {
        const char* n = SDL_GameControllerName(static_cast<SDL_GameController*>(c));
        names.emplace_back(n ? n : "game controller");
    }
    return names;
}

// A button reads 0 or 1. An axis input covers one direction: at -0.7 the input with sign -1 reads
// 0.7 and the one with sign +1 reads 0. An index out of range reads 0.
float Input::PadValue(PadInput in) const {
    if (in.kind == PadInput::Kind::Button)
        return in.index >= 0 && in.index < int(PadButton::Count) && buttons_[in.index] ? 1.f : 0.f;
    if (in.index < 0 || in.index >= int(PadAxis::Count)) return 0;
    return std::max(0.f, axes_[in.index] * float(in.sign));
}

float Input::PrevPadValue(PadInput in) const {
    // A button that is on now but did not go down in this frame was on before. PadValue checks the
    // index first, so buttonsPressed_ is not read out of range.
    if (in.kind == PadInput::Kind::Button) return PadValue(in) > 0 && !buttonsPressed_[in.index] ? 1.f : 0.f;
    if (in.index < 0 || in.index >= int(PadAxis::Count)) return 0;
    return std::max(0.f, prevAxes_[in.index] * float(in.sign));
}

// Const because it only refreshes a cache. Comparing with exactly 0 works for polled sticks, as
// StickValue returns 0 throughout the dead zone.
void Input::RefreshPadRest() const {
    padAtRest_ = std::none_of(std::begin(buttons_), std::end(buttons_), [](bool b) { return b; }) &&
                 std::all_of(std::begin(axes_), std::end(axes_), [](float a) { return a == 0.f; });
    padRestStale_ = false;
}

// The bindings are only looked up when a key is held (pressed) or the pad is off its rest:
// otherwise no binding of the action can be on.
bool Input::GetAction(std::string_view action, Device device) const {
    if (device != Device::Pad && !held_.empty())
        for (auto& k : bindings_.Keys(action))
            if (GetKey(k)) return true;
    // Pad inputs count as on from half travel, so a trigger or stick acts like a button here.
    if (device != Device::Keys && !PadAtRest())
        for (auto& in : bindings_.Pad(action, padModel()))
            if (PadValue(in) >= 0.5f) return true;
    return false;
}

// A key counts by its press edge, a pad input by crossing 0.5 since the last frame: a trigger
// going from 0.4 to 0.6 fires once, and staying at 0.6 does not fire again.
bool Input::GetActionDown(std::string_view action, Device device) const {
    if (device != Device::Pad && !pressed_.empty())
        for (auto& k : bindings_.Keys(action))
            if (GetKeyDown(k)) return true;
    if (device != Device::Keys && !PadAtRest())
        for (auto& in : bindings_.Pad(action, padModel())) {
            // Consumed inputs are skipped by name, since a consumed axis still shows its crossing
            // in axes_ and prevAxes_.
            if (std::find(consumedPad_.begin(), consumedPad_.end(), in) != consumedPad_.end()) continue;
            if (PadValue(in) >= 0.5f && PrevPadValue(in) < 0.5f) return true;
        }
    return false;
}

// A held key gives the full value at once; otherwise the strongest of the bound pad inputs wins,
// without the half-travel threshold.
float Input::GetActionValue(std::string_view action, Device device) const {
    float v = 0;
    if (device != Device::Pad && !held_.empty())
        for (auto& k : bindings_.Keys(action))
            if (GetKey(k)) return 1;
    if (device != Device::Keys && !PadAtRest())
        for (auto& in : bindings_.Pad(action, padModel())) v = std::max(v, PadValue(in));
    return v;
}

// Buttons are tried before axes and low indexes first, so several presses in one frame yield a
// single, predictable result.
std::optional<PadInput> Input::padDownThisFrame() const {
    auto fresh = [&](PadInput in) {
        return std::find(consumedPad_.begin(), consumedPad_.end(), in) == consumedPad_.end();
    };
    for (int b = 0; b < int(PadButton::Count); ++b)
        if (buttonsPressed_[b] && fresh(PadInput::Of(PadButton(b)))) return PadInput::Of(PadButton(b));
    for (int a = 0; a < int(PadAxis::Count); ++a)
        for (int sign : {1, -1}) {
            PadInput in = PadInput::Of(PadAxis(a), sign);
            // Triggers run from 0 to 1 and have no negative direction to report.
            if (sign < 0 && (a == int(PadAxis::TriggerLeft) || a == int(PadAxis::TriggerRight))) continue;
            if (PadValue(in) >= 0.5f && PrevPadValue(in) < 0.5f && fresh(in)) return in;
        }
    return std::nullopt;
}

// Only the press is taken; the key stays in held_, so GetKey still reports it. keyDown_ holds
// SDL's spelling, hence the lower-casing on both sides.
void Input::ConsumeKeyDown(std::string_view name) {
    pressed_.erase(Lower(name));
    if (Lower(keyDown_) == Lower(name)) keyDown_.clear();
}

void Input::ConsumePadDown(PadInput in) {
    consumedPad_.push_back(in);
    if (in.kind == PadInput::Kind::Button && in.index >= 0 && in.index < int(PadButton::Count)) {
        buttonsPressed_[in.index] = false;
        // Another button may also have gone down in this frame, so the summary flag is recomputed
        // on demand instead of cleared.
        anyButtonStale_ = true;
    }
}

void Input::ConsumeAllDown() {
    pressed_.clear();
    keyDown_.clear();
    std::fill(std::begin(buttonsPressed_), std::end(buttonsPressed_), false);
    anyButtonPressed_ = anyButtonStale_ = false;
    // With the previous values equal to the current ones, no axis can show a crossing for the rest
    // of the frame.
    std::copy(std::begin(axes_), std::end(axes_), std::begin(prevAxes_));
}

void Input::CapturePress(PressHandler handler) { capture_ = std::move(handler); }

// The first real pad decides the model and so the bindings used; an injected pad counts only when
// no real one is open.
std::string Input::padModel() const {
    if (!controllers_.empty()) {
        const char* n = SDL_GameControllerName(static_cast<SDL_GameController*>(controllers_.front()));
        return n ? n : "game controller";
    }
    return injectedPads_.empty() ? std::string{} : injectedPads_.front();
}

int Input::SubscribePads(std::function<void(bool, const std::string&)> handler) {
    // One counter serves the pad, focus and press subscriptions, so ids do not repeat between the
    // kinds.
    int id = nextFocusId_++;
    padHandlers_.emplace_back(id, std::move(handler));
    return id;
}

void Input::UnsubscribePads(int id) {
    std::erase_if(padHandlers_, [&](auto& h) { return h.first == id; });
}

void Input::PadChanged(bool connected, const std::string& model) {
    if (!connected) {
        // Whatever the pad held is let go.
        std::fill(std::begin(buttons_), std::end(buttons_), false);
        std::fill(std::begin(axes_), std::end(axes_), 0.f);
        // The cached rest state was computed from the old values, so it has to be refreshed before
        // the next query.
        padRestStale_ = true;
    }
    // Handlers run from a copy, so one may subscribe or unsubscribe during the call. One removed
    // during the round is still called in it.
    auto handlers = padHandlers_;
    for (auto& [id, h] : handlers) h(connected, model);
}

bool Input::Rumble(float low, float high, int ms) {
    // Strengths are clamped to 0..1 before scaling, because a float outside the Uint16 range has
    // no defined conversion.
    auto motor = [](float v) { return Uint16(std::clamp(v, 0.f, 1.f) * 65535.f); };
    // An injected pad counts as having taken the rumble, so the result and the counter work
    // without hardware.
    bool took = !injectedPads_.empty();
    for (void* c : controllers_)
        if (SDL_GameControllerRumble(static_cast<SDL_GameController*>(c), motor(low), motor(high), Uint32(std::max(ms, 0))) == 0)
            took = true;
    if (took) ++rumbles_;
    return took;
}

bool Input::GetButton(PadButton b) const { return buttons_[int(b)]; }
bool Input::GetButtonDown(PadButton b) const { return buttonsPressed_[int(b)]; }
float Input::GetAxis(PadAxis a) const { return axes_[int(a)]; }

bool Input::AnyKeyOrButtonDown() const {
    return !pressed_.empty() || AnyButtonPressed();
}

bool Input::AnyButtonPressed() const {
    if (anyButtonStale_) {
        anyButtonPressed_ = std::any_of(std::begin(buttonsPressed_), std::end(buttonsPressed_), [](bool b) { return b; });
        anyButtonStale_ = false;
    }
    return anyButtonPressed_;
}

bool Input::IsKeyName(std::string_view name) {
    return !name.empty() && SDL_GetKeyFromName(std::string(name).c_str()) != SDLK_UNKNOWN;
}

// Injected input waits in the queue until the next BeginFrame, where it passes through the same
// state changes as real events. The down flag also carries focus gained and pad connected.
void Input::InjectKey(std::string_view name, bool down) {
    injected_.push_back({Injected::Kind::Key, Lower(name), 0, 0, down});
}
void Input::InjectButton(PadButton b, bool down) { injected_.push_back({Injected::Kind::Button, {}, int(b), 0, down}); }
void Input::InjectAxis(PadAxis a, float value) { injected_.push_back({Injected::Kind::Axis, {}, int(a), value, false}); }
void Input::InjectFocus(bool has) { injected_.push_back({Injected::Kind::Focus, {}, 0, 0, has}); }
void Input::InjectPad(std::string model, bool connected) {
    injected_.push_back({Injected::Kind::Pad, std::move(model), 0, 0, connected});
}

int Input::SubscribeFocus(std::function<void(bool)> handler) {
    int id = nextFocusId_++;
    focusHandlers_.emplace_back(id, std::move(handler));
    return id;
}

void Input::UnsubscribeFocus(int id) {
    focusHandlers_.erase(std::remove_if(focusHandlers_.begin(), focusHandlers_.end(), [&](auto& h) { return h.first == id; }),
                         focusHandlers_.end());
}

void Input::SetKey(const std::string& name, bool down) {
    if (down) {
        // Only the change from up to down counts as a press, so a repeated down without an up is
        // ignored. A key pressed and released within one frame ends up in both pressed_ and
        // released_, but not in held_.
        if (held_.insert(name).second) {
            pressed_.insert(name);
            // The first key of the frame that SDL can name is kept for capture; one without a name
            // leaves this empty for the next.
            if (keyDown_.empty()) keyDown_ = Bindings::CanonicalKey(name);
        }
    } else if (held_.erase(name)) {
        released_.insert(name);
    }
}

void Input::Focus(bool has) {
    // Handlers hear only real changes, even when an injected and an SDL event report the same
    // state.
    if (has == hasFocus_) return;
    hasFocus_ = has;
    auto handlers = focusHandlers_;
    for (auto& [id, h] : handlers) h(has);
}

void Input::BeginFrame() {
    pressed_.clear();
    released_.clear();
    keyDown_.clear();
    consumedPad_.clear();
    std::fill(std::begin(buttonsPressed_), std::end(buttonsPressed_), false);
    anyButtonPressed_ = anyButtonStale_ = false;
    // The last frame's values must be saved before new events overwrite axes_, or no crossing
    // could be seen.
    std::copy(std::begin(axes_), std::end(axes_), std::begin(prevAxes_));
    // The queue is taken out first, so whatever a focus or pad handler injects meanwhile waits for
    // the next frame and does not disturb this loop.
    auto queue = std::move(injected_);
    injected_.clear();
    for (auto& e : queue) {
        switch (e.kind) {
            case Injected::Kind::Key: SetKey(e.key, e.down); break;
            case Injected::Kind::Button:
                // An edge is recorded only if the button was up, so this test has to come before
                // the state is stored.
                if (e.down && !buttons_[e.index]) buttonsPressed_[e.index] = anyButtonPressed_ = true;
                buttons_[e.index] = e.down;
                padRestStale_ = true;
                break;
            case Injected::Kind::Axis:
                axes_[e.index] = std::clamp(e.value, -1.f, 1.f);
                padRestStale_ = true;
                break;
            case Injected::Kind::Focus: Focus(e.down); break;
            case Injected::Kind::Pad:
                if (e.down) injectedPads_.push_back(e.key);
                else if (auto it = std::find(injectedPads_.begin(), injectedPads_.end(), e.key); it != injectedPads_.end())
                    injectedPads_.erase(it);
                PadChanged(e.down, e.key);
                break;
        }
    }
    if (pollSdl_) PollSdl();
    // Capture runs after all input is in and before the press handlers, so a press it takes does
    // not reach them.
    if (capture_) RunCapture();
    if (!pressHandlers_.empty() && !NothingDown()) {
        auto handlers = pressHandlers_;
        for (auto& [id, h] : handlers) h();
    }
}

void Input::RunCapture() {
    std::string key = keyDown_;
    std::optional<PadInput> pad = padDownThisFrame();
    if (key.empty() && !pad) return;
    // The key and pad input were copied above, since this wipes them. The press is used up even if
    // the handler then declines it.
    ConsumeAllDown();
    // The handler is moved out and the slot emptied before the call, so the handler can arm a new
    // capture without destroying itself while it runs.
    PressHandler handler = std::move(capture_);
    capture_ = nullptr;
    // Waiting on, unless the handler took the press or armed another capture.
    if (!handler(key, pad) && !capture_) capture_ = std::move(handler);
}

bool Input::NothingDown() const {
    // A held button or a still stick reads the same as in the last frame: no action goes down.
    return pressed_.empty() && !AnyButtonPressed() && std::equal(std::begin(axes_), std::end(axes_), std::begin(prevAxes_));
}

int Input::SubscribePresses(std::function<void()> handler) {
    int id = nextFocusId_++;
    pressHandlers_.emplace_back(id, std::move(handler));
    return id;
}

void Input::UnsubscribePresses(int id) {
    std::erase_if(pressHandlers_, [&](auto& h) { return h.first == id; });
}

void Input::PollSdl() {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
            case SDL_QUIT:
                if (onQuit) onQuit();
                else if (auto* app = Application::Current()) app->Quit();
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                // Auto-repeat events are not presses.
                if (ev.key.repeat) break;
                std::string name = Lower(SDL_GetKeyName(ev.key.keysym.sym));
                // The scancode decides here, so the name matches what BackKeyDown looks up
                // whatever SDL calls the key.
                if (ev.key.keysym.scancode == SDL_SCANCODE_AC_BACK) name = "ac back";
                SetKey(name, ev.type == SDL_KEYDOWN);
                break;
            }
            case SDL_WINDOWEVENT:
                if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) Focus(true);
                else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Focus(false);
                else if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && onResize)
                    onResize(ev.window.data1, ev.window.data2);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // SDL also makes mouse events out of touches; these are dropped because the finger
                // events below already report them.
                if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT || !pointerSink_) break;
                if (ev.type == SDL_MOUSEBUTTONDOWN) pointerSink_->PointerDown(-1, {float(ev.button.x), float(ev.button.y)});
                else pointerSink_->PointerUp(-1, {float(ev.button.x), float(ev.button.y)});
                break;
            case SDL_MOUSEMOTION:
                if (ev.motion.which != SDL_TOUCH_MOUSEID && pointerSink_)
                    pointerSink_->PointerMove(-1, {float(ev.motion.x), float(ev.motion.y)});
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                if (!pointerSink_) break;
                // Touch positions are normalised to the window.
                int w = 0, h = 0;
                // The touch's own window gives the size, with the window under the mouse as a
                // fallback. At a width of 1280 a touch x of 0.5 becomes 640.
                if (SDL_Window* win = SDL_GetWindowFromID(ev.tfinger.windowID)) SDL_GetWindowSize(win, &w, &h);
                else if (SDL_Window* any = SDL_GetMouseFocus()) SDL_GetWindowSize(any, &w, &h);
                Vec2 p{ev.tfinger.x * float(w), ev.tfinger.y * float(h)};
                // The mask keeps the id non-negative, so a finger cannot be mistaken for the
                // mouse, which uses -1.
                int id = int(ev.tfinger.fingerId & 0x3fffffff);
                if (ev.type == SDL_FINGERDOWN) pointerSink_->PointerDown(id, p);
                else if (ev.type == SDL_FINGERMOTION) pointerSink_->PointerMove(id, p);
                else pointerSink_->PointerUp(id, p);
                break;
            }
            case SDL_CONTROLLERDEVICEADDED:
                // In this event which is a device index, while the removal event below carries an
                // instance id; the two are not interchangeable.
                if (SDL_GameController* c = SDL_GameControllerOpen(ev.cdevice.which)) {
                    if (std::find(controllers_.begin(), controllers_.end(), static_cast<void*>(c)) != controllers_.end())
                        break;  // already open (SDL reports pads present at start-up again)
                    controllers_.push_back(c);
                    std::string model = SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "game controller";
                    Log::Info("game pad connected: ", model);
                    PadChanged(true, model);
                }
                break;
            case SDL_CONTROLLERDEVICEREMOVED: {
                SDL_GameController* gone = SDL_GameControllerFromInstanceID(ev.cdevice.which);
                auto it = std::find(controllers_.begin(), controllers_.end(), static_cast<void*>(gone));
                if (it == controllers_.end()) break;
                // The name has to be read before the close, which invalidates the handle.
                std::string model = SDL_GameControllerName(gone) ? SDL_GameControllerName(gone) : "game controller";
                SDL_GameControllerClose(gone);
                controllers_.erase(it);
                Log::Info("game pad disconnected: ", model);
                PadChanged(false, model);
                break;
            }
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP: {
                int b = ev.cbutton.button;
                // SDL's index is used directly as a PadButton, so that enum has to follow SDL's
                // order; buttons beyond it are ignored. All open pads write to the same state.
                if (b < 0 || b >= int(PadButton::Count)) break;
                bool down = ev.type == SDL_CONTROLLERBUTTONDOWN;
                if (down && !buttons_[b]) buttonsPressed_[b] = anyButtonPressed_ = true;
                buttons_[b] = down;
                padRestStale_ = true;
                break;
            }
            case SDL_CONTROLLERAXISMOTION: {
                int a = ev.caxis.axis;
                if (a < 0 || a >= int(PadAxis::Count)) break;
                // Triggers rest at one end of their range, so they are only floored at 0; sticks
                // go through the dead zone.
                axes_[a] = (a == int(PadAxis::TriggerLeft) || a == int(PadAxis::TriggerRight))
                               ? std::max(0.f, ev.caxis.value / 32767.f)
                               : StickValue(ev.caxis.value);
                padRestStale_ = true;
                break;
            }
            default: break;
        }
    }
}

}  // namespace engine
