// The Controls screen: every action with the key and the game-pad input it is bound to. Click
// (or select) a key or pad cell and press the key or pad input to bind; Escape cancels. "Defaults"
// brings back the defaults. Every change is written to the settings file at once.
#pragma once

#include <string>

#include "ui/screens/ScreenBehaviour.h"

namespace engine {
class GameObject;
}

class ControlsScreen : public engine::ComponentOf<ControlsScreen, ScreenBehaviour> {
public:
    ENGINE_COMPONENT(ControlsScreen)

    // The commands of the screen's buttons: "bindKey:<action>", "bindPad:<action>", reset.
    static constexpr const char* kBindKey = "bindKey:";
    static constexpr const char* kBindPad = "bindPad:";
    static constexpr const char* kReset = "resetBindingsButton";

    // Builds the (hidden) screen on the menu canvas, one row per action of the bindings.
    static engine::GameObject* Build(engine::GameObject* canvas);

    void OnShow() override;
    void OnHide() override;
    bool OnCommand(const std::string& command) override;

    // The action waiting for its key or pad input ("" when none), and which of the two.
    std::string capturing;
    bool capturingPad = false;

    ENGINE_FIELDS

private:
    void StartCapture(const std::string& action, bool pad);
    void StopCapture();
    void Refresh();
    void Save();
};
