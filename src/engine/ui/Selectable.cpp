/*
 * Keeps the ids of the pointers inside and down plus a selected flag, and works out the shown
 * state from them on demand instead of storing it. Pointer and selection handlers update their
 * part and call Refresh, which hands currentState to the virtual ApplyState. OnLayout refreshes
 * too, which picks up fields written directly, such as interactable. Select just asks the
 * EventSystem; selected_ itself changes in OnSelect and OnDeselect. A direction passes from OnMove
 * to FindSelectableOn and, unless the mode names its targets, on to the geometric search in
 * FindSelectable.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <limits>

#include "engine/core/FieldDescription.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIModule.h"

namespace engine {

namespace {
// Ids stay unique, so a repeated enter or down does not grow the list.
void AddId(std::vector<int>& v, int id) {
    if (std::find(v.begin(), v.end(), id) == v.end()) v.push_back(id);
}
void RemoveId(std::vector<int>& v, int id) { std::erase(v, id); }
}  // namespace

bool Selectable::IsInteractable() const { return interactable && CanvasGroup::AllowsInteraction(gameObject()); }

SelectionState Selectable::currentState() const {
    // The first match wins, so the order is the priority. A control held down with the pointer
    // dragged off it is not Pressed, and a selected one stays Selected while hovered.
    if (!IsInteractable()) return SelectionState::Disabled;
    if (isPointerDown() && isPointerInside()) return SelectionState::Pressed;
    if (selected_) return SelectionState::Selected;
    if (isPointerInside()) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

Graphic* Selectable::target() const {
    if (Graphic* g = targetGraphic.get()) return g;
    return gameObject().GetComponent<Graphic>();
}

void Selectable::ApplyState(SelectionState state) {
    Graphic* g = target();
    if (!g) return;
    if (transition == Transition::ColorTint) {
        Color c = colors.normalColor;
        switch (state) {
            case SelectionState::Normal: c = colors.normalColor; break;
            case SelectionState::Highlighted: c = colors.highlightedColor; break;
            case SelectionState::Pressed: c = colors.pressedColor; break;
            case SelectionState::Selected: c = colors.selectedColor; break;
            case SelectionState::Disabled: c = colors.disabledColor; break;
        }
        // The multiplier can brighten a tint but the result stays within 0 to 1: 0.78 with a
        // multiplier of 2 gives 1.
        float m = colors.colorMultiplier;
        g->crossColor = {Clamp01(c.r * m), Clamp01(c.g * m), Clamp01(c.b * m), Clamp01(c.a * m)};
    } else if (transition == Transition::SpriteSwap) {
        // A target that is not an Image has no sprite to swap and is left as it is.
        if (auto* img = dynamic_cast<Image*>(g)) {
            switch (state) {
                case SelectionState::Normal: img->overrideSprite = {}; break;
                case SelectionState::Highlighted: img->overrideSprite = spriteState.highlightedSprite; break;
                case SelectionState::Pressed: img->overrideSprite = spriteState.pressedSprite; break;
                case SelectionState::Selected: img->overrideSprite = spriteState.selectedSprite; break;
                case SelectionState::Disabled: img->overrideSprite = spriteState.disabledSprite; break;
            }
        }
    }
}

void Selectable::Select() {
    // Without a current event system this does nothing.
    if (EventSystem* es = EventSystem::current()) es->SetSelected(&gameObject());
}

Selectable* Selectable::FindSelectableOn(MoveDirection d) const {
    const Navigation& n = navigation;
    switch (n.mode) {
        case NavigationMode::None: return nullptr;
        case NavigationMode::Explicit: {
            const Ref<Selectable>* r = d == MoveDirection::Up     ? &n.selectOnUp
                                       : d == MoveDirection::Down ? &n.selectOnDown
                                       : d == MoveDirection::Left ? &n.selectOnLeft
                                                                  : &n.selectOnRight;
            Selectable* s = r->get();
            // A named target that is missing, inactive or disabled ends the move here; there is no
            // fallback to the nearest neighbour.
            return (s && s->isActiveAndEnabled()) ? s : nullptr;
        }
        default: break;
    }
    bool horizontal = d == MoveDirection::Left || d == MoveDirection::Right;
    // A direction across the mode's axis leads nowhere, so the selection stays put.
    if (horizontal && n.mode == NavigationMode::Vertical) return nullptr;
    if (!horizontal && n.mode == NavigationMode::Horizontal) return nullptr;
    Vec2 dir = d == MoveDirection::Left ? Vec2{-1, 0} : d == MoveDirection::Right ? Vec2{1, 0}
             : d == MoveDirection::Up   ? Vec2{0, 1}  : Vec2{0, -1};
    return FindSelectable(dir);
}

Selectable* Selectable::FindSelectable(Vec2 dir) const {
    UIModule* ui = UIModule::Current();
    if (!ui) return nullptr;
    dir = dir.Normalized();
    // Start from the point of this control's edge in that direction, so neighbours that
    // overlap its centre line are still ahead of it.
    UIRect me = RectTransform::CanvasBounds(RectTransform::FrameOf(gameObject()));
    // Dividing by the larger component pushes the start point out to the rectangle's border:
    // direction (0.6, 0.8) becomes (0.75, 1), a point on the top edge three quarters of the way
    // from its middle to the right corner. The fallback to 1 avoids dividing by zero.
    float k = std::max(std::abs(dir.x), std::abs(dir.y));
    Vec2 edge = dir / (k > 0 ? k : 1);
    Vec2 from = me.center() + Vec2{edge.x * me.width * 0.5f, edge.y * me.height * 0.5f};
    Selectable* best = nullptr;
    float bestScore = -std::numeric_limits<float>::infinity();
    for (Selectable* s : ui->ActiveSelectables()) {
        // Controls that cannot respond, or whose mode is None, are never landed on by this search.
        if (s == this || !s->IsInteractable() || s->navigation.mode == NavigationMode::None) continue;
        Vec2 c = RectTransform::CanvasBounds(RectTransform::FrameOf(s->gameObject())).center();
        Vec2 v = c - from;
        float dot = dir.Dot(v);
        // Centres level with or behind the start point are not in this direction.
        if (dot <= 0) continue;
        // Close and straight ahead beats far or off to the side.
        float score = dot / std::max(1e-6f, v.Dot(v));
        // The score equals the cosine of the angle off the direction divided by the distance. A
        // centre 100 straight ahead scores 0.01, one 150 ahead about 0.0067, and one 100 ahead and
        // 100 aside 0.005. On a tie the earlier control in the list stays.
        if (score > bestScore) {
            bestScore = score;
            best = s;
        }
    }
    return best;
}

void Selectable::OnPointerDown(const PointerEvent& e) {
    // Mode None also keeps a press from taking the selection.
    if (IsInteractable() && navigation.mode != NavigationMode::None) Select();
    // Recorded even while the control is not interactable, since currentState checks that
    // separately and shows Disabled first.
    AddId(down_, e.pointerId);
    Refresh();
}

void Selectable::OnPointerUp(const PointerEvent& e) {
    RemoveId(down_, e.pointerId);
    Refresh();
}

void Selectable::OnPointerEnter(const PointerEvent& e) {
    AddId(inside_, e.pointerId);
    Refresh();
}

void Selectable::OnPointerExit(const PointerEvent& e) {
    RemoveId(inside_, e.pointerId);
    Refresh();
}

void Selectable::OnSelect() {
    selected_ = true;
    Refresh();
}

void Selectable::OnDeselect() {
    selected_ = false;
    Refresh();
}

void Selectable::OnMove(MoveDirection d) {
    // With no target in that direction the current selection is kept.
    if (Selectable* s = FindSelectableOn(d)) s->Select();
}

void Selectable::OnLayout() { Refresh(); }

void Selectable::OnDisable() {
    // A hidden control forgets its pointers, so it does not come back pressed.
    inside_.clear();
    down_.clear();
    // The selected flag is not cleared here; it follows OnDeselect.
    Refresh();
}

ENGINE_FIELDS_OF(Selectable)

}  // namespace engine
