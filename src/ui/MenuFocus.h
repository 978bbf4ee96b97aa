// Keyboard and game-pad use of one menu screen: when the screen shows, its first button is
// where the first arrow press lands (and a focus left on another screen is dropped); the back
// key (Escape, the pad's B) sends the screen's way back.
#pragma once

#include <string>

#include "engine/core/Object.h"
#include "ui/screens/ScreenBehaviour.h"

class MenuFocus : public engine::ComponentOf<MenuFocus, ScreenBehaviour> {
public:
    ENGINE_COMPONENT(MenuFocus)

    MenuFocus() = default;
    MenuFocus(const MenuFocus& o) : ComponentOf(o), backCommand(o.backCommand) {}

    engine::Ref<engine::GameObject> firstButton;
    std::string backCommand;  // empty: the back key is the game's (double press quits)

    // Adds it to a screen.
    static MenuFocus& Attach(engine::GameObject* screen, engine::GameObject* firstButton, std::string backCommand);

    void OnShow() override;
    bool OnBack() override;
    ENGINE_FIELDS
};
