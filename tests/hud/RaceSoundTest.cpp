// The race's shared effects source: made for the race camera, and the coin sounds played on it.
#include <gtest/gtest.h>

#include "audio/SoundManagerKesh.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "audio/GameSounds.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace {

using namespace engine;

struct RaceSound : ::testing::Test {
    Application app;
    AudioModule& audio = app.AddModule<AudioModule>(AudioOutput::Null);
    SoundManagerKesh* sm = nullptr;
    Scene* scene = nullptr;
    void SetUp() override {
        Log::SetLevel(LogLevel::Warning);
        app.scenes().Register("Main", [this](Scene& s) {
            scene = &s;
            sm = &s.CreateObject("SoundManagerKesh")->AddComponent<SoundManagerKesh>();
            sm->audioMixer = SoundManagerKesh::CreateMixer("Mixer");
            return true;
        });
        ASSERT_TRUE(app.scenes().LoadScene("Main"));
        app.Step(1.0 / 30);
    }
    size_t TempAudios() {
        size_t n = 0;
        for (auto& r : app.scenes().activeScene()->roots()) n += r->name == "TempAudio";
        return n;
    }
};

TEST_F(RaceSound, CreateGameSoundMakesTheSharedEffectsSource) {
    GameObject* camera = scene->CreateObject("GameCamera");
    AudioSource* source = sm->CreateGameSound(*camera, false);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(sm->gameSfxAudio.get(), source);
    EXPECT_EQ(&source->gameObject(), camera);
    EXPECT_FALSE(source->loop);
    EXPECT_FALSE(source->playOnAwake);
    EXPECT_EQ(source->volume, 1.f);
    ASSERT_NE(source->outputAudioMixerGroup, nullptr);
    EXPECT_EQ(source->outputAudioMixerGroup, sm->audioMixer->FindMatchingGroups("SFX").front());
    // A later call replaces it.
    AudioSource* again = sm->CreateGameSound(*scene->CreateObject("Other"), true);
    EXPECT_EQ(sm->gameSfxAudio.get(), again);
    EXPECT_TRUE(again->loop);
}

TEST_F(RaceSound, CoinSoundsGoToTheSharedSourceOrFallBackToAOneOff) {
    auto coin = GameSounds::CoinPickup();
    // Before the race camera made the source, a coin still sounds (as a one-off effect).
    sm->PlaySfxSound(coin);
    EXPECT_EQ(TempAudios(), 1u);
    AudioSource* source = sm->CreateGameSound(*scene->CreateObject("GameCamera"), false);
    app.Step(1.0 / 30);
    sm->PlaySfxSound(coin);
    sm->PlaySfxSound(coin);  // overlapping coins mix on the one source
    EXPECT_EQ(TempAudios(), 1u);
    EXPECT_TRUE(source->isPlaying());
    // Effects off or no clip: nothing plays.
    sm->PlaySfxSound(nullptr);
    sm->sfxOn = false;
    sm->PlaySfxSound(coin);
    EXPECT_EQ(TempAudios(), 1u);
}

}  // namespace
