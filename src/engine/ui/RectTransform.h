// The layout rectangle of a UI element, placed relative to its parent's rectangle by anchors
// (fractions of the parent), a pivot (fraction of itself) and offsets in canvas units. The
// object's Transform adds rotation and scale about the pivot; its position is not used.
#pragma once

#include <array>

#include "engine/core/Component.h"
#include "engine/render/Affine2.h"
#include "engine/ui/UIRect.h"

namespace engine {

class Canvas;
class GameObject;

// The placement of one element as resolved for the current screen: its rectangle in its own
// space (origin at the pivot) and the map from that space to canvas units.
struct UIFrame {
    UIRect rect;
    Affine2 toCanvas;
    Canvas* canvas = nullptr;  // the root canvas; null outside any canvas
};

class RectTransform : public ComponentOf<RectTransform> {
public:
    ENGINE_COMPONENT(RectTransform)

    // Both anchors equal: a fixed-size element pinned to that point of the parent. Apart along
    // an axis: the element stretches with the parent between them.
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    // Position of the pivot relative to the anchors' reference point (canvas units, y up).
    Vec2 anchoredPosition{0, 0};
    // Size minus the distance between the anchors (canvas units).
    Vec2 sizeDelta{100, 100};

    // Distance of the lower-left corner from the lower-left anchor, and of the upper-right
    // corner from the upper-right anchor. Setting one edge keeps the other in place.
    Vec2 offsetMin() const;
    Vec2 offsetMax() const;
    void SetOffsetMin(Vec2 v);
    void SetOffsetMax(Vec2 v);

    // Layout shorthands used by screen builders.
    void SetAnchors(Vec2 min, Vec2 max) { anchorMin = min; anchorMax = max; }
    // Fills the parent, inset by the given margins (left/bottom, right/top).
    void Stretch(Vec2 insetMin = {0, 0}, Vec2 insetMax = {0, 0});
    // Pins to one anchor point with a size; pivot defaults to the same point.
    void Pin(Vec2 anchor, Vec2 size, Vec2 position = {0, 0});
    void Pin(Vec2 anchor, Vec2 pivotPoint, Vec2 size, Vec2 position);

    // The rectangle in this element's own space (origin at the pivot), for the current screen.
    UIRect rect() const;
    // The current placement, resolved from the root canvas down.
    UIFrame frame() const;
    // Corners in canvas units: lower-left, upper-left, upper-right, lower-right.
    std::array<Vec2, 4> CanvasCorners() const;
    // Axis-aligned bounds in canvas units (the rectangle itself when not rotated).
    UIRect canvasRect() const;

    // The frame of a child placed by `rt` (null: a plain object, which fills its parent) inside
    // `parent`, turned and scaled by the child's transform.
    static UIFrame ChildFrame(const UIFrame& parent, const RectTransform* rt, const Transform& t);
    // The frame of an object under any canvas, or a canvas itself; parent chains without a
    // canvas resolve against an empty rectangle at the origin.
    static UIFrame FrameOf(const GameObject& object);
    // Axis-aligned bounds of a frame's rectangle in canvas units.
    static UIRect CanvasBounds(const UIFrame& frame);

    ENGINE_FIELDS
};

}  // namespace engine
