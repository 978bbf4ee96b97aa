#include "engine/core/Layers.h"

#include <array>

namespace engine {

namespace {
constexpr std::array<std::pair<int, std::string_view>, 8> kNames{{
    {Layers::Default, "Default"},
    {1, "TransparentFX"},
    {Layers::IgnoreRaycast, "Ignore Raycast"},
    {Layers::Water, "Water"},
    {Layers::UI, "UI"},
    {Layers::Ground, "Ground"},
    {Layers::Car, "Car"},
    {Layers::Background, "Background"},
}};
}  // namespace

int Layers::NameToLayer(std::string_view name) {
    for (auto& [i, n] : kNames)
        if (n == name) return i;
    if (name == "Trigger") return Trigger;
    return -1;
}

std::string_view Layers::LayerToName(int layer) {
    for (auto& [i, n] : kNames)
        if (i == layer) return n;
    if (layer == Trigger) return "Trigger";
    return {};
}

uint32_t Layers::Mask(std::initializer_list<std::string_view> names) {
    uint32_t m = 0;
    for (auto n : names) m |= Bit(NameToLayer(n));
    return m;
}

}  // namespace engine
