/*
 * Draws the scene at poses blended between two logic frames. Capture pairs each moving body's and
 * camera's world pose with the one it had at the previous capture, and Render poses the live
 * objects between the two, draws, then puts their local poses back. Both share samples_, whose
 * order comes from Collect: parents before children, which the blending relies on.
 */
#include "app/FrameInterpolator.h"

#include <cmath>
#include <functional>
#include <unordered_map>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderModule.h"

namespace app {

namespace {
// Wrapping the difference makes a turn cross the seam: from 170 to -170 is +20 degrees, not -340,
// so half way is drawn at 180.
float ShortestTurn(float from, float to) { return engine::WrapAngle180(to - from); }
}  // namespace

void FrameInterpolator::Collect(std::vector<engine::GameObject*>& out) {
    // Moving bodies and the drawing camera, parents before children.
    std::function<void(engine::GameObject&)> walk = [&](engine::GameObject& o) {
        // Skips the whole subtree, so an object that was inactive for one capture comes back with
        // no history.
        if (!o.live() || !o.activeInHierarchy()) return;
        auto* body = o.GetComponent<engine::Rigidbody2D>();
        if ((body && body->bodyType() != engine::RigidbodyType2D::Static) || o.GetComponent<engine::Camera>())
            out.push_back(&o);
        for (size_t i = 0; i < o.childCount(); ++i) walk(*o.GetChild(i));
    };
    for (auto& s : app_.scenes().loadedScenes())
        for (auto& r : s->roots()) walk(*r);
    for (auto& r : app_.scenes().persistentScene().roots()) walk(*r);
}

void FrameInterpolator::Capture() {
    std::vector<engine::GameObject*> objects;
    Collect(objects);
    // Keyed by the live object; samples whose object has gone are dropped here.
    std::unordered_map<engine::GameObject*, Sample> old;
    for (auto& s : samples_)
        if (auto* o = s.object.get()) old.emplace(o, s);
    samples_.clear();
    for (auto* o : objects) {
        Sample s;
        s.object = o;
        s.current = o->transform.position();
        s.currentRot = o->transform.rotation();
        if (auto it = old.find(o); it != old.end()) {
            s.previous = it->second.current;
            s.previousRot = it->second.currentRot;
            // A jump (a placed car, a camera cut) is drawn where it landed, not swept across.
            s.fresh = (s.current - s.previous).Length() > 25.f;
        } else {
            // Without an older pose both ends are equal, and fresh keeps its default of true.
            s.previous = s.current;
            s.previousRot = s.currentRot;
        }
        samples_.push_back(s);
    }
}

void FrameInterpolator::Render(float alpha) {
    auto* render = app_.GetModule<engine::RenderModule>();
    if (!render) return;
    alpha = std::fmin(1.f, std::fmax(0.f, alpha));
    struct Saved {
        engine::GameObject* object;
        engine::Vec3 localPosition;
        float localRotation;
    };
    std::vector<Saved> saved;
    saved.reserve(samples_.size());
    for (auto& s : samples_) {
        engine::GameObject* o = s.object.get();
        if (!o) continue;
        saved.push_back({o, o->transform.localPosition(), o->transform.localRotation()});
    }
    // World poses are set parents first: moving a parent afterwards would carry along a child
    // already placed.
    for (auto& s : samples_) {
        engine::GameObject* o = s.object.get();
        if (!o || s.fresh) continue;
        engine::Vec3 p = s.previous + (s.current - s.previous) * alpha;
        float r = s.previousRot + ShortestTurn(s.previousRot, s.currentRot) * alpha;
        o->transform.SetPositionAndRotation(p, r);
    }
    render->Render();
    // Children last in, first out: the exact poses of the logic frame come back.
    for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
        it->object->transform.SetLocalPosition(it->localPosition);
        it->object->transform.SetLocalRotation(it->localRotation);
    }
}

}  // namespace app
