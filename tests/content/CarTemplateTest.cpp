// The car templates have the objects, components and joints in the order the car behaviours
// find them by; the ghost looks the same and has no physics.
#include <gtest/gtest.h>

#include "ContentTestSupport.h"
#include "content/ContentLibrary.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/WheelJoint2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ShapeRenderer.h"
#include "state/GameLayers.h"
#include "state/GameRules.h"

using namespace content;
using namespace engine;

namespace {

// Checks the car and ghost templates of each car number as the engine hands them out, without
// running any physics. SetUp registers the shipped content with the application, after which the
// tests ask for templates by name. Each case gets its own fixture and so its own Application, so
// no template loaded for one car number is reused by the next. Engine log output to stderr is off
// from SetUp until TearDown turns it back on, also when an ASSERT ends a test early.
struct CarTemplates : ::testing::TestWithParam<int> {
    Application app;
    void SetUp() override {
        Log::SetStderr(false);
        ContentLibrary(contenttest::ShippedRoot()).Register(app);
    }
    void TearDown() override { Log::SetStderr(true); }
};

// Lists direct children only, in child order. Comparing the result with a whole list therefore
// fails on a missing, extra, renamed or reordered child, while the art objects one level further
// down do not show.
std::vector<std::string> ChildNames(const GameObject& o) {
    std::vector<std::string> names;
    for (size_t i = 0; i < o.childCount(); ++i) names.push_back(o.GetChild(i)->name);
    return names;
}

}  // namespace

TEST_P(CarTemplates, CarHasBodyWheelsMarkerAndRearJointFirst) {
    int n = GetParam();
    GameObject* car = app.assets().Load("Car" + std::to_string(n));
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->layer, layer::Car);
    EXPECT_EQ(ChildNames(*car), (std::vector<std::string>{"Body", "WheelBack", "WheelFront", "CenterOfMass", "NitroUnder",
                                                          "NitroOver", "EngineSound", "IdleSound"}));
    ASSERT_NE(car->GetComponent<Rigidbody2D>(), nullptr);
    ASSERT_NE(car->GetComponent<PolygonCollider2D>(), nullptr);

    GameObject* body = car->Find("Body");
    ASSERT_GE(body->childCount(), 1u);
    EXPECT_NE(body->GetChild(0)->GetComponent<ShapeRenderer>(), nullptr);

    // The drawing sits on a child of the wheel, as it does under Body, so the child count is
    // asserted before GetChild(0) is used.
    for (const char* name : {"WheelBack", "WheelFront"}) {
        GameObject* w = car->Find(name);
        EXPECT_EQ(w->layer, layer::Car);
        ASSERT_NE(w->GetComponent<Rigidbody2D>(), nullptr);
        ASSERT_NE(w->GetComponent<CircleCollider2D>(), nullptr);
        ASSERT_GE(w->childCount(), 1u);
        EXPECT_NE(w->GetChild(0)->GetComponent<ShapeRenderer>(), nullptr);
    }

    auto joints = car->GetComponents<WheelJoint2D>();
    ASSERT_EQ(joints.size(), 2u);
    // Order matters here: the drive test sets the motor on joints[0], so swapped joints would put
    // the power on the front wheel.
    EXPECT_EQ(joints[0]->connectedBody.get(), car->Find("WheelBack")->GetComponent<Rigidbody2D>());
    EXPECT_EQ(joints[1]->connectedBody.get(), car->Find("WheelFront")->GetComponent<Rigidbody2D>());
    EXPECT_TRUE(joints[0]->useMotor());
    EXPECT_FALSE(joints[1]->useMotor());
    EXPECT_EQ(joints[0]->anchor, car->Find("WheelBack")->transform.localPosition().xy());
    // The limits lie on either side of zero, so the wheel can travel both ways from its anchor.
    EXPECT_LT(joints[0]->lowerTranslation, 0.f);
    EXPECT_GT(joints[0]->upperTranslation, 0.f);
    EXPECT_NE(car->Find("NitroUnder")->GetComponent<ParticleSystem>(), nullptr);

    // A live copy keeps the joints pointing at its own wheels.
    app.scenes().Register("Empty", [](Scene&) { return true; });
    ASSERT_TRUE(app.scenes().LoadScene("Empty"));
    GameObject* copy = app.assets().Instantiate(*car, {0, 5, 0});
    auto copyJoints = copy->GetComponents<WheelJoint2D>();
    // The expected body is looked up under the copy. A joint that kept the template's pointer
    // would still name a WheelBack, but the wrong one, and fail here.
    EXPECT_EQ(copyJoints[0]->connectedBody.get(), copy->Find("WheelBack")->GetComponent<Rigidbody2D>());
}

TEST_P(CarTemplates, GhostLooksTheSameWithoutPhysics) {
    int n = GetParam();
    GameObject* car = app.assets().Load("Car" + std::to_string(n));
    GameObject* ghost = app.assets().Load("CarGhost" + std::to_string(n));
    ASSERT_NE(ghost, nullptr);
    EXPECT_EQ(ChildNames(*ghost), (std::vector<std::string>{"Body", "WheelBack", "WheelFront", "CenterOfMass"}));
    EXPECT_TRUE(ghost->GetComponentsInChildren<Rigidbody2D>().empty());
    EXPECT_TRUE(ghost->GetComponentsInChildren<Collider2D>().empty());
    EXPECT_TRUE(ghost->GetComponentsInChildren<WheelJoint2D>().empty());
    auto* art = ghost->Find("Body")->GetChild(0)->GetComponent<ShapeRenderer>();
    ASSERT_NE(art, nullptr);
    EXPECT_LT(art->color.a, 1.f);
    // Only the number of shapes is compared, because the colours differ at least in their alpha.
    EXPECT_EQ(art->shapes.size(), car->Find("Body")->GetChild(0)->GetComponent<ShapeRenderer>()->shapes.size());
    EXPECT_EQ(ghost->Find("WheelFront")->transform.localPosition(), car->Find("WheelFront")->transform.localPosition());
}

// Range leaves out its end value, so the + 1 is what brings in the last car.
INSTANTIATE_TEST_SUITE_P(Models, CarTemplates, ::testing::Range(1, rules::kCars + 1),
                         [](const auto& info) { return "Car" + std::to_string(info.param); });
