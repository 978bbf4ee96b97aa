/*
 * Builds the layer table once, on first use, and registers that same table with the engine on each
 * RegisterLayers call.
 */
#include "state/GameLayers.h"

#include "engine/core/Layers.h"

namespace game {

const engine::LayerTable& GameLayerTable() {
    static const engine::LayerTable table{
        {{layer::Ground, "Ground"}, {layer::Car, "Car"}, {layer::Background, "Background"}, {layer::Trigger, "Trigger"}},
        {{layer::Car, layer::Car}},
    };
    return table;
}

void RegisterLayers() { engine::Layers::Register(GameLayerTable()); }

}  // namespace game
