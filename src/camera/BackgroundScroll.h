// One endless scenery layer of two side-by-side tiles: as the layer moves right they slide left by
// a fraction of the move, and a tile that has slid a full width jumps to the right end.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Vector.h"

namespace engine {
class Renderer;
}

class BackgroundScroll : public engine::ComponentOf<BackgroundScroll, engine::Behaviour> {
public:
    ENGINE_COMPONENT(BackgroundScroll)

    engine::Ref<engine::GameObject> tr1;  // first tile, a child of the layer object
    engine::Ref<engine::GameObject> tr2;  // second tile
    float speedDivider = 1;               // the layer's movement divided by this is the tiles' slide
    engine::Ref<engine::GameObject> transf;  // the layer object
    engine::Ref<engine::Component> sp1;   // the first tile's renderer; its width serves both tiles
    engine::Ref<engine::Component> sp2;   // the second tile's renderer
    float pos = 0;                        // the layer's world x this frame
    float lastPos = 0;                    // and in the previous frame
    engine::Vec3 movePos;                 // left end of a tile's slide, local
    float step = 0;                       // this frame's slide

    // Tiles overlap by this much so no seam shows between them (world units).
    static constexpr float kOverlap = 0.5f;

    // After whatever moves the layer (the camera follows in Update) so the tiles slide in the
    // same frame as the layer moves.
    int ExecutionOrder() const override { return 100; }
    void Start() override;
    void Update() override;
    // The tiles are scenery: only drawn.
    uint8_t Presents() const override { return engine::presentation::kSight; }

    ENGINE_FIELDS

private:
    // Half the first tile's width in world units, read afresh (0 without a renderer).
    float HalfWidth() const;
    void Slide(engine::GameObject* tile) const;
    void Wrap(engine::GameObject* tile) const;
};
