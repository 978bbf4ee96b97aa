// Registers the vehicle behaviours by type name, so that car templates and levels in content
// files can attach them with their fields.
#pragma once

#include <memory>
#include <string_view>

namespace engine {
class AudioClip;
}

namespace vehicle {

// CarController, CarInput, CarBoost, CarFlipDetect, CarStabilizeRotation, Coin, FadingSound.
// Object references in fields are child paths relative to the object ("WheelFront"); sounds
// are clip names ("nitro", "coin", "engine", "idle", "flip").
void RegisterVehicleComponents();

// The synthesised clip of that name (shared); null for an unknown name.
std::shared_ptr<engine::AudioClip> VehicleClip(std::string_view name);

}  // namespace vehicle
