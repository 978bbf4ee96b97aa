// The fader of the engine and idle loops, on a real audio source of the null audio device.
#include "VehicleTestKit.h"

#include "audio/GameSounds.h"

using namespace engine;
using namespace vehicle_test;

namespace {

// Steps a fader by fixed frames and compares its source's volume, playing state and fade state
// with a rate of 2.5 per second, which is 0.05 in a 0.02 s frame. Every test calls Make first: it
// fills in the source before the object enters the scene and leaves source pointing at it, while
// the scene owns the object.
struct FadingSoundTest : VehicleFixture {
    AudioSource* source = nullptr;

    FadingSound& Make(float volume) {
        auto o = std::make_unique<GameObject>("EngineSound");
        auto& src = o->AddComponent<AudioSource>();
        src.clip = vehicle::VehicleClip("engine");
        src.volume = volume;
        src.playOnAwake = false;
        auto& fader = o->AddComponent<FadingSound>();
        source = &src;
        scene->Add(std::move(o));
        return fader;
    }
};

TEST_F(FadingSoundTest, StartsSilentAndLooping) {
    FadingSound& f = Make(0.7f);
    EXPECT_FLOAT_EQ(f.audioVolume, 0.7f);
    EXPECT_EQ(source->volume, 0);
    EXPECT_TRUE(source->loop);
    EXPECT_EQ(f.fadeState, FadeState::None);
}

TEST_F(FadingSoundTest, FullVolumeFadesInAndOutInFourTenths) {
    FadingSound& f = Make(1);
    f.Play();
    EXPECT_TRUE(source->isPlaying());
    // 19 frames give 19 × 0.05 = 0.95, one short of the end. The two frames after that pass the
    // 20th, so float rounding cannot decide the outcome.
    Frames(19);
    EXPECT_EQ(f.fadeState, FadeState::FadingIn);
    EXPECT_NEAR(source->volume, 0.95f, 1e-4f);
    Frames(2);
    EXPECT_EQ(f.fadeState, FadeState::None);
    EXPECT_EQ(source->volume, 1);
    f.Stop();
    Frames(19);
    EXPECT_TRUE(source->isPlaying());
    Frames(2);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->volume, 0);
    EXPECT_EQ(f.fadeState, FadeState::None);
}

TEST_F(FadingSoundTest, QuieterSourceStopsRisingAtItsVolumeAndStaysFadingIn) {
    FadingSound& f = Make(0.5f);
    f.Play();
    float last = 0;
    for (int i = 0; i < 30; ++i) {
        app.Step(1.0 / 60);
        const float v = source->volume;
        // At 1/60 s a frame adds about 0.0417, so twelve frames land on 0.5 and rounding decides
        // whether a thirteenth rise follows. That is why the end value is checked as a range.
        if (last < 0.5f) EXPECT_NEAR(v, std::min(1.f, last + 2.5f / 60), 1e-4f) << "frame " << i;
        else EXPECT_EQ(v, last) << "frame " << i;
        last = v;
    }
    EXPECT_GE(last, 0.5f);
    EXPECT_LE(last, 0.5f + 2.5f / 60);
    EXPECT_EQ(f.fadeState, FadeState::FadingIn);
}

TEST_F(FadingSoundTest, StopOnASilentSourceKeepsItPlaying) {
    FadingSound& f = Make(1);
    // Started on the source itself, so the volume is still 0 when Stop is called.
    source->Play();
    f.Stop();
    Frames(10);
    EXPECT_EQ(f.fadeState, FadeState::FadingOut);
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(FadingSoundTest, SecondPlayChangesNothing) {
    FadingSound& f = Make(1);
    f.Play();
    Frames(10);
    const float t = source->time();
    const float v = source->volume;
    EXPECT_GT(t, 0.15f);
    f.Play();  // a restart would put the clip back to its start
    EXPECT_NEAR(source->time(), t, 1e-3f);
    EXPECT_EQ(source->volume, v);
    EXPECT_EQ(f.fadeState, FadeState::FadingIn);
}

TEST_F(FadingSoundTest, PlayDuringAFadeOutTurnsItRound) {
    FadingSound& f = Make(1);
    f.Play();
    // 25 frames outlast the 20-frame rise; four frames down from 1 then give 0.8, and two up again
    // 0.9.
    Frames(25);
    f.Stop();
    Frames(4);
    EXPECT_NEAR(source->volume, 0.8f, 1e-4f);
    f.Play();
    Frames(2);
    EXPECT_NEAR(source->volume, 0.9f, 1e-4f);
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(FadingSoundTest, NoFadingWhileTheSourceIsDisabledOrTheGameIsPaused) {
    FadingSound& f = Make(1);
    f.Play();
    Frames(4);
    source->SetEnabled(false);
    Frames(10);
    EXPECT_NEAR(source->volume, 0.2f, 1e-4f);
    source->SetEnabled(true);
    Frames(2);
    EXPECT_NEAR(source->volume, 0.3f, 1e-4f);
    Time::SetTimeScale(0);
    Frames(10);
    EXPECT_NEAR(source->volume, 0.3f, 1e-4f);
    // The scale is set by a static call, not on this test's app, so it is put back here.
    Time::SetTimeScale(1);
}

}  // namespace
