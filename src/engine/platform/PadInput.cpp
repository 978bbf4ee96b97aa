/*
 * Translates pad inputs between their enum values, the names written in settings and the labels
 * shown to players. The tables are indexed by enum value, so their order has to follow PadButton
 * and PadAxis. Parse accepts what Name writes for a valid input, which lets a binding survive
 * being saved and loaded; Label is for display and is not parsed.
 */
#include "engine/platform/PadInput.h"

#include <cctype>

namespace engine {

namespace {

constexpr const char* kButtons[] = {"A", "B", "X", "Y", "Back", "Guide", "Start", "LeftStick", "RightStick",
                                    "LeftShoulder", "RightShoulder", "DpadUp", "DpadDown", "DpadLeft", "DpadRight"};
constexpr const char* kButtonLabels[] = {"A", "B", "X", "Y", "Back", "Guide", "Start", "left stick press",
                                         "right stick press", "left shoulder", "right shoulder", "D-pad up",
                                         "D-pad down", "D-pad left", "D-pad right"};
constexpr const char* kAxes[] = {"LeftX", "LeftY", "RightX", "RightY", "TriggerLeft", "TriggerRight"};
// These check the number of names, not their order: two swapped entries would still compile and
// mislabel inputs.
static_assert(std::size(kButtons) == size_t(PadButton::Count));
static_assert(std::size(kAxes) == size_t(PadAxis::Count));

bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

bool IsTrigger(int axis) { return axis == int(PadAxis::TriggerLeft) || axis == int(PadAxis::TriggerRight); }

}  // namespace

// The range test comes before the table access, so Count or a stray index gives "?" instead of
// reading past the end.
const char* PadButtonName(PadButton b) { return int(b) >= 0 && b < PadButton::Count ? kButtons[int(b)] : "?"; }
const char* PadAxisName(PadAxis a) { return int(a) >= 0 && a < PadAxis::Count ? kAxes[int(a)] : "?"; }

std::optional<PadInput> PadInput::Parse(std::string_view name) {
    for (int i = 0; i < int(PadButton::Count); ++i)
        if (SameText(name, kButtons[i])) return Of(PadButton(i));
    for (int i = 0; i < int(PadAxis::Count); ++i) {
        std::string_view axis = kAxes[i];
        if (IsTrigger(i)) {
            // A trigger goes one way, so its bare name is complete and "TriggerLeft+" is not
            // accepted.
            if (SameText(name, axis)) return Of(PadAxis(i));
            continue;
        }
        // Exactly one character may follow the axis name: "leftx-" is "LeftX" plus a minus and
        // gives sign -1, while "LeftX" alone matches nothing.
        if (name.size() == axis.size() + 1 && SameText(name.substr(0, axis.size()), axis)) {
            if (name.back() == '-') return Of(PadAxis(i), -1);
            if (name.back() == '+') return Of(PadAxis(i), 1);
        }
    }
    return std::nullopt;
}

std::string PadInput::Name() const {
    if (kind == Kind::Button) return PadButtonName(PadButton(index));
    std::string n = PadAxisName(PadAxis(index));
    if (!IsTrigger(index)) n += sign < 0 ? "-" : "+";
    return n;
}

std::string PadInput::Label() const {
    if (kind == Kind::Button) return int(index) >= 0 && index < int(PadButton::Count) ? kButtonLabels[index] : "?";
    switch (PadAxis(index)) {
        case PadAxis::TriggerLeft: return "left trigger";
        case PadAxis::TriggerRight: return "right trigger";
        case PadAxis::LeftX: return sign < 0 ? "left stick left" : "left stick right";
        // On the vertical stick axes negative is up, so "LeftY-" reads "left stick up".
        case PadAxis::LeftY: return sign < 0 ? "left stick up" : "left stick down";
        case PadAxis::RightX: return sign < 0 ? "right stick left" : "right stick right";
        case PadAxis::RightY: return sign < 0 ? "right stick up" : "right stick down";
        default: return "?";
    }
}

}  // namespace engine
