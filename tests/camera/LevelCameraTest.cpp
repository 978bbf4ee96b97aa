// The race camera and scenery layers as a shipped level builds them: the content attaches
// them by type name with their fields, and they work on the level's own objects.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "camera/BackgroundScroll.h"
#include "camera/CameraComponents.h"
#include "camera/CameraController.h"
#include "content/ContentLibrary.h"
#include "content/LevelParser.h"
#include "engine/core/Application.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"

using namespace engine;

namespace {

const std::string kContent = std::string(RIDGELINE_SOURCE_DIR) + "/content";

TEST(LevelCamera, Level1AttachesTheCameraAndItsLayersAndTheyFollowTheCar) {
    Log::SetLevel(LogLevel::Warning);
    // The level file attaches both components by type name, so the names have to be registered
    // before LoadScene builds Level1.
    camera::RegisterCameraComponents();
    Application app;
    content::ContentLibrary library(kContent);
    library.Register(app);
    ASSERT_TRUE(app.scenes().LoadScene("Level1"));
    Scene& scene = *app.scenes().activeScene();
    std::vector<std::string> errors;
    // The same level file is read a second time, apart from the scene, so the expectations below
    // come from its data and still hold when the level is retuned.
    auto level = content::LevelParser::Read(library.LevelPath(1), errors, 1);
    ASSERT_TRUE(level) << (errors.empty() ? "" : errors[0]);

    GameObject* camObj = scene.Find("GameCamera");
    ASSERT_NE(camObj, nullptr);
    auto* cc = camObj->GetComponent<CameraController>();
    ASSERT_NE(cc, nullptr);
    EXPECT_FLOAT_EQ(cc->posZ, level->camera.posZ);
    EXPECT_FLOAT_EQ(cc->minCamOrtSize, level->camera.minSize);
    EXPECT_FLOAT_EQ(cc->maxCamOrtSize, level->camera.maxSize);
    ASSERT_TRUE(cc->wind);
    EXPECT_EQ(cc->wind->gameObject().name, "Wind");

    // Layers are gathered in child order. The last loop pairs layers[i] with hills[i], so the
    // camera's children have to keep the order of the hills in the file.
    std::vector<BackgroundScroll*> layers;
    for (size_t i = 0; i < camObj->childCount(); ++i)
        if (auto* b = camObj->GetChild(i)->GetComponent<BackgroundScroll>()) layers.push_back(b);
    ASSERT_EQ(layers.size(), level->background.hills.size());
    ASSERT_FALSE(layers.empty());

    // What the level flow does when the player's car appears.
    GameObject* start = scene.Find("StartPosition");
    ASSERT_NE(start, nullptr);
    const Vec3 s = start->transform.position();
    GameObject* carObj = scene.CreateObject("Car");
    carObj->transform.SetPosition(s);
    auto& car = carObj->AddComponent<Rigidbody2D>();
    // A kinematic body ignores gravity, and this one is given no velocity, so the car stays at the
    // start position and the glide has a fixed end.
    car.SetBodyType(RigidbodyType2D::Kinematic);
    // Has to come before the first Step: the slide expected below counts only the 40 units back,
    // so a layer that had also seen this jump forward would end up where it began.
    camObj->transform.SetPosition({s.x + 40, s.y, cc->posZ});
    cc->targetBody = &car;

    // The first step with a target only sets the glide up. Its speed is the distance over the
    // frame count: 40 / (3.5 s / 0.02 s) = 40 / 175, about 0.229 units a frame.
    app.Step(0.02);
    EXPECT_EQ(cc->windHolder.get(), camObj->Find("WindHolder"));
    EXPECT_FLOAT_EQ(cc->speed, 40.f / 175.f);
    for (int i = 0; i < 175; ++i) app.Step(0.02);
    EXPECT_TRUE(cc->follow);
    EXPECT_NEAR(camObj->transform.position().x, s.x, 0.02f);

    // The layers rode back 40 units with the camera: their tiles moved away from the end of
    // their slide by 40 / divider, so the far hills moved least.
    for (size_t i = 0; i < layers.size(); ++i) {
        // Tile 1 is set up at local x 0, so its final local x is the whole slide. A divider of 4,
        // for example, would give 40 / 4 = 10.
        const float divider = level->background.hills[i].speedDivider;
        EXPECT_NEAR(layers[i]->tr1->transform.localPosition().x, 40 / divider, 0.05f) << "layer " << i;
    }
}

struct FieldCase {
    const char* type;
    const char* fields;
    bool accepted;
};

TEST(LevelCamera, ContentFieldsAreCheckedBeforeAnythingIsAttached) {
    camera::RegisterCameraComponents();
    // The rejected cases are a reference to a child that isn't there, a key with one letter in the
    // wrong case, text where a number belongs, and a zero divider.
    const FieldCase cases[] = {
        {"CameraController", R"({"posZ": -50, "minCamOrtSize": 8, "maxCamOrtSize": 20, "wind": "Wind"})", true},
        {"CameraController", R"({"wind": "NoSuchChild"})", false},
        {"CameraController", R"({"maxCamOrtsize": 20})", false},
        {"CameraController", R"({"posZ": "deep"})", false},
        {"BackgroundScroll", R"({"tr1": "Wind", "tr2": "Wind", "speedDivider": 3})", true},
        {"BackgroundScroll", R"({"speedDivider": 0})", false},
    };
    // Each case gets its own application and holder, so a component attached by an earlier case
    // can't be mistaken for this one's.
    for (const FieldCase& c : cases) {
        Application app;
        app.scenes().Register("S", [](Scene&) { return true; });
        ASSERT_TRUE(app.scenes().LoadScene("S"));
        GameObject* o = app.scenes().activeScene()->CreateObject("Holder");
        o->CreateChild("Wind")->AddComponent<ParticleSystem>();
        std::string err = ComponentRegistry::Instance().Create(c.type, *o, nlohmann::json::parse(c.fields));
        EXPECT_EQ(err.empty(), c.accepted) << c.type << " " << c.fields << ": " << err;
        // Checked both ways: a refused component must leave nothing behind on the object, not just
        // return an error text.
        EXPECT_EQ(o->GetComponentByName(c.type) != nullptr, c.accepted) << c.fields;
    }
    Application app;
    app.scenes().Register("S", [](Scene&) { return true; });
    ASSERT_TRUE(app.scenes().LoadScene("S"));
    GameObject* o = app.scenes().activeScene()->CreateObject("Holder");
    o->CreateChild("Wind")->AddComponent<ParticleSystem>();
    ASSERT_EQ(ComponentRegistry::Instance().Create(
                  "CameraController", *o, nlohmann::json::parse(R"({"posZ": -50, "wind": "Wind"})")),
              "");
    auto* cc = o->GetComponent<CameraController>();
    EXPECT_FLOAT_EQ(cc->posZ, -50);
    // The JSON leaves maxCamOrtSize out, so it keeps the component's default of 25, while the name
    // "Wind" is resolved to the particle system on that child.
    EXPECT_FLOAT_EQ(cc->maxCamOrtSize, 25);
    EXPECT_EQ(cc->wind.get(), o->Find("Wind")->GetComponent<ParticleSystem>());
}

}  // namespace
