// Tweens of UI properties on top of the tween layer: an element's anchored position (both axes
// or one) and a canvas group's opacity. The element's object owns the tween, so cancelling
// that object's tweens stops it and it ends quietly with the object.
#pragma once

#include "engine/core/Vector.h"
#include "engine/tween/TweenHandle.h"

namespace engine {

class CanvasGroup;
class RectTransform;

class UITween {
public:
    static TweenHandle AnchorPos(RectTransform& rect, Vec2 to, float duration);
    static TweenHandle AnchorPosX(RectTransform& rect, float to, float duration);
    static TweenHandle AnchorPosY(RectTransform& rect, float to, float duration);
    static TweenHandle Alpha(CanvasGroup& group, float to, float duration);
};

}  // namespace engine
