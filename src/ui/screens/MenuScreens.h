// Builders of the main menu's screens: title, instructions, garage, game mode and level
// selection. Each returns its (hidden) screen object, named as the game shows it.
#pragma once

namespace engine {
class GameObject;
}

namespace screens {

engine::GameObject* BuildTitleScreen(engine::GameObject* canvas);
engine::GameObject* BuildInstructionScreen(engine::GameObject* canvas);
engine::GameObject* BuildGarageScreen(engine::GameObject* canvas);
engine::GameObject* BuildGameModeScreen(engine::GameObject* canvas);
engine::GameObject* BuildLevelScreen(engine::GameObject* canvas);

}  // namespace screens
