// The vehicle behaviours attached by name with their fields, as content files do.
#include "VehicleTestKit.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/render/ParticleSystem.h"

using namespace engine;
using namespace vehicle_test;

namespace {

// Creates vehicle components from a type name and JSON fields, and checks the values they end up
// with, the error text for bad input and the parts of the content cars. Bare gives the object that
// the JSON refers to by child name, and Create returns the registry's message, empty on success.
// The last tests run components in a scene without their parts or the game state, and read one
// back through its field listing.
struct VehicleComponentsTest : VehicleFixture {
    std::unique_ptr<GameObject> Bare() {
        auto o = std::make_unique<GameObject>("Car");
        o->CreateChild("WheelFront")->AddComponent<Rigidbody2D>();
        o->CreateChild("WheelBack")->AddComponent<Rigidbody2D>();
        // Has no Rigidbody2D, unlike the wheels. One of the bad cases relies on that by naming it
        // as a wheel body.
        o->CreateChild("CenterOfMass");
        o->CreateChild("NitroUnder")->AddComponent<ParticleSystem>();
        return o;
    }
    static std::string Create(GameObject& o, const char* type, const char* json) {
        // Malformed JSON makes parse throw, so the error string only reports text that parsed but
        // did not fit the component.
        return ComponentRegistry::Instance().Create(type, o, nlohmann::json::parse(json));
    }
};

TEST_F(VehicleComponentsTest, FieldsAreApplied) {
    auto o = Bare();
    ASSERT_EQ(Create(*o, "CarController",
                     R"({"wF_Body": "WheelFront", "wB_Body": "WheelBack", "centerOfMass": "CenterOfMass",
                         "engineSpeedForward": -3000})"),
              "");
    auto* cc = o->GetComponent<CarController>();
    ASSERT_NE(cc, nullptr);
    EXPECT_EQ(cc->wF_Body.get(), o->Find("WheelFront")->GetComponent<Rigidbody2D>());
    EXPECT_EQ(cc->centerOfMass.get(), o->Find("CenterOfMass"));
    EXPECT_EQ(cc->engineSpeedForward, -3000);
    ASSERT_EQ(Create(*o, "CarBoost", R"({"boostParticleUnder": ["NitroUnder"], "boostMax": 80, "sound": "nitro"})"), "");
    auto* boost = o->GetComponent<CarBoost>();
    ASSERT_EQ(boost->boostParticleUnder.size(), 1u);
    EXPECT_EQ(boost->boostMax, 80);
    // The field holds a short name in JSON and the clip itself in the component, so it is compared
    // with what VehicleClip gives for that name.
    EXPECT_EQ(boost->sound, vehicle::VehicleClip("nitro"));
    ASSERT_EQ(Create(*o, "Coin", R"({"pointsToAdd": 25})"), "");
    EXPECT_EQ(o->GetComponent<Coin>()->pointsToAdd, 25);
    EXPECT_EQ(o->GetComponent<Coin>()->sound, vehicle::VehicleClip("coin"));
    for (const char* t : {"CarInput", "CarFlipDetect", "CarStabilizeRotation", "FadingSound"})
        EXPECT_EQ(Create(*o, t, "{}"), "") << t;
}

// One rejected input; mentions is a piece of text the error must contain, so the message points at
// the field or value at fault.
struct BadField {
    const char* type;
    const char* fields;
    const char* mentions;
};

class BadFields : public VehicleComponentsTest, public ::testing::WithParamInterface<BadField> {};

TEST_P(BadFields, AreReportedAndNothingIsAttached) {
    const BadField c = GetParam();
    auto o = Bare();
    // Counted before the call, because a component that was added and then failed on its fields
    // would show up as one more.
    const size_t before = o->components().size();
    const std::string err = Create(*o, c.type, c.fields);
    EXPECT_NE(err.find(c.mentions), std::string::npos) << err;
    EXPECT_EQ(o->components().size(), before);
}

// In order: a missing object, an object without the needed body, text for a number, an unknown
// sound, a fraction for a whole number, and an unknown field.
INSTANTIATE_TEST_SUITE_P(Cases, BadFields,
                         ::testing::Values(BadField{"CarController", R"({"wF_Body": "NoSuchWheel"})", "NoSuchWheel"},
                                           BadField{"CarController", R"({"wF_Body": "CenterOfMass"})", "wF_Body"},
                                           BadField{"CarController", R"({"engineSpeedForward": "fast"})",
                                                    "engineSpeedForward"},
                                           BadField{"CarBoost", R"({"sound": "kazoo"})", "kazoo"},
                                           BadField{"CarFlipDetect", R"({"pointsToAdd": 2.5})", "pointsToAdd"},
                                           BadField{"Coin", R"({"points": 5})", "points"}));

TEST_F(VehicleComponentsTest, ContentCarsBuildWithEveryBehaviour) {
    for (int model = 1; model <= 9; ++model) {
        auto t = Template(model);
        ASSERT_NE(t, nullptr) << model;
        EXPECT_NE(t->GetComponent<CarController>(), nullptr);
        // ASSERT rather than EXPECT, as the next two lines go through this pointer and a null must
        // end the test first.
        ASSERT_NE(t->GetComponent<CarInput>(), nullptr);
        EXPECT_NE(t->GetComponent<CarInput>()->engineSound.get(), nullptr);
        EXPECT_NE(t->GetComponent<CarInput>()->idleSound.get(), nullptr);
        EXPECT_NE(t->GetComponent<CarBoost>(), nullptr);
        EXPECT_NE(t->GetComponent<CarFlipDetect>(), nullptr);
        EXPECT_NE(t->GetComponent<CarStabilizeRotation>(), nullptr);
    }
}

TEST_F(VehicleComponentsTest, BehavioursWithoutTheirPartsOrGameStateStayInert) {
    // A car object with none of the template's parts.
    auto o = std::make_unique<GameObject>("Wreck");
    // The reference stays good after the move below: the scene takes over the pointer, and the
    // object itself stays where it is.
    auto& cc = o->AddComponent<CarController>();
    o->AddComponent<CarInput>();
    o->AddComponent<CarBoost>();
    o->AddComponent<CarFlipDetect>();
    o->AddComponent<CarStabilizeRotation>();
    scene->Add(std::move(o));
    Frames(10);
    EXPECT_FALSE(cc.finished);
    // A whole car once the game state is gone.
    Car car = Player({0, 10});
    Frames(2);
    Destroy(&gc->gameObject());
    // Gives the car's behaviours frames to run in with no game state behind them.
    Frames(10);
    EXPECT_EQ(GameController::instance.get(), nullptr);
    EXPECT_TRUE(car.object->live());
}

TEST_F(VehicleComponentsTest, StateDumpsListTheFields) {
    Car car = Player({0, 10});
    Frames(1);
    nlohmann::json j = nlohmann::json::object();
    // Fields writes into j, so the listing can be checked by key afterwards.
    Fields f(j);
    car.cc->ListFields(f);
    for (const char* name : {"engineSpeedForward", "playerisInAir", "playerisAlmostInAir", "motor", "stuckTime",
                             "wF_Pos", "carType", "botNr"})
        EXPECT_TRUE(j.contains(name)) << name;
    // Compared exactly, which works because -1737.5 has an exact binary form.
    EXPECT_EQ(j["engineSpeedGlobal"], -1737.5f);
}

}  // namespace
