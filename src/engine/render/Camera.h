// An orthographic camera: shows orthographicSize world units above and below its position, as
// wide as the screen's aspect asks. The enabled camera with the highest depth draws the world.
#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Vector.h"
#include "engine/render/Affine2.h"
#include "engine/render/Bounds.h"

namespace engine {

class RenderModule;

class Camera : public ComponentOf<Camera> {
public:
    ENGINE_COMPONENT(Camera)
    Camera() = default;
    Camera(const Camera& o);
    ~Camera() override;

    float orthographicSize = 5;  // half the view height, world units
    Color backgroundColor = Color::Hex(0x87b8e0);
    float depth = 0;

    // The screen this camera draws to, in pixels. The render module sets it every frame from
    // the renderer's output size; before that it is 1280x720.
    Vec2 pixelSize() const { return pixelSize_; }
    void SetPixelSize(Vec2 size);
    float aspect() const { return pixelSize_.y > 0 ? pixelSize_.x / pixelSize_.y : 1.f; }
    float pixelsPerUnit() const;

    // Screen points are pixels from the top-left corner, y down; world points are y up.
    Vec2 WorldToScreen(Vec2 world) const;
    Vec2 ScreenToWorld(Vec2 screen) const;
    Affine2 WorldToScreenMatrix() const;
    // The world rectangle in view (the box around it when the camera is turned).
    Bounds VisibleWorldBounds() const;

    // The camera that draws: the enabled one with the highest depth (the earliest enabled
    // among equals), or null.
    static Camera* main();

    void OnEnable() override;
    void OnDisable() override;
    ENGINE_FIELDS

private:
    friend class RenderModule;
    Vec2 pixelSize_{1280, 720};
    RenderModule* module_ = nullptr;
    uint64_t sequence_ = 0;
};

}  // namespace engine
