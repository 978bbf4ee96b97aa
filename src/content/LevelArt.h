// The vector art of a level's props, drawn from shapes: coins, the finish gantry and its
// chequered banner, the start post, ramps and the seamless hill silhouettes of the background.
#pragma once

#include <vector>

#include "content/LevelData.h"
#include "engine/core/Color.h"
#include "engine/core/Vector.h"
#include "engine/render/Shape.h"

namespace content {

class LevelArt {
public:
    static std::vector<engine::Shape> Coin(float radius);
    // Chequered board of cols x rows cells with its lower-left corner at origin.
    static std::vector<engine::Shape> Chequer(engine::Vec2 origin, int cols, int rows, float cell);
    // Posts and a chequered banner across the track, the finish line at x = 0.
    static std::vector<engine::Shape> FinishGantry();
    static std::vector<engine::Shape> StartPost();
    // A wedge from its foot a over its lip b down to c under the lip.
    static std::vector<engine::Shape> Ramp(engine::Vec2 a, engine::Vec2 b, engine::Vec2 c, engine::Color color);
    // A plank bridge along its deck (points from its start, 0.5 m or less apart): planks with
    // narrow gaps, a post at each end and a hand rope hanging between them.
    static std::vector<engine::Shape> Bridge(const std::vector<engine::Vec2>& deck, engine::Color wood);
    // One tile of a hill layer, centred on x = 0. Its ridge repeats every tileWidth - 0.5 m,
    // the distance at which the scrolling places the second tile, so the seam does not show.
    static engine::Shape HillTile(const HillLayerData& layer);
    // Height of the ridge line of a hill layer at u metres from the tile's left end.
    static float HillRidge(const HillLayerData& layer, float u);
};

}  // namespace content
