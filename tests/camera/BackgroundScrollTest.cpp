// A scenery layer of two 20-unit tiles under a moving object: set-up, the slide by the
// divided movement, and the jump of a tile that has slid a full width.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "camera/BackgroundScroll.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Shape.h"
#include "engine/render/ShapeRenderer.h"

using namespace engine;

namespace {

struct Scenery : ::testing::Test {
    Application app;
    GameObject* mover = nullptr;  // stands in for the camera the layer rides on
    GameObject* tile1 = nullptr;
    GameObject* tile2 = nullptr;
    BackgroundScroll* scroll = nullptr;

    void SetUp() override {
        app.scenes().Register("Level", [](Scene&) { return true; });
        ASSERT_TRUE(app.scenes().LoadScene("Level"));
        mover = app.scenes().activeScene()->CreateObject("GameCamera");
        mover->transform.SetPosition({100, 4, -100});
        GameObject* layer = mover->CreateChild("Hills1");
        tile1 = layer->CreateChild("Tile1");
        tile2 = layer->CreateChild("Tile2");
        for (GameObject* t : {tile1, tile2})
            t->AddComponent<ShapeRenderer>().Add(Shape::Rectangle({0, 0}, {20, 6}, Color::Hex(0x557755)));
        tile1->transform.SetLocalPosition({3, 1});
        tile2->transform.SetLocalPosition({-7, 2});  // set-up puts both where they belong
        scroll = &layer->AddComponent<BackgroundScroll>();
        scroll->tr1 = tile1;
        scroll->tr2 = tile2;
    }

    void Frame() { app.Step(1.0 / 30); }
    void MoveBy(float dx) {
        Vec3 p = mover->transform.position();
        mover->transform.SetPosition({p.x + dx, p.y, p.z});
    }
    float X1() const { return tile1->transform.localPosition().x; }
    float X2() const { return tile2->transform.localPosition().x; }
};

TEST_F(Scenery, SetUpLaysTheTilesSideBySideOverlappingByHalfAUnit) {
    Frame();
    EXPECT_EQ(tile1->transform.localPosition(), Vec3(0, 0, 0));
    EXPECT_EQ(tile2->transform.localPosition(), Vec3(19.5f, 0, 0));
    EXPECT_EQ(scroll->movePos, Vec3(-19.5f, 0, 0));
    EXPECT_FLOAT_EQ(scroll->lastPos, 100);
    EXPECT_EQ(scroll->sp1.get(), tile1->GetComponent<ShapeRenderer>());
}

TEST_F(Scenery, ATileJumpsToTheRightEndInTheFirstFrameItIsBelowMinus19) {
    Frame();
    // 0.3 units a frame with divider 1: tile 1 is at -18.9 after 63 frames, -19.2 after 64.
    int jumpedAt = 0;
    for (int frame = 1; frame <= 80 && !jumpedAt; ++frame) {
        const float before = X1();
        MoveBy(0.3f);
        Frame();
        if (X1() > before) {
            jumpedAt = frame;
            EXPECT_LT(before - 0.3f, -19.0f);
        } else {
            EXPECT_GE(X1(), -19.0f);
        }
    }
    EXPECT_EQ(jumpedAt, 64);
    EXPECT_FLOAT_EQ(X1(), 19.5f);
    EXPECT_NEAR(X2(), 0.3f, 1e-3f);
}

struct SlideCase {
    const char* name;
    float divider;
    float move;      // the layer's move in one frame
    float x1, x2;    // tile positions after that frame
    friend void PrintTo(const SlideCase& c, std::ostream* os) { *os << c.name; }
};

class SceneryOneFrame : public Scenery, public ::testing::WithParamInterface<SlideCase> {};

TEST_P(SceneryOneFrame, SlidesByTheDividedMove) {
    const SlideCase& c = GetParam();
    scroll->speedDivider = c.divider;
    Frame();
    MoveBy(c.move);
    Frame();
    EXPECT_NEAR(X1(), c.x1, 1e-4f);
    EXPECT_NEAR(X2(), c.x2, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SceneryOneFrame,
    ::testing::Values(SlideCase{"DividerFourMoveEight", 4, 8, -2, 17.5f},
                      SlideCase{"StandingStill", 1, 0, 0, 19.5f},
                      // Tile 1 stops exactly at the end of its slide and jumps in the same frame.
                      SlideCase{"StepPastTheEnd", 1, 25, 19.5f, -5.5f},
                      // Moving left slides the tiles right; nothing wraps that way.
                      SlideCase{"MovingLeft", 2, -6, 3, 22.5f},
                      // A zero divider in hand-made content keeps the tiles in place.
                      SlideCase{"ZeroDivider", 0, 5, 0, 19.5f}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
