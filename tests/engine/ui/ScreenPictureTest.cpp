/*
 * Builds small scenes in code, draws one frame of each without a window and reads pixels back to
 * check what really reached the screen. The menu test runs at two screen sizes and finds its
 * sample points from the laid-out objects, so the same checks hold at both. The last test uses a
 * four-colour picture whose quarters show whether turning or partly filling an image keeps it the
 * right way round. In both, the modules are added and the scene registered and loaded before the
 * step that draws it, and pixels are read only after that step.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIModule.h"

using namespace engine;

namespace {

const Color kButton = Color::Hex(0x2E7D32);
const Color kBackTop = Color::Hex(0x1B2A49), kBackBottom = Color::Hex(0x0B1020);

GameObject* Element(GameObject* parent, const std::string& name) {
    GameObject* o = parent->CreateChild(name);
    o->AddComponent<RectTransform>();
    return o;
}

// The text covers its whole parent, so the alignment places it within the parent's rectangle. The
// returned reference lets the caller adjust the style further.
Text& Label(GameObject* parent, const std::string& name, const std::string& s, float size, TextAnchor a) {
    GameObject* o = Element(parent, name);
    o->GetComponent<RectTransform>()->Stretch();
    auto& t = o->AddComponent<Text>();
    t.text = s;
    t.fontSize = size;
    t.bold = true;
    t.alignment = a;
    return t;
}

// A menu: a title, three buttons in a row, a gauge and a toggle pinned to the upper right.
void BuildMenu(Scene& scene) {
    // Later siblings draw on top, so the background has to be created before everything else on
    // the canvas.
    GameObject* canvas = scene.CreateObject("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();

    GameObject* back = Element(canvas, "background");
    back->GetComponent<RectTransform>()->Stretch();
    auto& bg = back->AddComponent<Image>();
    bg.color = kBackTop;
    bg.gradient = true;
    bg.gradientBottom = kBackBottom;

    GameObject* title = Element(canvas, "title");
    title->GetComponent<RectTransform>()->Pin({0.5f, 1}, {700, 90}, {0, -100});
    // With the pivot on the top edge, the offset of -100 places that edge 100 units below the top
    // of the screen, and the title hangs down from there to 190.
    title->GetComponent<RectTransform>()->pivot = {0.5f, 1};
    auto& tt = Label(title, "titleText", "Ridgeline Rally", 64, TextAnchor::MiddleCenter);
    tt.outlineWidth = 2;
    tt.color = Color::Hex(0xFFD54F);

    const char* names[3] = {"playGameButton", "garageButton", "levelsButton"};
    const char* labels[3] = {"Play", "Garage", "Levels"};
    for (int i = 0; i < 3; ++i) {
        GameObject* b = Element(canvas, names[i]);
        // The index gives offsets of -250, 0 and 250; with buttons 220 wide that leaves 30 units
        // between neighbours and puts the garage button on the vertical centre line.
        b->GetComponent<RectTransform>()->Pin({0.5f, 0.5f}, {220, 80}, {float(i - 1) * 250, 20});
        auto& img = b->AddComponent<Image>();
        img.shape = ImageShape::RoundedRectangle;
        img.cornerRadius = 16;
        img.color = kButton;
        img.outlineWidth = 2;
        img.outlineColor = Color::White();
        b->AddComponent<Button>();
        Label(b, "Text", labels[i], 36, TextAnchor::MiddleCenter);
    }

    GameObject* s = Element(canvas, "nitroBar");
    s->GetComponent<RectTransform>()->Pin({0.5f, 0.5f}, {500, 30}, {0, -120});
    auto& track = s->AddComponent<Image>();
    track.shape = ImageShape::RoundedRectangle;
    track.cornerRadius = 15;
    track.color = Color::Hex(0x37474F);
    GameObject* area = Element(s, "Fill Area");
    // An inset of 4 on each side leaves an area of 492 x 22 inside the 500 x 30 track. Both corner
    // radii, 15 and 11, are half the height, so track and fill have fully rounded ends.
    area->GetComponent<RectTransform>()->Stretch({4, 4}, {4, 4});
    GameObject* fill = Element(area, "Fill");
    fill->GetComponent<RectTransform>()->Stretch();
    auto& fi = fill->AddComponent<Image>();
    fi.shape = ImageShape::RoundedRectangle;
    fi.cornerRadius = 11;
    fi.color = Color::Hex(0x29B6F6);
    auto& slider = s->AddComponent<Slider>();
    slider.fillRect = fill->GetComponent<RectTransform>();
    slider.SetMaxValue(100);
    // 65 of 100 fills about 320 of the area's 492 units.
    slider.SetValue(65);

    GameObject* t = Element(canvas, "soundToggle");
    // Anchor and pivot are both the upper right corner, so the offset is the margin from the
    // screen edges to the toggle itself.
    t->GetComponent<RectTransform>()->Pin({1, 1}, {1, 1}, {190, 60}, {-20, -20});
    auto& box = t->AddComponent<Image>();
    box.color = Color::Hex(0x455A64);
    box.shape = ImageShape::RoundedRectangle;
    GameObject* check = Element(t, "Checkmark");
    // Held by its left edge, the mark spans 10 to 50 units from the toggle's left side, with its
    // centre at 30. The label starts at 60, clear of it.
    check->GetComponent<RectTransform>()->Pin({0, 0.5f}, {0, 0.5f}, {40, 40}, {10, 0});
    auto& mark = check->AddComponent<Image>();
    mark.shape = ImageShape::Circle;
    mark.color = Color::Hex(0x66BB6A);
    auto& toggle = t->AddComponent<Toggle>();
    toggle.graphic = &mark;
    toggle.SetIsOnWithoutNotify(true);
    GameObject* tl = Element(t, "Label");
    tl->GetComponent<RectTransform>()->Stretch({60, 0}, {0, 0});
    Label(tl, "Text", "Sound", 28, TextAnchor::MiddleLeft);
}

struct Shot {
    int width, height;
};

class MenuPicture : public ::testing::TestWithParam<Shot> {};

TEST_P(MenuPicture, DrawsTheMenuReadablyAtAnyAspect) {
    // Selects SDL's video driver that needs no display. It has to be set before the render module
    // starts, and the final 0 keeps a value already present in the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    const Shot shot = GetParam();
    Application app;
    auto& render = app.AddModule<RenderModule>(RenderSettings::Headless(shot.width, shot.height));
    ASSERT_TRUE(render.ok());
    auto& ui = app.AddModule<UIModule>();
    app.scenes().Register("Menu", [](Scene& s) {
        BuildMenu(s);
        return true;
    });
    ASSERT_TRUE(app.scenes().LoadScene("Menu"));
    app.Step(1.0 / 30);
    // Nothing here sets the UI's size by hand; it has to come from the renderer.
    EXPECT_EQ(ui.screenSize(), Vec2(float(shot.width), float(shot.height)));

    // The size in the name keeps the two runs from overwriting each other's picture.
    std::string path = "/tmp/ridgeline_ui_menu_" + std::to_string(shot.width) + "x" + std::to_string(shot.height) + ".png";
    ASSERT_TRUE(render.Screenshot(path));

    EventSystem& es = ui.events();
    GameObject* garage = es.FindActive("garageButton");
    ASSERT_NE(garage, nullptr);
    // Pixels per canvas unit: 1.2 at a height of 720 and 1.28 at 768.
    const float k = shot.height / 600.f;
    // The button's own colour a little inside its left edge, clear of its label.
    Vec2 c = es.ScreenCenterOf(*garage);
    // The button reaches 110 units to the left, so 95 is 15 units inside its edge, past the white
    // outline. At 1280 x 720 the centre is x = 640 and the sample lies at 526.
    Color px = render.PixelAt(int(c.x - 95 * k), int(c.y));
    EXPECT_NEAR(px.r, kButton.r, 0.02f);
    EXPECT_NEAR(px.g, kButton.g, 0.02f);
    EXPECT_NEAR(px.b, kButton.b, 0.02f);

    // The label is drawn inside the button, centred: white pixels fall on both halves of its
    // middle band and none above or below the button and its outline.
    int left = 0, right = 0, outside = 0;
    // The columns stop 4 pixels short of the button's sides, so that the white outline there is
    // not counted as text.
    for (int y = int(c.y - 50 * k); y <= int(c.y + 50 * k); ++y)
        for (int x = int(c.x - 110 * k) + 4; x < int(c.x + 110 * k) - 4; ++x) {
            Color p = render.PixelAt(x, y);
            bool white = p.r > 0.9f && p.g > 0.9f && p.b > 0.9f;
            if (!white) continue;
            // The button's half height of 40 plus its outline of 2 makes 42, so white beyond 43
            // units lies outside the button. Rows between 20 and 43 are not counted, as the upper
            // and lower outline falls there.
            if (std::abs(y - c.y) > 43 * k) ++outside;
            else if (std::abs(y - c.y) < 20 * k) (x < c.x ? left : right)++;
        }
    EXPECT_GT(left, 20);
    EXPECT_GT(right, 20);
    // The left half may hold between 35 and 65 percent of the white pixels, since the letters of a
    // centred word do not split evenly.
    EXPECT_NEAR(float(left) / float(left + right), 0.5f, 0.15f);
    EXPECT_EQ(outside, 0);

    // The toggle pinned to the upper right is fully on screen with its 20-unit margin.
    GameObject* toggle = es.FindActive("soundToggle");
    ASSERT_NE(toggle, nullptr);
    Vec2 tc = es.ScreenCenterOf(*toggle);
    EXPECT_NEAR(tc.x + 95 * k, shot.width - 20 * k, 0.5f);
    // The centre of the mark, 30 units from the toggle's left edge. Its green is about 0.73 and
    // that of the box behind it about 0.35, so 0.6 tells a visible mark from a hidden one.
    Color mark = render.PixelAt(int(tc.x - 95 * k + 30 * k), int(tc.y));
    EXPECT_GT(mark.g, 0.6f);  // the green mark of a toggle that is on
}

INSTANTIATE_TEST_SUITE_P(Screens, MenuPicture, ::testing::Values(Shot{1280, 720}, Shot{1024, 768}),
                         [](const auto& info) {
                             // Gives names such as 1280x720; GoogleTest wants them unique and
                             // without punctuation.
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace

namespace {

// A 64 x 32 picture in four colours: yellow upper left, green upper right, red lower left,
// dark blue lower right.
Texture Quadrants() {
    std::vector<uint8_t> px(64 * 32 * 4);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            // Rows run from the top, four bytes to a pixel. At x = 40, y = 5 the offset is (5 * 64
            // + 40) * 4 = 1440, and that pixel gets no red and full green.
            uint8_t* p = &px[size_t(y * 64 + x) * 4];
            p[0] = x < 32 ? 255 : 0;
            p[1] = y < 16 ? 255 : 0;
            p[2] = 80;
            p[3] = 255;
        }
    return Texture::FromRgba(64, 32, std::move(px));
}

TEST(PicturePixels, TurnedAndPartlyFilledPicturesKeepTheirOrientation) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    Application app;
    auto& render = app.AddModule<RenderModule>(RenderSettings::Headless(800, 600));  // 1 unit = 1 px
    ASSERT_TRUE(render.ok());
    app.AddModule<UIModule>();
    app.scenes().Register("Pictures", [](Scene& s) {
        GameObject* c = s.CreateObject("Canvas");
        c->AddComponent<RectTransform>();
        c->AddComponent<Canvas>();
        GameObject* turned = Element(c, "loadingImg");
        // Centred at (200, 300), the 160 x 80 picture covers x 160 to 240 and y 220 to 380 once
        // turned.
        turned->GetComponent<RectTransform>()->Pin({0.5f, 0.5f}, {160, 80}, {-200, 0});
        turned->transform.SetLocalRotation(90);  // a quarter turn counter-clockwise
        turned->AddComponent<Image>().sprite = Quadrants();
        GameObject* half = Element(c, "gauge");
        half->GetComponent<RectTransform>()->Pin({0.5f, 0.5f}, {160, 80}, {200, 0});
        auto& img = half->AddComponent<Image>();
        img.sprite = Quadrants();
        img.fillMethod = FillMethod::Horizontal;
        img.fillAmount = 0.5f;
        return true;
    });
    ASSERT_TRUE(app.scenes().LoadScene("Pictures"));
    app.Step(1.0 / 30);

    // Compares red and green only, which are enough to tell the four quarters apart, as blue is
    // the same in all of them.
    auto is = [&](int x, int y, float r, float g) {
        Color p = render.PixelAt(x, y);
        return std::abs(p.r - r) < 0.05f && std::abs(p.g - g) < 0.05f;
    };
    // Turned about its centre (200, 300): the upper-left quarter ends up lower left.
    EXPECT_TRUE(is(180, 340, 1, 1));  // yellow
    EXPECT_TRUE(is(180, 260, 0, 1));  // green
    EXPECT_TRUE(is(220, 340, 1, 0));  // red
    EXPECT_TRUE(is(220, 260, 0, 0));  // dark blue
    EXPECT_FALSE(is(300, 300, 1, 1));
    // Half filled from the left: the left half of the picture, uncut and unsquashed.
    EXPECT_TRUE(is(560, 280, 1, 1));
    // The whole picture would span x 520 to 680. Squashed into the left half, it would change from
    // its left to its right colours at 560, and these two samples would no longer be clearly
    // yellow and red.
    EXPECT_TRUE(is(560, 320, 1, 0));
    // This point lies in the upper right quarter, which would be green if the fill did not stop at
    // x = 600.
    Color empty = render.PixelAt(640, 280);
    EXPECT_LT(empty.r + empty.g, 0.1f);
}

}  // namespace
