/*
 * Checks what sprites, shapes, terrain, text and copies of a template look like in a drawn frame,
 * and for sprites and shapes also the bounds they report. Each test places objects through the
 * fixture, calls Frame() and samples pixels at world points picked just inside and just outside
 * the expected outline. Bounds are read straight from the component, without a frame in between.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/render/Picture.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TerrainRenderer.h"
#include "engine/render/WorldText.h"

using namespace engine;

namespace {

const Color kRed = Color::Hex(0xe02020), kBlue = Color::Hex(0x2040e0);

// Red on the left half, blue on the right.
Texture TwoTone() {
    return Picture::Draw(8, 8, [](Graphics& g) {
        g.FillRect({0, 0, 4, 8}, kRed);
        g.FillRect({4, 0, 4, 8}, kBlue);
    });
}

}  // namespace

TEST_F(SceneFixture, SpriteCoversItsWorldSizeAndFlips) {
    auto& sprite = Create("Sprite", {1, 1})->AddComponent<SpriteRenderer>();
    sprite.texture = TwoTone();
    // Centred on (1, 1), the sprite spans -1 to 3 across and 0 to 2 up. The red half ends at x =
    // 1, so -0.5 is red, 2.5 is blue and 3.5 is sky.
    sprite.size = {4, 2};
    Frame();
    EXPECT_TRUE(Near(PixelAtWorld({-0.5f, 1}), kRed, 0.06f));
    EXPECT_TRUE(Near(PixelAtWorld({2.5f, 1}), kBlue, 0.06f));
    EXPECT_TRUE(Near(PixelAtWorld({3.5f, 1}), Color::Hex(0x87ceeb))) << "beyond its width";
    EXPECT_TRUE(Near(PixelAtWorld({1, 2.5f}), Color::Hex(0x87ceeb))) << "beyond its height";
    sprite.flipX = true;
    Frame();
    EXPECT_TRUE(Near(PixelAtWorld({-0.5f, 1}), kBlue, 0.06f));
    // Bounds follow the object's scale and pivot.
    sprite.pivot = {0, 0};
    // With the pivot at a corner the sprite starts at the object's position: across from 1 to 1 +
    // 4 * 2 = 9, up from 1 to 1 + 2 = 3.
    sprite.transform().SetLocalScale({2, 1});
    Bounds b = sprite.bounds();
    EXPECT_NEAR(b.min().x, 1, 1e-4f);
    EXPECT_NEAR(b.max().x, 9, 1e-4f);
    EXPECT_NEAR(b.max().y, 3, 1e-4f);
}

TEST_F(SceneFixture, ShapesFollowTheirObjectAndParent) {
    GameObject* car = Create("Car", {2, 0});
    GameObject* body = car->CreateChild("Body");
    auto& shapes = body->AddComponent<ShapeRenderer>();
    shapes.Add(Shape::Rectangle({1, 0}, {1, 1}, kRed));
    // The turn is about the car at (2, 0), so the shape's offset (1, 0) becomes (0, 1) and it
    // lands at (2, 1). Unturned it would be at (3, 0), which must now be sky.
    car->transform.SetLocalRotation(90);  // the shape's local +x now points up
    Frame();
    EXPECT_TRUE(Near(PixelAtWorld({2, 1}), kRed));
    EXPECT_TRUE(Near(PixelAtWorld({3, 0}), Color::Hex(0x87ceeb)));
    Bounds b = shapes.bounds();
    EXPECT_NEAR(b.center.x, 2, 1e-4f);
    EXPECT_NEAR(b.center.y, 1, 1e-4f);
}

TEST_F(SceneFixture, ShapeGradientAndOutlineUseWorldUnits) {
    camera->backgroundColor = Color::Black();
    auto& shapes = Create("Art")->AddComponent<ShapeRenderer>();
    // The edge is at 3, so the outline covers 2.75 to 3.25 and leaves 2.4 to the gradient, 90% of
    // the way up.
    shapes.Add(Shape::Rectangle({0, 0}, {6, 6}, Color::White())
                   .WithGradient(Color(0, 0, 1), Color(1, 0, 0))  // bottom blue, top red
                   .WithOutline(Color(0, 1, 0), 0.5f));
    Frame();
    EXPECT_GT(PixelAtWorld({0, 2.4f}).r, 0.8f);
    EXPECT_GT(PixelAtWorld({0, -2.4f}).b, 0.8f);
    EXPECT_TRUE(Near(PixelAtWorld({3, 0}), Color(0, 1, 0))) << "outline centred on the edge";
    EXPECT_TRUE(Near(PixelAtWorld({3.4f, 0}), Color::Black())) << "half the outline width outside";
    // Zooming out halves everything on screen, the outline included.
    camera->orthographicSize = 10;
    // A unit is now 9 pixels instead of 18. An outline that kept its pixel width would be 1 unit
    // wide and reach 3.5, over the sample at 3.45.
    Frame();
    EXPECT_TRUE(Near(PixelAtWorld({3, 0}), Color(0, 1, 0)));
    EXPECT_TRUE(Near(PixelAtWorld({3.45f, 0}), Color::Black()));
}

TEST_F(SceneFixture, TerrainDrawnRightToLeftLooksTheSame) {
    // Ground points often run right to left (the physics wants them so): the picture must not care.
    auto frameOf = [&](bool reversed) {
        auto& t = Create("Ground")->AddComponent<TerrainRenderer>();
        for (int i = 0; i <= 30; ++i) t.points.push_back({-15.f + i, -2.f + 0.5f * float(i % 3)});
        if (reversed) std::reverse(t.points.begin(), t.points.end());
        Frame();
        Texture shot = render->CaptureFrame();
        // The frame is captured before this, and the ground has to go so that it is not drawn
        // again under the next one.
        app.DestroyImmediate(&t.gameObject());
        return std::vector<uint8_t>(shot.pixels().begin(), shot.pixels().end());
    };
    auto a = frameOf(false), b = frameOf(true);
    ASSERT_FALSE(a.empty());
    size_t differing = 0;
    for (size_t i = 0; i < a.size(); ++i) differing += std::abs(int(a[i]) - int(b[i])) > 8;
    // The frame has 320 * 180 * 4 = 230400 bytes, so fewer than 1152 may differ by more than 8.
    EXPECT_LT(differing, a.size() / 200);  // only rounding along edges
    // And the strip is on top of the ground, not under it.
    auto& t = Create("Ground")->AddComponent<TerrainRenderer>();
    // Two pictures wrong in the same way would still match, so the side on which the strip hangs
    // is checked by itself, again with points running right to left.
    t.points = {{10, -2}, {-10, -2}};
    Frame();
    EXPECT_TRUE(Near(PixelAtWorld({0, -2.2f}), t.surfaceColor, 0.1f));
    EXPECT_TRUE(Near(PixelAtWorld({0, -1.8f}), Color::Hex(0x87ceeb)));
}

TEST_F(SceneFixture, WorldTextShowsAtItsPosition) {
    camera->backgroundColor = Color::Black();
    auto& text = Create("Sign", {-4, 2})->AddComponent<WorldText>();
    text.text = "FINISH";
    text.size = 1.5f;
    text.bold = true;
    Frame();
    Vec2 at = camera->WorldToScreen({-4, 2});
    auto lit = [&](SDL_Rect r) {
        int n = 0;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) n += Pixel(x, y).r > 0.5f;
        return n;
    };
    EXPECT_GT(lit({int(at.x) - 30, int(at.y) - 10, 60, 20}), 40);
    EXPECT_EQ(lit({kWidth / 2 + 20, 0, kWidth / 2 - 20, kHeight}), 0) << "nothing on the right half";
}

TEST_F(SceneFixture, CopiesOfATemplateDrawOnTheirOwn) {
    // Built directly and not through a scene, so only the instantiated copies are drawn.
    GameObject tmpl("Coin");
    auto& art = tmpl.AddComponent<ShapeRenderer>();
    art.Add(Shape::Circle({0, 0}, 0.5f, kRed));
    art.sortingOrder = 4;
    GameObject* a = Instantiate(tmpl, {-3, 0, 0});
    GameObject* b = Instantiate(tmpl, {3, 0, 0});
    a->GetComponent<ShapeRenderer>()->color = Color(0.5f, 0.5f, 0.5f);  // darkens only this copy
    Frame();
    // The untinted copy must keep its full red: the colour set on the other one may not reach it
    // through shared state.
    EXPECT_TRUE(Near(PixelAtWorld({3, 0}), kRed));
    EXPECT_TRUE(Near(PixelAtWorld({-3, 0}), kRed * Color(0.5f, 0.5f, 0.5f)));
    EXPECT_TRUE(Near(PixelAtWorld({0, 0}), Color::Hex(0x87ceeb))) << "the template itself is not drawn";
    EXPECT_EQ(b->GetComponent<ShapeRenderer>()->sortingOrder, 4);
    app.DestroyImmediate(a);
    Frame();
    EXPECT_TRUE(Near(PixelAtWorld({-3, 0}), Color::Hex(0x87ceeb)));
}
