// Shapes that Box2D (built with asserts) would abort on are logged with the object's name and
// skipped; the world keeps running.
#include <functional>
#include <limits>

#include "PhysicsTestKit.h"

using namespace engine;
using namespace physics_test;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct ShapeCase {
    const char* name;
    bool onBody;  // on a dynamic body, else static
    std::function<void(GameObject&)> add;
    // Decides the whole expectation: with text here the collider must end up with no shape and a
    // log line matching the object's name and this text; when empty it must have one shape and
    // nothing may be logged.
    const char* fault;  // empty: the shape is valid
};

class ShapeValidation : public PhysicsFixture, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(ShapeValidation, BadShapesAreLoggedAndSkipped) {
    const ShapeCase& c = GetParam();
    // Starts before the object is built, so a line logged while the collider is being set up
    // counts as well as one logged when the object joins the scene.
    LogCapture log;
    auto o = std::make_unique<GameObject>(std::string("Shape") + c.name);
    o->transform.SetLocalPosition({0, 2, 0});
    if (c.onBody) o->AddComponent<Rigidbody2D>();
    // The bad values are set while the object is still outside the scene, so they are already in
    // place when scene->Add takes it over.
    c.add(*o);
    GameObject* live = scene->Add(std::move(o));
    Collider2D* collider = live->GetComponent<Collider2D>();
    ASSERT_NE(collider, nullptr);
    const bool valid = std::string(c.fault).empty();
    // A rejected shape does not remove the component: the collider is still found on the object,
    // with a shape count of 0.
    EXPECT_EQ(collider->shapeCount(), valid ? 1 : 0);
    if (valid) {
        // The streamed text is evaluated only if the expectation fails, and then lines has at
        // least one element to index.
        EXPECT_TRUE(log.lines.empty()) << log.lines[0];
    } else {
        EXPECT_TRUE(log.Has(live->name, c.fault)) << (log.lines.empty() ? "nothing logged" : log.lines[0]);
    }
    Frames(10);  // stepping a world with the rest of the object in it
    if (c.onBody) {
        EXPECT_TRUE(IsFinite(live->GetComponent<Rigidbody2D>()->position()));
    }
}

template <class T>
std::function<void(GameObject&)> With(std::function<void(T&)> set) {
    // The setter is captured by copy because the parameter is gone once With returns, while the
    // test calls the result much later.
    return [set](GameObject& o) { set(o.AddComponent<T>()); };
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShapeValidation,
    ::testing::Values(
        ShapeCase{"ChainPointsOneMillimetreApart", false,
                  With<ChainCollider2D>([](auto& c) { c.points = {{0, 0}, {0.001f, 0}, {1, 0}}; }), "closer than 5 mm"},
        ShapeCase{"ChainWithNaN", false, With<ChainCollider2D>([](auto& c) { c.points = {{0, 0}, {kNaN, 0}, {1, 0}}; }),
                  "non-finite"},
        ShapeCase{"ChainOfOnePoint", false, With<ChainCollider2D>([](auto& c) { c.points = {{0, 0}}; }), "at least 2"},
        ShapeCase{"ConcavePolygon", true,
                  With<PolygonCollider2D>([](auto& c) { c.points = {{0, 0}, {2, 0}, {2, 2}, {1, 0.5f}, {0, 2}}; }),
                  "concave"},
        ShapeCase{"SelfCrossingPolygon", true,
                  With<PolygonCollider2D>([](auto& c) {  // a five-pointed star drawn in one stroke
                      // Steps of 144 degrees give corners at 0, 144, 288, 72 and 216, so each edge
                      // passes over a neighbouring corner. Every turn goes the same way, so a
                      // check of turn directions alone would take this outline for convex.
                      for (int i = 0; i < 5; ++i) c.points.push_back(Vec2{1, 0}.Rotated(144.f * float(i)));
                  }),
                  "crosses itself"},
        ShapeCase{"PolygonOfNinePoints", true,
                  With<PolygonCollider2D>([](auto& c) {
                      // Nine steps of 40 degrees close the full 360, giving a regular convex
                      // outline whose only fault is its number of points.
                      for (int i = 0; i < 9; ++i) c.points.push_back(Vec2{1, 0}.Rotated(40.f * float(i)));
                  }),
                  "more than the 8"},
        ShapeCase{"PolygonInALine", true, With<PolygonCollider2D>([](auto& c) { c.points = {{0, 0}, {1, 0}, {2, 0}}; }),
                  "no area"},
        ShapeCase{"PolygonWithNaN", true, With<PolygonCollider2D>([](auto& c) { c.points = {{0, 0}, {1, 0}, {kNaN, 1}}; }),
                  "non-finite"},
        ShapeCase{"CircleOfRadiusZero", true, With<CircleCollider2D>([](auto& c) { c.radius = 0; }), "radius"},
        ShapeCase{"BoxOfNaNSize", true, With<BoxCollider2D>([](auto& c) { c.size = {kNaN, 1}; }), "non-finite"},
        ShapeCase{"NegativeDensity", true, With<BoxCollider2D>([](auto& c) { c.density = -1; }), "density"},
        ShapeCase{"ClockwisePolygonIsFine", true,
                  With<PolygonCollider2D>([](auto& c) { c.points = {{0, 0}, {0, 1}, {1, 1}, {1, 0}}; }), ""},
        ShapeCase{"ChainAt6mmIsFine", false, With<ChainCollider2D>([](auto& c) { c.points = {{0, 0}, {0.006f, 0}}; }),
                  ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
