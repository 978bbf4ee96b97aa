/*
 * Maps between world units with y up and screen pixels with y down, from the camera's position,
 * rotation and orthographicSize, which is half the visible height. Both directions share
 * pixelsPerUnit, so they have to change together to stay inverses. Enabling registers the camera
 * with the render module, and main() asks that module for the active one.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/FieldDescription.h"
#include "engine/core/GameObject.h"
#include "engine/render/RenderModule.h"

namespace engine {

// module_ is not copied: a registration belongs to one camera, and the copy gets its own in
// OnEnable.
Camera::Camera(const Camera& o)
    : ComponentOf<Camera>(o),
      orthographicSize(o.orthographicSize),
      backgroundColor(o.backgroundColor),
      depth(o.depth),
      pixelSize_(o.pixelSize_) {}

Camera::~Camera() {
    if (module_) module_->UnregisterCamera(this);
}

void Camera::SetPixelSize(Vec2 size) {
    // At least one pixel each way, so that pixelsPerUnit stays above zero and ScreenToWorld can
    // divide by it.
    pixelSize_ = {std::max(size.x, 1.f), std::max(size.y, 1.f)};
}

float Camera::pixelsPerUnit() const {
    // A size of 5 on a 720 pixel high screen gives 72 pixels per unit. The floor avoids dividing
    // by zero.
    float half = std::max(std::abs(orthographicSize), 1e-6f);
    return pixelSize_.y / (2.f * half);
}

Affine2 Camera::WorldToScreenMatrix() const {
    float ppu = pixelsPerUnit();
    Vec2 c = transform().position().xy();
    // World (y up) around the camera, turned against the camera's rotation, then flipped to y down.
    Affine2 m = Affine2::Scale({ppu, -ppu}) * Affine2::Rotation(-transform().rotation()) * Affine2::Translation(-c);
    // Added after the flip, in pixels: the camera's position lands in the middle of the screen.
    m.origin += pixelSize_ * 0.5f;
    return m;
}

Vec2 Camera::WorldToScreen(Vec2 world) const { return WorldToScreenMatrix().Apply(world); }

Vec2 Camera::ScreenToWorld(Vec2 screen) const {
    float ppu = pixelsPerUnit();
    Vec2 d = screen - pixelSize_ * 0.5f;
    Vec2 local{d.x / ppu, -d.y / ppu};
    return transform().position().xy() + local.Rotated(transform().rotation());
}

Bounds Camera::VisibleWorldBounds() const {
    float halfH = std::abs(orthographicSize), halfW = halfH * aspect();
    Vec2 c = transform().position().xy();
    float r = transform().rotation();
    if (r == 0) return {c, {halfW, halfH}};
    // Two corners are enough, as the other two are their negatives. Half-sizes 8 and 4.5 turned by
    // 90 degrees give extents of about 4.5 and 8.
    Vec2 a = Vec2{halfW, halfH}.Rotated(r), b = Vec2{halfW, -halfH}.Rotated(r);
    return {c, {std::max(std::abs(a.x), std::abs(b.x)), std::max(std::abs(a.y), std::abs(b.y))}};
}

Camera* Camera::main() {
    Application* app = Application::Current();
    RenderModule* m = app ? app->GetModule<RenderModule>() : nullptr;
    return m ? m->activeCamera() : nullptr;
}

void Camera::OnEnable() {
    if (Application* app = Application::Current())
        if (auto* m = app->GetModule<RenderModule>()) m->RegisterCamera(this);
}

void Camera::OnDisable() {
    if (module_) module_->UnregisterCamera(this);
}

template <class V>
void Camera::Describe(V& v) {
    v.State("orthographicSize", orthographicSize)
     .State("backgroundColor", backgroundColor)
     .State("depth", depth);
}
ENGINE_FIELDS_OF(Camera)

}  // namespace engine
