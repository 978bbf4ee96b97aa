/*
 * Draws small scenes through a RenderModule, then reads pixels, draw counts, overlay calls and PNG
 * files back to see what reached the frame. In the fixture tests the components or overlays are
 * set up first, Frame() steps the application once, and the pixel helpers then read the finished
 * picture, so a change shows after another Frame(). The plain TEST cases build an Application of
 * their own, since they vary what the fixture fixes: the camera, the kind of output, or the order
 * in which module and renderers are made.
 */
#include <SDL_image.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/core/Log.h"
#include "engine/render/TerrainRenderer.h"

using namespace engine;

namespace {

// Must stay equal to the background that the fixture's SetUp gives the camera: the sky checks
// compare bare background pixels with it.
const Color kSky = Color::Hex(0x87ceeb);
const Color kRed = Color::Hex(0xe02020), kBlue = Color::Hex(0x2040e0);

// A name of this process's own, so two test runs at once do not write over each other's files.
std::filesystem::path TempFile(const char* name) {
    return std::filesystem::temp_directory_path() / (std::to_string(getpid()) + "-" + name);
}

}  // namespace

TEST_F(SceneFixture, SkyAtTheTopGroundAtTheBottom) {
    auto& ground = Create("Ground")->AddComponent<TerrainRenderer>();
    // The points run from -20 to 20, past both sides of the view, at heights -1, -0.8, -1 and so
    // on. At x = 0, i is 20, so the line is at -1 and the strip reaches -1.5, which puts the
    // sample at -1.3 inside it.
    for (int i = 0; i <= 40; ++i) ground.points.push_back({-20.f + i, -1.f + 0.2f * float(i % 2)});
    ground.bottomY = -10;
    ground.fillTop = ground.fillBottom = Color::Hex(0x7a4a2a);
    ground.surfaceColor = ground.surfaceShade = Color::Hex(0x40a030);
    ground.surfaceThickness = 0.5f;
    // Both ways the painter fills the body: row spans and triangle strips.
    for (bool spans : {true, false}) {
        render->graphics()->softwareSpans = spans;
        Frame();
        for (int x : {0, kWidth / 2, kWidth - 1}) {
            EXPECT_TRUE(Near(Pixel(x, 0), kSky)) << x << " " << Pixel(x, 0);
            EXPECT_TRUE(Near(Pixel(x, kHeight - 1), Color::Hex(0x7a4a2a))) << x << " spans " << spans;
        }
        // The surface strip hangs just below the line; the sky starts just above it.
        EXPECT_TRUE(Near(PixelAtWorld({0.f, -1.3f}), Color::Hex(0x40a030))) << PixelAtWorld({0.f, -1.3f});
        EXPECT_TRUE(Near(PixelAtWorld({0.f, -0.5f}), kSky));
        EXPECT_TRUE(Near(PixelAtWorld({0.f, -3.f}), Color::Hex(0x7a4a2a))) << "spans " << spans;
    }
}

TEST_F(SceneFixture, TerrainBodyShadesFromItsTopToItsBottom) {
    auto& ground = Create("Ground")->AddComponent<TerrainRenderer>();
    ground.points = {{-20, 4}, {0, 4}, {20, 4}};
    ground.bottomY = -6;  // below the bottom edge of the view (-5)
    ground.fillTop = Color(1, 0, 0);
    ground.fillBottom = Color(0, 0, 1);
    // Without a strip, the sample near the top reads the body and not the surface colour.
    ground.surfaceThickness = 0;
    for (bool spans : {true, false}) {
        render->graphics()->softwareSpans = spans;
        Frame();
        // The body runs from 4 to -6, so 3.5 is 5% down (red about 0.95) and -4.9 is 89% down
        // (blue 0.89, red 0.11). A gradient squeezed into the visible part, 4 to -5, would give
        // blue near 0.99 and fail.
        Color high = PixelAtWorld({0, 3.5f}), low = PixelAtWorld({0, -4.9f});
        EXPECT_GT(high.r, 0.9f);
        // Cut at the screen edge, the body keeps the colour it has at that height: 9.9 of 10 down.
        EXPECT_NEAR(low.b, 0.89f, 0.04f) << low << " spans " << spans;
        EXPECT_NEAR(low.r, 0.11f, 0.04f) << low;
    }
}

