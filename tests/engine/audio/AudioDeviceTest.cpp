/*
 * Checks which output the audio module ends up on, and how voices behave when their samples are
 * not computed. The first group sets the driver variable before adding the module, then looks at
 * the device that resulted. The second switches mixing off on the null device, where voice
 * positions still advance and a deferred clip stays unmade. The last drives a voice mixer
 * directly, with a clip whose making the test itself holds back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "AudioTestSupport.h"

#include <future>

#include "engine/audio/VoiceMixer.h"
#include "engine/core/Log.h"

using namespace engine;
using namespace audiotest;

namespace {

// Sets SDL's audio driver for one test and puts the old value back.
struct DriverOverride {
    std::string saved;
    bool had;
    explicit DriverOverride(const char* driver) {
        const char* old = std::getenv("SDL_AUDIODRIVER");
        // Unset and empty are different states, so the flag remembers which it was and the
        // destructor can unset or restore accordingly.
        had = old != nullptr;
        if (had) saved = old;
        setenv("SDL_AUDIODRIVER", driver, 1);
    }
    ~DriverOverride() {
        if (had) setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
        else unsetenv("SDL_AUDIODRIVER");
    }
};

// Keeps warnings and worse. The sink holds a pointer to this object, so the destructor has to
// replace it before the vector goes away. Declared before the application, the capture also
// outlives it.
struct LogCapture {
    std::vector<std::string> lines;
    LogCapture() {
        Log::SetSink([this](LogLevel level, std::string_view line) {
            if (level >= LogLevel::Warning) lines.emplace_back(line);
        });
    }
    ~LogCapture() { Log::SetSink({}); }
};

TEST(AudioDevice, MissingDeviceFallsBackToTheNullDevice) {
    DriverOverride driver("no-such-driver");
    LogCapture log;
    Application app;
    auto& audio = app.AddModule<AudioModule>(AudioOutput::Device);
    ASSERT_TRUE(audio.usingNullDevice());
    EXPECT_EQ(audio.sdlDevice(), nullptr);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("null device"), std::string::npos) << log.lines[0];

    // And the game goes on with sound that can be measured.
    app.scenes().Register("S", [](Scene&) { return true; });
    app.scenes().LoadScene("S");
    auto& s = app.scenes().activeScene()->CreateObject("Speaker")->AddComponent<AudioSource>();
    s.clip = Tone(441, 1.0);
    s.Play();
    app.Step(0.1);
    EXPECT_NEAR(audio.nullDevice()->Rms(0.1), 0.5f / std::sqrt(2.f), 1e-3f);
}

TEST(AudioDevice, OpensTheSdlDeviceWhenThereIsOne) {
    DriverOverride driver("dummy");  // SDL's silent driver: a real device without a sound card
    Application app;
    auto& audio = app.AddModule<AudioModule>(AudioOutput::Device);
    ASSERT_FALSE(audio.usingNullDevice());
    ASSERT_NE(audio.sdlDevice(), nullptr);
    EXPECT_EQ(audio.sdlDevice()->driverName(), "dummy");
    EXPECT_GT(audio.sdlDevice()->bufferFrames(), 0);

    app.scenes().Register("S", [](Scene&) { return true; });
    app.scenes().LoadScene("S");
    auto& s = app.scenes().activeScene()->CreateObject("Speaker")->AddComponent<AudioSource>();
    s.clip = Tone(441, 1.0);
    s.loop = true;
    s.Play();
    app.StepFrames(3, 0.02);
    EXPECT_TRUE(s.isPlaying());
    // Leaving with a source still playing must close the device cleanly.
}

TEST(AudioDevice, HeadlessOutputNeverOpensSdl) {
    // This driver would open, so the missing SDL device below shows that the requested output
    // decided, not a failed attempt.
    DriverOverride driver("dummy");
    Application app;
    auto& audio = app.AddModule<AudioModule>(AudioOutput::Null);
    EXPECT_TRUE(audio.usingNullDevice());
    EXPECT_EQ(audio.sdlDevice(), nullptr);
}

}  // namespace

namespace {

using NullDeviceFixture = AudioFixture;

TEST_F(NullDeviceFixture, WithoutMixingTimeStillMovesTheVoices) {
    out.SetMixing(false);
    auto& once = Source(Tone(441, 1.0));
    auto& looping = Source(Tone(441, 1.0), true);
    auto& paused = Source(Tone(441, 1.0), true);
    once.Play();
    looping.Play();
    paused.Play();
    app.StepFrames(10, kFrame);
    paused.Pause();
    app.StepFrames(39, kFrame);  // 0.98 s
    EXPECT_TRUE(once.isPlaying());
    // Two steps reach 1.02 s, clear of the exact end at 1 s where rounding could go either way.
    app.StepFrames(2, kFrame);
    EXPECT_FALSE(once.isPlaying());  // ended at 1 s
    app.StepFrames(14, kFrame);      // 1.3 s
    // 65 steps of 0.02 s make 1.3 s, and one lap of the 1 s clip leaves 0.3 s. The paused voice
    // stopped counting after ten steps.
    EXPECT_NEAR(looping.time(), 0.3f, 1e-4f);
    EXPECT_TRUE(paused.isPaused());
    EXPECT_NEAR(paused.time(), 0.2f, 1e-4f);
    EXPECT_EQ(out.Rms(1.0), 0.f);
    EXPECT_EQ(out.framesRendered(), Frames(1.3));

    out.SetMixing(true);  // and back to sound, from where the voices are
    app.Step(kFrame);
    // Of the three voices one has ended and one is paused, so the amplitude is that of a single
    // tone.
    EXPECT_NEAR(Amplitude(out.LastFrames(800), 441), 0.5, 1e-3);  // eight whole periods
}

TEST_F(NullDeviceFixture, ADeferredClipIsMadeOnlyWhenItIsMixed) {
    int made = 0;
    // Length and rate are given up front, so a voice can keep its position before the samples
    // exist.
    auto deferred = engine::AudioClip::Deferred("late tone", 1, Frames(2.0), kRate, [&made] {
        ++made;
        return Tone(441, 2.0)->data();
    });
    out.SetMixing(false);
    auto& source = Source(deferred, true);
    source.Play();
    app.StepFrames(20, kFrame);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(made, 0) << "nothing was heard, so nothing was synthesised";
    EXPECT_FALSE(deferred->ready());
    EXPECT_EQ(out.Rms(0.3), 0.f);

    out.SetMixing(true);
    app.StepFrames(2, kFrame);
    EXPECT_EQ(made, 1);
    EXPECT_NEAR(Amplitude(out.LastFrames(800), 441), 0.5, 1e-3);
    EXPECT_NEAR(source.time(), 22 * kFrame, 1e-4) << "the voice kept its place while silent";
}

}  // namespace

namespace {

TEST(VoiceMixerBackground, ALoopOnAClipBeingMadePlaysInSilenceWithoutWaiting) {
    using audiotest::Frames;
    std::promise<void> release;
    // A shared future can be copied, which keeps the lambda that captures it copyable too.
    std::shared_future<void> released = release.get_future().share();
    auto clip = engine::AudioClip::Deferred("slow tone", 1, Frames(1.0), audiotest::kRate, [released] {
        released.wait();  // as long as the test wants: the mix must not wait for it
        return audiotest::Tone(441, 1.0)->data();
    });
    engine::VoiceMixer voices;
    voices.SetMakeInBackground(true);
    engine::VoiceMixer::Settings loop;
    loop.loop = true;
    engine::VoiceId id = voices.Start(clip, loop);
    ASSERT_TRUE(id);
    std::vector<float> out(Frames(0.1) * 2, 0.f);
    // A Mix that waited for the clip would hang here, because the promise is fulfilled only after
    // this call.
    voices.Mix(out.data(), int(Frames(0.1)));
    EXPECT_EQ(audiotest::Rms(out), 0.f);
    EXPECT_FALSE(clip->ready());
    EXPECT_NEAR(voices.Position(id), 0.1, 1e-6) << "the voice keeps time while its clip is made";

    release.set_value();
    // Has to come after the release, or this wait would never end.
    clip->data();  // waits for the making thread to finish
    ASSERT_TRUE(clip->ready());
    std::fill(out.begin(), out.end(), 0.f);
    voices.Mix(out.data(), int(Frames(0.1)));
    // Amplitude ignores phase, so it does not matter that the voice is already 0.1 s into the
    // clip.
    EXPECT_NEAR(audiotest::Amplitude(out, 441), 0.5, 1e-3);

    // A one-shot is short and must keep its attack: it is made when its voice starts.
    auto shot = engine::AudioClip::Deferred("shot", 1, Frames(0.1), audiotest::kRate,
                                            [] { return audiotest::Tone(441, 0.1)->data(); });
    ASSERT_TRUE(voices.Start(shot, {}));
    // Ready before any Mix, although making in the background is still switched on.
    EXPECT_TRUE(shot->ready());
}

}  // namespace
