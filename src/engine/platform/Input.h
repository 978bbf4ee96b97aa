// Keyboard and game-pad state of the current frame, the bindings of the game's actions to keys
// and pad inputs, focus and pad connection notifications, and the queue of SDL events (window,
// mouse, touch) handed on to the UI. Scripted play injects the same events.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/core/Vector.h"
#include "engine/platform/Bindings.h"
#include "engine/platform/PadInput.h"

namespace engine {

// What the platform hands to the pointer-based UI. The UI module implements it.
class PointerSink {
public:
    virtual ~PointerSink() = default;
    virtual void PointerDown(int pointerId, Vec2 screenPx) = 0;
    virtual void PointerMove(int pointerId, Vec2 screenPx) = 0;
    virtual void PointerUp(int pointerId, Vec2 screenPx) = 0;
};

class Input : public EngineModule {
public:
    // pollSdl: read SDL's event queue each frame (window runs); headless runs only inject.
    explicit Input(bool pollSdl);
    ~Input() override;

    // Key names are SDL's ("Escape", "Space", "Left", "A", "Return", "F11"), compared without case.
    bool GetKey(std::string_view name) const;
    bool GetKeyDown(std::string_view name) const;  // went down this frame
    bool GetKeyUp(std::string_view name) const;
    // Escape, or the Android back key.
    bool BackKeyDown() const;

    // Game pads (SDL game controllers): the first connected pad counts; all pads are merged.
    std::vector<std::string> ControllerNames() const;
    bool GetButton(PadButton b) const;
    bool GetButtonDown(PadButton b) const;
    float GetAxis(PadAxis a) const;  // sticks -1..1 (dead zone applied), triggers 0..1
    // Some key or pad button went down this frame.
    bool AnyKeyOrButtonDown() const;
    // Nothing went down this frame: no key or pad button pressed, no stick or trigger moved
    // (or all of it taken). Every GetKeyDown, GetButtonDown and GetActionDown is false until the
    // next frame's poll, the only place presses arrive: a reader that answers presses alone can
    // stop at this test.
    bool NothingDown() const;
    // handler is called at the end of every frame's poll that leaves something down (before
    // anything else of the frame reads it): a reader that rests while nothing is down wakes there.
    int SubscribePresses(std::function<void()> handler);
    void UnsubscribePresses(int id);

    // Actions, through the bindings: held (a key held, or a pad input past half way), went down
    // this frame, and how far (0..1: 1 for a key, the trigger or stick travel for a pad).
    // Pad inputs are those of the connected pad's model.
    enum class Device { Any, Keys, Pad };
    Bindings& bindings() { return bindings_; }
    const Bindings& bindings() const { return bindings_; }
    bool GetAction(std::string_view action, Device device = Device::Any) const;
    bool GetActionDown(std::string_view action, Device device = Device::Any) const;
    float GetActionValue(std::string_view action, Device device = Device::Any) const;
    // The first key (SDL's name) and pad input that went down this frame, for binding them.
    const std::string& keyDownThisFrame() const { return keyDown_; }
    std::optional<PadInput> padDownThisFrame() const;
    // Takes a key press or pad press of this frame away from everything that reads it later in
    // the frame (an overlay that used it).
    void ConsumeKeyDown(std::string_view name);
    void ConsumePadDown(PadInput input);
    // Takes every press of this frame away (keys, buttons, sticks): what is held stays held.
    void ConsumeAllDown();

    // The next key or pad press goes to handler alone, and nothing else sees it (the Controls
    // screen binding it). key: SDL's name or ""; pad: the pad input or none. The handler returns
    // false to keep waiting for another press.
    using PressHandler = std::function<bool(const std::string& key, std::optional<PadInput> pad)>;
    void CapturePress(PressHandler handler);
    void CancelCapture() { capture_ = nullptr; }
    bool capturing() const { return bool(capture_); }

    // The model name of the pad whose bindings count ("" without a pad).
    std::string padModel() const;
    // Connection and disconnection of game pads (true: connected), with the pad's model name.
    int SubscribePads(std::function<void(bool connected, const std::string& model)> handler);
    void UnsubscribePads(int id);
    // Rumbles every connected pad that can (low and high frequency motors 0..1) for ms
    // milliseconds. Returns whether a pad took it.
    bool Rumble(float low, float high, int ms);
    int rumbleCount() const { return rumbles_; }  // requests a pad took (tests, the event log)

    // Injection (scripted play, tests); takes effect at the next frame's start.
    void InjectKey(std::string_view name, bool down);
    // A key name the keyboard can produce ("Left", "space", "A"; any case).
    static bool IsKeyName(std::string_view name);
    void InjectButton(PadButton b, bool down);
    void InjectAxis(PadAxis a, float value);
    void InjectFocus(bool hasFocus);
    // A pad of that model connects (true) or goes (false); an injected pad can rumble.
    void InjectPad(std::string model, bool connected);

    void SetPointerSink(PointerSink* sink) { pointerSink_ = sink; }
    PointerSink* pointerSink() const { return pointerSink_; }
    int SubscribeFocus(std::function<void(bool)> handler);
    void UnsubscribeFocus(int id);
    // Called when the window is closed (default: the application quits).
    std::function<void()> onQuit;
    // Called when the window changes size (pixels).
    std::function<void(int, int)> onResize;

    void BeginFrame() override;

    static Input* Current();

private:
    struct Injected {
        enum class Kind { Key, Button, Axis, Focus, Pad } kind;
        std::string key;
        int index = 0;
        float value = 0;
        bool down = false;
    };
    void PollSdl();
    void RunCapture();
    void SetKey(const std::string& lowerName, bool down);
    void Focus(bool has);
    void PadChanged(bool connected, const std::string& model);
    float PadValue(PadInput in) const;
    float PrevPadValue(PadInput in) const;
    // No pad button is held and every axis is at 0: every pad input reads 0. Kept until a
    // button or an axis is written (every write marks it stale).
    bool PadAtRest() const {
        if (padRestStale_) RefreshPadRest();
        return padAtRest_;
    }
    void RefreshPadRest() const;

    bool pollSdl_;
    std::set<std::string> held_, pressed_, released_;
    bool buttons_[int(PadButton::Count)] = {};
    bool buttonsPressed_[int(PadButton::Count)] = {};
    float axes_[int(PadAxis::Count)] = {};
    float prevAxes_[int(PadAxis::Count)] = {};
    mutable bool padAtRest_ = true;
    mutable bool padRestStale_ = false;
    // Whether any of buttonsPressed_ is set: kept by its writers (setting one sets it, clearing
    // them all clears it, clearing one marks it stale).
    bool AnyButtonPressed() const;
    mutable bool anyButtonPressed_ = false;
    mutable bool anyButtonStale_ = false;
    Bindings bindings_;
    std::string keyDown_;
    std::vector<PadInput> consumedPad_;
    std::vector<std::string> injectedPads_;
    std::vector<std::pair<int, std::function<void(bool, const std::string&)>>> padHandlers_;
    int rumbles_ = 0;
    PressHandler capture_;
    std::vector<Injected> injected_;
    std::vector<void*> controllers_;
    PointerSink* pointerSink_ = nullptr;
    std::vector<std::pair<int, std::function<void(bool)>>> focusHandlers_;
    std::vector<std::pair<int, std::function<void()>>> pressHandlers_;
    int nextFocusId_ = 1;
    bool hasFocus_ = true;
    bool sdlReady_ = false;
};

}  // namespace engine