TEST_F(SceneFixture, HigherSortingOrderCoversLower) {
    struct Case {
        int redOrder, blueOrder;
        bool redCreatedFirst;
        bool redOnTop;
    };
    // In the first three cases the higher order wins, whichever square was made first; in the last
    // two the orders are equal and the square created later covers the other.
    for (Case c : {Case{1, 0, true, true}, Case{0, 1, true, false}, Case{-5, -6, false, true}, Case{3, 3, true, false},
                   Case{3, 3, false, true}}) {
        GameObject* red = nullptr;
        GameObject* blue = nullptr;
        if (c.redCreatedFirst) {
            red = &Square("red", {0, 0}, 4, kRed, c.redOrder).gameObject();
            blue = &Square("blue", {1, 0}, 4, kBlue, c.blueOrder).gameObject();
        } else {
            blue = &Square("blue", {1, 0}, 4, kBlue, c.blueOrder).gameObject();
            red = &Square("red", {0, 0}, 4, kRed, c.redOrder).gameObject();
        }
        Frame();
        // Red spans -2 to 2 and blue -1 to 3, so x = 0.5 lies in both and x = -1.5 in red alone.
        Color overlap = PixelAtWorld({0.5f, 0});
        EXPECT_TRUE(Near(overlap, c.redOnTop ? kRed : kBlue))
            << "red " << c.redOrder << " blue " << c.blueOrder << " red first " << c.redCreatedFirst;
        EXPECT_TRUE(Near(PixelAtWorld({-1.5f, 0}), kRed)) << "red outside the overlap";
        app.DestroyImmediate(red);
        app.DestroyImmediate(blue);
    }
}

TEST_F(SceneFixture, ChangingTheOrderTakesEffectNextFrame) {
    auto& red = Square("red", {0, 0}, 4, kRed, 0);
    Square("blue", {0, 0}, 4, kBlue, 1);
    Frame();
    EXPECT_TRUE(Near(PixelAtWorld({0, 0}), kBlue));
    // Game code reaches any renderer through the common interface.
    Renderer* generic = red.gameObject().GetComponent<Renderer>();
    ASSERT_EQ(generic, &red);
    generic->sortingOrder = 2;
    Frame();
    EXPECT_TRUE(Near(PixelAtWorld({0, 0}), kRed));
    // Red still has the higher order, 2 against 1, so blue can show only if a disabled renderer is
    // left out of the frame.
    red.SetEnabled(false);
    Frame();
    EXPECT_TRUE(Near(PixelAtWorld({0, 0}), kBlue));
}

TEST_F(SceneFixture, RenderersOutsideTheViewAreCulled) {
    Square("in view", {0, 0}, 1, kRed, 0);
    Square("far right", {40, 0}, 1, kRed, 0);
    Square("just off the left edge", {-10.5f, 0}, 1, kRed, 0);  // view is ±8.9 wide
    Square("straddling the top", {0, 5.2f}, 1, kRed, 0);
    Frame();
    // The square straddling the top spans 4.7 to 5.7, across the view's edge at 5, and is drawn
    // along with the centre one. The left one ends at -10, short of the edge at -8.9, and is
    // culled with the one at 40.
    EXPECT_EQ(render->stats().renderersDrawn, 2);
    EXPECT_EQ(render->stats().renderersCulled, 2);
    EXPECT_TRUE(Near(Pixel(kWidth / 2, 0), kRed)) << "the straddling square still shows";
    camera->transform().SetLocalPosition({40, 0, -100});
    Frame();
    EXPECT_TRUE(Near(Pixel(kWidth / 2, kHeight / 2), kRed)) << "the camera moved onto the far square";
}

