// Vector art drawn from a picture of it (as on a GL window) looks like the shapes drawn one by
// one, however its object is turned, mirrored or scaled, and never shows art that has changed.
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/render/Picture.h"

using namespace engine;

namespace {

const Color kRed = Color::Hex(0xe02020), kBlue = Color::Hex(0x2040e0), kGreen = Color::Hex(0x20c040);

struct Pose {
    const char* name;
    float rotation;
    Vec2 scale;
};

class ShapePicture : public SceneFixture, public ::testing::WithParamInterface<Pose> {
protected:
    ShapeRenderer& Art() {
        GameObject* o = Create("Art", {1, 0.5f});
        o->transform.SetLocalRotation(GetParam().rotation);
        o->transform.SetLocalScale(GetParam().scale);
        auto& art = o->AddComponent<ShapeRenderer>();
        art.Add(Shape::Rectangle({1, 0}, {2, 1.5f}, kRed).WithOutline(Color::Black(), 0.1f));
        art.Add(Shape::Circle({-1, 0.2f}, 0.8f, kBlue));
        return art;
    }
    // Where the two shapes' middles and a point beside them are on screen.
    std::vector<Color> Samples(const ShapeRenderer& art) {
        std::vector<Color> out;
        for (Vec2 local : {Vec2{1.2f, 0}, Vec2{-1, 0.2f}, Vec2{0, 2.5f}})
            out.push_back(PixelAtWorld(art.transform().TransformPoint(local)));
        return out;
    }
};

TEST_P(ShapePicture, LooksLikeTheShapes) {
    ShapeRenderer& art = Art();
    Frame();
    const std::vector<Color> shapes = Samples(art);
    render->graphics()->shapePictures = true;
    Frame();
    const std::vector<Color> picture = Samples(art);
    EXPECT_TRUE(Near(shapes[0], kRed, 0.05f)) << shapes[0];
    EXPECT_TRUE(Near(shapes[1], kBlue, 0.05f)) << shapes[1];
    for (size_t i = 0; i < shapes.size(); ++i) EXPECT_TRUE(Near(picture[i], shapes[i], 0.05f)) << i << ": " << picture[i];

    // Changed art shows at once, and still after its new picture is made; so does a new zoom.
    art.shapes[0].fill = kGreen;
    for (int frame = 0; frame < 2; ++frame) {
        Frame();
        EXPECT_TRUE(Near(Samples(art)[0], kGreen, 0.05f)) << "frame " << frame;
    }
    camera->orthographicSize = 8;
    Frame();
    EXPECT_TRUE(Near(Samples(art)[0], kGreen, 0.05f));
    EXPECT_TRUE(Near(Samples(art)[1], kBlue, 0.05f));
}

INSTANTIATE_TEST_SUITE_P(Poses, ShapePicture,
                         ::testing::Values(Pose{"Upright", 0, {1, 1}}, Pose{"Turned", 35, {1, 1}},
                                           Pose{"Mirrored", 0, {-1, 1}},
                                           Pose{"MirroredAndTurned", 30, {-1, 1}}, Pose{"Stretched", 0, {1.5f, 0.6f}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A picture drawn from shapes is kept and handed out again, but only for the very same art at
// the very same size: anything that changes the pixels draws anew.
TEST(PictureFromShapes, IsReusedOnlyForTheSameArtInTheSameAreaAtTheSameSize) {
    const std::vector<Shape> art = {Shape::Rectangle({0, 0}, {2, 2}, kRed)};
    const Bounds area({0, 0}, {1.5f, 1.5f});
    const Texture first = Picture::FromShapes(art, area, 20);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.width(), 60);
    EXPECT_FALSE(first.painted()) << "painted before anything read it";
    EXPECT_EQ(Picture::FromShapes(art, area, 20).id(), first.id());
    EXPECT_TRUE(Near(first.GetPixel(30, 30), kRed, 0.05f));
    EXPECT_TRUE(first.painted());

    struct Change {
        const char* what;
        std::vector<Shape> art;
        Bounds area;
        float ppu;
        Color middle;  // what the middle of the new picture shows
    };
    std::vector<Shape> green = art, moved = art;
    green[0].fill = kGreen;
    moved[0].center = {1.4f, 1.4f};  // the middle of the area is left clear
    const Change changes[] = {
        {"another colour", green, area, 20, kGreen},
        {"a shape moved", moved, area, 20, Color::Clear()},
        {"the area moved", art, Bounds({1.4f, 1.4f}, {1.5f, 1.5f}), 20, Color::Clear()},
        {"another size", art, area, 10, kRed},
    };
    for (const Change& c : changes) {
        const Texture t = Picture::FromShapes(c.art, c.area, c.ppu);
        ASSERT_FALSE(t.empty()) << c.what;
        EXPECT_NE(t.id(), first.id()) << c.what;
        EXPECT_TRUE(Near(t.GetPixel(t.width() / 2, t.height() / 2), c.middle, 0.05f)) << c.what;
    }
    EXPECT_EQ(Picture::FromShapes(art, area, 20).width(), 60);

    // Many other pictures later the first is drawn again, the same as before.
    for (int i = 0; i < 80; ++i) {
        const std::vector<Shape> other = {Shape::Circle({0, 0}, 0.01f * float(i + 1), kBlue)};
        Picture::FromShapes(other, area, 4);
    }
    const Texture again = Picture::FromShapes(art, area, 20);
    EXPECT_NE(again.id(), first.id());
    EXPECT_TRUE(std::equal(again.pixels().begin(), again.pixels().end(), first.pixels().begin(), first.pixels().end()));
}

}  // namespace

namespace {

// A deferred texture is painted once, when its pixels are first read through any copy, and a
// painter that gets the size wrong leaves a clear picture of the promised size.
TEST(DeferredTexture, IsPaintedOnceOnFirstReadAndAWrongSizeLeavesItClear) {
    int paints = 0;
    const Texture t = Texture::Deferred(2, 1, [&paints] {
        ++paints;
        return std::vector<uint8_t>{255, 0, 0, 255, 0, 0, 255, 255};
    });
    const Texture copy = t;
    EXPECT_EQ(copy.width(), 2);
    EXPECT_EQ(copy.height(), 1);
    EXPECT_EQ(paints, 0);
    EXPECT_TRUE(Near(copy.GetPixel(1, 0), Color(0, 0, 1, 1)));
    EXPECT_EQ(t.pixels().size(), 8u);
    EXPECT_TRUE(Near(t.GetPixel(0, 0), Color(1, 0, 0, 1)));
    EXPECT_EQ(paints, 1);

    const Texture wrong = Texture::Deferred(3, 2, [] { return std::vector<uint8_t>(5, 255); });
    EXPECT_EQ(wrong.pixels().size(), 24u);
    EXPECT_TRUE(Near(wrong.GetPixel(2, 1), Color::Clear()));
    EXPECT_TRUE(Texture::Deferred(0, 4, [] { return std::vector<uint8_t>{}; }).empty());
}

}  // namespace
