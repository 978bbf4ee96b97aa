// A collider without a body follows its object however game code moves it: the object, a
// parent, a new parent, a new scale, also after steps in which nothing moved.
#include "PhysicsTestKit.h"

namespace {

using namespace physics_test;

struct Move {
    const char* name;
    // Moves the post (under the holder) in some way; returns where its centre should now be.
    Vec2 (*apply)(GameObject& holder, GameObject& post, GameObject& other);
};

class StaticFollow : public PhysicsFixture, public ::testing::WithParamInterface<Move> {};

TEST_P(StaticFollow, TheShapeIsWhereTheObjectIs) {
    GameObject* holder = scene->CreateObject("Holder");
    GameObject* other = scene->CreateObject("Other");
    other->transform.SetPosition({40, 5, 0});
    GameObject* post = holder->CreateChild("Post");
    post->transform.SetLocalPosition({10, 0, 0});
    auto& box = post->AddComponent<BoxCollider2D>();
    box.size = {1, 1};
    Frames(5);  // steps in which nothing moves
    ASSERT_TRUE(Physics2D::Raycast({10, 20}, {0, -1}, 40));

    const Vec2 expected = GetParam().apply(*holder, *post, *other);
    Frames(1);
    // Straight down through where the post should be: its top face, half a metre above centre.
    RaycastHit2D hit = Physics2D::Raycast({expected.x, expected.y + 20}, {0, -1}, 40);
    ASSERT_TRUE(hit) << "nothing at " << expected.x << ", " << expected.y;
    EXPECT_EQ(&hit.collider->gameObject(), post);
    EXPECT_NEAR(hit.point.y, expected.y + 0.5f * post->transform.lossyScale().y, 1e-3f);
    // And nothing is left where it was.
    if (std::abs(expected.x - 10) > 2) {
        EXPECT_FALSE(Physics2D::Raycast({10, 20}, {0, -1}, 40));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Moves, StaticFollow,
    ::testing::Values(
        Move{"Object", [](GameObject&, GameObject& post, GameObject&) {
                 post.transform.SetPosition({20, 3, 0});
                 return Vec2{20, 3};
             }},
        Move{"Parent", [](GameObject& holder, GameObject&, GameObject&) {
                 holder.transform.SetPosition({0, -4, 0});
                 return Vec2{10, -4};
             }},
        Move{"ParentTurned", [](GameObject& holder, GameObject&, GameObject&) {
                 holder.transform.SetLocalRotation(90);
                 return Vec2{0, 10};
             }},
        Move{"NewParentKeepingLocalPose", [](GameObject&, GameObject& post, GameObject& other) {
                 post.SetParent(&other, false);
                 return Vec2{50, 5};
             }},
        Move{"ToTheRootKeepingLocalPose", [](GameObject& holder, GameObject& post, GameObject&) {
                 holder.transform.SetPosition({3, 0, 0});
                 Application::Current()->StepFrames(3, 0.02);  // followed the holder to x 13
                 post.SetParent(nullptr, false);
                 return Vec2{10, 0};
             }},
        Move{"NewParentThatMovesAfterwards", [](GameObject&, GameObject& post, GameObject& other) {
                 post.SetParent(&other, false);
                 other.transform.SetPosition({60, 2, 0});
                 return Vec2{70, 2};
             }},
        Move{"Scaled", [](GameObject&, GameObject& post, GameObject&) {
                 post.transform.SetLocalScale({3, 3});
                 return Vec2{10, 0};
             }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
