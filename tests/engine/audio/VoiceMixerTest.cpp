// The voices on their own: slots freed by every way a voice can end, the glide count that lets
// callers skip unchanged updates, and the null device's record of silence.
#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/VoiceMixer.h"

using namespace engine;
using namespace audiotest;

namespace {

TEST(VoiceMixer, EveryWayAVoiceEndsFreesItsSlot) {
    struct Case {
        const char* name;
        void (*end)(VoiceMixer&, VoiceId);
    } cases[] = {
        {"played to its end", [](VoiceMixer& v, VoiceId) { v.Skip(Frames(0.2)); }},
        {"mixed to its end",
         [](VoiceMixer& v, VoiceId) {
             std::vector<float> out(Frames(0.2) * 2);
             v.Mix(out.data(), int(Frames(0.2)));
         }},
        {"stopped", [](VoiceMixer& v, VoiceId id) { v.Stop(id), v.Skip(VoiceMixer::kRampFrames); }},
        {"stopped while paused",
         [](VoiceMixer& v, VoiceId id) { v.Pause(id), v.Skip(VoiceMixer::kRampFrames), v.Stop(id); }},
        {"all stopped", [](VoiceMixer& v, VoiceId) { v.StopAll(); }},
    };
    for (auto c : cases) {
        VoiceMixer voices(1);
        VoiceId first = voices.Start(Tone(441, 0.1), {});
        ASSERT_TRUE(first) << c.name;
        voices.Collect();  // nothing has ended: the voice stays
        EXPECT_FALSE(voices.Start(Tone(441, 0.1), {})) << c.name << ": the only voice is busy";
        c.end(voices, first);
        voices.Collect();
        EXPECT_EQ(voices.activeVoices(), 0) << c.name;
        EXPECT_TRUE(voices.Start(Tone(441, 0.1), {})) << c.name << ": the slot was freed";
    }
}

TEST(VoiceMixer, SettledOnlyOnceEveryGlideIsOver) {
    VoiceMixer voices;
    VoiceMixer::Settings s;
    s.loop = true;
    VoiceId a = voices.Start(Tone(441, 1.0), s);
    VoiceId b = voices.Start(Tone(441, 1.0), s);
    EXPECT_TRUE(voices.settled()) << "a voice starts at its level";
    voices.Update(a, s);
    EXPECT_TRUE(voices.settled()) << "the same settings start no glide";

    s.volume = 0.5f;
    voices.Update(a, s);
    voices.Update(b, s);
    EXPECT_FALSE(voices.settled());
    voices.Skip(VoiceMixer::kRampFrames - 1);
    EXPECT_FALSE(voices.settled());
    voices.Skip(1);
    EXPECT_TRUE(voices.settled());

    // Voices that end or pause mid-glide count as gliding until they are gone.
    s.volume = 1;
    voices.Stop(a);
    voices.Skip(VoiceMixer::kRampFrames / 2);
    voices.Update(a, s);
    voices.Pause(b);
    voices.Skip(VoiceMixer::kRampFrames / 2);  // a has faded out, half-way up
    voices.Skip(VoiceMixer::kRampFrames / 2);  // b holds where it was paused
    ASSERT_TRUE(voices.IsPaused(b));
    voices.Update(b, s);  // a paused voice does not move: its glide waits
    voices.Collect();
    EXPECT_EQ(voices.activeVoices(), 0);
    EXPECT_FALSE(voices.settled());
    voices.Stop(b);
    voices.Collect();
    EXPECT_TRUE(voices.settled());
}

TEST(VoiceMixer, ASilentVoiceKeepsTheTimeOfAHeardOne) {
    struct Case {
        float pitch;
        bool loop;
        int rate;  // of the clip: 48 kHz clips step by a fraction with every bit of a double in use
    } cases[] = {{1, true, kRate},    {0.5f, true, kRate},  {2, true, kRate},     {1.3f, true, kRate},
                 {1, false, kRate},   {1, true, 48000},     {0.5f, true, 48000},  {1.3f, false, 48000}};
    const int blocks[] = {735, 1, 1024, 333, 2000, 512, 1999};
    for (auto c : cases) {
        VoiceMixer voices;
        VoiceMixer::Settings heard, muted;
        heard.pitch = muted.pitch = c.pitch;
        heard.loop = muted.loop = c.loop;
        muted.volume = 0;
        auto clip = AudioClip::Create("tone", 1, Tone(441, 0.3)->data(), c.rate);
        VoiceId a = voices.Start(clip, heard), b = voices.Start(clip, muted);
        std::vector<float> out(2 * 2000);
        for (int round = 0; round < 6; ++round)
            for (int n : blocks) {
                voices.Mix(out.data(), n);
                ASSERT_EQ(voices.Position(a), voices.Position(b)) << c.pitch << " loop " << c.loop << " " << c.rate;
                ASSERT_EQ(voices.IsPlaying(a), voices.IsPlaying(b)) << c.pitch << " loop " << c.loop << " " << c.rate;
            }
        EXPECT_EQ(voices.IsPlaying(b), c.loop);
    }
    // With nothing to hear, a mix says so and leaves the output alone.
    VoiceMixer quiet;
    VoiceMixer::Settings muted;
    muted.volume = 0;
    quiet.Start(Tone(441, 0.3), muted);
    std::vector<float> out(2 * 100, 0.25f);
    EXPECT_FALSE(quiet.Mix(out.data(), 100));
    EXPECT_EQ(out, std::vector<float>(2 * 100, 0.25f));
}

TEST(NullAudioDevice, SilenceAfterSoundReadsBackAsSilenceInPlace) {
    struct Case {
        const char* name;
        std::vector<size_t> silences;  // frames of each frame without mixing
        bool soundFirst = true;        // false: the device has never mixed before the silence
    } cases[] = {
        {"short", {300}},
        {"in steps past what is kept", {1000, 1500, 700}},
        {"one long frame", {5000}},
        {"nothing heard before", {300, 200}, false},
        {"nothing heard before, past what is kept", {3000}, false},
    };
    const size_t kept = Frames(0.05);
    for (auto c : cases) {
        VoiceMixer voices;
        NullAudioDevice dev(voices, 0.05);
        VoiceMixer::Settings loop;
        loop.loop = true;
        voices.Start(Tone(441, 1.0), loop);
        const size_t before = c.soundFirst ? kept + 100 : 0;
        if (c.soundFirst) dev.Render(before);
        dev.SetMixing(false);
        size_t silent = 0;
        for (size_t n : c.silences) {
            dev.Render(n);
            silent += n;
            std::vector<float> heard = dev.LastFrames(kept);
            ASSERT_EQ(heard.size(), std::min(kept, before + silent) * 2) << c.name;
            size_t quiet = std::min(silent, kept);
            EXPECT_EQ(Rms({heard.end() - std::ptrdiff_t(quiet * 2), heard.end()}), 0.f) << c.name;
            if (quiet < kept && c.soundFirst) {
                EXPECT_GT(Rms({heard.begin(), heard.end() - std::ptrdiff_t(quiet * 2)}), 0.3f) << c.name;
            }
        }
        // Sound again: the silence stays where it was, followed by the tone.
        dev.SetMixing(true);
        dev.Render(200);
        std::vector<float> heard = dev.LastFrames(kept);
        EXPECT_GT(Rms({heard.end() - 400, heard.end()}), 0.3f) << c.name;
        size_t quiet = std::min(silent, kept - 200);
        EXPECT_EQ(Rms({heard.end() - std::ptrdiff_t((200 + quiet) * 2), heard.end() - 400}), 0.f) << c.name;
        EXPECT_EQ(dev.framesRendered(), before + silent + 200) << c.name;
    }
}

}  // namespace
