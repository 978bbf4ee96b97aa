/*
 * Connects the game to the engine: RegisterGame makes the component types known by name and gives
 * each application the builders of its two scenes. BuildStart makes the preloader scene.
 * BuildMainMenu creates the GameController with its screens and loading overlay, then the sound
 * manager and the publisher controller as separate objects. The builders are only handed over
 * here; they make their objects when they are called with a scene.
 */
#include "game/GameSetup.h"

#include <mutex>

#include "audio/SoundManagerKesh.h"
#include "camera/CameraComponents.h"
#include "audio/GameSounds.h"
#include "engine/core/Application.h"
#include "engine/core/ComponentFields.h"
#include "engine/core/EventLog.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "game/GameController.h"
#include "ui/ControlsScreen.h"
#include "ghost/GhostMovementRecordController.h"
#include "ghost/GhostMovementReplayController.h"
#include "publisher/Kesh_Controller.h"
#include "publisher/PublisherConfig.h"
#include "state/GameEvents.h"
#include "state/GameLayers.h"
#include "ui/ClickButton.h"
#include "ui/GameScreen.h"
#include "ui/Kesh_PreloadingScreen.h"
#include "ui/LoadingScreen.h"
#include "ui/PreloaderDots.h"
#include "ui/TouchControls.h"
#include "ui/screens/MenuScreens.h"
#include "ui/screens/OverlayBuilders.h"
#include "ui/screens/RaceScreens.h"
#include "vehicle/VehicleComponents.h"

namespace game {

namespace {

// Every screen of the menu scene, in drawing order. A builder makes its screen (named as in
// state/ScreenNames.h, hidden) and attaches the screen's behaviour when it has one.
using ScreenBuilder = engine::GameObject* (*)(engine::GameObject* canvas);
// Order matters: the screens are created as children of one canvas in this sequence, and
// GameController keeps its list in the same order, which is also the order in which visible
// screens are offered a command.
const ScreenBuilder kScreens[] = {
    screens::BuildTitleScreen, screens::BuildInstructionScreen, screens::BuildGarageScreen,
    screens::BuildGameModeScreen, screens::BuildLevelScreen, screens::BuildGameScreen,
    screens::BuildPauseScreen, screens::BuildWinScreen, screens::BuildCongratulationsScreen,
    screens::BuildLostScreen, ControlsScreen::Build,
};

bool BuildStart(engine::Scene& scene) {
    screens::BuildPreloader(scene);
    return true;
}

bool BuildMainMenu(engine::Scene& scene) {
    // The game state owns the screens and the overlay as children, so they survive every
    // level swap together with it.
    engine::GameObject* root = scene.CreateObject("GameController");
    auto& gc = root->AddComponent<GameController>();
    engine::GameObject* canvas = root->CreateChild("MenuCanvas");
    canvas->AddComponent<engine::Canvas>();
    for (ScreenBuilder build : kScreens) gc.screens.emplace_back(build(canvas));
    // The overlay hangs on the root rather than on the canvas and is not in gc.screens, so
    // HideScreens does not close it during a load.
    gc.loadingScreen = screens::BuildLoadingOverlay(root);
    gc.sounds = {GameSounds::UiClick()};

    engine::GameObject* sound = scene.CreateObject("SoundManagerKesh");
    auto& sm = sound->AddComponent<SoundManagerKesh>();
    sm.audioMixer = SoundManagerKesh::CreateMixer("GameMixer");
    sm.gameSound = GameSounds::MusicLoop();
    // The controller is looked up at each call instead of captured, so the sound manager holds no
    // reference that could dangle. With no controller the answer is false.
    sm.gamePaused = [] {
        GameController* g = GameController::instance.get();
        return g && g->isGamePaused();
    };

    engine::GameObject* publisher = scene.CreateObject("Kesh_Controller");
    auto& kc = publisher->AddComponent<Kesh::Kesh_Controller>();
    kc.ApplySettings(Kesh::PublisherConfig::Current());
    return true;
}

}  // namespace

void RegisterGame(engine::Application& app) {
    // The registry is shared by every application in the process (simulations run several on
    // worker threads): it is filled once, and only read afterwards.
    static std::once_flag registered;
    // Applications starting at the same moment on several threads wait here until the first one
    // has filled the registry. The names are what content refers to, so renaming one breaks the
    // content that uses it.
    std::call_once(registered, [] {
        RegisterLayers();
        vehicle::RegisterVehicleComponents();
        camera::RegisterCameraComponents();
        ui::RegisterTouchControls();
        engine::RegisterComponent<GameController>("GameController");
        engine::RegisterComponent<LoadingScreen>("LoadingScreen");
        engine::RegisterComponent<ClickButton>("ClickButton");
        engine::RegisterComponent<GameScreen>("GameScreen");
        engine::RegisterComponent<SoundManagerKesh>("SoundManagerKesh");
        engine::RegisterComponent<Kesh::Kesh_Controller>("Kesh_Controller");
        engine::RegisterComponent<Kesh::Kesh_PreloadingScreen>("Kesh_PreloadingScreen");
        engine::RegisterComponent<PreloaderDots>("PreloaderDots");
        engine::RegisterComponent<GhostMovementRecordController>("GhostMovementRecordController");
        engine::RegisterComponent<GhostMovementReplayController>("GhostMovementReplayController");
    });

    // From here on the work belongs to this one application, so it stays outside call_once; inside
    // it, a second application would get neither the scenes nor the SceneLoaded event.
    app.scenes().Subscribe([](engine::Scene& scene, engine::LoadSceneMode) {
        engine::EventLog::Emit(events::SceneLoaded, {{"name", scene.name()}});
    });
    app.scenes().Register("Start", BuildStart);
    app.scenes().Register("MainMenuMobile", BuildMainMenu);
}

}  // namespace game
