/*
 * Slides two tiles against the movement of their layer and recycles them so that the scenery seems
 * endless. Start places the tiles and fixes the left end of the slide, and Update then turns the
 * layer's move since the last frame into a step for both. Each tile is tested for wrapping after
 * both have slid.
 */
#include "camera/BackgroundScroll.h"

#include <cmath>

#include "camera/MoveTowards.h"
#include "engine/core/FieldDescription.h"
#include "engine/core/GameObject.h"
#include "engine/render/Renderer.h"

namespace {

engine::Component* RendererOn(const engine::Ref<engine::GameObject>& tile) {
    if (!tile) return nullptr;
    for (auto& c : tile->components())
        if (dynamic_cast<engine::Renderer*>(c.get())) return c.get();
    return nullptr;
}

}  // namespace

float BackgroundScroll::HalfWidth() const {
    const auto* r = dynamic_cast<const engine::Renderer*>(sp1.get());
    return r ? r->bounds().extents.x : 0.f;
}

void BackgroundScroll::Start() {
    transf = &gameObject();
    sp1 = RendererOn(tr1);
    sp2 = RendererOn(tr2);
    const float e = HalfWidth();
    if (tr1) tr1->transform.SetLocalPosition({0, 0, 0});
    // With a half width of 10 the second tile starts at 19.5 and the slide ends at -19.5. When the
    // first tile gets there the second is at 0, so the first can jump to 19.5 and keep the
    // spacing.
    if (tr2) tr2->transform.SetLocalPosition({2 * e - kOverlap, 0, 0});
    movePos = {-2 * e + kOverlap, 0, 0};
    pos = lastPos = transf->transform.position().x;
}

void BackgroundScroll::Slide(engine::GameObject* tile) const {
    // A negative step, from the layer moving left, slides the tile right, away from movePos.
    if (tile) tile->transform.SetLocalPosition(camera::MoveTowards(tile->transform.localPosition(), movePos, step));
}

void BackgroundScroll::Wrap(engine::GameObject* tile) const {
    if (!tile) return;
    // MoveTowards stops at movePos, so even a large step cannot carry a tile past this test.
    if (std::fabs(tile->transform.localPosition().x - movePos.x) < kOverlap)
        tile->transform.SetLocalPosition({2 * HalfWidth() - kOverlap, 0, 0});
}

void BackgroundScroll::Update() {
    if (!transf) return;
    pos = transf->transform.position().x;
    // A divider of 0 would make the slide infinite (or undefined when the layer stands still):
    // such a layer keeps its tiles where they are.
    step = speedDivider != 0 ? (pos - lastPos) / speedDivider : 0.f;
    engine::GameObject* first = tr1.get();
    engine::GameObject* second = tr2.get();
    Slide(first);
    Slide(second);
    Wrap(first);
    Wrap(second);
    lastPos = pos;
}

template <class V>
void BackgroundScroll::Describe(V& v) {
    v.Setting("tr1", tr1)
     .Setting("tr2", tr2)
     .Setting("speedDivider", speedDivider)
     .State("transf", transf)
     .State("sp1", sp1)
     .State("sp2", sp2)
     .State("pos", pos)
     .State("lastPos", lastPos)
     .State("movePos", movePos)
     .State("step", step);
}
ENGINE_FIELDS_OF(BackgroundScroll)

