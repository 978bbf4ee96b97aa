/*
 * Checks how decibel levels, exposed parameters and snapshots decide what a mixer group lets
 * through. The first tests use a mixer alone: they apply a snapshot at once or move it along with
 * Advance, and read the levels back. Those on the fixture route looping tones into the groups,
 * step the application and measure the output, so that levels are compared with what is heard. A
 * parameter that is set holds its group's level while snapshots move the rest.
 */
#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Time.h"

using namespace engine;
using namespace audiotest;

namespace {

TEST(AudioMixer, DecibelsToGain) {
    struct Case {
        float dB, gain;
    } cases[] = {{0, 1}, {-6.0206f, 0.5f}, {-20, 0.1f}, {6.0206f, 2}, {-79.9f, 1.0116e-4f}, {-80, 0}, {-100, 0}};
    // Gain is 10^(dB/20), so -20 dB gives 0.1, but -80 dB and below give zero, not 0.0001. The
    // tolerance is relative, with 1e-9 added so that the zero cases have one too.
    for (auto c : cases) EXPECT_NEAR(AudioMixer::DbToGain(c.dB), c.gain, c.gain * 1e-3f + 1e-9f) << c.dB;
}

TEST(AudioMixer, FindsGroupsByPath) {
    auto mixer = MusicAndEffects();
    auto names = [&](std::string_view sub) {
        std::vector<std::string> out;
        for (auto& g : mixer->FindMatchingGroups(sub)) out.push_back(g->path());
        return out;
    };
    EXPECT_EQ(names("SFX"), (std::vector<std::string>{"Master/SFX"}));
    EXPECT_EQ(names("Music"), (std::vector<std::string>{"Master/Music"}));
    // A match takes in the groups below it, since their paths contain the name as well. The
    // comparison also fixes the order, parent first.
    EXPECT_EQ(names("Master"), (std::vector<std::string>{"Master", "Master/Music", "Master/SFX"}));
    EXPECT_EQ(names("Master/Music"), (std::vector<std::string>{"Master/Music"}));
    EXPECT_TRUE(names("FX").empty());  // matches start at a name
    EXPECT_TRUE(names("Voice").empty());
}

TEST(AudioMixer, ExposedParametersHoldTheirGroupsAgainstSnapshots) {
    auto mixer = MusicAndEffects();
    float v = 1;
    EXPECT_FALSE(mixer->GetFloat("nope", v));
    EXPECT_FALSE(mixer->SetFloat("nope", -3));
    ASSERT_TRUE(mixer->SetFloat("musicVol", -17.5f));
    ASSERT_TRUE(mixer->GetFloat("musicVol", v));
    EXPECT_FLOAT_EQ(v, -17.5f);

    auto music = mixer->FindMatchingGroups("Music")[0];
    auto* off = mixer->FindSnapshot("SoundOff");
    ASSERT_NE(off, nullptr);
    ASSERT_EQ(mixer->FindSnapshot("Missing"), nullptr);
    // A snapshot that would move the music group cannot, while the parameter is set.
    off->SetVolume(*music, -30);
    off->TransitionTo(0);
    EXPECT_FLOAT_EQ(music->volumeDb(), -17.5f);
    EXPECT_FLOAT_EQ(mixer->masterGroup()->volumeDb(), AudioMixer::kSilentDb);
    // On its own -17.5 dB would pass about 0.133, but gains multiply up the path and the master's
    // is 0.
    EXPECT_FLOAT_EQ(music->EffectiveGain(), 0.f);  // the master silences everything below
    // Cleared, the group follows the snapshot in force.
    ASSERT_TRUE(mixer->ClearFloat("musicVol"));
    EXPECT_FLOAT_EQ(music->volumeDb(), -30.f);
    mixer->FindSnapshot("SoundOn")->TransitionTo(0);
    EXPECT_FLOAT_EQ(music->volumeDb(), 0.f);
    EXPECT_FLOAT_EQ(music->EffectiveGain(), 1.f);
}

TEST(AudioMixer, TransitionWithoutAnApplicationMovesWhenAdvanced) {
    auto mixer = MusicAndEffects();
    mixer->FindSnapshot("SoundOff")->TransitionTo(0.2f);
    EXPECT_TRUE(mixer->transitioning());
    mixer->Advance(0.05);
    // 0.05 s is a quarter of the 0.2 s transition, and the level moves evenly in decibels from 0
    // to -80.
    EXPECT_NEAR(mixer->masterGroup()->volumeDb(), -20, 1e-3);
    mixer->Advance(1.0);  // past the end: lands exactly
    EXPECT_FALSE(mixer->transitioning());
    EXPECT_FLOAT_EQ(mixer->masterGroup()->volumeDb(), -80);
    EXPECT_EQ(mixer->currentSnapshot(), mixer->FindSnapshot("SoundOff"));
}

struct MixerFixture : AudioFixture {
    // Has to stay ahead of the two groups below, which are looked up in it while the fixture is
    // built.
    std::shared_ptr<AudioMixer> mixer = MusicAndEffects();
    std::shared_ptr<AudioMixerGroup> music = mixer->FindMatchingGroups("Music")[0];
    std::shared_ptr<AudioMixerGroup> sfx = mixer->FindMatchingGroups("SFX")[0];

