// Base of the controls a player can press or focus (buttons, toggles, sliders): whether it
// responds, how its graphic shows the normal, highlighted, pressed, selected and disabled
// states, and where keyboard and game-pad directions go from it.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Texture.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Navigation.h"

namespace engine {

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

enum class Transition { None, ColorTint, SpriteSwap };

// Tints multiplied with the target graphic's own colour, one per state.
struct ColorBlock {
    Color normalColor = Color::White();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;
};

// Pictures shown instead of the image's own for the states (empty: the image's own).
struct SpriteState {
    Texture highlightedSprite, pressedSprite, selectedSprite, disabledSprite;
};

class Selectable : public Component,
                   public virtual PointerDownHandler,
                   public virtual PointerUpHandler,
                   public virtual PointerEnterHandler,
                   public virtual PointerExitHandler,
                   public virtual SelectHandler,
                   public virtual MoveHandler,
                   public virtual LayoutListener {
public:
    bool interactable = true;
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    SpriteState spriteState;
    // The graphic that shows the state; the first graphic on the same object when not set.
    Ref<Graphic> targetGraphic;
    Navigation navigation;

    // Set, and not switched off by a canvas group above.
    bool IsInteractable() const;
    SelectionState currentState() const;
    Graphic* target() const;

    // Makes this control the current selection.
    void Select();
    // Where a direction leads from here (null: nowhere), following the navigation mode.
    Selectable* FindSelectableOn(MoveDirection direction) const;
    // The best selectable in a direction (canvas units, y up) from this control's edge.
    Selectable* FindSelectable(Vec2 direction) const;

    bool isPointerInside() const { return !inside_.empty(); }
    bool isPointerDown() const { return !down_.empty(); }
    bool hasSelection() const { return selected_; }

    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnPointerEnter(const PointerEvent& e) override;
    void OnPointerExit(const PointerEvent& e) override;
    void OnSelect() override;
    void OnDeselect() override;
    void OnMove(MoveDirection direction) override;
    void OnLayout() override;

    void OnDisable() override;
    ENGINE_FIELDS

protected:
    // Shows the state on the target graphic.
    virtual void ApplyState(SelectionState state);
    void Refresh() { ApplyState(currentState()); }

private:
    std::vector<int> inside_, down_;  // pointer ids
    bool selected_ = false;
};

// A derived control's Describe starts with this one.
template <class V>
void Selectable::Describe(V& v) {
    v.State("interactable", interactable)
     .Show("state", [this] { return currentState(); })
     .State("navigation", navigation.mode)
     .Hidden("targetGraphic", targetGraphic)
     .Hidden("selectOnUp", navigation.selectOnUp)
     .Hidden("selectOnDown", navigation.selectOnDown)
     .Hidden("selectOnLeft", navigation.selectOnLeft)
     .Hidden("selectOnRight", navigation.selectOnRight);
}

}  // namespace engine
