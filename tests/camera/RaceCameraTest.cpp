// The race camera on a real Box2D body: the glide during the countdown, the lock at "GO",
// the zoom limits, the wind and its tilt, and what pause and the end of the run freeze.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "audio/SoundManagerKesh.h"
#include "camera/CameraController.h"
#include "camera/PlayerMarker.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ShapeRenderer.h"
#include "game/GameController.h"
#include "ui/GameScreen.h"

using namespace engine;

namespace {

constexpr double kStep = 0.02;  // one physics step per frame, as the glide's timing assumes

struct RaceCamera : ::testing::Test {
    Application app;
    GameController* gc = nullptr;
    GameScreen* hud = nullptr;
    CameraController* cc = nullptr;
    Camera* cam = nullptr;
    ParticleSystem* wind = nullptr;
    GameObject* holder = nullptr;
    Rigidbody2D* car = nullptr;
    SoundManagerKesh* sound = nullptr;

    void SetUp() override {
        Log::SetLevel(LogLevel::Warning);
        // Built before the scene goes live, as a level is, so the wind does not play on awake.
        app.scenes().Register("Level", [this](Scene& scene) {
            GameObject* g = scene.CreateObject("GameController");
            gc = &g->AddComponent<GameController>();
            GameObject* screen = g->CreateChild("GameScreen");
            hud = &screen->AddComponent<GameScreen>();
            gc->screens.emplace_back(screen);
            sound = &scene.CreateObject("SoundManagerKesh")->AddComponent<SoundManagerKesh>();
            sound->audioMixer = SoundManagerKesh::CreateMixer("GameMixer");

            // Where the level flow puts it: 8 units per bot ahead of the car, at the camera's depth.
            GameObject* camObj = scene.CreateObject("GameCamera");
            camObj->transform.SetPosition({40, 0, -100});
            cam = &camObj->AddComponent<Camera>();
            cam->orthographicSize = 15;
            holder = camObj->CreateChild("WindHolder");
            wind = &holder->CreateChild("Wind")->AddComponent<ParticleSystem>();
            wind->playOnAwake = false;
            cc = &camObj->AddComponent<CameraController>();
            cc->wind = wind;

            GameObject* carObj = scene.CreateObject("Car");
            car = &carObj->AddComponent<Rigidbody2D>();
            car->SetBodyType(RigidbodyType2D::Kinematic);  // moves at the velocity a test gives it
            return true;
        });
        ASSERT_TRUE(app.scenes().LoadScene("Level"));
    }

    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) app.Step(kStep);
    }
    Vec3 CameraPos() const { return cc->transform().position(); }
    // Locks the camera on the car the way the race start does.
    void StartRace() {
        cc->targetBody = car;
        Frames();
        gc->gameRunning = true;
        Frames(2);
        ASSERT_TRUE(cc->follow);
        ASSERT_EQ(CameraPos(), Vec3(0, 0, -100));
    }
};

TEST_F(RaceCamera, DefaultsAreTheEditorValues) {
    EXPECT_FLOAT_EQ(cc->posZ, -100);
    EXPECT_FLOAT_EQ(cc->minCamOrtSize, 10);
    EXPECT_FLOAT_EQ(cc->maxCamOrtSize, 25);
}

TEST_F(RaceCamera, SetUpGivesTheRaceItsEffectsSourceOnTheCamera) {
    Frames();
    AudioSource* sfx = sound->gameSfxAudio.get();
    ASSERT_NE(sfx, nullptr);
    EXPECT_EQ(&sfx->gameObject(), &cc->gameObject());
    EXPECT_FALSE(sfx->loop);
    EXPECT_FALSE(sfx->isPlaying());
    ASSERT_NE(sfx->outputAudioMixerGroup, nullptr);
    EXPECT_EQ(sfx->outputAudioMixerGroup->name(), "SFX");
    EXPECT_EQ(cc->cam.get(), cam);
    EXPECT_EQ(cc->windHolder.get(), holder);
}

