/*
 * Turns anchors, pivot, position and size into a rectangle and a map to canvas units. No resolved
 * placement is stored: rect(), frame(), the corners and the bounds walk the parent chain again
 * through FrameOf, which starts at the outermost canvas and applies ChildFrame level by level down
 * to the object. The setters and layout shorthands just write the public fields, so their effect
 * shows at the next query.
 */
#include "engine/ui/RectTransform.h"

#include <vector>

#include "engine/core/FieldDescription.h"
#include "engine/core/GameObject.h"
#include "engine/ui/AffineMath.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {
Vec2 Mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
}  // namespace

Vec2 RectTransform::offsetMin() const { return anchoredPosition - Mul(sizeDelta, pivot); }

Vec2 RectTransform::offsetMax() const { return anchoredPosition + Mul(sizeDelta, Vec2{1, 1} - pivot); }

void RectTransform::SetOffsetMin(Vec2 v) {
    // Moving this corner by d shrinks the size by d and shifts the pivot by (1 - pivot) of it.
    // With pivot 0.5, size 100 and position 0, moving the left edge from -50 to -30 gives size 80
    // and position 10, so the right edge stays at 50.
    Vec2 d = v - offsetMin();
    sizeDelta -= d;
    anchoredPosition += Mul(d, Vec2{1, 1} - pivot);
}

void RectTransform::SetOffsetMax(Vec2 v) {
    Vec2 d = v - offsetMax();
    sizeDelta += d;
    anchoredPosition += Mul(d, pivot);
}

void RectTransform::Stretch(Vec2 insetMin, Vec2 insetMax) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    SetOffsetMin(insetMin);
    // The margin is measured inwards but offsetMax points outwards, so an inset of 10 becomes an
    // offset of -10.
    SetOffsetMax(-insetMax);
}

void RectTransform::Pin(Vec2 anchor, Vec2 size, Vec2 position) { Pin(anchor, anchor, size, position); }

void RectTransform::Pin(Vec2 anchor, Vec2 pivotPoint, Vec2 size, Vec2 position) {
    anchorMin = anchorMax = anchor;
    pivot = pivotPoint;
    sizeDelta = size;
    anchoredPosition = position;
}

UIFrame RectTransform::ChildFrame(const UIFrame& parent, const RectTransform* rt, const Transform& t) {
    // Keeps the default pivot of 0.5, so a plain object turns and scales about the centre of its
    // parent's rectangle.
    static const RectTransform kFill = [] {
        RectTransform r;
        r.anchorMin = {0, 0};
        r.anchorMax = {1, 1};
        r.sizeDelta = {0, 0};
        return r;
    }();
    const RectTransform& r = rt ? *rt : kFill;
    const UIRect& p = parent.rect;
    Vec2 aMin = p.min() + Mul(p.size(), r.anchorMin);
    Vec2 aMax = p.min() + Mul(p.size(), r.anchorMax);
    // With equal anchors the first part is 0 and sizeDelta is the size. In a parent 200 wide,
    // anchors 0 and 1 with sizeDelta -20 give 180.
    Vec2 size = aMax - aMin + r.sizeDelta;
    Vec2 pivotPos = aMin + Mul(aMax - aMin, r.pivot) + r.anchoredPosition;
    UIFrame f;
    // The pivot becomes the origin, so the rotation and scale below act about it: width 100 and
    // pivot 0.5 give x = -50.
    f.rect = {-r.pivot.x * size.x, -r.pivot.y * size.y, size.x, size.y};
    // Applied right to left: scale, rotate, move the pivot into place in the parent, then the
    // parent's own map.
    f.toCanvas = parent.toCanvas * Affine2::Translation(pivotPos) * Affine2::Rotation(t.localRotation()) *
                 Affine2::Scale(t.localScale());
    f.canvas = parent.canvas;
    return f;
}

UIFrame RectTransform::FrameOf(const GameObject& object) {
    // The outermost canvas above (or at) the object is the root that fixes the screen size.
    std::vector<const GameObject*> chain;
    for (const GameObject* o = &object; o; o = o->parent()) chain.push_back(o);
    size_t rootIndex = chain.size();
    // The chain runs from the object upwards, so scanning from its end meets the outermost canvas
    // first; a canvas nested below that is laid out like an ordinary element.
    for (size_t i = chain.size(); i-- > 0;)
        if (chain[i]->GetComponent<Canvas>()) {
            rootIndex = i;
            break;
        }
    UIFrame f;
    size_t start;
    if (rootIndex < chain.size()) {
        f = chain[rootIndex]->GetComponent<Canvas>()->RootFrame();
        start = rootIndex;
    } else {
        start = chain.size();
    }
    // Walks back down to the object. The root canvas itself is skipped, as RootFrame already
    // placed it; without a canvas the topmost object is included.
    for (size_t i = start; i-- > 0;)
        f = ChildFrame(f, chain[i]->GetComponent<RectTransform>(), chain[i]->transform);
    return f;
}

UIFrame RectTransform::frame() const { return FrameOf(gameObject()); }

UIRect RectTransform::rect() const { return frame().rect; }

std::array<Vec2, 4> RectTransform::CanvasCorners() const {
    const UIFrame f = frame();
    return ui_math::Corners(f.toCanvas, f.rect);
}

UIRect RectTransform::canvasRect() const { return CanvasBounds(frame()); }

UIRect RectTransform::CanvasBounds(const UIFrame& f) { return ui_math::Bounds(f.toCanvas, f.rect); }

template <class V>
void RectTransform::Describe(V& v) {
    v.State("anchorMin", anchorMin)
     .State("anchorMax", anchorMax)
     .State("pivot", pivot)
     .State("anchoredPosition", anchoredPosition)
     .State("sizeDelta", sizeDelta)
     .Show("rect", [&] {
         // Reported in canvas units, unlike rect(), which uses the element's own space.
         UIRect r = canvasRect();
         return std::vector<float>{r.x, r.y, r.width, r.height};
     });
}
ENGINE_FIELDS_OF(RectTransform)

}  // namespace engine
