// The game's object layers and its collision matrix, handed to the engine at start-up. Levels
// put their ground, ramps and bridges on Ground (the wheels' rays look for it), a car and its
// wheels on Car, and cars race through one another: Car ignores itself.
#pragma once

namespace engine {
struct LayerTable;
}

namespace layer {

inline constexpr int Ground = 8;
inline constexpr int Car = 9;
inline constexpr int Background = 10;
inline constexpr int Trigger = 11;

}  // namespace layer

namespace game {

// The names above and the pairs that do not collide.
const engine::LayerTable& GameLayerTable();
// Registers that table with the engine. Call it before the first physics world is made: the
// host does, so do RegisterGame and the test kits that build worlds without a host.
void RegisterLayers();

}  // namespace game
