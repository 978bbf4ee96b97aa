// The logic of one screen, attached to the screen object by its builder. The screen flow
// calls OnShow right after the screen is shown and OnHide right before it is hidden, and
// offers it the commands that the game's own command table does not know while the screen
// is shown. A screen without logic simply has none.
#pragma once

#include <string>

#include "engine/core/Behaviour.h"

class ScreenBehaviour : public engine::Behaviour {
public:
    ScreenBehaviour() = default;
    ScreenBehaviour(const ScreenBehaviour& o) : engine::Behaviour(o) {}

    // Fill the screen from the game's state.
    virtual void OnShow() {}
    // The screen is about to go; nothing of it is shown after this.
    virtual void OnHide() {}
    // A button of this screen was clicked; true when the command was handled here.
    virtual bool OnCommand(const std::string& /*command*/) { return false; }
    // The back key (Escape, the pad's B) outside a race; true when the screen took it.
    virtual bool OnBack() { return false; }
};