TEST_F(RaceCamera, GlidesBackToTheCarIn175FramesAndThenSitsOnIt) {
    Frames(3);  // no target yet: the camera waits where it is and nothing zooms
    EXPECT_FALSE(cc->followStart);
    EXPECT_EQ(CameraPos(), Vec3(40, 0, -100));
    EXPECT_FLOAT_EQ(cam->orthographicSize, 15);
    EXPECT_FALSE(wind->isPlaying());

    cc->targetBody = car;
    Frames();
    EXPECT_TRUE(cc->followStart);
    EXPECT_FALSE(cc->follow);
    EXPECT_EQ(cc->target.get(), &car->gameObject());
    // countSeconds 3 at a 0.02 s step: the 40 units are covered in (3 + 0.5) / 0.02 frames.
    EXPECT_FLOAT_EQ(cc->speed, 40.f / 175.f);
    EXPECT_EQ(CameraPos(), Vec3(40, 0, -100)) << "the first frame only sets the glide up";

    int frames = 0;
    while (!cc->follow && frames < 400) {
        Frames();
        ++frames;
        if (frames == 100) {
            EXPECT_NEAR(CameraPos().x, 40 - 100 * 40.f / 175.f, 1e-3f);
        }
    }
    EXPECT_EQ(frames, 175);
    EXPECT_NEAR(CameraPos().x, 0, 0.02f);
    EXPECT_FLOAT_EQ(CameraPos().z, -100);

    // Locked: it sits on the car every frame, no smoothing.
    car->SetVelocity({12, 3});
    for (int i = 0; i < 5; ++i) {
        Frames();
        Vec3 c = car->transform().position();
        EXPECT_EQ(CameraPos(), Vec3(c.x, c.y, -100));
    }
}

// The glide step comes from the time between logic frames, so at any frame rate the glide
// takes the countdown and half a second.
TEST_F(RaceCamera, TheGlideLastsThreeAndAHalfSecondsAtTheLogicFrameRate) {
    for (int fps : {30, 60}) {
        cc->transform().SetPosition({40, 0, -100});
        cc->followStart = cc->follow = false;
        Time::SetTargetFrameRate(fps);
        cc->targetBody = car;
        app.Step(1.0 / fps);
        ASSERT_TRUE(cc->followStart);
        int frames = 0;
        while (!cc->follow && frames < 1000) {
            app.Step(1.0 / fps);
            ++frames;
        }
        EXPECT_NEAR(frames / double(fps), 3.5, 1.5 / fps) << fps << " frames per second";
    }
}

TEST_F(RaceCamera, GoLocksTheCameraBeforeTheGlideArrives) {
    cc->targetBody = car;
    Frames(50);
    ASSERT_FALSE(cc->follow);
    gc->gameRunning = true;  // "GO"
    Frames();
    EXPECT_TRUE(cc->follow);
    EXPECT_GT(CameraPos().x, 5) << "the frame of GO still takes one glide step";
    Frames();
    EXPECT_EQ(CameraPos(), Vec3(0, 0, -100));
}

TEST_F(RaceCamera, ACameraStartingOnTheCarLocksInTheSecondFrame) {
    cc->transform().SetPosition({0, 0, -100});
    cc->targetBody = car;
    Frames();
    EXPECT_TRUE(cc->followStart);
    EXPECT_FALSE(cc->follow);
    EXPECT_FLOAT_EQ(cc->speed, 0);
    Frames();
    EXPECT_TRUE(cc->follow);
}

// The arrow over the player's car: upright above the followed car in a race, the same share
// of the view as it zooms, and not drawn against a ghost.
TEST_F(RaceCamera, TheMarkerHangsUprightOverTheFollowedCarInARace) {
    auto& marker = cc->gameObject().CreateChild("PlayerMarker")->AddComponent<PlayerMarker>();
    Frames();
    ShapeRenderer* art = marker.art.get();
    ASSERT_NE(art, nullptr);
    EXPECT_EQ(art->color.a, 0.f) << "nothing to mark before the car is there";

    cc->targetBody = car;
    car->SetRotation(80);  // nose up on a climb
    car->SetVelocity({0, 0});
    Frames(2);
    const Vec3 c = car->transform().position();
    EXPECT_EQ(art->color.a, 1.f);
    EXPECT_NEAR(marker.transform().position().x, c.x, 1e-4f);
    EXPECT_NEAR(marker.transform().position().y, c.y + marker.above, 1e-4f);
    EXPECT_FLOAT_EQ(marker.transform().rotation(), 0.f);
    EXPECT_NEAR(marker.transform().lossyScale().x, cam->orthographicSize * marker.screenShare, 1e-4f);

    gc->gameMode = gameModes::Time;
    Frames();
    EXPECT_EQ(art->color.a, 0.f);
}

struct ZoomCase {
    const char* name;
    float vx;          // car velocity along x (m/s)
    float afterOne;    // view size one frame after 15
    float lo, hi;      // where it settles
    friend void PrintTo(const ZoomCase& c, std::ostream* os) { *os << c.name; }
};

class RaceCameraZoom : public RaceCamera, public ::testing::WithParamInterface<ZoomCase> {};

