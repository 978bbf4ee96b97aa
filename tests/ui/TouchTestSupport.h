// The touch driving controls as the race display holds them: the game state with its race
// display, the player's car input, and the controls built under a canvas, driven by fingers
// through the UI event system.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIModule.h"
#include "game/GameController.h"
#include "ui/GameScreen.h"
#include "ui/MobileClickButton.h"
#include "ui/MobileControls.h"
#include "ui/TouchControls.h"
#include "vehicle/CarInput.h"

namespace touchtest {

using namespace engine;

inline const char* const kButtons[] = {"accelButton", "brakeButton", "leftButton", "rightButton", "nitroButton"};

struct TouchRace : ::testing::Test {
    Application app;
    UIModule& ui = app.AddModule<UIModule>();
    GameController* gc = nullptr;
    GameScreen* hud = nullptr;
    CarInput* input = nullptr;
    GameObject* canvas = nullptr;
    GameObject* group = nullptr;
    MobileControls* mc = nullptr;

    void SetUp() override {
        Log::SetLevel(LogLevel::Warning);
        ui.SetScreenSize({1280, 720});
        app.scenes().Register("Race", [this](Scene& scene) {
            GameObject* g = scene.CreateObject("GameController");
            gc = &g->AddComponent<GameController>();
            GameObject* screen = g->CreateChild("GameScreen");
            hud = &screen->AddComponent<GameScreen>();
            gc->screens.emplace_back(screen);
            canvas = scene.CreateObject("Canvas");
            canvas->AddComponent<Canvas>();
            canvas->AddComponent<RectTransform>();
            group = ui::BuildTouchControls(canvas);
            mc = group->GetComponent<MobileControls>();
            hud->mobileControls = group;
            input = &scene.CreateObject("Car")->AddComponent<CarInput>();
            input->readDevices = false;
            return true;
        });
        ASSERT_TRUE(app.scenes().LoadScene("Race"));
        app.Step(1.0 / 30);
        ASSERT_EQ(gc->gameScreen.get(), hud);
        hud->ci = input;  // the player's car is there
    }

    GameObject* ButtonObject(const std::string& name) const { return group->Find(name); }
    Graphic* Tinted(const std::string& name) const { return ButtonObject(name)->GetComponent<Button>()->target(); }
    // A screen point: a button's centre, or "empty" for open screen between the two sides.
    Vec2 At(const std::string& where) {
        if (where == "empty") return ui.screenSize() * 0.5f;
        return ui.events().ScreenCenterOf(*ButtonObject(where));
    }
    // The held buttons as letters: A(ccelerate) B(rake) L(eft) R(ight) N(itro).
    std::string Held() const {
        std::string s;
        if (input->accBtn) s += 'A';
        if (input->brkBtn) s += 'B';
        if (input->leftBtn) s += 'L';
        if (input->rightBtn) s += 'R';
        if (input->nitroBtn) s += 'N';
        return s;
    }
};

}  // namespace touchtest
