// Registers the game with an application: its layers (call it before the application gets a
// physics world, or call RegisterLayers first), the behaviours content may attach by name, the
// start scene "Start" with the preloader, and the main scene "MainMenuMobile" with the
// long-lived game state, sound manager and publisher controller, every screen and the
// loading overlay.
#pragma once

namespace engine {
class Application;
}

namespace game {

void RegisterGame(engine::Application& app);

}  // namespace game