TEST_P(RaceCameraZoom, StepsBy005PerFrameAndOvershootsALimitByAtMostOneStep) {
    const ZoomCase& z = GetParam();
    car->SetVelocity({z.vx, 0});
    cc->targetBody = car;
    Frames();
    EXPECT_NEAR(cam->orthographicSize, z.afterOne, 1e-4f);
    EXPECT_FLOAT_EQ(cc->speedCar, z.vx);
    Frames(400);
    EXPECT_GE(cam->orthographicSize, z.lo - 1e-4f);
    EXPECT_LE(cam->orthographicSize, z.hi + 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Cases, RaceCameraZoom,
                         ::testing::Values(ZoomCase{"SixForward", 6, 15.05f, 25.f, 25.05f},
                                           ZoomCase{"AtRest", 0, 14.95f, 9.95f, 10.f},
                                           ZoomCase{"ExactlyFive", 5, 14.95f, 9.95f, 10.f},
                                           ZoomCase{"FastBackward", -30, 14.95f, 9.95f, 10.f}),
                         [](const auto& info) { return std::string(info.param.name); });

struct WindCase {
    const char* name;
    float vx1, vx2;    // forward speed in a first frame, then for a few frames
    float vy;          // vertical speed throughout
    bool emitting;
    float startSpeed;  // checked when emitting
    float tilt;        // the holder's local rotation, read 0..360
    friend void PrintTo(const WindCase& c, std::ostream* os) { *os << c.name; }
};

class RaceCameraWind : public RaceCamera, public ::testing::WithParamInterface<WindCase> {};

TEST_P(RaceCameraWind, BlowsAbove25AndTiltsBeyond15Vertical) {
    const WindCase& w = GetParam();
    cc->targetBody = car;
    car->SetVelocity({w.vx1, w.vy});
    Frames();
    car->SetVelocity({w.vx2, w.vy});
    Frames(3);
    EXPECT_EQ(wind->isEmitting(), w.emitting);
    if (w.emitting) {
        EXPECT_FLOAT_EQ(wind->startSpeed.min, w.startSpeed);
    }
    EXPECT_FLOAT_EQ(holder->transform.localRotation(), w.tilt);
}

INSTANTIATE_TEST_SUITE_P(Cases, RaceCameraWind,
                         ::testing::Values(WindCase{"At26", 26, 26, 0, true, 26, 0},
                                           WindCase{"At25", 25, 25, 0, false, 0, 0},
                                           WindCase{"StopsWhenDroppingTo25", 30, 25, 0, false, 0, 0},
                                           WindCase{"FollowsTheSpeed", 30, 27, 0, true, 27, 0},
                                           WindCase{"Rising16", 10, 10, 16, false, 0, 22.5f},
                                           WindCase{"Falling16", 10, 10, -16, false, 0, 360 - 22.5f},
                                           WindCase{"Rising15", 10, 10, 15, false, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RaceCamera, PauseFreezesZoomAndWindButTheCameraStaysOnTheCar) {
    StartRace();
    car->SetVelocity({30, 20});
    Frames();
    ASSERT_TRUE(wind->isEmitting());
    const float size = cam->orthographicSize;

    gc->pauseOn = true;
    car->SetVelocity({0, 0});
    Frames();
    car->SetVelocity({2, -1});  // moved by hand while paused: the view still goes with it
    Frames(10);
    EXPECT_FLOAT_EQ(cam->orthographicSize, size);
    EXPECT_TRUE(wind->isEmitting());
    EXPECT_FLOAT_EQ(holder->transform.localRotation(), 22.5f);
    Vec3 c = car->transform().position();
    EXPECT_EQ(CameraPos(), Vec3(c.x, c.y, -100));

    gc->pauseOn = false;
    Frames();
    EXPECT_FLOAT_EQ(cam->orthographicSize, size - 0.05f);
    EXPECT_FALSE(wind->isEmitting());
}

TEST_F(RaceCamera, AfterTheRunEndsTheCameraFreezesButStillZooms) {
    StartRace();
    gc->GameOver(100);  // decided, results far off
    ASSERT_TRUE(gc->isGameEnded());
    const Vec3 frozen = CameraPos();
    const float size = cam->orthographicSize;
    car->SetVelocity({8, 0});
    Frames(10);
    EXPECT_EQ(CameraPos(), frozen);
    EXPECT_GT(car->transform().position().x, frozen.x + 1);
    EXPECT_NEAR(cam->orthographicSize, size + 10 * 0.05f, 1e-4f);
}

}  // namespace
