/*
 * Checks audio sources by playing known signals and measuring the null output. The tests set up a
 * source, step the application so that its voices are mixed, and compare the reported time and
 * state with the last samples rendered. Calls such as Pause and Stop show in isPlaying at once,
 * while the output needs a further step, because a voice glides to silence instead of being cut.
 * That is why silence is measured over a window shorter than the time stepped.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "AudioTestSupport.h"
#include "engine/audio/AudioMixer.h"

using namespace engine;
using namespace audiotest;

namespace {

using SourceFixture = AudioFixture;

TEST_F(SourceFixture, PlayPauseUnPauseStop) {
    auto& s = Source(Tone(441, 1.0), true);
    EXPECT_FALSE(s.isPlaying());
    s.Play();
    EXPECT_TRUE(s.isPlaying());
    app.StepFrames(10, kFrame);
    EXPECT_NEAR(s.time(), 0.2f, 1e-4f);
    EXPECT_GT(out.Rms(0.02), 0.3f);

    s.Pause();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(s.isPaused());
    float pausedAt = s.time();
    EXPECT_NEAR(pausedAt, 0.2f, 1e-4f);
    app.StepFrames(5, kFrame);
    EXPECT_FLOAT_EQ(s.time(), pausedAt);
    EXPECT_EQ(out.Rms(0.09), 0.f);  // after the short glide out, nothing

    s.UnPause();
    EXPECT_TRUE(s.isPlaying());
    app.Step(kFrame);
    EXPECT_NEAR(s.time(), pausedAt + kFrame, 1e-4f);  // carries on where it was
    EXPECT_GT(out.Rms(0.01), 0.3f);

    s.Stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_FALSE(s.isPaused());
    EXPECT_EQ(s.time(), 0.f);
    app.Step(kFrame);
    EXPECT_EQ(out.Rms(0.01), 0.f);
    s.UnPause();  // nothing to resume after a stop
    EXPECT_FALSE(s.isPlaying());

    // Play on a paused source starts over.
    s.Play();
    app.StepFrames(5, kFrame);
    s.Pause();
    // No frame runs between the two calls, so the restart has to work before the pause has reached
    // the output.
    s.Play();
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(s.time(), 0.f);
}

TEST_F(SourceFixture, PitchChangesSpeedAndLength) {
    struct Case {
        float pitch;
    } cases[] = {{0.5f}, {1.f}, {2.f}};
    for (auto c : cases) {
        auto& s = Source(Tone(440, 1.0));
        s.pitch = c.pitch;
        s.Play();
        app.Step(0.25);
        // 440 Hz has 880 crossings a second; at half speed it is 220 Hz.
        int crossings = ZeroCrossings(Last(0.25));
        // A sine crosses zero twice per period: 440 * 2 * 0.25 s = 220 at pitch 1, 110 at 0.5 and
        // 440 at 2.
        EXPECT_NEAR(crossings, 220 * c.pitch, 2) << c.pitch;
        EXPECT_NEAR(s.time(), 0.25 * c.pitch, 1e-3) << c.pitch;
        double length = 0.25;
        // Running the source to its end also keeps it out of the next case's measurement. The 5 s
        // limit turns a voice that never ends into a failure instead of a hang.
        while (s.isPlaying() && length < 5) {
            app.Step(kFrame);
            length += kFrame;
        }
        EXPECT_NEAR(length, 1.0 / c.pitch, kFrame + 1e-6) << c.pitch;
    }
}

TEST_F(SourceFixture, OneShotMixesOverALoopWithoutInterruptingIt) {
    auto& s = Source(Tone(440, 0.5), true);
    s.volume = 0.8f;
    s.Play();
    app.StepFrames(10, kFrame);
    float before = s.time();

    s.PlayOneShot(Tone(1000, 0.3, 0.5f, "blip"), 0.5f);
    app.StepFrames(5, kFrame);  // 0.1 s, inside the one-shot
    EXPECT_NEAR(s.time(), std::fmod(before + 0.1f, 0.5f), 1e-4f);  // not restarted
    std::vector<float> both = Last(0.1);
    EXPECT_NEAR(Amplitude(both, 440), 0.5 * 0.8, 5e-3);
    // The source's volume applies to the one-shot on top of its own scale: 0.5 * 0.8 * 0.5 = 0.2.
    EXPECT_NEAR(Amplitude(both, 1000), 0.5 * 0.8 * 0.5, 5e-3);

    // Now 0.4 s have passed since the one-shot began, so the 0.1 s window below starts where its
    // 0.3 s clip ends.
    app.StepFrames(15, kFrame);  // the one-shot has ended on its own
    std::vector<float> after = Last(0.1);
    EXPECT_NEAR(Amplitude(after, 440), 0.4, 5e-3);
    EXPECT_LT(Amplitude(after, 1000), 1e-3);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(audio.voices().activeVoices(), 1);

    // Stop ends the one-shots as well.
    s.PlayOneShot(Tone(1000, 0.3, 0.5f, "blip"));
    s.Stop();
    app.Step(kFrame);
    EXPECT_EQ(audio.voices().activeVoices(), 0);
    EXPECT_EQ(out.Rms(0.01), 0.f);
}

TEST_F(SourceFixture, LoopSeamRepeatsTheClipSampleForSample) {
    // 1,000 distinct values: a skipped or doubled sample at the seam shows at once.
    std::vector<float> values(1000);
    uint32_t x = 12345;
    for (float& v : values) {
        // Unsigned arithmetic wraps, and the fixed start value gives the same sequence on each
        // run. Keeping the top 24 bits lets a float hold the value exactly, from -0.5 up to but
        // not including 0.5.
        x = x * 1664525u + 1013904223u;
        v = float(x >> 8) / float(1 << 24) - 0.5f;
    }
    auto clip = AudioClip::Create("pattern", 1, values);
    auto& s = Source(clip, true);
    s.Play();
    app.StepFrames(5, kFrame);  // 4,410 frames: over four seams
    std::vector<float> heard = Last(5 * kFrame);
    ASSERT_EQ(heard.size(), 4410u * 2);
    for (size_t i = 0; i < 4410; ++i) {
        // Exact equality is meant: with pitch and volume left alone, samples pass through
        // unchanged. Frame 1000 has to be value 0 again.
        ASSERT_EQ(heard[2 * i], values[i % 1000]) << i;
        ASSERT_EQ(heard[2 * i + 1], values[i % 1000]) << i;
    }
}

TEST_F(SourceFixture, LoopSeamIsSmoothAtAnyPitch) {
    // Ten whole periods of a sine: the loop is smooth when the seam joins last to first.
    auto& s = Source(Tone(441, 1000.0 / kRate, 0.5f), true);
    for (float pitch : {0.73f, 1.37f}) {
        s.pitch = pitch;
        s.Play();
        app.StepFrames(10, kFrame);
        std::vector<float> heard = Last(9 * kFrame);  // after the start
        double largest = 0;
        for (size_t i = 2; i < heard.size(); i += 2) largest = std::max<double>(largest, std::fabs(heard[i] - heard[i - 2]));
        // The steepest step of a sine is amplitude * 2 pi * frequency / rate, about 0.043 at pitch
        // 1.37. A click at the seam would exceed it; the lower bound shows that the tone really
        // sounds at that pitch.
        double sineStep = 0.5 * 2 * kPi * 441 * pitch / kRate;
        EXPECT_LT(largest, sineStep * 1.01) << pitch;
        EXPECT_GT(largest, sineStep * 0.95) << pitch;
    }
}

TEST_F(SourceFixture, OnlyARunningSourceSounds) {
    auto& s = Source(Tone(441, 1.0), true);
    s.Play();
    app.StepFrames(3, kFrame);
    s.SetEnabled(false);
    EXPECT_FALSE(s.isPlaying());
    app.Step(kFrame);
    EXPECT_EQ(out.Rms(0.01), 0.f);
    s.Play();  // a disabled source cannot play
    EXPECT_FALSE(s.isPlaying());
    s.PlayOneShot(Tone(1000, 0.2));
    app.Step(kFrame);
    EXPECT_EQ(audio.voices().activeVoices(), 0);

    // The fixture turns this off. With it on, being enabled or activated again starts the clip.
    s.playOnAwake = true;
    s.SetEnabled(true);  // starts again from the top when it comes back
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(s.time(), 0.f);

    GameObject& obj = s.gameObject();
    obj.SetActive(false);
    EXPECT_FALSE(s.isPlaying());
    obj.SetActive(true);
    EXPECT_TRUE(s.isPlaying());

    // Both s and obj refer to what is destroyed here, so neither may be used from this point on.
    Destroy(&obj);
    app.Step(kFrame);
    app.Step(kFrame);
    EXPECT_EQ(audio.voices().activeVoices(), 0);
    EXPECT_EQ(out.Rms(0.01), 0.f);
}

TEST_F(SourceFixture, CopiesPlayTheirOwnSounds) {
    auto& original = Source(Tone(441, 1.0), true);
    original.playOnAwake = true;
    original.Play();
    // Puts the original 0.1 s in, so a copy that took over its position would not read 0.
    app.StepFrames(5, kFrame);
    GameObject* copy = app.assets().Instantiate(original.gameObject(), {});
    auto* twin = copy->GetComponent<AudioSource>();
    ASSERT_NE(twin, nullptr);
    EXPECT_TRUE(twin->isPlaying());
    EXPECT_NEAR(twin->time(), 0.f, 1e-6f);  // its own voice, from the start
    EXPECT_EQ(audio.voices().activeVoices(), 2);

    twin->Stop();
    EXPECT_TRUE(original.isPlaying());
    EXPECT_FALSE(twin->isPlaying());
    app.Step(kFrame);
    EXPECT_EQ(audio.voices().activeVoices(), 1);
}

TEST_F(SourceFixture, PlayClipAtPointPlaysToTheEnd) {
    auto mixer = MusicAndEffects();
    auto sfx = mixer->FindMatchingGroups("SFX")[0];
    VoiceId id = audio.PlayClipAtPoint(Tone(441, 0.1), 0.5f, {3, 4, 0}, sfx);
    ASSERT_TRUE(id);
    app.Step(0.05);
    // Tone 0.5 at volume 0.5 gives 0.25: the position passed above does not lower the level.
    EXPECT_NEAR(Amplitude(Last(0.05), 441), 0.25, 3e-3);
    EXPECT_GT(out.Rms(0.05, *sfx), 0.1f);
    app.Step(0.06);
    EXPECT_FALSE(audio.voices().IsPlaying(id));
    EXPECT_EQ(out.Rms(0.01), 0.f);
    EXPECT_FALSE(audio.PlayClipAtPoint(nullptr));
}

TEST_F(SourceFixture, VolumeChangesGlideInsteadOfStepping) {
    auto& s = Source(Tone(441, 1.0, 0.5f), true);
    s.Play();
    app.StepFrames(5, kFrame);
    s.volume = 0;
    app.Step(kFrame);
    std::vector<float> heard = Last(kFrame);
    double largest = 0;
    for (size_t i = 2; i < heard.size(); i += 2) largest = std::max<double>(largest, std::fabs(heard[i] - heard[i - 2]));
    // The tone's own steepest step is about 0.0314 per frame; the 5 % on top leaves room for the
    // slope of the glide.
    EXPECT_LT(largest, 0.5 * 2 * kPi * 441 / kRate * 1.05);  // no faster than the tone itself moves
    EXPECT_EQ(out.Rms(0.01), 0.f);
    EXPECT_TRUE(s.isPlaying());  // silent, still playing
}

}  // namespace
