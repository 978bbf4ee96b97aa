// The first thing shown after the engine's own splash screen: the brand logo, a loading
// animation and the app's version, held for a minimum time while the main menu loads behind
// it; then it hands over to the game (music, title screen), shows the banner and goes away.
#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/PreloaderDots.h"

namespace Kesh {

class Kesh_PreloadingScreen : public engine::ComponentOf<Kesh_PreloadingScreen, engine::Behaviour> {
public:
    ENGINE_COMPONENT(Kesh_PreloadingScreen)

    engine::Ref<engine::Image> backgroundOverlay;
    engine::Ref<engine::Image> preloaderDunmarch;
    engine::Ref<engine::Image> preloaderOstrel;
    engine::Ref<PreloaderDots> dotsAnim;
    engine::Ref<engine::Text> version;
    float preloaderDurationMax = 3;
    float fadeDuration = 0.5f;
    bool wasShowingSplashScreenLast = false;
    bool wasShowingSplashScreen = false;
    bool doneShowingSplashScreen = false;
    double timeShowingSplashScreen = 0;
    double time = 0;

    engine::Routine LoadAsync(std::string val, engine::LoadSceneMode mode);

    void Awake() override;
    void Start() override;
    void Update() override;
    ENGINE_FIELDS
};

}  // namespace Kesh
