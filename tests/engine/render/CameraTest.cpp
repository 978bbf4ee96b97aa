/*
 * Checks how a camera maps world points to screen pixels and back, upright and turned, and which
 * of several cameras is the one that draws. Cameras are made through the fixture, which places
 * them in the persistent scene of an Application that lives as long as the test, so the references
 * it returns hold until the test ends. The mapping tests give each camera its pixel size directly
 * and need no render module; only the test of the choice between cameras adds one, without a
 * window.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/render/Camera.h"

using namespace engine;

namespace {

struct CameraFixture : ::testing::Test {
    Application app;
    Camera& Make(const char* name, Vec2 at, float size, Vec2 pixels) {
        GameObject* o = app.scenes().persistentScene().CreateObject(name);
        o->transform.SetLocalPosition({at.x, at.y, -100});
        auto& c = o->AddComponent<Camera>();
        c.orthographicSize = size;
        c.SetPixelSize(pixels);
        return c;
    }
};

}  // namespace

TEST_F(CameraFixture, WorldAndScreenRoundTripAtAnyAspect) {
    struct Case {
        const char* name;
        Vec2 pixels;
    };
    for (Case c : {Case{"16:9", {1280, 720}}, Case{"4:3", {1024, 768}}, Case{"portrait", {720, 1280}}}) {
        Camera& cam = Make(c.name, {12.5f, -3}, 10, c.pixels);
        for (Vec2 w : {Vec2{12.5f, -3}, Vec2{0, 0}, Vec2{30, 4}, Vec2{-7.25f, 11}}) {
            Vec2 back = cam.ScreenToWorld(cam.WorldToScreen(w));
            EXPECT_NEAR(back.x, w.x, 1e-3f) << c.name;
            EXPECT_NEAR(back.y, w.y, 1e-3f) << c.name;
        }
        // The camera's position is the screen centre; y grows up in the world, down on screen.
        Vec2 centre = cam.WorldToScreen({12.5f, -3});
        EXPECT_NEAR(centre.x, c.pixels.x / 2, 1e-3f);
        EXPECT_NEAR(centre.y, c.pixels.y / 2, 1e-3f);
        // The centre is at y -3 and the half height is 10, so y 7 lies on the top edge, which is
        // pixel row 0.
        EXPECT_NEAR(cam.WorldToScreen({12.5f, 7}).y, 0, 1e-3f) << "orthographicSize above the centre is the top";
        // The width follows the aspect; the height is always twice the orthographic size.
        Bounds view = cam.VisibleWorldBounds();
        EXPECT_NEAR(view.extents.y, 10, 1e-4f);
        // At 1280 by 720 the half width is 10 * 1280 / 720, about 17.78; in portrait it shrinks to
        // 5.625 while the half height stays 10.
        EXPECT_NEAR(view.extents.x, 10 * c.pixels.x / c.pixels.y, 1e-3f) << c.name;
        Vec2 topRight = cam.ScreenToWorld(c.pixels);  // bottom-right corner of the screen
        EXPECT_NEAR(topRight.x, view.max().x, 1e-3f);
        EXPECT_NEAR(topRight.y, view.min().y, 1e-3f);
    }
}

TEST_F(CameraFixture, TurnedCameraStillRoundTrips) {
    Camera& cam = Make("turned", {1, 2}, 5, {800, 600});
    cam.transform().SetLocalRotation(30);
    for (Vec2 w : {Vec2{1, 2}, Vec2{4, -1}, Vec2{-3, 6}}) {
        Vec2 back = cam.ScreenToWorld(cam.WorldToScreen(w));
        EXPECT_NEAR(back.x, w.x, 1e-3f);
        EXPECT_NEAR(back.y, w.y, 1e-3f);
    }
    // A point along the camera's own up axis appears straight above the centre.
    Vec2 up = Vec2{1, 2} + Vec2{0, 3}.Rotated(30);
    // The offset is turned by the same 30 degrees as the camera, so it must land on the middle
    // column, 400 of 800.
    EXPECT_NEAR(cam.WorldToScreen(up).x, 400, 1e-2f);
}

// Depth decides between the two cameras. A disabled component and an inactive object both drop out
// of the choice, and with no camera left main() is null.
TEST_F(CameraFixture, TheEnabledCameraWithTheHighestDepthDraws) {
    auto& render = app.AddModule<RenderModule>(RenderSettings::Headless(64, 36));
    Camera& low = Make("low", {}, 5, {64, 36});
    Camera& high = Make("high", {}, 5, {64, 36});
    low.depth = 0;
    high.depth = 2;
    EXPECT_EQ(render.activeCamera(), &high);
    EXPECT_EQ(Camera::main(), &high);
    high.SetEnabled(false);
    EXPECT_EQ(Camera::main(), &low);
    low.gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}
