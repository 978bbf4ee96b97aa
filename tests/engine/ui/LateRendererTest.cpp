// A renderer that joins after the UI module, which found none and waits for one: the UI is drawn
// from the renderer's first frame, also where frames are drawn outside the render hooks (the
// windowed runner draws them itself).
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/RenderModule.h"
#include "engine/ui/UITestSupport.h"

namespace {

using namespace uitest;

TEST_F(UIScene, ARendererAddedLaterDrawsTheUIFromItsFirstFrame) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    app.renderEnabled = false;
    ImageAt(canvas, "Red", {0.5f, 0.5f}, {200, 200}, {0, 0}, Color(1, 0, 0, 1));
    app.Step(1.0 / 30);  // no renderer yet
    auto& render = app.AddModule<RenderModule>(RenderSettings::Headless(1280, 720));
    ASSERT_TRUE(render.ok());
    app.Step(1.0 / 30);
    ASSERT_TRUE(render.Screenshot("/tmp/ridgeline_ui_late_renderer.png"));
    const Color px = render.PixelAt(640, 360);
    EXPECT_GT(px.r, 0.9f);
    EXPECT_LT(px.g, 0.1f);
}

}  // namespace
