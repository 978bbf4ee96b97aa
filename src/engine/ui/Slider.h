// A gauge between a minimum and a maximum: it stretches its fill rectangle (and moves an
// optional handle) to show the value, and a player can drag it or step it with the keyboard.
// A value outside the range is kept as set but shown at the nearest end, so a statistic
// above the gauge's maximum reads as a full gauge.
#pragma once

#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public ComponentOf<Slider, Selectable>, public virtual DragHandler {
public:
    ENGINE_COMPONENT(Slider)

    // Anchored by the slider: the fill spans from the start to the value, the handle sits at it.
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    SliderDirection direction = SliderDirection::LeftToRight;
    bool wholeNumbers = false;  // dragging and stepping land on integers
    UIEvent<float> onValueChanged;

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    void SetMinValue(float v);
    void SetMaxValue(float v);

    // The value as set (it may lie outside the range).
    float value() const { return value_; }
    void SetValue(float v);               // fires onValueChanged when it changes
    void SetValueWithoutNotify(float v);
    // The value as the gauge shows it: clamped to the range.
    float displayedValue() const;
    // Shown position along the gauge, 0 at the minimum to 1 at the maximum.
    float normalizedValue() const;
    void SetNormalizedValue(float t);

    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnMove(MoveDirection direction) override;
    void OnLayout() override;
    ENGINE_FIELDS

    // Places the fill and handle for the current value (done on every change and layout).
    void UpdateVisuals();

private:
    float Snap(float v) const;
    void SetFromPointer(Vec2 screenPx);
    bool horizontal() const {
        return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    }
    bool reversed() const {
        return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    }

    float min_ = 0, max_ = 1, value_ = 0;
};

}  // namespace engine
