// Sound switched off and on again mid-game, and sources whose settings change while nothing
// else does: what is heard afterwards must be what the settings say, whatever the audio layer
// skipped while the voices were steady or muted.
#include <gtest/gtest.h>

#include <cmath>

#include "AudioTestSupport.h"
#include "engine/audio/AudioMixer.h"

using namespace engine;
using namespace audiotest;

namespace {

struct MuteFixture : AudioFixture {
    std::shared_ptr<AudioMixer> mixer = MusicAndEffects();
    std::shared_ptr<AudioMixerGroup> sfx = mixer->FindMatchingGroups("SFX")[0];

    // The largest difference between the last frames heard and a 441 Hz sine of that
    // amplitude read from the clip position where the window starts (both channels).
    double MismatchWithTone(const AudioSource& s, double amplitude, size_t frames = 800) {
        std::vector<float> heard = out.LastFrames(frames);
        double start = double(s.time()) * kRate - double(frames);
        double worst = 0;
        for (size_t i = 0; i < frames; ++i) {
            double want = amplitude * std::sin(2 * kPi * 441 * (start + double(i)) / kRate);
            worst = std::max({worst, std::fabs(heard[2 * i] - want), std::fabs(heard[2 * i + 1] - want)});
        }
        return worst;
    }
};

TEST_F(MuteFixture, SoundBackOnMidRaceResumesEveryVoiceInPlaceAtItsLevel) {
    struct Case {
        const char* name;
        bool mixingOffWhileMuted;  // a simulation's null device stops computing samples too
    } cases[] = {{"muted", false}, {"muted, not mixing", true}};
    for (auto c : cases) {
        auto& s = Source(Tone(441, 1.0, 0.5f), true);
        s.outputAudioMixerGroup = sfx;
        s.Play();
        app.StepFrames(10, kFrame);
        EXPECT_LT(MismatchWithTone(s, 0.5), 1e-4) << c.name;

        mixer->FindSnapshot("SoundOff")->TransitionTo(0.01f);  // the sound switch
        if (c.mixingOffWhileMuted) out.SetMixing(false);
        app.StepFrames(20, kFrame);
        EXPECT_EQ(out.Rms(0.3), 0.f) << c.name;
        s.volume = 0.5f;  // a fade while nobody hears it
        app.StepFrames(25, kFrame);
        EXPECT_TRUE(s.isPlaying()) << c.name;
        EXPECT_NEAR(s.time(), 0.1f, 1e-4f) << c.name;  // 1.1 s into a 1 s loop

        if (c.mixingOffWhileMuted) out.SetMixing(true);
        mixer->FindSnapshot("SoundOn")->TransitionTo(0.1f);
        app.StepFrames(10, kFrame);
        EXPECT_NEAR(s.time(), 0.3f, 1e-4f) << c.name;
        EXPECT_LT(MismatchWithTone(s, 0.25), 1e-4) << c.name;
        s.Stop();
        app.Step(kFrame);
    }
}

TEST_F(MuteFixture, ASteadySourceFollowsEachChangeOfItsSettings) {
    auto quiet = mixer->FindMatchingGroups("Music")[0];
    mixer->SetFloat("musicVol", -6.0206f);
    struct Case {
        const char* name;
        void (*change)(AudioSource&, const std::shared_ptr<AudioMixerGroup>& quiet);
        double loop, oneShot;  // amplitudes at 441 and 1323 Hz afterwards
    } cases[] = {
        {"volume", [](AudioSource& s, auto&) { s.volume = 0.5f; }, 0.25, 0.125},
        {"group", [](AudioSource& s, auto& g) { s.outputAudioMixerGroup = g; }, 0.25, 0.125},
        {"pitch", [](AudioSource& s, auto&) { s.pitch = 0.5f; }, 0, 0},  // both an octave down
    };
    for (auto c : cases) {
        auto& s = Source(Tone(441, 1.0, 0.5f), true);
        s.outputAudioMixerGroup = sfx;
        s.Play();
        s.PlayOneShot(Tone(1323, 1.0, 0.5f, "blip"), 0.5f);
        app.StepFrames(5, kFrame);  // every glide long over
        ASSERT_TRUE(audio.voices().settled()) << c.name;
        c.change(s, quiet);
        app.StepFrames(10, kFrame);
        std::vector<float> heard = out.LastFrames(4400);  // whole periods of every tone here
        EXPECT_NEAR(Amplitude(heard, 441), c.loop, 5e-3) << c.name;
        EXPECT_NEAR(Amplitude(heard, 1323), c.oneShot, 5e-3) << c.name;
        if (c.loop == 0) {
            EXPECT_NEAR(Amplitude(heard, 220.5), 0.5, 5e-3) << c.name;
            EXPECT_NEAR(Amplitude(heard, 661.5), 0.25, 5e-3) << c.name;
        }
        s.Stop();
        app.Step(kFrame);
    }
}

TEST_F(MuteFixture, AOneShotTakesTheVolumeItsSourceEndsTheFrameWith) {
    auto& s = Source(Tone(441, 1.0, 0.5f), true);
    s.Play();
    app.StepFrames(5, kFrame);
    s.volume = 0.5f;  // only for the one-shot's start: back before the frame ends
    s.PlayOneShot(Tone(1323, 1.0, 0.5f, "blip"));
    s.volume = 1;
    app.StepFrames(10, kFrame);
    std::vector<float> heard = out.LastFrames(4400);
    EXPECT_NEAR(Amplitude(heard, 441), 0.5, 5e-3);
    EXPECT_NEAR(Amplitude(heard, 1323), 0.5, 5e-3);
}

}  // namespace
