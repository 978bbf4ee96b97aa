// An application with an empty scene loaded, for tween tests that need live objects.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenModule.h"

// GoogleTest builds a new fixture object for each test, so each one starts with its own
// Application.
struct TweenTest : ::testing::Test {
    engine::Application app;

    void SetUp() override {
        app.scenes().Register("Main", [](engine::Scene&) { return true; });
        // A fatal failure here keeps the test body from running, so Make can count on an active
        // scene.
        ASSERT_TRUE(app.scenes().LoadScene("Main"));
    }
    engine::GameObject* Make(std::string name, engine::Vec3 at = {}) {
        engine::GameObject* o = app.scenes().activeScene()->CreateObject(std::move(name));
        o->transform.SetLocalPosition(at);
        return o;
    }
    // Local position: for a child this is relative to its parent.
    float X(engine::GameObject* o) const { return o->transform.localPosition().x; }
};
