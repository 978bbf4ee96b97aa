// What a pointer handler learns about one pointer (the mouse or one finger) when an event
// reaches it: where the pointer is, where it went down and which objects it is involved with.
#pragma once

#include "engine/core/Vector.h"

namespace engine {

class GameObject;

struct PointerEvent {
    static constexpr int kMouse = -1;  // fingers are numbered from 0

    int pointerId = kMouse;
    Vec2 position;       // screen pixels, origin top-left, y down
    Vec2 delta;          // movement since the previous event of this pointer
    Vec2 pressPosition;  // where the pointer went down
    bool pressed = false;               // the pointer is down
    GameObject* pointerCurrentRaycast = nullptr;  // topmost target under the pointer
    GameObject* pointerEnter = nullptr;           // deepest object the pointer is over
    GameObject* pointerPress = nullptr;           // object that took the down
    GameObject* rawPointerPress = nullptr;        // target under the pointer when it went down

    bool isTouch() const { return pointerId >= 0; }
};

}  // namespace engine
