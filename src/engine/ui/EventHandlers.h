// The interfaces a component implements to receive UI events. The event system delivers an
// event to the nearest object, from the target up through its parents, that has a running
// component implementing the event's interface; every such component on that object gets it.
// Enter and exit go to each object the pointer enters or leaves, parents included.
#pragma once

#include "engine/ui/Navigation.h"
#include "engine/ui/PointerEvent.h"

namespace engine {

class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEvent& e) = 0;
};

class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEvent& e) = 0;
};

class PointerEnterHandler {
public:
    virtual ~PointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEvent& e) = 0;
};

class PointerExitHandler {
public:
    virtual ~PointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEvent& e) = 0;
};

class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEvent& e) = 0;
};

// While a pointer that went down on this object (or a child) moves.
class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void OnDrag(const PointerEvent& e) = 0;
};

// All five pointer events with empty defaults, for components that want several of them.
// It takes every pointer event, so nothing bubbles past an object that carries one.
class PointerHandler : public virtual PointerDownHandler,
                       public virtual PointerUpHandler,
                       public virtual PointerEnterHandler,
                       public virtual PointerExitHandler,
                       public virtual PointerClickHandler {
public:
    void OnPointerDown(const PointerEvent&) override {}
    void OnPointerUp(const PointerEvent&) override {}
    void OnPointerEnter(const PointerEvent&) override {}
    void OnPointerExit(const PointerEvent&) override {}
    void OnPointerClick(const PointerEvent&) override {}
};

// Keyboard and game-pad events go to the selected object.
class SelectHandler {
public:
    virtual ~SelectHandler() = default;
    virtual void OnSelect() = 0;
    virtual void OnDeselect() = 0;
};

class MoveHandler {
public:
    virtual ~MoveHandler() = default;
    virtual void OnMove(MoveDirection direction) = 0;
};

class SubmitHandler {
public:
    virtual ~SubmitHandler() = default;
    virtual void OnSubmit() = 0;
};

class CancelHandler {
public:
    virtual ~CancelHandler() = default;
    virtual void OnCancel() = 0;
};

// Widgets whose look follows their values (slider fills, toggle marks) refresh it here, once
// per layout pass, so values set in any order show consistently.
class LayoutListener {
public:
    virtual ~LayoutListener() = default;
    virtual void OnLayout() = 0;
};

}  // namespace engine
