/*
 * Covers the change from one scene to a level and holds until the level is ready. OnEnable starts
 * the whole sequence, so switching the object on is what begins a load. ShowLoadingScene waits out
 * the fade, unloads the active scene and hands over to LoadAsync, which polls the load and the
 * GameState's isLoaded and loadFailure each frame. A good load ends with the race display started
 * and a fade-out; a failed one reports the file and hides the overlay at once.
 */
#include "ui/LoadingScreen.h"

#include "content/ContentLibrary.h"
#include "engine/core/Application.h"
#include "engine/core/EventLog.h"
#include "engine/core/FieldDescription.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/UITween.h"
#include "publisher/Kesh_Controller.h"
#include "state/GameEvents.h"
#include "state/GameState.h"
#include "state/RaceDisplay.h"

void LoadingScreen::OnEnable() {
    if (!loadingScreen) loadingScreen = gameObject().GetComponent<engine::CanvasGroup>();
    if (loadingImg) loadingImg->transform.SetLocalRotation(0);
    if (engine::CanvasGroup* group = loadingScreen.get()) {
        if (fadeIn) {
            group->alpha = 0;
            engine::UITween::Alpha(*group, 1, fadeDuration);
        } else {
            group->alpha = 1;
        }
    }
    StartRoutine(ShowLoadingScene());
    if (auto* kc = Kesh::Kesh_Controller::instance.get()) kc->googleAds.hideBanner();
}

engine::Routine LoadingScreen::ShowLoadingScene() {
    // Taken before the fade, so the fade counts towards loaderDurationMax.
    time = engine::Time::time();
    // The old scene stays until the fade time has passed, so its removal is hidden behind the
    // overlay.
    co_await engine::WaitSeconds(fadeDuration);
    auto& scenes = engine::Application::Get().scenes();
    scenes.UnloadSceneAsync(scenes.activeScene());
    int level = GameState::Current() ? GameState::Current()->currentLevel : 1;
    co_await LoadAsync("Level" + std::to_string(level), engine::LoadSceneMode::Single);
}

engine::Routine LoadingScreen::LoadAsync(std::string level, engine::LoadSceneMode mode) {
    // Cleared before the load begins; a true left from the previous level would end the wait below
    // too early.
    if (GameState::Current()) GameState::Current()->isLoaded = false;
    auto op = engine::Application::Get().scenes().LoadSceneAsync(level, mode);
    // The scene loads, then the level flow places the cars and says when the last one stands,
    // or which file could not be built.
    std::string failure;
    for (;;) {
        // A finished scene load is not enough: the loop goes on until isLoaded is set or a failure
        // is named. The failure is looked at first, so it wins if both are present.
        if (op->isDone) {
            failure = FailedFile(*op);
            if (!failure.empty() || Loaded()) break;
        }
        co_await engine::WaitFrame();
    }
    if (!failure.empty()) {
        if (GameState* gc = GameState::Current()) gc->LoadFailed(failure);
        // The countdown is not started and no fade is run on this path.
        gameObject().SetActive(false);
        co_return;
    }
    double elapsed = engine::Time::time() - time;
    // With loaderDurationMax 3 and 1.2 s gone since the start, it waits another 1.8 s; a slower
    // load adds no wait.
    if (elapsed < loaderDurationMax) co_await engine::WaitSeconds(float(loaderDurationMax - elapsed));
    engine::EventLog::Emit(events::CountdownStart);
    if (GameState* gc = GameState::Current())
        if (RaceDisplay* display = gc->raceDisplay()) display->StartGame();
    // It keeps taking touches while it fades: a pause now would freeze it over the pause screen.
    FadeOut();
    co_await engine::WaitSeconds(fadeDuration);
    gameObject().SetActive(false);
}

bool LoadingScreen::Loaded() { return GameState::Current() && GameState::Current()->isLoaded; }

std::string LoadingScreen::FailedFile(const engine::AsyncOperation& op) {
    GameState* gc = GameState::Current();
    // A failed scene load is reported under the path of the current level's file; otherwise the
    // text comes from loadFailure, which is empty while nothing has gone wrong.
    if (op.failed) return content::ContentLibrary().LevelPath(gc ? gc->currentLevel : 1);
    return gc ? gc->loadFailure : std::string();
}

void LoadingScreen::FadeOut() {
    if (engine::CanvasGroup* group = loadingScreen.get()) engine::UITween::Alpha(*group, 0, fadeDuration);
}

void LoadingScreen::Update() {
    // Clockwise as seen on the screen.
    if (loadingImg) loadingImg->transform.Rotate(-300.f * engine::Time::deltaTime());
}

template <class V>
void LoadingScreen::Describe(V& v) {
    v.State("loadingImg", loadingImg)
     .State("loaderDurationMax", loaderDurationMax)
     .State("fadeIn", fadeIn)
     .Show("alpha", [&] { return loadingScreen ? loadingScreen->alpha : 0.f; })
     .State("fadeDuration", fadeDuration)
     .State("time", time);
}
ENGINE_FIELDS_OF(LoadingScreen)
