// A loaded scene with one canvas and a UI module at a chosen screen size, plus builders for the
// elements the UI tests place on it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIModule.h"

namespace uitest {

using namespace engine;

// Writes "event:object" for every pointer event its object receives.
class PointerLog : public ComponentOf<PointerLog>, public PointerHandler {
public:
    ENGINE_COMPONENT(PointerLog)
    std::vector<std::string>* log = nullptr;
    void OnPointerDown(const PointerEvent&) override { Note("down"); }
    void OnPointerUp(const PointerEvent&) override { Note("up"); }
    void OnPointerEnter(const PointerEvent&) override { Note("enter"); }
    void OnPointerExit(const PointerEvent&) override { Note("exit"); }
    void OnPointerClick(const PointerEvent&) override { Note("click"); }

private:
    // Does nothing until a log is set. The vector belongs to the test, and several loggers may
    // share it to record the order of events between objects.
    void Note(const char* what) {
        if (log) log->push_back(std::string(what) + ":" + gameObject().name);
    }
};

// Base fixture that runs the UI without a renderer. A derived SetUp has to call this one first,
// because the canvas does not exist before it.
struct UIScene : ::testing::Test {
    Application app;
    // Refers to a module held by the application, so app has to be declared above it.
    UIModule& ui = app.AddModule<UIModule>();
    GameObject* canvas = nullptr;

    void SetUp() override {
        // With no renderer to supply a size, the screen is set by hand.
        ui.SetScreenSize({1280, 720});
        // The scene's builder adds nothing and just reports success; the canvas is created after
        // loading, once there is an active scene.
        app.scenes().Register("UI", [](Scene&) { return true; });
        ASSERT_TRUE(app.scenes().LoadScene("UI"));
        canvas = app.scenes().activeScene()->CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<RectTransform>();
    }

    EventSystem& events() { return ui.events(); }

    // Size and position are in canvas units, the position being an offset from the anchor.
    static GameObject* Element(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 size,
                               Vec2 pos = {0, 0}) {
        GameObject* o = parent->CreateChild(name);
        o->AddComponent<RectTransform>().Pin(anchor, size, pos);
        return o;
    }

    // A new image takes pointers by default, so it also covers whatever lies below it.
    static GameObject* ImageAt(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 size, Vec2 pos = {0, 0},
                               Color color = Color::White()) {
        GameObject* o = Element(parent, name, anchor, size, pos);
        o->AddComponent<Image>().color = color;
        return o;
    }

    static Button& ButtonAt(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 size, Vec2 pos = {0, 0}) {
        return ImageAt(parent, name, anchor, size, pos)->AddComponent<Button>();
    }

    // In screen pixels, ready to pass to the pointer calls.
    Vec2 Center(const GameObject* o) { return events().ScreenCenterOf(*o); }
};

}  // namespace uitest
