// The window's size and place are written to the settings file once a resize has settled, so a
// game that is killed later still opens at the size the player chose.
#include <gtest/gtest.h>

#include <SDL.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "support/TempDir.h"
#include "app/WindowConventions.h"
#include "engine/core/Application.h"
#include "engine/platform/Input.h"
#include "engine/platform/Settings.h"
#include "engine/render/RenderModule.h"

namespace {

nlohmann::json WindowInFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) return nullptr;
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    return j.is_object() && j.contains("window") ? j["window"] : nlohmann::json(nullptr);
}

}  // namespace

TEST(WindowMemory, AResizeIsSavedOnceItHasSettled) {
    testsupport::TempDir dir;
    const auto file = dir.path / "settings.json";
    engine::Application app;
    auto& input = app.AddModule<engine::Input>(false);
    engine::RenderSettings rs;
    rs.width = 640;
    rs.height = 400;
    rs.vsync = false;
    auto& render = app.AddModule<engine::RenderModule>(rs);
    if (!render.window()) GTEST_SKIP() << "no window under this video driver";
    auto& settings = app.AddModule<engine::Settings>(file);
    app.AddModule<app::WindowConventions>(input, &render, settings);

    app.Step(0.02);
    EXPECT_TRUE(WindowInFile(file).is_null());  // nothing changed yet: nothing written

    SDL_SetWindowSize(render.window(), 800, 500);
    // A drag goes on for a while: nothing is written while the size keeps changing.
    for (int i = 0; i < 20; ++i) {
        SDL_SetWindowSize(render.window(), 800 + i, 500);
        app.Step(0.1);
    }
    EXPECT_TRUE(WindowInFile(file).is_null());
    // Still for a second: written once.
    for (int i = 0; i < 12; ++i) app.Step(0.1);
    nlohmann::json w = WindowInFile(file);
    ASSERT_TRUE(w.is_object());
    EXPECT_EQ(w["width"], 819);
    EXPECT_EQ(w["height"], 500);
}
