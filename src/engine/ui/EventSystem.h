// Turns raw input into UI events. The platform layer feeds it pointers (the mouse and each
// finger, independently), directions, submit and cancel; it finds the topmost UI target under
// a pointer and delivers down, up, enter, exit, click and drag the way a touch screen does,
// and keeps the current selection for keyboard and game-pad navigation.
#pragma once

#include <map>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Vector.h"
#include "engine/ui/Navigation.h"
#include "engine/ui/PointerEvent.h"

namespace engine {

class GameObject;
class UIModule;

class EventSystem {
public:
    static constexpr int kMouse = PointerEvent::kMouse;
    // The pointer that scripted clicks use: a finger no real touch screen reports.
    static constexpr int kScriptedPointer = 1000;

    explicit EventSystem(UIModule& ui);
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    // The event system of the current application (null without a UI module).
    static EventSystem* current();

    // --- pointers: -1 is the mouse, 0 and up are fingers; positions are screen pixels ---
    // Down goes to the handler under the pointer (the pointer enters what it is over first).
    void PointerDown(int pointerId, Vec2 screenPx);
    // Enter and exit follow the pointer; a held pointer also drags what it went down on.
    // A finger that is not down is ignored; the mouse hovers without a button.
    void PointerMove(int pointerId, Vec2 screenPx);
    // Up goes to the object that took the down, click too when the pointer is still over it;
    // a finger then leaves everything it was over (exit), the mouse stays hovering.
    void PointerUp(int pointerId, Vec2 screenPx);
    // Ends a press without a click (a touch cancelled by the system, the window losing focus).
    void PointerCancel(int pointerId);
    bool IsPointerDown(int pointerId) const;
    // Fingers put down so far (scripted clicks not counted): tells whether the player uses touch.
    long fingerDowns() const { return fingerDowns_; }
    // The deepest object the pointer is over, and the one that took its down.
    GameObject* PointerEnterOf(int pointerId) const;
    GameObject* PointerPressOf(int pointerId) const;
    // Whether the pointer is over a UI target (game code ignores world taps there).
    bool IsPointerOverUI(Vec2 screenPx) const;

    // --- keyboard and game pad ---
    // Moves the selection along the selected control's navigation. With nothing selected, the
    // first direction selects firstSelected instead.
    void Navigate(MoveDirection direction);
    // Clicks the selected button, flips the selected toggle.
    void Submit();
    void Cancel();
    bool sendNavigationEvents = true;

    GameObject* currentSelected() const;
    // Deselects the old object and selects the new one (null clears the focus).
    void SetSelected(GameObject* object);
    // Selected on the first direction when nothing is selected.
    Ref<GameObject> firstSelected;

    // --- scripted play ---
    // The topmost active UI object with this name (null when none is on screen).
    GameObject* FindActive(std::string_view name) const;
    // Screen position of an object's centre, in pixels.
    Vec2 ScreenCenterOf(const GameObject& object) const;
    // A tap at the object's centre (down then up). True when the tap reached the object or one
    // of its children, false when it is missing or something else covers its centre.
    bool Click(std::string_view name, int pointerId = kScriptedPointer);
    bool Click(const GameObject& object, int pointerId = kScriptedPointer);
    // A finger held on the object's centre (scripted driving holds the pedals this way), and
    // its release where it is now. Press returns what Click returns.
    bool Press(std::string_view name, int pointerId);
    void Release(int pointerId);

private:
    struct PointerState {
        bool down = false;
        bool eligibleForClick = false;
        Vec2 position, pressPosition, delta;
        Ref<GameObject> press, rawPress, drag, enter;
        std::vector<Ref<GameObject>> hovered;  // deepest first
    };
    PointerEvent MakeEvent(int id, const PointerState& s, GameObject* raycast) const;
    void UpdateHover(int id, PointerState& s, GameObject* target);
    void DeselectIfSelectionChanged(GameObject* pressed);

    UIModule& ui_;
    std::map<int, PointerState> pointers_;
    Ref<GameObject> selected_;
    bool selecting_ = false;
    long fingerDowns_ = 0;
};

}  // namespace engine
