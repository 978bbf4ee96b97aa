// The sound manager's switches, volumes and effects, and the switch buttons, on the null audio
// device of a small application on the manual clock.
#include <gtest/gtest.h>

#include "audio/SoundManagerKesh.h"
#include "audio/SoundToggle.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "audio/GameSounds.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/render/Texture.h"

namespace {

using namespace engine;

// Exercises the sound manager without the game or a real audio device. The fixture runs an
// application with one empty scene; a test calls MakeManager, works the switches or plays sounds,
// and steps the clock by hand so that fades of time such as a clip's length are exact to a frame.
// Results are read from the mixer's parameters and snapshot, the music source, and the count of
// temporary sound objects. Switch builds buttons that find their manager while the application
// steps.
constexpr double kDt = 1.0 / 30;

struct Sound : ::testing::Test {
    Application app;
    // Declared after app because members are initialised in order of declaration and this one is
    // created through app.
    AudioModule& audio = app.AddModule<AudioModule>(AudioOutput::Null);
    SoundManagerKesh* sm = nullptr;
    Scene* scene = nullptr;
    bool paused = false;
    void SetUp() override {
        Log::SetLevel(LogLevel::Warning);
        app.scenes().Register("Main", [this](Scene& s) {
            scene = &s;
            return true;
        });
        ASSERT_TRUE(app.scenes().LoadScene("Main"));
        app.Step(kDt);
    }
    void MakeManager() {
        sm = &scene->CreateObject("SoundManagerKesh")->AddComponent<SoundManagerKesh>();
        sm->audioMixer = SoundManagerKesh::CreateMixer("Mixer");
        sm->gameSound = GameSounds::MusicLoop();
        // Reads the fixture's flag at every call, so a test pauses the game by setting paused.
        sm->gamePaused = [this] { return paused; };
        // The manager's fields are filled in before this step, so its first frame already finds
        // the mixer, the music and the pause check.
        app.Step(kDt);
    }
    float Param(const char* name) {
        float v = 0;
        // The check matters because an unknown parameter would return 0, which is also the level
        // of full volume.
        EXPECT_TRUE(sm->audioMixer->GetFloat(name, v));
        return v;
    }
    size_t TempAudios() {
        size_t n = 0;
        for (auto& r : app.scenes().activeScene()->roots()) n += r->name == "TempAudio" && r->live();
        return n;
    }
    std::string Snapshot() { return sm->audioMixer->currentSnapshot()->name(); }
    // A switch button as the title screen has one, made before it is shown.
    Kesh::SoundToggle& Switch(const char* name) {
        GameObject* o = scene->CreateObject(name);
        // Kept inactive while it is built, so that the switch first wakes with both pictures and
        // its Button in place.
        o->SetActive(false);
        o->AddComponent<Image>();
        auto& t = o->AddComponent<Kesh::SoundToggle>();
        t.onButton = Texture::Solid(2, 2, Color::White());
        t.offButton = Texture::Solid(2, 2, Color::Black());
        o->AddComponent<Button>();
        o->SetActive(true);
        return t;
    }
    // False for the off picture and also while no picture has been set.
    bool ShowsOn(Kesh::SoundToggle& t) { return t.img->overrideSprite.id() == t.onButton.id(); }
};

TEST_F(Sound, DecibelsFromVolumes) {
    MakeManager();
    struct Case {
        float v, dB;
    } cases[] = {{1, 0}, {0.5f, -17.5f}, {0.2f, -28}, {0, -80}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(sm->dBVolume(c.v), c.dB) << c.v;
    // Start-up writes both parameters from the volumes.
    EXPECT_FLOAT_EQ(Param("musicVol"), 0);
    EXPECT_FLOAT_EQ(Param("sfxVol"), 0);
    sm->SetMusicVolume(0);
    EXPECT_FLOAT_EQ(Param("musicVol"), -80);
    sm->SetMusicVolume(1);
    EXPECT_FLOAT_EQ(Param("musicVol"), 0);
}

TEST_F(Sound, AnUnchangedVolumeDoesNotWriteTheMixer) {
    MakeManager();
    sm->SetSFXVolume(0.5f);
    EXPECT_FLOAT_EQ(Param("sfxVol"), -17.5f);
    sm->audioMixer->SetFloat("sfxVol", -3);  // a mark a second write would overwrite
    // The new volume is compared with the last one set, not with what the mixer holds, so the mark
    // survives.
    sm->SetSFXVolume(0.5f);
    EXPECT_FLOAT_EQ(Param("sfxVol"), -3);
}

TEST_F(Sound, MusicResumesWhereItWasPaused) {
    MakeManager();
    sm->PlayMusic();
    app.StepSeconds(2, kDt);
    AudioSource* music = sm->audioSource.get();
    ASSERT_TRUE(music && music->isPlaying());
    sm->MusicToggle();
    EXPECT_FALSE(sm->musicOn);
    EXPECT_TRUE(music->isPaused());
    const float at = music->time();
    EXPECT_GT(at, 1.5f);
    app.StepSeconds(1, kDt);
    sm->MusicToggle();
    EXPECT_TRUE(music->isPlaying());
    // A restart would read near 0, and a position that ran on during the pause near at + 1.
    EXPECT_NEAR(music->time(), at, 0.05f);
    // With the music switch off, PlayMusic does nothing.
    sm->MusicToggle();
    sm->PlayMusic();
    EXPECT_TRUE(music->isPaused());
}

TEST_F(Sound, SoundSwitchedOnDuringAPauseWaitsForTheUnpause) {
    MakeManager();
    sm->SoundToggle();  // off
    EXPECT_EQ(Snapshot(), "SoundOff");
    paused = true;
    sm->SoundOff();     // the pause
    // The switch itself flips at once, but the snapshot stays off while gamePaused returns true;
    // SoundOn applies it later.
    sm->SoundToggle();  // on again, still paused
    EXPECT_TRUE(sm->soundOn);
    EXPECT_EQ(Snapshot(), "SoundOff");
    paused = false;
    sm->SoundOn();  // the unpause
    EXPECT_EQ(Snapshot(), "SoundOn");
    // SoundOn does nothing while the master switch is off.
    sm->SoundToggle();
    sm->SoundOn();
    EXPECT_EQ(Snapshot(), "SoundOff");
}

TEST_F(Sound, EachClickHasItsOwnShortLivedObject) {
    MakeManager();
    auto click = GameSounds::UiClick();
    for (int i = 0; i < 10; ++i) sm->PlaySound(click, {0, 0, 0});
    EXPECT_EQ(TempAudios(), 10u);
    // Steps of 0.01 s, finer than kDt, fit the 0.05 s margins: the objects must still live just
    // before the clip's end and be gone just after it.
    app.StepSeconds(click->length() - 0.05, 0.01);
    EXPECT_EQ(TempAudios(), 10u);
    app.StepSeconds(0.1, 0.01);
    EXPECT_EQ(TempAudios(), 0u);
    sm->SfxToggle();  // effects off: clicks make nothing
    sm->PlaySound(click, {0, 0, 0});
    EXPECT_EQ(TempAudios(), 0u);
}

TEST_F(Sound, SwitchButtonsFollowAndFlipTheirSwitch) {
    MakeManager();
    sm->PlayMusic();
    auto& music = Switch("MusicButton");
    auto& sfx = Switch("SfxButton");
    auto& other = Switch("OtherButton");
    app.Step(kDt);
    EXPECT_TRUE(ShowsOn(music));
    EXPECT_TRUE(ShowsOn(sfx));
    EXPECT_FALSE(ShowsOn(other));  // a name that selects no switch shows off

    // Pressed through the Button, which also proves that the switch is hooked up to it; the
    // effects switch below is called directly.
    music.gameObject().GetComponent<Button>()->Press();
    EXPECT_FALSE(sm->musicOn);
    EXPECT_TRUE(sm->audioSource->isPaused());
    EXPECT_FALSE(ShowsOn(music));
    music.gameObject().GetComponent<Button>()->Press();
    EXPECT_TRUE(sm->musicOn);
    EXPECT_TRUE(sm->audioSource->isPlaying());
    EXPECT_TRUE(ShowsOn(music));

    sfx.OnClickBtn();
    EXPECT_FALSE(sm->sfxOn);
    EXPECT_FALSE(ShowsOn(sfx));
    other.OnClickBtn();  // flips nothing and shows on
    EXPECT_TRUE(ShowsOn(other));
    // The switches are independent: music was flipped twice, effects once and the master switch
    // not at all.
    EXPECT_TRUE(sm->soundOn && sm->musicOn && !sm->sfxOn);
}

TEST_F(Sound, ASwitchShownBeforeTheManagerExistsCatchesUpOnItsFirstFrame) {
    auto& button = Switch("SoundButton");
    app.StepFrames(3, kDt);
    // Tested for empty rather than with ShowsOn, which could not tell waiting from showing off.
    EXPECT_TRUE(button.img->overrideSprite.empty());  // still waiting
    MakeManager();
    app.Step(kDt);
    EXPECT_TRUE(ShowsOn(button));
    button.OnClickBtn();
    EXPECT_FALSE(sm->soundOn);
    EXPECT_EQ(Snapshot(), "SoundOff");
    EXPECT_FALSE(ShowsOn(button));
}

}  // namespace
