/*
 * Keeps one state per pointer id and turns raw downs, moves and ups into handler calls. A raycast
 * finds the hit object, UpdateHover sends the enters and exits, then HandlerObject climbs the
 * parents to the object that takes the event and Execute calls its handlers. The press and drag
 * targets found at the down are kept for the moves and the up that follow. Handlers can change the
 * pointer map, so states are looked up again by id after several calls. Scripted clicks use the
 * same path as real input.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <type_traits>

#include "engine/core/EngineEvents.h"
#include "engine/core/EventLog.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIModule.h"

namespace engine {

namespace {

// Running components of the object that implement H.
template <class H>
std::vector<H*> HandlersOn(GameObject* o) {
    std::vector<H*> out;
    if (!o) return out;
    for (auto& c : o->components())
        if (c->isActiveAndEnabled())
            if (auto* h = dynamic_cast<H*>(c.get())) out.push_back(h);
    return out;
}

// The pointer events that reach a handler go to the event log (scripted play follows them).
template <class H>
constexpr const char* PointerKind() {
    if constexpr (std::is_same_v<H, PointerDownHandler>) return "down";
    else if constexpr (std::is_same_v<H, PointerUpHandler>) return "up";
    else if constexpr (std::is_same_v<H, PointerEnterHandler>) return "enter";
    else if constexpr (std::is_same_v<H, PointerExitHandler>) return "exit";
    else if constexpr (std::is_same_v<H, PointerClickHandler>) return "click";
    else return nullptr;
}

// Calls fn on the running H components of this one object, without climbing to its parents.
// Returns false when the object is null or has none.
template <class H, class Fn>
bool Execute(GameObject* o, Fn fn) {
    // Collected before the calls, so a handler that adds or removes components does not disturb a
    // walk over components().
    auto hs = HandlersOn<H>(o);
    if (hs.empty()) return false;
    // PointerKind is null for drag, selection and navigation handlers, so logging for them drops
    // out at compile time.
    if constexpr (PointerKind<H>() != nullptr)
        if (EventLog::Enabled()) EventLog::Emit(events::Pointer, {{"object", o->name}, {"kind", PointerKind<H>()}});
    for (H* h : hs) fn(*h);
    return true;
}

// The nearest object from o up through its parents that handles H.
template <class H>
GameObject* HandlerObject(GameObject* o) {
    for (; o; o = o->parent())
        if (!HandlersOn<H>(o).empty()) return o;
    return nullptr;
}

// A null o gives false, so a raycast that hits nothing counts as not reaching the object.
bool IsSelfOrChild(const GameObject* o, const GameObject* of) {
    for (; o; o = o->parent())
        if (o == of) return true;
    return false;
}

}  // namespace

EventSystem::EventSystem(UIModule& ui) : ui_(ui) {}

EventSystem* EventSystem::current() {
    UIModule* ui = UIModule::Current();
    return ui ? &ui->events() : nullptr;
}

// The Refs are resolved to plain pointers here, so build the event just before it is sent.
PointerEvent EventSystem::MakeEvent(int id, const PointerState& s, GameObject* raycast) const {
    PointerEvent e;
    e.pointerId = id;
    e.position = s.position;
    e.delta = s.delta;
    e.pressPosition = s.pressPosition;
    e.pressed = s.down;
    e.pointerCurrentRaycast = raycast;
    e.pointerEnter = s.enter.get();
    e.pointerPress = s.press.get();
    e.rawPointerPress = s.rawPress.get();
    return e;
}

// Moving from a button's label to its icon sends exit to the label and enter to the icon, and
// nothing to the button. A null target gives an empty chain, so everything still hovered gets its
// exit.
void EventSystem::UpdateHover(int id, PointerState& s, GameObject* target) {
    // A null target never stops here: enter may be null while parents in hovered still wait for
    // their exit.
    if (target && s.enter.get() == target) return;
    std::vector<GameObject*> chain;
    for (GameObject* o = target; o; o = o->parent()) chain.push_back(o);
    auto inChain = [&](GameObject* o) { return std::find(chain.begin(), chain.end(), o) != chain.end(); };

    // Leave what is no longer under the pointer (deepest first), then enter the new objects
    // (deepest first); the parents both share get neither.
    std::vector<Ref<GameObject>> old = std::move(s.hovered);
    s.hovered.clear();
    // Set before the exits go out, so handlers already see the new target in the event and in
    // PointerEnterOf.
    s.enter = target;
    std::vector<GameObject*> stay;
    for (auto& r : old) {
        GameObject* o = r.get();
        if (!o) continue;
        if (inChain(o)) {
            stay.push_back(o);
            continue;
        }
        PointerEvent e = MakeEvent(id, s, target);
        Execute<PointerExitHandler>(o, [&](PointerExitHandler& h) { h.OnPointerExit(e); });
    }
    for (GameObject* o : chain) {
        // Objects that stay are stored again too, which keeps hovered complete and deepest first.
        s.hovered.emplace_back(o);
        if (std::find(stay.begin(), stay.end(), o) != stay.end()) continue;
        PointerEvent e = MakeEvent(id, s, target);
        Execute<PointerEnterHandler>(o, [&](PointerEnterHandler& h) { h.OnPointerEnter(e); });
    }
}

void EventSystem::DeselectIfSelectionChanged(GameObject* pressed) {
    // Compares the nearest select handler, not the pressed object itself, so pressing a label
    // inside the selected control keeps the selection. This only clears; it does not select what
    // was pressed.
    GameObject* handler = HandlerObject<SelectHandler>(pressed);
    if (handler != selected_.get()) SetSelected(nullptr);
}

void EventSystem::PointerDown(int id, Vec2 px) {
    if (id >= 0 && id != kScriptedPointer) ++fingerDowns_;
    if (IsPointerDown(id)) PointerUp(id, px);  // a lost release: end the old press first
    // Taken after the PointerUp above, which erases a finger's entry and would leave an earlier
    // reference dangling.
    PointerState& s = pointers_[id];
    s.delta = px - s.position;
    s.position = px;
    GameObject* hit = ui_.Raycast(px);
    UpdateHover(id, s, hit);

    // Set after UpdateHover, so the enter events of this press still carry pressed as false.
    s.down = true;
    s.eligibleForClick = true;
    s.pressPosition = px;
    s.rawPress = hit;
    s.press = nullptr;
    // Searched separately from the press target, so a button can take the press while a parent
    // takes the drag.
    s.drag = HandlerObject<DragHandler>(hit);
    DeselectIfSelectionChanged(hit);

    GameObject* target = HandlerObject<PointerDownHandler>(hit);
    if (target) {
        PointerEvent e = MakeEvent(id, s, hit);
        // The state's press is still null at this point, so the event gets the target directly.
        e.pointerPress = target;
        Execute<PointerDownHandler>(target, [&](PointerDownHandler& h) { h.OnPointerDown(e); });
    } else {
        // Nothing takes the down: a click handler there still gets the up and the click.
        target = HandlerObject<PointerClickHandler>(hit);
    }
    // Stored after the down handlers return; while they run, PointerPressOf still gives null.
    pointers_[id].press = target;
}

void EventSystem::PointerMove(int id, Vec2 px) {
    auto it = pointers_.find(id);
    if (id != kMouse && (it == pointers_.end() || !it->second.down)) return;
    PointerState& s = pointers_[id];
    s.delta = px - s.position;
    s.position = px;
    GameObject* hit = ui_.Raycast(px);
    UpdateHover(id, s, hit);
    // Hover handlers may have erased the entry; a fresh one has down false, so no drag is sent.
    PointerState& after = pointers_[id];
    // Dragging leaves eligibleForClick alone, so a drag released over the pressed object still
    // clicks.
    if (after.down && after.drag) {
        PointerEvent e = MakeEvent(id, after, hit);
        Execute<DragHandler>(after.drag.get(), [&](DragHandler& h) { h.OnDrag(e); });
    }
}

void EventSystem::PointerUp(int id, Vec2 px) {
    auto it = pointers_.find(id);
    if (it == pointers_.end() || !it->second.down) {
        // A mouse release with no recorded press only refreshes the hover; a finger's is ignored.
        if (id == kMouse) PointerMove(id, px);
        return;
    }
    PointerState& s = it->second;
    s.delta = px - s.position;
    s.position = px;
    // Cleared before the handlers run, so IsPointerDown is already false inside OnPointerUp.
    s.down = false;
    GameObject* hit = ui_.Raycast(px);

    GameObject* pressed = s.press.get();
    PointerEvent e = MakeEvent(id, s, hit);
    if (pressed) Execute<PointerUpHandler>(pressed, [&](PointerUpHandler& h) { h.OnPointerUp(e); });
    // A click needs the release over the object that took the press.
    PointerState& s2 = pointers_[id];
    // Pressing a button's label and releasing on its icon still clicks, as both lead to the
    // button. If a child took the down and only its parent handles clicks, the two differ and no
    // click follows.
    if (pressed && s2.eligibleForClick && HandlerObject<PointerClickHandler>(hit) == pressed) {
        PointerEvent c = MakeEvent(id, s2, hit);
        Execute<PointerClickHandler>(pressed, [&](PointerClickHandler& h) { h.OnPointerClick(c); });
    }
    PointerState& s3 = pointers_[id];
    s3.press = nullptr;
    s3.rawPress = nullptr;
    s3.drag = nullptr;
    s3.eligibleForClick = false;
    if (id == kMouse) {
        UpdateHover(id, s3, hit);
    } else {
        // The finger is gone: whatever it is over gets the exit that ends the touch.
        UpdateHover(id, s3, nullptr);
        // Erased last, because UpdateHover works on the entry through a reference.
        pointers_.erase(id);
    }
}

void EventSystem::PointerCancel(int id) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    PointerState& s = it->second;
    if (s.down) {
        s.down = false;
        s.eligibleForClick = false;
        if (GameObject* pressed = s.press.get()) {
            // The up still goes out so the press ends for its handler, but with no object under
            // the pointer and no click after it.
            PointerEvent e = MakeEvent(id, s, nullptr);
            Execute<PointerUpHandler>(pressed, [&](PointerUpHandler& h) { h.OnPointerUp(e); });
        }
    }
    PointerState& s2 = pointers_[id];
    s2.press = s2.rawPress = s2.drag = nullptr;
    UpdateHover(id, s2, nullptr);
    // The mouse entry goes too, unlike in PointerUp; its next move starts a new one and enters
    // again.
    pointers_.erase(id);
}

bool EventSystem::IsPointerDown(int id) const {
    auto it = pointers_.find(id);
    return it != pointers_.end() && it->second.down;
}

GameObject* EventSystem::PointerEnterOf(int id) const {
    auto it = pointers_.find(id);
    return it == pointers_.end() ? nullptr : it->second.enter.get();
}

GameObject* EventSystem::PointerPressOf(int id) const {
    auto it = pointers_.find(id);
    return it == pointers_.end() ? nullptr : it->second.press.get();
}

bool EventSystem::IsPointerOverUI(Vec2 px) const { return ui_.Raycast(px) != nullptr; }

GameObject* EventSystem::currentSelected() const {
    GameObject* o = selected_.get();
    // An inactive selection reads as none but stays in selected_, so it counts again once it is
    // active.
    return (o && o->live() && o->activeInHierarchy()) ? o : nullptr;
}

void EventSystem::SetSelected(GameObject* object) {
    if (selecting_) return;  // a select handler that selects again would recurse
    if (object == selected_.get()) return;
    selecting_ = true;
    if (GameObject* old = selected_.get())
        Execute<SelectHandler>(old, [](SelectHandler& h) { h.OnDeselect(); });
    // Changed between the two calls: OnDeselect still finds the old object selected, OnSelect
    // finds the new one.
    selected_ = object;
    if (object) Execute<SelectHandler>(object, [](SelectHandler& h) { h.OnSelect(); });
    selecting_ = false;
}

void EventSystem::Navigate(MoveDirection direction) {
    if (!sendNavigationEvents) return;
    GameObject* sel = currentSelected();
    if (!sel) {
        GameObject* first = firstSelected.get();
        if (first && first->live() && first->activeInHierarchy()) SetSelected(first);
        return;
    }
    Execute<MoveHandler>(sel, [&](MoveHandler& h) { h.OnMove(direction); });
}

void EventSystem::Submit() {
    if (!sendNavigationEvents) return;
    if (GameObject* sel = currentSelected()) Execute<SubmitHandler>(sel, [](SubmitHandler& h) { h.OnSubmit(); });
}

void EventSystem::Cancel() {
    if (!sendNavigationEvents) return;
    if (GameObject* sel = currentSelected()) Execute<CancelHandler>(sel, [](CancelHandler& h) { h.OnCancel(); });
}

GameObject* EventSystem::FindActive(std::string_view name) const {
    const auto& nodes = ui_.LaidOutNodes();
    // Walked from the end, so of several objects with the same name the last one laid out wins.
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
        if (it->object->name == name) return it->object;
    return nullptr;
}

Vec2 EventSystem::ScreenCenterOf(const GameObject& object) const {
    UIFrame f = RectTransform::FrameOf(object);
    Vec2 c = f.toCanvas.Apply(f.rect.center());
    // Without a canvas the point stays in canvas units.
    return f.canvas ? f.canvas->ToScreen(c) : c;
}

bool EventSystem::Click(std::string_view name, int pointerId) {
    GameObject* o = FindActive(name);
    return o && Click(*o, pointerId);
}

bool EventSystem::Click(const GameObject& object, int pointerId) {
    Vec2 c = ScreenCenterOf(object);
    // Tested before the tap, since its handlers may change what is on screen. The tap is sent even
    // when the object is covered, and then goes to whatever covers it.
    GameObject* hit = ui_.Raycast(c);
    bool reaches = IsSelfOrChild(hit, &object);
    PointerDown(pointerId, c);
    PointerUp(pointerId, c);
    return reaches;
}

bool EventSystem::Press(std::string_view name, int pointerId) {
    GameObject* o = FindActive(name);
    if (!o) return false;
    Vec2 c = ScreenCenterOf(*o);
    bool reaches = IsSelfOrChild(ui_.Raycast(c), o);
    PointerDown(pointerId, c);
    return reaches;
}

void EventSystem::Release(int pointerId) {
    auto it = pointers_.find(pointerId);
    if (it != pointers_.end() && it->second.down) PointerUp(pointerId, it->second.position);
}

}  // namespace engine
