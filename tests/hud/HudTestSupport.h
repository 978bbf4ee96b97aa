// The race display as the game builds it (its screen layout under the menu canvas of the game
// state), alone in a scene on the manual clock: the clock, countdown, position bar and
// announcement can be stepped exactly, frame by frame, without a level.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIModule.h"
#include "game/GameController.h"
#include "ui/GameScreen.h"
#include "ui/screens/RaceScreens.h"
#include "vehicle/CarInput.h"

namespace hudtest {

using namespace engine;

constexpr double kFrame = 1.0 / 60.0;

struct HudFixture : ::testing::Test {
    Application app;
    UIModule& ui = app.AddModule<UIModule>();
    GameController* gc = nullptr;
    GameScreen* hud = nullptr;
    GameObject* screen = nullptr;

    void SetUp() override {
        Log::SetLevel(LogLevel::Warning);
        ui.SetScreenSize({1280, 720});
        app.events().SetCapture(true);
        app.scenes().Register("Main", [this](Scene& scene) {
            GameObject* g = scene.CreateObject("GameController");
            gc = &g->AddComponent<GameController>();
            GameObject* canvas = g->CreateChild("MenuCanvas");
            canvas->AddComponent<Canvas>();
            screen = screens::BuildGameScreen(canvas);
            gc->screens.emplace_back(screen);
            hud = screen->GetComponent<GameScreen>();
            return true;
        });
        ASSERT_TRUE(app.scenes().LoadScene("Main"));
        Step();
        ASSERT_EQ(gc->gameScreen.get(), hud);
    }

    void Step(int frames = 1, double dt = kFrame) { app.StepFrames(frames, dt); }
    void StepSeconds(double s) { app.StepSeconds(s, kFrame); }
    // Exactly `seconds` of game after the current frame, in frames long enough that each one
    // runs at least one physics step (the clock is read there).
    void StepExactly(double seconds) {
        const int n = std::max(1, int(seconds / 0.025));
        Step(n, seconds / n);
    }

    // Shows the display for a run of the mode (as the level start does) and counts down to "GO".
    void Show(gameModes mode, float levelDuration = 0) {
        gc->gameMode = mode;
        hud->levelDuration = levelDuration;
        screen->SetActive(true);
    }
    void Go(gameModes mode, float levelDuration = 0) {
        Show(mode, levelDuration);
        hud->StartGame();
        for (int i = 0; i < 600 && !hud->timerRunning(); ++i) Step();
        ASSERT_TRUE(hud->timerRunning());
        ASSERT_TRUE(gc->isGameRunning());
    }

    RectTransform* Rect(GameObject* o) const { return o ? o->GetComponent<RectTransform>() : nullptr; }
    GameObject* Dots() const { return hud->placeBar->GetChild(1); }
    Vec2 DotAt(size_t i) const { return Rect(Dots()->GetChild(i))->anchoredPosition; }
    float TrickY() const { return Rect(&hud->trickTxt->gameObject())->anchoredPosition.y; }

    std::vector<nlohmann::json> Events(const std::string& name) {
        std::vector<nlohmann::json> out;
        for (auto& e : app.events().captured())
            if (e["event"] == name) out.push_back(e);
        return out;
    }
};

}  // namespace hudtest
