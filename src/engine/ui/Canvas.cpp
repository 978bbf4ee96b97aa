/*
 * Derives one scale from the screen height and builds the canvas size, the pixel map and the root
 * frame from it, storing nothing between calls.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/FieldDescription.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UIModule.h"

namespace engine {

Vec2 Canvas::screenSize() const {
    UIModule* ui = UIModule::Current();
    return ui ? ui->screenSize() : UIModule::kDefaultScreenSize;
}

float Canvas::scaleFactor() const {
    Vec2 s = screenSize();
    // 1200 pixels over 600 units gives 2. The fallback of 1 keeps sizeInUnits from dividing by
    // zero.
    return (s.y > 0 && referenceHeight > 0) ? s.y / referenceHeight : 1.f;
}

Vec2 Canvas::sizeInUnits() const {
    Vec2 s = screenSize();
    float k = scaleFactor();
    return {s.x / k, s.y / k};
}

Affine2 Canvas::CanvasToScreen() const {
    float k = scaleFactor();
    return {{k, 0}, {0, -k}, {0, screenSize().y}};
}

UIFrame Canvas::RootFrame() const {
    Vec2 size = sizeInUnits();
    const RectTransform* rt = gameObject().GetComponent<RectTransform>();
    Vec2 pivot = rt ? rt->pivot : Vec2{0.5f, 0.5f};
    UIFrame f;
    // The rectangle is relative to the pivot and toCanvas undoes that: 800 wide with pivot 0.5
    // starts at -400, which maps to 0.
    f.rect = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    f.toCanvas = Affine2::Translation({pivot.x * size.x, pivot.y * size.y});
    f.canvas = const_cast<Canvas*>(this);
    return f;
}

template <class V>
void Canvas::Describe(V& v) {
    v.State("sortingOrder", sortingOrder)
     .Show("scaleFactor", [&] { return scaleFactor(); })
     .Show("sizeInUnits", [&] { return sizeInUnits(); });
}
ENGINE_FIELDS_OF(Canvas)

}  // namespace engine
