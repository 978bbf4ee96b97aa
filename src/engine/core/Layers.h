// Named object layers (0..31) and the masks built from them. The engine names a few layers of
// its own (Default, TransparentFX, Ignore Raycast, Water, UI); a game registers the names of the
// others and its collision matrix once at start-up, before it makes a physics world. Without a
// registration the other layers have no names and every layer collides with every layer.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// What a game registers: names for layers the engine leaves unnamed, and the pairs of layers
// whose colliders pass through each other (a layer paired with itself ignores itself).
struct LayerTable {
    struct Name {
        int layer = 0;
        std::string name;
    };
    std::vector<Name> names;
    std::vector<std::pair<int, int>> ignoredPairs;
};

class Layers {
public:
    static constexpr int Count = 32;
    static constexpr int Default = 0;
    static constexpr int IgnoreRaycast = 2;
    static constexpr int UI = 5;

    // Replaces the registered table (an empty one goes back to none). A table with a layer
    // outside 0..31, a name that is empty or used twice, or a name for a layer the engine names
    // is refused whole: the reason is logged and false returned. Physics worlds that exist
    // already keep the matrix they were made with.
    static bool Register(const LayerTable& table);

    // -1 for an unknown name.
    static int NameToLayer(std::string_view name);
    // Empty for an unnamed layer.
    static std::string LayerToName(int layer);
    static uint32_t Mask(std::initializer_list<std::string_view> names);
    static constexpr uint32_t Bit(int layer) { return layer >= 0 && layer < Count ? (1u << layer) : 0u; }
    static constexpr uint32_t All = 0xffffffffu;

    // The matrix a physics world made now starts with: for each layer, the layers it collides with.
    static std::array<uint32_t, Count> CollisionMatrix();
};

}  // namespace engine