TEST_F(SceneFixture, OverlaysDrawOverTheWorldInOrder) {
    Square("world", {0, 0}, 20, kRed, 100);
    std::vector<int> calls;
    // Added first but with the higher order, so it must run second. The rectangles are in pixels
    // from the top left: (5, 5) lies in both and shows green, (15, 15) in the blue one alone.
    int top = render->AddOverlay(10, [&](Graphics& g) {
        calls.push_back(10);
        g.FillRect({0, 0, 10, 10}, Color(0, 1, 0));
    });
    render->AddOverlay(-3, [&](Graphics& g) {
        calls.push_back(-3);
        g.FillRect({0, 0, 20, 20}, kBlue);
    });
    Frame();
    EXPECT_EQ(calls, (std::vector<int>{-3, 10}));
    EXPECT_TRUE(Near(Pixel(5, 5), Color(0, 1, 0)));
    EXPECT_TRUE(Near(Pixel(15, 15), kBlue));
    EXPECT_TRUE(Near(Pixel(100, 100), kRed));
    render->RemoveOverlay(top);
    calls.clear();
    Frame();
    EXPECT_EQ(calls, (std::vector<int>{-3}));
    EXPECT_TRUE(Near(Pixel(5, 5), kBlue));
}

TEST_F(SceneFixture, AnOverlayMayRemoveItselfWhileDrawing) {
    int id = 0, calls = 0;
    // The id is captured by reference because the lambda exists before AddOverlay returns; a copy
    // would still hold 0 when the callback passes it to RemoveOverlay.
    id = render->AddOverlay(0, [&](Graphics&) {
        ++calls;
        render->RemoveOverlay(id);
    });
    Frame();
    Frame();
    EXPECT_EQ(calls, 1);
}

TEST_F(SceneFixture, AForgottenClipDoesNotCutTheNextOverlay) {
    Log::SetStderr(false);
    // Leaves a clip of 4 by 4 pixels pushed. If it carried over, the next fill would stop there
    // and the bottom right pixel would still be sky.
    render->AddOverlay(0, [](Graphics& g) { g.PushClip({0, 0, 4, 4}); });
    render->AddOverlay(1, [](Graphics& g) { g.FillRect({0, 0, float(kWidth), float(kHeight)}, kBlue); });
    Frame();
    Log::SetStderr(true);
    EXPECT_TRUE(Near(Pixel(kWidth - 1, kHeight - 1), kBlue));
}

TEST_F(SceneFixture, ScreenshotWritesAPngOfTheFrame) {
    Square("red", {0, 0}, 2, kRed, 0);
    Frame();
    auto path = TempFile("render_screenshot.png");
    std::filesystem::remove(path);
    ASSERT_TRUE(render->Screenshot(path.string()));
    SDL_Surface* png = IMG_Load(path.string().c_str());
    ASSERT_NE(png, nullptr) << IMG_GetError();
    EXPECT_EQ(png->w, kWidth);
    EXPECT_EQ(png->h, kHeight);
    // SurfacePixel reads four bytes per pixel, while a loaded PNG may have three, so the image is
    // brought to a 32-bit format first. The conversion makes a second surface, and both have to be
    // freed.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_ARGB8888, 0);
    EXPECT_TRUE(Near(SurfacePixel(rgba, kWidth / 2, kHeight / 2), kRed));
    EXPECT_TRUE(Near(SurfacePixel(rgba, 0, 0), kSky));
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(png);
    std::filesystem::remove(path);
    EXPECT_FALSE(render->Screenshot("/nonexistent/folder/shot.png"));
}

TEST_F(SceneFixture, RequestedScreenshotIsTakenWhenTheFrameIsDrawn) {
    auto path = TempFile("render_requested.png");
    std::filesystem::remove(path);
    auto& red = Square("red", {0, 0}, 2, kRed, 0);
    Frame();
    render->RequestScreenshot(path.string());
    EXPECT_FALSE(std::filesystem::exists(path));
    red.color = Color(0, 0, 1);  // tints the red square blue in this frame
    Frame();
    ASSERT_TRUE(std::filesystem::exists(path));
    SDL_Surface* png = IMG_Load(path.string().c_str());
    ASSERT_NE(png, nullptr);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_ARGB8888, 0);
    Color c = SurfacePixel(rgba, kWidth / 2, kHeight / 2);
    // The tint multiplies the shape's colour: red 0.88 times 0 gives 0. A shot of the frame before
    // the request would read about 0.88 here.
    EXPECT_LT(c.r, 0.05f) << "the shot shows the frame it was asked in";
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(png);
    std::filesystem::remove(path);
}

