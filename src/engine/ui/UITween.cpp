/*
 * Animates UI properties by handing Tween::To a getter, a setter and a target value. Both
 * functions capture a Ref to the component, so once it is gone the getter yields zero and the
 * setter does nothing.
 */
#include "engine/ui/UITween.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// The components are reached through Refs: a tween may outlive its target by a frame.
TweenHandle UITween::AnchorPos(RectTransform& rect, Vec2 to, float duration) {
    Ref<RectTransform> r(&rect);
    return Tween::To(
        &rect.gameObject(), std::function<Vec2()>([r] { return r ? r->anchoredPosition : Vec2{}; }),
        std::function<void(Vec2)>([r](Vec2 v) {
            if (r) r->anchoredPosition = v;
        }),
        to, duration);
}

// Writes x alone, so it can run beside a tween of y on the same element; AnchorPos writes both
// axes and would overwrite either one.
TweenHandle UITween::AnchorPosX(RectTransform& rect, float to, float duration) {
    Ref<RectTransform> r(&rect);
    return Tween::To(
        &rect.gameObject(), std::function<float()>([r] { return r ? r->anchoredPosition.x : 0.f; }),
        std::function<void(float)>([r](float x) {
            if (r) r->anchoredPosition.x = x;
        }),
        to, duration);
}

TweenHandle UITween::AnchorPosY(RectTransform& rect, float to, float duration) {
    Ref<RectTransform> r(&rect);
    return Tween::To(
        &rect.gameObject(), std::function<float()>([r] { return r ? r->anchoredPosition.y : 0.f; }),
        std::function<void(float)>([r](float y) {
            if (r) r->anchoredPosition.y = y;
        }),
        to, duration);
}

// The target is not clamped here: the UI layout limits group alpha to 0 to 1, so 1.2 shows as 1.
TweenHandle UITween::Alpha(CanvasGroup& group, float to, float duration) {
    Ref<CanvasGroup> g(&group);
    return Tween::To(
        &group.gameObject(), std::function<float()>([g] { return g ? g->alpha : 0.f; }),
        std::function<void(float)>([g](float a) {
            if (g) g->alpha = a;
        }),
        to, duration);
}

}  // namespace engine
