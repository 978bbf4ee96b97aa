// The overlay that covers the display while a level's scene is swapped in: it fades in, swaps
// the scenes, waits for every car, holds for a minimum time, starts the race countdown and
// fades out. Its loading picture spins all the while.
#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/CanvasGroup.h"

class LoadingScreen : public engine::ComponentOf<LoadingScreen, engine::Behaviour> {
public:
    ENGINE_COMPONENT(LoadingScreen)

    engine::Ref<engine::GameObject> loadingImg;
    float loaderDurationMax = 0;  // seconds the overlay stays at least, from the start of the load
    bool fadeIn = true;
    engine::Ref<engine::CanvasGroup> loadingScreen;
    float fadeDuration = 0.5f;
    double time = 0;  // game clock at the start of the load

    engine::Routine ShowLoadingScene();
    engine::Routine LoadAsync(std::string level, engine::LoadSceneMode mode);

    void OnEnable() override;
    void Update() override;
    ENGINE_FIELDS

private:
    static bool Loaded();
    // The content file that could not be built for this load; empty while all goes well.
    static std::string FailedFile(const engine::AsyncOperation& op);
    void FadeOut();
};
