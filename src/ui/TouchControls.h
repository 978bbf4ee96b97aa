// The touch driving controls as a whole: their registration by type name, the wiring of a button to
// its pair, and a builder laying them out under a canvas (tilt at the lower left, pedals at the right).
#pragma once

#include <string_view>

namespace engine {
class GameObject;
}

class MobileClickButton;

namespace ui {

// Which handlers of MobileControls a control button's events go to.
enum class TouchPair { AccBrk, LeftRight, Nitro };

// Binds the button's OnDown, OnUp, OnEnter and OnExit to the handlers of the same name for its
// pair on the MobileControls above the button (the nitro: down and up only). The listeners find
// that group through the button each event carries, so a copied control stays wired to its own.
void BindTouchButton(MobileClickButton& button, TouchPair pair);

// MobileControls (fields normal, selected: [r, g, b] or [r, g, b, a] in 0..1),
// MobileClickButton (field pair: "AccBrk", "LeftRight" or "Nitro", bound as above),
// PressHandler (no fields).
void RegisterTouchControls();

// Canvas units of the layout (a canvas is 600 units high).
struct TouchLayout {
    static constexpr float kMargin = 22;        // from the screen edges
    static constexpr float kGap = 14;           // between the buttons of a pair
    static constexpr float kTilt = 140;         // the square tilt buttons
    static constexpr float kPedalWidth = 140;
    static constexpr float kBrakeHeight = 120;
    static constexpr float kAccelHeight = 160;
    static constexpr float kNitro = 120;        // the round nitro button, above the brake
    // The highest any control reaches: below the car's wheels, which the camera holds at the
    // middle of the screen (300).
    static constexpr float kTop = kMargin + kBrakeHeight + kGap + kNitro;
};

// Builds "MobileControls" under `parent` (a canvas or a full-screen child of one): a group that
// fills the parent and takes no touches itself, with "leftButton", "rightButton", "brakeButton",
// "accelButton" and "nitroButton" pinned to the lower corners, each with its Button (no colour
// transition of its own), MobileClickButton bound to its pair, and shape icons that let touches
// through to the button; TouchControlsVisibility shows the group only to a player who uses
// touch. Returns the group; it starts active.
engine::GameObject* BuildTouchControls(engine::GameObject* parent, std::string_view name = "MobileControls");

}  // namespace ui
