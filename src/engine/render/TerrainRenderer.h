// Draws the ground of a level from an open line of surface points (a height field): a body
// filled from the line down to a bottom height with a gradient, and a surface strip (grass,
// snow) along the top.
#pragma once

#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector.h"
#include "engine/render/Graphics.h"
#include "engine/render/Renderer.h"

namespace engine {

class TerrainRenderer : public RendererOf<TerrainRenderer> {
public:
    ENGINE_COMPONENT(TerrainRenderer)
    TerrainRenderer() = default;
    TerrainRenderer(const TerrainRenderer& o);  // the scratch buffer is not copied

    std::vector<Vec2> points;     // surface line in local units, left to right or right to left
    float bottomY = -20;          // local height the body is filled down to
    Color fillTop = Color::Hex(0x8a5a33);     // body colour at the height of the highest point
    Color fillBottom = Color::Hex(0x4a2e1a);  // body colour at bottomY
    Color surfaceColor = Color::Hex(0x5cb83a);  // strip colour at the top edge
    Color surfaceShade = Color::Hex(0x3f8f2a);  // strip colour at its lower edge
    float surfaceThickness = 0.35f;           // world units, hanging down from the line; 0 for none

    void Draw(Graphics& g, const Camera& camera) override;
    bool GetBounds(Bounds& out) const override;
    ENGINE_FIELDS

private:
    // Scratch, reused every frame.
    std::vector<Vec2> screen_, body_;
    std::vector<Color> bodyColors_;
    std::vector<MeshVertex> mesh_;
    std::vector<int> meshIndices_;
};

}  // namespace engine
