/*
 * Connects a drawable to the render module of the current application and builds its transform
 * matrices. Registration does nothing without an application or render module, and the destructor
 * unregisters whatever is still registered.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderModule.h"

namespace engine {

Renderer::~Renderer() {
    if (module_) module_->UnregisterRenderer(this);
}

Bounds Renderer::bounds() const {
    Bounds b;
    if (!GetBounds(b)) return {};
    return b;
}

void Renderer::RegisterRenderer() {
    // A set module_ means already registered, so a repeated call adds no second entry.
    if (module_) return;
    if (Application* app = Application::Current())
        if (auto* m = app->GetModule<RenderModule>()) m->RegisterRenderer(this);
}

void Renderer::UnregisterRenderer() {
    if (module_) module_->UnregisterRenderer(this);
}

Affine2 Renderer::LocalToWorld(const Transform& t) {
    // Three points pin down the affine map exactly, whatever the parent chain holds.
    Vec2 o = t.TransformPoint({0, 0});
    // Subtracting the mapped origin removes the translation and leaves the two axis vectors.
    return {t.TransformPoint({1, 0}) - o, t.TransformPoint({0, 1}) - o, o};
}

Affine2 Renderer::LocalToScreen(const Transform& t, const Camera& camera) {
    return camera.WorldToScreenMatrix() * LocalToWorld(t);
}

}  // namespace engine
