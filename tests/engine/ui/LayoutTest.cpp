/*
 * Checks where the layout puts elements, in canvas units and in pixels, and that raycasts agree
 * with it. The first test runs once per screen shape, on a canvas that stays 600 units high while
 * its width follows the aspect. The others use the fixture's own screen and take the canvas width
 * from the canvas where they need it. Canvas y grows upwards and screen y downwards, so heights
 * measured from the top turn up in the pixel checks.
 */
#include <gtest/gtest.h>

#include "UITestSupport.h"

using namespace engine;

namespace {

// The name ends up in the test's name, where GoogleTest accepts only letters, digits and
// underscores.
struct Screen {
    const char* name;
    Vec2 pixels;
};

class AspectLayout : public uitest::UIScene, public ::testing::WithParamInterface<Screen> {};

TEST_P(AspectLayout, AnchoredElementsKeepTheirEdges) {
    const Screen screen = GetParam();
    ui.SetScreenSize(screen.pixels);
    Canvas& c = *canvas->GetComponent<Canvas>();
    // Pixels per unit. 1024x768 gives 1.28 and a canvas 800 units wide, 2520x1080 gives 1.8 and
    // 1400 units.
    const float k = screen.pixels.y / 600.f;
    const float widthUnits = screen.pixels.x / k;
    EXPECT_FLOAT_EQ(c.scaleFactor(), k);
    EXPECT_NEAR(c.sizeInUnits().x, widthUnits, 1e-3f);
    EXPECT_FLOAT_EQ(c.sizeInUnits().y, 600);

    // Pause button: pinned to the upper-right corner, 20 units in from both edges.
    GameObject* pause = Element(canvas, "pauseButton", {1, 1}, {80, 60});
    auto& prt = *pause->GetComponent<RectTransform>();
    // With the pivot in the upper-right corner, anchoredPosition places that corner itself, so the
    // margins do not depend on the button's size.
    prt.pivot = {1, 1};
    prt.anchoredPosition = {-20, -20};
    UIRect p = prt.canvasRect();
    EXPECT_NEAR(p.xMax(), widthUnits - 20, 1e-3f);
    EXPECT_NEAR(p.yMax(), 580, 1e-3f);
    EXPECT_NEAR(p.width, 80, 1e-3f);
    EXPECT_NEAR(p.height, 60, 1e-3f);
    Vec2 centerPx = events().ScreenCenterOf(*pause);
    // The centre is 20 + 80 / 2 = 60 units from the right edge and 20 + 60 / 2 = 50 from the top.
    // On 1024x768 that is pixel (947.2, 64).
    EXPECT_NEAR(centerPx.x, screen.pixels.x - 60 * k, 0.01f);
    EXPECT_NEAR(centerPx.y, 50 * k, 0.01f);

    // A panel stretched over the canvas with a 10-unit margin fills it, whatever the aspect.
    GameObject* panel = Element(canvas, "panel", {0.5f, 0.5f}, {0, 0});
    panel->GetComponent<RectTransform>()->Stretch({10, 10}, {10, 10});
    UIRect r = panel->GetComponent<RectTransform>()->canvasRect();
    EXPECT_NEAR(r.x, 10, 1e-3f);
    EXPECT_NEAR(r.y, 10, 1e-3f);
    EXPECT_NEAR(r.width, widthUnits - 20, 1e-3f);
    EXPECT_NEAR(r.height, 580, 1e-3f);

    // A child centred in the panel is centred on the screen.
    GameObject* title = Element(panel, "title", {0.5f, 1}, {400, 50}, {0, -40});
    EXPECT_NEAR(events().ScreenCenterOf(*title).x, screen.pixels.x / 2, 0.01f);

    // And the raycast finds the right-anchored element at its place on screen.
    pause->AddComponent<Image>();
    // The panel was added later and covers the button, but it has no Image and must let the
    // pointer through.
    EXPECT_EQ(ui.Raycast(centerPx), pause);
    // 41 units left of the centre is one unit past the button's half width of 40.
    EXPECT_EQ(ui.Raycast({centerPx.x - 41 * k, centerPx.y}), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Screens, AspectLayout,
                         ::testing::Values(Screen{"4x3", {1024, 768}}, Screen{"16x9", {1280, 720}},
                                           Screen{"21x9", {2520, 1080}}),
                         [](const auto& info) { return std::string(info.param.name); });

using Layout = uitest::UIScene;

TEST_F(Layout, OffsetsMoveOneEdgeAndKeepTheOther) {
    GameObject* bar = Element(canvas, "bar", {0, 0}, {0, 0});
    auto& rt = *bar->GetComponent<RectTransform>();
    rt.SetAnchors({0, 0}, {1, 0});  // along the bottom edge
    // An off-centre pivot makes the offset setters change position and size together. Moving the
    // left edge from 15 to 30 below takes 15 off the width and shifts the pivot by 15 - 0.3 * 15 =
    // 10.5.
    rt.pivot = {0.3f, 0.2f};
    rt.SetOffsetMin({15, 5});
    rt.SetOffsetMax({-25, 45});
    EXPECT_NEAR(rt.offsetMin().x, 15, 1e-4f);
    EXPECT_NEAR(rt.offsetMin().y, 5, 1e-4f);
    EXPECT_NEAR(rt.offsetMax().x, -25, 1e-4f);
    EXPECT_NEAR(rt.offsetMax().y, 45, 1e-4f);
    UIRect r = rt.canvasRect();
    float w = canvas->GetComponent<Canvas>()->sizeInUnits().x;
    EXPECT_NEAR(r.x, 15, 1e-3f);
    EXPECT_NEAR(r.xMax(), w - 25, 1e-3f);
    EXPECT_NEAR(r.y, 5, 1e-3f);
    EXPECT_NEAR(r.height, 40, 1e-3f);

    rt.SetOffsetMin({30, 5});  // the right edge stays
    EXPECT_NEAR(rt.canvasRect().x, 30, 1e-3f);
    EXPECT_NEAR(rt.canvasRect().xMax(), w - 25, 1e-3f);
    // rect() is in the element's own space, origin at the pivot.
    UIRect local = rt.rect();
    EXPECT_NEAR(local.x, -0.3f * local.width, 1e-3f);
    EXPECT_NEAR(local.y, -0.2f * 40, 1e-3f);
}

TEST_F(Layout, ScaleAndTurnActAboutThePivot) {
    GameObject* label = Element(canvas, "countDown", {0.5f, 0.5f}, {200, 100}, {0, 50});
    label->AddComponent<Image>();
    label->transform.SetLocalScale({0.5f, 0.5f});
    UIRect r = label->GetComponent<RectTransform>()->canvasRect();
    Vec2 size = canvas->GetComponent<Canvas>()->sizeInUnits();
    EXPECT_NEAR(r.center().x, size.x / 2, 1e-3f);
    // Half of the 600 units plus the offset of 50; scaling about the centre leaves this point
    // where it was.
    EXPECT_NEAR(r.center().y, 350, 1e-3f);
    EXPECT_NEAR(r.width, 100, 1e-3f);
    EXPECT_NEAR(r.height, 50, 1e-3f);

    // A quarter turn swaps the bounds' sides and hits follow the turned rectangle.
    label->transform.SetLocalScale({1, 1});
    label->transform.SetLocalRotation(90);
    r = label->GetComponent<RectTransform>()->canvasRect();
    EXPECT_NEAR(r.width, 100, 1e-3f);
    EXPECT_NEAR(r.height, 200, 1e-3f);
    Canvas& c = *canvas->GetComponent<Canvas>();
    // Turned, the label reaches 100 units up and only 50 sideways, so 90 up hits and 90 to the
    // right misses. Without the turn it would be the other way round.
    EXPECT_EQ(ui.Raycast(c.ToScreen({size.x / 2, 350 + 90})), label);
    EXPECT_EQ(ui.Raycast(c.ToScreen({size.x / 2 + 90, 350})), nullptr);
}

TEST_F(Layout, ObjectsWithoutRectTransformFillTheirParent) {
    GameObject* panel = Element(canvas, "panel", {0, 0}, {300, 200}, {200, 150});
    GameObject* plain = panel->CreateChild("plain");
    // Anchored to the upper-right corner of an object that has no rectangle of its own, so it
    // reaches the panel's corner only if the plain object passes the panel's rectangle on.
    GameObject* inner = Element(plain, "inner", {1, 1}, {50, 50});
    inner->GetComponent<RectTransform>()->pivot = {1, 1};
    UIRect r = inner->GetComponent<RectTransform>()->canvasRect();
    EXPECT_NEAR(r.xMax(), 500, 1e-3f);  // the panel spans x 200..500, y 150..350
    EXPECT_NEAR(r.yMax(), 350, 1e-3f);
}

}  // namespace
