/*
 * Fills the engine's bindings table with the game's actions, one Declare call each: identifier,
 * caption, group, default keys and default pad inputs. The order of the calls is the order of the
 * rows on the Controls screen, which walks the same table.
 */
#include "state/GameBindings.h"

#include "engine/platform/Bindings.h"

namespace game {

void DeclareBindings(engine::Bindings& b) {
    using engine::PadAxis;
    using engine::PadButton;
    using engine::PadInput;
    // Groups let one input serve twice: Up is both throttle and menu up, and pad A both nitro and
    // select, because driving and menus are separate groups.
    const std::string drive = "drive", menu = "menu", always = engine::Bindings::kEverywhere;
    b.Declare(std::string(action::Throttle), "Throttle", drive, {"Up", "W"}, {PadInput::Of(PadAxis::TriggerRight)});
    b.Declare(std::string(action::Brake), "Brake / reverse", drive, {"Down", "S"}, {PadInput::Of(PadAxis::TriggerLeft)});
    // The sign picks the half of a stick's axis: -1 is left or up, 1 is right or down.
    b.Declare(std::string(action::TiltBack), "Tilt back (nose up)", drive, {"Left", "A"},
              {PadInput::Of(PadAxis::LeftX, -1)});
    b.Declare(std::string(action::TiltForward), "Tilt forward", drive, {"Right", "D"}, {PadInput::Of(PadAxis::LeftX, 1)});
    b.Declare(std::string(action::Nitro), "Nitro", drive, {"Left Shift", "Right Shift", "N"},
              {PadInput::Of(PadButton::A), PadInput::Of(PadButton::X)});
    b.Declare(std::string(action::HandBrake), "Hand brake", drive, {"Space"}, {PadInput::Of(PadButton::B)});
    b.Declare(std::string(action::MenuUp), "Menu up", menu, {"Up"},
              {PadInput::Of(PadButton::DpadUp), PadInput::Of(PadAxis::LeftY, -1)});
    b.Declare(std::string(action::MenuDown), "Menu down", menu, {"Down"},
              {PadInput::Of(PadButton::DpadDown), PadInput::Of(PadAxis::LeftY, 1)});
    b.Declare(std::string(action::MenuLeft), "Menu left", menu, {"Left"},
              {PadInput::Of(PadButton::DpadLeft), PadInput::Of(PadAxis::LeftX, -1)});
    b.Declare(std::string(action::MenuRight), "Menu right", menu, {"Right"},
              {PadInput::Of(PadButton::DpadRight), PadInput::Of(PadAxis::LeftX, 1)});
    b.Declare(std::string(action::MenuSelect), "Select", menu, {"Return", "Keypad Enter"}, {PadInput::Of(PadButton::A)});
    b.Declare(std::string(action::MenuBack), "Back", menu, {"Escape"}, {PadInput::Of(PadButton::B)});
    // This group holds while driving and in menus alike, so P, F1, Start and Back appear in no
    // default above.
    b.Declare(std::string(action::Pause), "Pause / resume", always, {"P"}, {PadInput::Of(PadButton::Start)});
    b.Declare(std::string(action::Help), "Help (this list of controls)", always, {"F1"}, {PadInput::Of(PadButton::Back)});
}

}  // namespace game
