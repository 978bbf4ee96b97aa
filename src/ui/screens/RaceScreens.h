// Builders of the race's screens: the in-race display with its controls, the pause screen and
// the three result screens. Each returns its (hidden) screen object.
#pragma once

namespace engine {
class GameObject;
}

namespace screens {

engine::GameObject* BuildGameScreen(engine::GameObject* canvas);
engine::GameObject* BuildPauseScreen(engine::GameObject* canvas);
engine::GameObject* BuildWinScreen(engine::GameObject* canvas);
engine::GameObject* BuildCongratulationsScreen(engine::GameObject* canvas);
engine::GameObject* BuildLostScreen(engine::GameObject* canvas);

}  // namespace screens
