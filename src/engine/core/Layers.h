// Named object layers (0..31) and the masks built from them. The table is fixed: content names
// layers, code turns names into indices and masks.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

class Layers {
public:
    static constexpr int Default = 0;
    static constexpr int IgnoreRaycast = 2;
    static constexpr int Water = 4;
    static constexpr int UI = 5;
    static constexpr int Ground = 8;
    static constexpr int Car = 9;
    static constexpr int Background = 10;
    static constexpr int Trigger = 11;

    // -1 for an unknown name.
    static int NameToLayer(std::string_view name);
    // Empty for an unnamed layer.
    static std::string_view LayerToName(int layer);
    static uint32_t Mask(std::initializer_list<std::string_view> names);
    static constexpr uint32_t Bit(int layer) { return layer >= 0 && layer < 32 ? (1u << layer) : 0u; }
    static constexpr uint32_t All = 0xffffffffu;

    // The project's collision matrix: the layers a layer collides with when a physics world is
    // made. Cars race through one another ("Car" ignores itself); every other pair collides.
    static constexpr uint32_t CollidesWith(int layer) { return layer == Car ? All & ~Bit(Car) : All; }
};

}  // namespace engine