    AudioSource& Routed(double hz, const std::shared_ptr<AudioMixerGroup>& group) {
        auto& s = Source(Tone(hz, 1.0), true);
        s.outputAudioMixerGroup = group;
        s.Play();
        return s;
    }
};

TEST_F(MixerFixture, GroupVolumeScalesWhatReachesTheOutput) {
    Routed(440, music);
    Routed(1000, sfx);
    const float toneRms = 0.5f / std::sqrt(2.f);
    struct Case {
        float dB, gain;
    } cases[] = {{0, 1}, {-6.0206f, 0.5f}, {-20, 0.1f}, {-80, 0}, {-120, 0}};
    for (auto c : cases) {
        mixer->SetFloat("musicVol", c.dB);
        // Ten frames are 0.2 s and only the last 0.1 s is measured, so the glide from the previous
        // case is left out.
        app.StepFrames(10, kFrame);
        float musicRms = out.Rms(0.1, *music), sfxRms = out.Rms(0.1, *sfx);
        EXPECT_NEAR(musicRms, toneRms * c.gain, 2e-3f) << c.dB;
        EXPECT_NEAR(sfxRms, toneRms, 2e-3f) << c.dB;
        // Tones of different frequency add by power, not by amplitude: two at 0.354 give 0.5. Both
        // fit whole periods into 0.1 s.
        EXPECT_NEAR(out.Rms(0.1, *mixer->masterGroup()), std::hypot(musicRms, sfxRms), 2e-3f);
        std::vector<float> heard = Last(0.1);
        EXPECT_NEAR(Amplitude(heard, 440), 0.5 * c.gain, 5e-3) << c.dB;
        EXPECT_NEAR(Amplitude(heard, 1000), 0.5, 5e-3) << c.dB;
        if (c.gain == 0) {
            EXPECT_EQ(musicRms, 0.f);  // silent, not merely quiet
        }
    }
}

TEST_F(MixerFixture, SnapshotTransitionRunsOnRealTimeWhilePaused) {
    Routed(440, sfx);
    mixer->SetFloat("sfxVol", -6.0206f);
    app.StepFrames(5, kFrame);
    Time::SetTimeScale(0);  // a paused game: the fade must still happen

    mixer->FindSnapshot("SoundOff")->TransitionTo(1.0f);
    std::vector<float> master;
    // Entry i is the level after (i + 1) * 0.1 s, so index 4 is half-way and index 9 the end of
    // the fade.
    for (int i = 0; i < 10; ++i) {
        app.Step(0.1);
        master.push_back(mixer->masterGroup()->volumeDb());
    }
    EXPECT_NEAR(master[4], -40, 0.05);  // half-way in decibels after 0.5 s
    EXPECT_NEAR(master[8], -72, 0.05);
    EXPECT_FALSE(mixer->transitioning());
    EXPECT_FLOAT_EQ(master[9], -80);
    app.Step(0.1);
    EXPECT_EQ(out.Rms(0.09), 0.f);  // once the last few milliseconds of glide are out
    float v;
    mixer->GetFloat("sfxVol", v);
    EXPECT_FLOAT_EQ(v, -6.0206f);  // the player's level survives the silence

    mixer->FindSnapshot("SoundOn")->TransitionTo(0.1f);
    app.Step(0.05);
    EXPECT_NEAR(mixer->masterGroup()->volumeDb(), -40, 0.05);
    app.StepFrames(5, kFrame);
    EXPECT_FLOAT_EQ(mixer->masterGroup()->volumeDb(), 0);
    // The fade ended 0.05 s ago, so the window hears a steady level: 0.5 for the tone, halved by
    // sfxVol.
    EXPECT_NEAR(Amplitude(Last(0.05), 440), 0.25, 5e-3);
}

TEST_F(MixerFixture, FadeIsAGlideWithinALongFrame) {
    Routed(441, sfx);  // whole periods in 0.1 s windows
    app.StepFrames(5, kFrame);
    mixer->FindSnapshot("SoundOff")->TransitionTo(1.0f);
    app.Step(1.0);  // one frame holding the whole fade
    std::vector<float> heard = Last(1.0);
    double previous = 1e9;
    for (int w = 0; w < 10; ++w) {
        // 0.1 s is 4410 frames, or 8820 interleaved samples.
        std::vector<float> window(heard.begin() + long(w) * 8820, heard.begin() + long(w + 1) * 8820);
        double a = Amplitude(window, 441);
        // Each tenth is quieter than the last, by about the 8 dB a tenth of the fade takes.
        EXPECT_LT(a, previous);
        // The first window has no predecessor to compare with, and the last runs into the -80 dB
        // floor, where the gain drops to zero.
        if (w > 0 && w < 9) {
            EXPECT_NEAR(20 * std::log10(previous / a), 8, 0.6) << w;
        }
        previous = a;
    }
}

}  // namespace
