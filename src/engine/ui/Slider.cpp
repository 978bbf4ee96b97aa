/*
 * Keeps a value and its range, and mirrors them into the anchors of the fill and the handle.
 * Dragging, stepping and SetNormalizedValue end in SetValue, which snaps, ignores an unchanged
 * value, updates the visuals and then notifies; the range setters and SetValueWithoutNotify update
 * the visuals silently. OnLayout places the parts again, so a direction or rectangle assigned
 * directly also takes effect.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/core/FieldDescription.h"
#include "engine/core/GameObject.h"
#include "engine/ui/AffineMath.h"
#include "engine/ui/Canvas.h"

namespace engine {

// Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3.
float Slider::Snap(float v) const { return wholeNumbers ? std::round(v) : v; }

void Slider::SetMinValue(float v) {
    // The stored value is left alone, so widening the range again brings back a reading that was
    // cut off.
    min_ = Snap(v);
    UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
    max_ = Snap(v);
    UpdateVisuals();
}

void Slider::SetValue(float v) {
    v = Snap(v);
    // Compared after snapping, so with whole numbers a drag from 3 to 3.2 fires nothing.
    if (v == value_) return;
    value_ = v;
    // Done before the listeners run, so they find the gauge already up to date.
    UpdateVisuals();
    onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float v) {
    value_ = Snap(v);
    UpdateVisuals();
}

float Slider::displayedValue() const {
    // The minimum may lie above the maximum, and clamping needs the ends in order.
    float lo = std::min(min_, max_), hi = std::max(min_, max_);
    return Clamp(value_, lo, hi);
}

float Slider::normalizedValue() const {
    // An empty range reads as 0 instead of dividing by zero.
    if (std::abs(max_ - min_) < 1e-12f) return 0;
    return Clamp01((displayedValue() - min_) / (max_ - min_));
}

void Slider::SetNormalizedValue(float t) { SetValue(Lerp(min_, max_, Clamp01(t))); }

void Slider::UpdateVisuals() {
    float t = normalizedValue();
    int axis = horizontal() ? 0 : 1;
    auto set = [axis](Vec2& v, float x) { (axis == 0 ? v.x : v.y) = x; };
    if (RectTransform* fill = fillRect.get()) {
        // Copying both anchors first keeps their cross-axis parts. At t = 0.25 the fill spans 0 to
        // 0.25, or 0.75 to 1 when reversed.
        Vec2 aMin = fill->anchorMin, aMax = fill->anchorMax;
        if (reversed()) {
            set(aMin, 1 - t);
            set(aMax, 1);
        } else {
            set(aMin, 0);
            set(aMax, t);
        }
        fill->anchorMin = aMin;
        fill->anchorMax = aMax;
    }
    if (RectTransform* handle = handleRect.get()) {
        Vec2 aMin = handle->anchorMin, aMax = handle->anchorMax;
        float at = reversed() ? 1 - t : t;
        set(aMin, at);
        set(aMax, at);
        handle->anchorMin = aMin;
        handle->anchorMax = aMax;
    }
}

void Slider::SetFromPointer(Vec2 px) {
    // The area the value spans: the handle's or the fill's parent, else the slider itself.
    const GameObject* area = &gameObject();
    // Anchors are fractions of the parent, so measuring the pointer there makes the handle land
    // under it.
    if (RectTransform* h = handleRect.get(); h && h->gameObject().parent()) area = h->gameObject().parent();
    else if (RectTransform* f = fillRect.get(); f && f->gameObject().parent()) area = f->gameObject().parent();
    UIFrame fr = RectTransform::FrameOf(*area);
    if (!fr.canvas) return;
    // Inverting the whole map also undoes rotation and scale of the area.
    Vec2 local = ui_math::Inverse(fr.canvas->CanvasToScreen() * fr.toCanvas).Apply(px);
    // With x = -100 and width 200, a local x of 50 gives 0.75; an area without extent gives 0.
    float t = horizontal() ? (fr.rect.width > 0 ? (local.x - fr.rect.x) / fr.rect.width : 0)
                           : (fr.rect.height > 0 ? (local.y - fr.rect.y) / fr.rect.height : 0);
    t = Clamp01(t);
    SetNormalizedValue(reversed() ? 1 - t : t);
}

void Slider::OnPointerDown(const PointerEvent& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::OnDrag(const PointerEvent& e) {
    if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::OnMove(MoveDirection d) {
    bool alongAxis = horizontal() ? (d == MoveDirection::Left || d == MoveDirection::Right)
                                  : (d == MoveDirection::Up || d == MoveDirection::Down);
    // Moves across the gauge, or on a slider that cannot respond, navigate to a neighbour instead.
    if (!alongAxis || !IsInteractable()) {
        Selectable::OnMove(d);
        return;
    }
    bool increase = d == MoveDirection::Right || d == MoveDirection::Up;
    if (reversed()) increase = !increase;
    float step = wholeNumbers ? 1.f : (max_ - min_) * 0.1f;
    // Steps start from the shown value: 150 on a 0 to 100 gauge steps down to 90, not 140.
    SetValue(Clamp(displayedValue() + (increase ? step : -step), std::min(min_, max_), std::max(min_, max_)));
}

void Slider::OnLayout() {
    Selectable::OnLayout();
    UpdateVisuals();
}

template <class V>
void Slider::Describe(V& v) {
    Selectable::Describe(v);
    v.State("minValue", min_)
     .State("maxValue", max_)
     .State("value", value_)
     .Show("displayedValue", [&] { return displayedValue(); })
     .Hidden("fillRect", fillRect)
     .Hidden("handleRect", handleRect);
}
ENGINE_FIELDS_OF(Slider)

}  // namespace engine
