/*
 * Keeps an arrow above the car that the race camera follows. Start fills in the camera and
 * renderer references that are not yet set, and LateUpdate places and sizes the arrow from the
 * camera's target and view.
 */
#include "camera/PlayerMarker.h"

#include "camera/CameraController.h"
#include "engine/core/CloneMap.h"
#include "engine/core/FieldDescription.h"
#include "engine/core/GameObject.h"
#include "state/GameState.h"

// The tip sits at the origin, so scaling the arrow leaves the tip where it was placed.
std::vector<engine::Shape> PlayerMarker::Arrow() {
    using engine::Color;
    using engine::Shape;
    return {Shape::Polygon({{-0.5f, 0.9f}, {0.5f, 0.9f}, {0.f, 0.f}}, Color::Hex(0xffd43b))
                .WithOutline(Color::Hex(0x1b1b1b), 0.12f)};
}

void PlayerMarker::Start() {
    if (!follow) follow = gameObject().GetComponentInParent<CameraController>();
    if (!art) art = gameObject().GetComponent<engine::ShapeRenderer>();
    if (!art) {
        auto& r = gameObject().AddComponent<engine::ShapeRenderer>();
        r.shapes = Arrow();
        r.sortingOrder = kOrder;
        art = &r;
    }
}

void PlayerMarker::LateUpdate() {
    engine::ShapeRenderer* r = art.get();
    if (!r) return;
    const CameraController* cc = follow.get();
    const engine::GameObject* car = cc ? cc->target.get() : nullptr;
    const GameState* gc = GameState::Current();
    // Race mode only: against a ghost the player's car is the solid one.
    const bool show = car && (!gc || gc->gameMode == gameModes::Race);
    // Hiding works through alpha, so this method keeps running and can show the arrow again.
    r->color = engine::Color::White().WithAlpha(show ? 1.f : 0.f);
    if (!show) return;
    const float view = cc->cam ? cc->cam->orthographicSize : 12.f;
    // A view of 10 gives a size of 0.75 and a view of 25 gives 1.875, the same share of the
    // screen.
    const float size = view * screenShare;
    const engine::Vec3 p = car->transform.position();
    transform().SetPositionAndRotation({p.x, p.y + above, transform().position().z}, 0);
    // Scale is relative to the parent (the camera, unscaled), so this is the world size.
    transform().SetLocalScale({size, size});
}

template <class V>
void PlayerMarker::Describe(V& v) {
    v.State("follow", follow)
     .State("art", art)
     .Setting("above", above)
     .Setting("screenShare", screenShare);
}
ENGINE_FIELDS_OF(PlayerMarker)

