// The game's actions, each with its default keys and game-pad inputs. The input module's
// bindings table holds them; the settings file and the Controls screen change them.
#pragma once

#include <string_view>

namespace engine {
class Bindings;
}

namespace action {

// Driving (one key cannot drive two of these).
inline constexpr std::string_view Throttle = "throttle";
inline constexpr std::string_view Brake = "brake";
inline constexpr std::string_view TiltBack = "tiltBack";
inline constexpr std::string_view TiltForward = "tiltForward";
inline constexpr std::string_view Nitro = "nitro";
inline constexpr std::string_view HandBrake = "handBrake";
// Menus.
inline constexpr std::string_view MenuUp = "menuUp";
inline constexpr std::string_view MenuDown = "menuDown";
inline constexpr std::string_view MenuLeft = "menuLeft";
inline constexpr std::string_view MenuRight = "menuRight";
inline constexpr std::string_view MenuSelect = "menuSelect";
inline constexpr std::string_view MenuBack = "menuBack";
// Everywhere (their keys are taken off every other action).
inline constexpr std::string_view Pause = "pause";
inline constexpr std::string_view Help = "help";

}  // namespace action

namespace game {

// Declares every action above with its defaults, in the order the Controls screen lists them.
void DeclareBindings(engine::Bindings& bindings);

}  // namespace game
