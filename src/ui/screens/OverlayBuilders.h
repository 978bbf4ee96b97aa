// Builders of the two overlays that are not screens: the loading overlay shown while a level
// is swapped in, and the start-up preloader with the brand logos.
#pragma once

namespace engine {
class GameObject;
class Scene;
}

namespace screens {

// The overlay object (its own canvas above the screens, hidden), carrying LoadingScreen.
engine::GameObject* BuildLoadingOverlay(engine::GameObject* parent);
// The preloader object (its own canvas above everything), carrying Kesh_PreloadingScreen.
engine::GameObject* BuildPreloader(engine::Scene& scene);

}  // namespace screens
