// Keyboard and game-pad state of the current frame, focus notifications, and the queue of SDL
// events (window, mouse, touch) handed on to the UI. Scripted play injects the same events.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/core/Vector.h"

namespace engine {

enum class PadButton { A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder, DpadUp, DpadDown, DpadLeft, DpadRight, Count };
enum class PadAxis { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight, Count };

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

    // Injection (scripted play, tests); takes effect at the next frame's start.
    void InjectKey(std::string_view name, bool down);
    void InjectButton(PadButton b, bool down);
    void InjectAxis(PadAxis a, float value);
    void InjectFocus(bool hasFocus);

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
        enum class Kind { Key, Button, Axis, Focus } kind;
        std::string key;
        int index = 0;
        float value = 0;
        bool down = false;
    };
    void PollSdl();
    void SetKey(const std::string& lowerName, bool down);
    void Focus(bool has);

    bool pollSdl_;
    std::set<std::string> held_, pressed_, released_;
    bool buttons_[int(PadButton::Count)] = {};
    bool buttonsPressed_[int(PadButton::Count)] = {};
    float axes_[int(PadAxis::Count)] = {};
    std::vector<Injected> injected_;
    std::vector<void*> controllers_;
    PointerSink* pointerSink_ = nullptr;
    std::vector<std::pair<int, std::function<void(bool)>>> focusHandlers_;
    int nextFocusId_ = 1;
    bool hasFocus_ = true;
    bool sdlReady_ = false;
};

}  // namespace engine
