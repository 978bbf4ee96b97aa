// The touch controls drawn headless on phone-like and other landscape screens: thumb-sized,
// pinned to the lower corners, never overlapping, and a press visibly tints its button.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Shape.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIModule.h"
#include "ui/MobileControls.h"
#include "ui/TouchControls.h"
#include "ui/TouchControlsVisibility.h"

using namespace engine;

namespace {

const Color kSky = Color::Hex(0x87b8e0);

struct Screen {
    int width, height;
    friend void PrintTo(const Screen& s, std::ostream* os) { *os << s.width << "x" << s.height; }
};

// Blends a colour over an opaque one, channel by channel: 1.0 at alpha 0.5 over 0.2 gives 0.5 +
// 0.1 = 0.6. This predicts the pixel that a translucent button leaves on the sky.
Color Over(Color top, Color under) {
    return {top.r * top.a + under.r * (1 - top.a), top.g * top.a + under.g * (1 - top.a),
            top.b * top.a + under.b * (1 - top.a), 1};
}

// The tolerance of 0.03 is between 7 and 8 steps of an 8-bit channel, which leaves room for
// rounding in the picture. Alpha is not compared.
void ExpectColour(Color got, Color want, const std::string& what) {
    EXPECT_NEAR(got.r, want.r, 0.03f) << what;
    EXPECT_NEAR(got.g, want.g, 0.03f) << what;
    EXPECT_NEAR(got.b, want.b, 0.03f) << what;
}

class TouchPicture : public ::testing::TestWithParam<Screen> {};

// Checks the layout as numbers first, in canvas units, and then as pixels at one point of the
// accelerator: released, pressed and released again. The rectangles gathered in the first half
// supply the sample point for the second.
TEST_P(TouchPicture, ThumbSizedButtonsInTheLowerCornersAndAVisiblePress) {
    // The final 0 keeps a video driver that the environment has already chosen.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    const Screen screen = GetParam();
    Application app;
    auto& render = app.AddModule<RenderModule>(RenderSettings::Headless(screen.width, screen.height));
    ASSERT_TRUE(render.ok());
    auto& ui = app.AddModule<UIModule>();
    // Both are filled in by the scene function below, which captures them by reference, so they
    // are of use only once the scene has loaded.
    GameObject* group = nullptr;
    GameObject* canvas = nullptr;
    app.scenes().Register("Race", [&](Scene& s) {
        GameObject* cam = s.CreateObject("GameCamera");
        cam->AddComponent<Camera>().backgroundColor = kSky;
        cam->transform.SetPosition({0, 4, -100});
        // A strip of hill so the picture reads as a race; it stays below the controls' sample points.
        s.CreateObject("Ground")->AddComponent<ShapeRenderer>().Add(
            Shape::Polygon({{-40, -1}, {-10, 0.5f}, {10, -0.5f}, {40, 1}, {40, -20}, {-40, -20}}, Color::Hex(0x5c8a3a)));
        canvas = s.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<RectTransform>();
        group = ui::BuildTouchControls(canvas);
        group->GetComponent<TouchControlsVisibility>()->shown = true;  // as after a first touch
        return true;
    });
    ASSERT_TRUE(app.scenes().LoadScene("Race"));
    app.Step(1.0 / 30);

    const Vec2 units = canvas->GetComponent<Canvas>()->sizeInUnits();
    const float m = ui::TouchLayout::kMargin;
    std::vector<std::pair<std::string, UIRect>> rects;
    for (const char* name : {"leftButton", "rightButton", "brakeButton", "accelButton", "nitroButton"}) {
        GameObject* b = group->Find(name);
        ASSERT_NE(b, nullptr) << name;
        ASSERT_NE(b->GetComponent<Button>(), nullptr) << name;
        UIRect r = b->GetComponent<RectTransform>()->canvasRect();
        rects.emplace_back(name, r);
        // A fifth of the screen height or more: about 1.3 cm on a phone held sideways.
        EXPECT_GE(r.width, 120) << name;
        EXPECT_GE(r.height, 120) << name;
        // The 0.01 absorbs float rounding in the layout; a button may sit exactly on the margin.
        EXPECT_GE(r.x, m - 0.01f) << name;
        EXPECT_GE(r.y, m - 0.01f) << name;
        EXPECT_LE(r.xMax(), units.x - m + 0.01f) << name;
        // The camera holds the car at the middle of the screen, its wheels a little lower.
        EXPECT_LE(r.yMax(), units.y * 0.47f) << name << " reaches the car's height";
        const bool leftSide = std::string(name) == "leftButton" || std::string(name) == "rightButton";
        if (leftSide) EXPECT_LT(r.xMax(), units.x / 2) << name;
        else EXPECT_GT(r.x, units.x / 2) << name;
    }
    for (size_t i = 0; i < rects.size(); ++i)
        for (size_t j = i + 1; j < rects.size(); ++j) {
            // Two rectangles are apart if one ends before the other begins on either axis. Shared
            // edges count as apart.
            const UIRect &a = rects[i].second, &b = rects[j].second;
            bool apart = a.xMax() <= b.x || b.xMax() <= a.x || a.yMax() <= b.y || b.yMax() <= a.y;
            EXPECT_TRUE(apart) << rects[i].first << " overlaps " << rects[j].first;
        }
    // Pinned to the corners whatever the width.
    EXPECT_NEAR(rects[0].second.x, m, 0.01f);
    // Index 3 is accelButton and index 0 leftButton, by the order of the name list above; the
    // accelerator's sample point relies on it too.
    EXPECT_NEAR(rects[3].second.xMax(), units.x - m, 0.01f);

    // The size in the name keeps the screens from overwriting each other's pictures.
    const std::string stem = "/tmp/ridgeline_touch_controls_" + std::to_string(screen.width) + "x" + std::to_string(screen.height);
    ASSERT_TRUE(render.Screenshot(stem + ".png"));

    // A point inside the accelerator, clear of its pedal icon: the released tint over the sky.
    auto* mc = group->GetComponent<MobileControls>();
    // Pixels per canvas unit, the canvas being 600 units high: 1.2 at 720 pixels, 1.8 at 1080.
    const float k = float(screen.height) / 600.f;
    const UIRect accel = rects[3].second;
    // Canvas y counts up from the bottom and pixel rows count down from the top, hence the
    // subtraction. At 1024x768 the scale is 1.28, so a button centre 100 units up is sampled at
    // row 768 - 128 = 640.
    const int px = int((accel.x + 14) * k), py = int(float(screen.height) - (accel.y + accel.height * 0.5f) * k);
    ExpectColour(render.PixelAt(px, py), Over(mc->normal, kSky), "released accelerator");

    EventSystem& es = ui.events();
    es.PointerDown(0, es.ScreenCenterOf(*group->Find("accelButton")));
    // The press changes the tint at once, but the picture shows it only after another frame is
    // drawn.
    app.Step(1.0 / 30);
    ASSERT_TRUE(render.Screenshot(stem + "_pressed.png"));
    ExpectColour(render.PixelAt(px, py), Over(mc->selected, kSky), "pressed accelerator");
    es.PointerUp(0, es.ScreenCenterOf(*group->Find("accelButton")));
    app.Step(1.0 / 30);
    ExpectColour(render.PixelAt(px, py), Over(mc->normal, kSky), "released again");
}

// From 20:9 down to 5:4. In canvas units the widths run from about 1333 to 750, so 1280x1024
// leaves the least room between the two sides.
INSTANTIATE_TEST_SUITE_P(Screens, TouchPicture,
                         ::testing::Values(Screen{1280, 720}, Screen{2400, 1080}, Screen{1024, 768}, Screen{1280, 1024}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // sizes are joined with an "x".
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