TEST(RenderModule, HeadlessFramesAreIdenticalRunToRun) {
    // Each call builds a whole application anew and copies the pixels out before it is destroyed,
    // so the two runs share no scene or module.
    auto render = [] {
        Application app;
        auto& module = app.AddModule<RenderModule>(RenderSettings::Headless(200, 120));
        Scene& s = app.scenes().persistentScene();
        s.CreateObject("Camera")->AddComponent<Camera>();
        auto& shapes = s.CreateObject("Art")->AddComponent<ShapeRenderer>();
        shapes.Add(Shape::Circle({0.3f, 0.1f}, 2.2f, Color::Hex(0xffcc00)).WithOutline(Color::Black(), 0.1f));
        shapes.Add(Shape::Polygon({{-4, -3}, {4, -2}, {1, 3}}, Color::White()).WithGradient(Color(1, 0, 0), Color(0, 0, 1)));
        shapes.transform().SetLocalRotation(17);
        app.StepFrames(3, 1.0 / 30.0);
        Texture t = module.CaptureFrame();
        return std::vector<uint8_t>(t.pixels().begin(), t.pixels().end());
    };
    auto a = render(), b = render();
    // 200 x 120 pixels of four bytes make 96000. Without this check two empty captures would pass
    // as equal.
    ASSERT_EQ(a.size(), size_t(200 * 120 * 4));
    EXPECT_TRUE(a == b);
}

TEST(RenderModule, WithoutACameraTheFrameIsClearedAndOverlaysStillDraw) {
    Application app;
    auto& module = app.AddModule<RenderModule>(RenderSettings::Headless(40, 30));
    module.AddOverlay(0, [](Graphics& g) { g.FillRect({0, 0, 10, 10}, Color(1, 1, 1)); });
    app.Step(0.02);
    EXPECT_TRUE(Near(module.PixelAt(5, 5), Color::White()));
    EXPECT_TRUE(Near(module.PixelAt(30, 20), Color::Black()));
}

TEST(RenderModule, RenderersCreatedBeforeTheModuleStillDraw) {
    Application app;
    Scene& s = app.scenes().persistentScene();
    s.CreateObject("Camera")->AddComponent<Camera>().backgroundColor = Color::Black();
    s.CreateObject("Art")->AddComponent<ShapeRenderer>().Add(Shape::Rectangle({0, 0}, {20, 20}, kRed));
    // Comes after the camera and the shape, so the module has to pick up components that were
    // there before it. The fixture cannot show this, as its SetUp adds the module first.
    auto& module = app.AddModule<RenderModule>(RenderSettings::Headless(40, 30));
    app.Step(0.02);
    EXPECT_TRUE(Near(module.PixelAt(20, 15), kRed));
}

TEST(RenderModule, WindowRequestWorksWithoutADisplay) {
    // Under the dummy video driver a window may or may not exist; either way frames draw.
    Application app;
    RenderSettings settings;
    settings.width = 320;
    settings.height = 200;
    auto& module = app.AddModule<RenderModule>(settings);
    ASSERT_TRUE(module.ok());
    EXPECT_EQ(module.outputSize(), (Vec2{320, 200}));
    app.scenes().persistentScene().CreateObject("Camera")->AddComponent<Camera>().backgroundColor = kBlue;
    app.Step(0.02);
    Texture frame = module.CaptureFrame();
    ASSERT_FALSE(frame.empty());
    // The middle is worked out from the captured texture's own size, not from the 320 by 200 asked
    // for.
    EXPECT_TRUE(Near(frame.GetPixel(frame.width() / 2, frame.height() / 2), kBlue));
    if (module.window()) {
        module.ToggleFullscreen();
        EXPECT_TRUE(module.fullscreen());
        module.ToggleFullscreen();
        EXPECT_FALSE(module.fullscreen());
    }
}
