// One input of a game pad that an action can be bound to: a button, or one direction of an
// axis (a stick pushed one way, or a trigger). Written in settings files by name: "A",
// "DpadUp", "LeftX-", "LeftY+", "TriggerRight".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class PadButton { A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder, DpadUp, DpadDown, DpadLeft, DpadRight, Count };
enum class PadAxis { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight, Count };

struct PadInput {
    enum class Kind { Button, Axis } kind = Kind::Button;
    int index = 0;  // PadButton or PadAxis
    int sign = 1;   // axes: the direction that counts (triggers only go +)

    static PadInput Of(PadButton b) { return {Kind::Button, int(b), 1}; }
    static PadInput Of(PadAxis a, int sign = 1) { return {Kind::Axis, int(a), sign < 0 ? -1 : 1}; }
    // Nothing for a name that is no pad input (compared without case).
    static std::optional<PadInput> Parse(std::string_view name);
    std::string Name() const;
    // What a player reads on screen ("A", "D-pad up", "left stick left", "right trigger").
    std::string Label() const;

    bool operator==(const PadInput&) const = default;
};

const char* PadButtonName(PadButton b);
const char* PadAxisName(PadAxis a);

}  // namespace engine
