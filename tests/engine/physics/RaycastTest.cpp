// Rays against layer masks in a real world: a car standing on the ground under a trigger.
#include "PhysicsTestKit.h"

using namespace engine;
using namespace physics_test;

namespace {

enum class From { Above, BodyCentre, RearWheel };
enum class Expect { Nothing, Ground, Chassis };

struct RayCase {
    // Becomes the suffix of the generated test's name, so it must be unique among the cases and
    // hold only letters, digits or underscores.
    const char* name;
    From from;
    Vec2 direction;
    // Metres along the normalised direction: {0, -7} with 10 from y = 5 still ends at y = -5, and
    // ground at y = 0 gives fraction 0.5.
    float distance;
    uint32_t mask;
    Expect expect;
};

class Raycast : public PhysicsFixture, public ::testing::WithParamInterface<RayCase> {};

TEST_P(Raycast, HitsTheClosestColliderOnTheMask) {
    const RayCase c = GetParam();
    GameObject* ground = Ground(-10, 10);
    CarParts car = PlaceCar(*scene, 0);
    // A trigger on the ground layer hangs between the ray origin above and the car.
    GameObject* trigger = scene->CreateObject("Coin");
    trigger->layer = layer::Ground;
    // With a height of 0.5 the box spans y 2.75 to 3.25, across the downward ray from y = 5 and
    // clear of the roof.
    trigger->transform.SetLocalPosition({0, 3, 0});
    auto& box = trigger->AddComponent<BoxCollider2D>();
    box.isTrigger = true;
    box.size = {4, 0.5f};
    box.Refresh();
    // Two simulated seconds let the car, placed 2 cm above its resting height, settle on its
    // suspension.
    Frames(100);
    ASSERT_NEAR(car.body->rotation(), 0.f, 0.5f);

    // The outline's top edge is flat at local y 0.825 from x -0.45 to 0.65, so this holds at x = 0
    // only while the car is level, hence the rotation check.
    const float roofY = car.body->position().y + 0.825f;
    Vec2 origin = c.from == From::Above        ? Vec2{0.f, 5.f}
                  : c.from == From::BodyCentre ? car.body->position()
                                               : car.rear->position();
    RaycastHit2D hit = Physics2D::Raycast(origin, c.direction, c.distance, c.mask);
    switch (c.expect) {
        case Expect::Nothing:
            // The message is evaluated only on failure, when there is a hit, so the null collider
            // of a miss is never dereferenced.
            EXPECT_FALSE(hit) << "hit " << hit.collider->gameObject().name;
            break;
        case Expect::Ground:
            ASSERT_TRUE(hit);
            EXPECT_EQ(&hit.collider->gameObject(), ground);
            // The ground has a chain collider but no Rigidbody2D.
            EXPECT_EQ(hit.rigidbody, nullptr);
            EXPECT_NEAR(hit.point.y, 0.f, 1e-4f);
            // The ray falls vertically to y = 0, so its length equals the origin's height, for the
            // wheel's origin too.
            EXPECT_NEAR(hit.distance, origin.y, 1e-4f);
            EXPECT_NEAR(hit.fraction, hit.distance / c.distance, 1e-5f);
            EXPECT_NEAR(hit.normal.y, 1.f, 1e-4f);
            break;
        case Expect::Chassis:
            ASSERT_TRUE(hit);
            EXPECT_EQ(&hit.collider->gameObject(), car.car);
            EXPECT_EQ(hit.rigidbody, car.body);
            EXPECT_NEAR(hit.distance, 5.f - roofY, 0.01f);
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Raycast,
    ::testing::Values(
        RayCase{"GroundMaskPassesThroughCarAndTrigger", From::Above, {0, -1}, 10, Layers::Bit(layer::Ground), Expect::Ground},
        RayCase{"CarMaskStopsAtTheRoof", From::Above, {0, -1}, 10, Layers::Bit(layer::Car), Expect::Chassis},
        RayCase{"AllLayersSkipTheTrigger", From::Above, {0, -1}, 10, Layers::All, Expect::Chassis},
        RayCase{"DirectionNeedNotBeUnit", From::Above, {0, -7}, 10, Layers::Bit(layer::Ground), Expect::Ground},
        RayCase{"TooShortMisses", From::Above, {0, -1}, 1, Layers::All, Expect::Nothing},
        RayCase{"WheelRayFindsGroundBelowItsWheel", From::RearWheel, {0, -1}, 2, Layers::Bit(layer::Ground), Expect::Ground},
        RayCase{"StartingInsideThePolygonMissesIt", From::BodyCentre, {0, 1}, 5, Layers::Bit(layer::Car), Expect::Nothing}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
