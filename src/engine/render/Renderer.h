// What every drawable component shares: draw order, tint, world bounds for culling, and
// registration with the render module while it runs. Derive through RendererOf<T>.
#pragma once

#include <cstdint>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/render/Affine2.h"
#include "engine/render/Bounds.h"

namespace engine {

class Camera;
class Graphics;
class RenderModule;
class Transform;

class Renderer {
public:
    virtual ~Renderer();

    // Higher draws later (on top); equal orders draw in the order they were enabled.
    int sortingOrder = 0;
    Color color = Color::White();  // multiplies every colour the renderer draws

    // Draws through the camera. Called only while running, and only when in view.
    virtual void Draw(Graphics& g, const Camera& camera) = 0;
    // World-space box around what Draw paints; false when it cannot tell (then never culled).
    virtual bool GetBounds(Bounds& out) const = 0;
    Bounds bounds() const;  // an empty box at the origin when there are none

    virtual Component& component() = 0;
    const Component& component() const { return const_cast<Renderer*>(this)->component(); }
    uint64_t registrationOrder() const { return sequence_; }

    // Local-to-screen map of an object under a camera.
    static Affine2 LocalToScreen(const Transform& t, const Camera& camera);
    static Affine2 LocalToWorld(const Transform& t);

protected:
    Renderer() = default;
    Renderer(const Renderer& o) : sortingOrder(o.sortingOrder), color(o.color) {}
    Renderer& operator=(const Renderer&) = delete;
    void RegisterRenderer();
    void UnregisterRenderer();

private:
    friend class RenderModule;
    RenderModule* module_ = nullptr;
    uint64_t sequence_ = 0;
};

template <class Derived, class Base = Component>
class RendererOf : public ComponentOf<Derived, Base>, public Renderer {
public:
    RendererOf() = default;
    RendererOf(const RendererOf& o) : ComponentOf<Derived, Base>(o), Renderer(o) {}
    Component& component() override { return *this; }
    // A derived class that needs these too must call them.
    void OnEnable() override { RegisterRenderer(); }
    void OnDisable() override { UnregisterRenderer(); }
};

}  // namespace engine
