// A host with no renderer at all (a simulation's) leaves out the race's presentation (dust, nitro
// flames, speed lines, scrolling scenery, the camera's follow, the sound) and plays the very same race; the headless
// host, which may take a screenshot on any frame and keeps what it would have played, keeps all
// of it.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

#include "app/GameHost.h"
#include "camera/BackgroundScroll.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/ParticleSystem.h"
#include "game/GameController.h"
#include "state/GameEvents.h"
#include "support/TempDir.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

struct Race {
    std::vector<nlohmann::json> events;  // everything the game logged
    int particles = 0;                   // alive in every effect at the end
    int scrolled = 0;                    // scenery layers whose tiles have moved
    bool screenshot = false;             // one was written at the end
    uint64_t sound = 0;                  // frames the null audio device has been given
    bool cameraOnCar = false;            // the race camera sits on the player's car
};

Race Play(bool render) {
    engine::Log::SetLevel(engine::LogLevel::Warning);
    testsupport::TempDir dir;
    app::HostOptions o;
    o.headless = true;
    o.render = render;
    o.dataDir = dir.path / "data";
    o.seed = 11;
    o.captureEvents = true;
    o.autoplay = true;
    o.startLevel = 3;
    app::GameHost host(o);
    EXPECT_TRUE(host.Boot());
    // The preloader, the countdown and some seconds of driving (the autopilot boosts at once).
    host.app().StepSeconds(14, kFrame);
    Race r;
    r.events = host.app().events().captured();
    for (auto& scene : host.app().scenes().loadedScenes())
        for (auto& root : scene->roots()) {
            for (auto* p : root->GetComponentsInChildren<engine::ParticleSystem>()) r.particles += p->particleCount();
            for (auto* b : root->GetComponentsInChildren<BackgroundScroll>())
                r.scrolled += b->tr1 && b->tr1->transform.localPosition().x != 0;
        }
    r.sound = host.audio()->nullDevice()->framesRendered();
    const engine::GameObject* cam = host.app().scenes().Find("GameCamera", true);
    const GameController* gc = GameController::instance.get();
    if (cam && gc && gc->player)
        r.cameraOnCar = std::fabs(cam->transform.position().x - gc->player->transform.position().x) < 1;
    const auto shot = dir.path / "race.png";
    host.Screenshot(shot.string());
    host.app().Step(kFrame);
    r.screenshot = std::filesystem::exists(shot);
    return r;
}

TEST(UnseenPresentation, AHostThatCannotDrawLeavesOutTheEffectsAndPlaysTheSameRace) {
    const Race drawn = Play(true), unseen = Play(false);
    auto logged = [&](const char* name) {
        for (auto& e : drawn.events)
            if (e.value("event", "") == name) return true;
        return false;
    };
    ASSERT_TRUE(logged(events::RunStart)) << "the race is under way";
    ASSERT_TRUE(logged(events::Nitro)) << "and the player's car has boosted";
    EXPECT_EQ(drawn.events, unseen.events) << "the same race, event for event";
    EXPECT_GT(drawn.particles, 0) << "a host that may draw keeps its dust and flames moving";
    EXPECT_GT(drawn.scrolled, 0) << "and its scenery scrolling";
    EXPECT_TRUE(drawn.cameraOnCar) << "and its camera on the car";
    EXPECT_TRUE(drawn.screenshot);
    EXPECT_GT(drawn.sound, 0u) << "and its sound";
    EXPECT_EQ(unseen.particles, 0) << "one that never can leaves them out";
    EXPECT_EQ(unseen.scrolled, 0);
    EXPECT_FALSE(unseen.cameraOnCar) << "its camera stays where the level put it";
    EXPECT_FALSE(unseen.screenshot);
    EXPECT_EQ(unseen.sound, 0u) << "and nobody hears it";
}

}  // namespace
