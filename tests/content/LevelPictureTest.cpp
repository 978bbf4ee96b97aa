// Software-rendered frames of levels with a car on them (written to /tmp/levelN.png to look at),
// checked for the sky, the ground and the car where they belong.
#include <gtest/gtest.h>

#include "ContentTestSupport.h"
#include "content/ContentLibrary.h"
#include "content/LevelParser.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderModule.h"

using namespace content;
using namespace engine;

namespace {

float Distance(Color a, Color b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

struct Shot {
    int level;
    float x;  // where the car stands; negative: that far before the first ramp
    int car;
};

class LevelPicture : public ::testing::TestWithParam<Shot> {};

}  // namespace

TEST_P(LevelPicture, ShowsSkyGroundAndCar) {
    const Shot shot = GetParam();
    Log::SetStderr(false);
    Application app;
    app.AddModule<PhysicsWorld>();
    auto& render = app.AddModule<RenderModule>(RenderSettings::Headless(960, 540));
    ASSERT_TRUE(render.ok());
    ContentLibrary library(contenttest::ShippedRoot());
    library.Register(app);
    std::vector<std::string> errors;
    LevelData level = *LevelParser::Read(library.LevelPath(shot.level), errors, shot.level);
    ASSERT_TRUE(app.scenes().LoadScene("Level" + std::to_string(shot.level)));

    float x = shot.x >= 0 ? shot.x : level.ramps.at(0).x + shot.x;
    Vec2 at{x, level.GroundY(x) + 1.2f};
    GameObject* car = app.assets().Instantiate(*app.assets().Load("Car" + std::to_string(shot.car)), Vec3{at});
    GameObject* cam = app.scenes().Find("GameCamera");
    for (int i = 0; i < 10; ++i) {  // let the car settle on its springs
        app.Step(0.02);
        Vec2 p = car->transform.position().xy();
        cam->transform.SetPosition({p.x, p.y, level.camera.posZ});
    }
    std::string path = "/tmp/level" + std::to_string(shot.level) + ".png";
    ASSERT_TRUE(render.Screenshot(path));

    // Top edge: sky between its two colours; bottom edge: ground; the car's paint mid-screen.
    Color top = render.PixelAt(480, 5);
    Color skyMid = Color::Lerp(level.background.skyBottom, level.background.skyTop, 0.7f);
    EXPECT_LT(Distance(top, skyMid), 0.35f);
    Color bottom = render.PixelAt(480, 535);
    EXPECT_LT(std::min(Distance(bottom, level.art.groundTop), Distance(bottom, level.art.groundBottom)), 0.35f);
    // The car: hiding it changes the middle of the picture.
    std::vector<Color> with;
    for (int y = 200; y < 340; y += 2)
        for (int x = 380; x < 580; x += 2) with.push_back(render.PixelAt(x, y));
    car->SetActive(false);
    app.Step(0.02);
    int changed = 0;
    size_t i = 0;
    for (int y = 200; y < 340; y += 2)
        for (int x = 380; x < 580; x += 2)
            if (Distance(with[i++], render.PixelAt(x, y)) > 0.1f) ++changed;
    EXPECT_GT(changed, 300) << "pixels the car covers near the centre";
    Log::SetStderr(true);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelPicture, ::testing::Values(Shot{1, 20, 1}, Shot{12, -6, 2}, Shot{30, -8, 1}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });
