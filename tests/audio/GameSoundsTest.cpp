#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/audio/AudioTestSupport.h"
#include "audio/GameSounds.h"
#include "engine/audio/WavFile.h"

using namespace engine;
using namespace audiotest;

namespace {

struct ClipCase {
    const char* name;
    std::function<std::shared_ptr<AudioClip>()> make;
    double minSeconds, maxSeconds;
    int channels;
    bool loop;
};

const std::vector<ClipCase>& Cases() {
    static const std::vector<ClipCase> cases = {
        {"UiClick", GameSounds::UiClick, 0.02, 0.15, 1, false},
        {"CoinPickup", GameSounds::CoinPickup, 0.2, 0.8, 1, false},
        {"FlipJingle", GameSounds::FlipJingle, 0.3, 1.0, 1, false},
        {"EngineLoop", GameSounds::EngineLoop, 0.5, 4, 1, true},
        {"IdleLoop", GameSounds::IdleLoop, 0.5, 4, 1, true},
        {"NitroLoop", GameSounds::NitroLoop, 0.5, 4, 1, true},
        {"MusicLoop", GameSounds::MusicLoop, 8, 16, 2, true},
    };
    return cases;
}

// How far the jump from the last sample to the first stands out from the clip's ordinary
// sample-to-sample steps (in standard deviations of those steps, per channel, the worst).
double SeamJump(const AudioClip& clip) {
    double worst = 0;
    size_t n = clip.samples();
    for (int ch = 0; ch < clip.channels(); ++ch) {
        double sum = 0;
        for (size_t i = 1; i < n; ++i) {
            double d = clip.Sample(i, ch) - clip.Sample(i - 1, ch);
            sum += d * d;
        }
        double sigma = std::sqrt(sum / double(n - 1));
        worst = std::max(worst, std::fabs(clip.Sample(0, ch) - clip.Sample(n - 1, ch)) / sigma);
    }
    return worst;
}

std::vector<float> Channel(const AudioClip& clip, int ch, size_t from, size_t count) {
    std::vector<float> out;
    for (size_t i = from; i < std::min(clip.samples(), from + count); ++i) {
        out.push_back(clip.Sample(i, ch));
        out.push_back(clip.Sample(i, ch));  // as stereo, for the shared helpers
    }
    return out;
}

TEST(GameSounds, ClipsAreSaneGameSounds) {
    for (const ClipCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        auto clip = c.make();
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name(), c.name);
        EXPECT_EQ(clip->frequency(), 44100);
        EXPECT_EQ(clip->channels(), c.channels);
        EXPECT_GE(clip->length(), c.minSeconds);
        EXPECT_LE(clip->length(), c.maxSeconds);
        float peak = 0;
        double sum = 0;
        for (float x : clip->data()) {
            ASSERT_TRUE(std::isfinite(x));
            peak = std::max(peak, std::fabs(x));
            sum += double(x) * x;
        }
        double rms = std::sqrt(sum / double(clip->data().size()));
        EXPECT_LE(peak, 1.0f);
        EXPECT_GE(peak, 0.3f);
        EXPECT_GT(rms, c.loop ? 0.08 : 0.02);  // loops are steady sounds, effects are short and decay
        if (c.loop) {
            EXPECT_LT(SeamJump(*clip), 4.0);
        } else {
            // Effects end in silence, so they never stop on a click.
            for (int ch = 0; ch < clip->channels(); ++ch) EXPECT_LT(std::fabs(clip->Sample(clip->samples() - 1, ch)), 1e-3f);
        }
    }
}

TEST(GameSounds, SeamMeasureCatchesABadLoop) {
    // Ten and a quarter periods: the loop jumps from a crest back to zero.
    auto bad = Tone(441, 1025.0 / kRate, 0.5f);
    auto good = Tone(441, 1000.0 / kRate, 0.5f);
    EXPECT_GT(SeamJump(*bad), 10);
    EXPECT_LT(SeamJump(*good), 2);
}

TEST(GameSounds, SameSoundsEveryTime) {
    for (const ClipCase& c : Cases()) EXPECT_EQ(c.make()->data(), c.make()->data()) << c.name;
}

TEST(GameSounds, EnginesRepeatWholeFiringCyclesAndIdleIsLowerAndSofter) {
    auto engine = GameSounds::EngineLoop();
    auto idle = GameSounds::IdleLoop();
    // The sound of two crank turns comes back (nearly: firings vary a little, as in a real
    // engine), and the loop holds whole cycles of it.
    auto correlation = [](const AudioClip& c, size_t lag) {
        double xy = 0, xx = 0;
        for (size_t i = 0; i < c.samples(); ++i) {
            float a = c.Sample(i, 0), b = c.Sample((i + lag) % c.samples(), 0);
            xy += double(a) * b;
            xx += double(a) * a;
        }
        return xy / xx;
    };
    EXPECT_GT(correlation(*engine, 1764), 0.9);  // 2 turns at 3,000 rpm
    EXPECT_GT(correlation(*idle, 3528), 0.9);    // 2 turns at 1,500 rpm
    EXPECT_EQ(engine->samples() % 1764, 0u);
    EXPECT_EQ(idle->samples() % 3528, 0u);

    std::vector<float> e = Channel(*engine, 0, 0, engine->samples());
    std::vector<float> i = Channel(*idle, 0, 0, idle->samples());
    double eRate = ZeroCrossings(e) / engine->length(), iRate = ZeroCrossings(i) / idle->length();
    EXPECT_LT(iRate, eRate * 0.8);
    EXPECT_LT(Rms(i), Rms(e));
}

TEST(GameSounds, CoinRisesFromTheFirstNoteToTheSecond) {
    auto coin = GameSounds::CoinPickup();
    // Zero crossings follow the pitch: B5 first, E6 from 75 ms on.
    double first = ZeroCrossings(Channel(*coin, 0, Frames(0.005), Frames(0.06))) / 0.06 / 2;
    double second = ZeroCrossings(Channel(*coin, 0, Frames(0.09), Frames(0.1))) / 0.1 / 2;
    EXPECT_NEAR(first, 988, 60);
    EXPECT_NEAR(second, 1319, 60);
}

TEST(GameSounds, MusicIsStereoAndKeepsTheBeat) {
    auto music = GameSounds::MusicLoop();
    const size_t beat = 21000;  // 126 beats per minute
    ASSERT_EQ(music->samples() % (beat * 4), 0u);
    // Every beat carries sound (no silent gaps) and the kick marks its start.
    double differ = 0;
    for (size_t b = 0; b < music->samples() / beat; ++b) {
        std::vector<float> onset = Channel(*music, 0, b * beat, 2000), rest = Channel(*music, 0, b * beat + 12000, 2000);
        EXPECT_GT(Rms(onset), Rms(rest)) << b;
        EXPECT_GT(Rms(rest), 0.03) << b;
        for (size_t i = b * beat; i < (b + 1) * beat; ++i) differ += std::fabs(music->Sample(i, 0) - music->Sample(i, 1));
    }
    EXPECT_GT(differ / double(music->samples()), 0.005);  // the two channels are not the same
}

TEST(WavFile, WritesAndReadsBackEveryClip) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / "ridgeline-audio";
    fs::create_directories(dir);
    for (const ClipCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        auto clip = c.make();
        // 16-bit files are what to listen to; float files keep every bit.
        std::string pcm = (dir / (std::string(c.name) + ".wav")).string();
        std::string flt = (dir / (std::string(c.name) + "-float.wav")).string();
        ASSERT_TRUE(WavFile::Write(pcm, *clip));
        ASSERT_TRUE(WavFile::Write(flt, *clip, WavSampleFormat::Float32));
        EXPECT_EQ(fs::file_size(pcm), 44 + clip->data().size() * 2);
        auto back16 = WavFile::Read(pcm);
        auto back32 = WavFile::Read(flt);
        ASSERT_NE(back16, nullptr);
        ASSERT_NE(back32, nullptr);
        EXPECT_EQ(back16->name(), c.name);
        EXPECT_EQ(back16->channels(), clip->channels());
        EXPECT_EQ(back16->frequency(), 44100);
        ASSERT_EQ(back16->samples(), clip->samples());
        EXPECT_EQ(back32->data(), clip->data());
        float worst = 0;
        for (size_t i = 0; i < clip->data().size(); ++i) worst = std::max(worst, std::fabs(back16->data()[i] - clip->data()[i]));
        EXPECT_LE(worst, 0.5f / 32768 + 1e-7f);
    }
}

TEST(WavFile, RejectsWhatItCannotRead) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / "ridgeline-audio";
    fs::create_directories(dir);
    EXPECT_EQ(WavFile::Read((dir / "does-not-exist.wav").string()), nullptr);
    std::string junk = (dir / "junk.wav").string();
    std::ofstream(junk) << "RIFF....WAVEfmt nonsense";
    EXPECT_EQ(WavFile::Read(junk), nullptr);
    EXPECT_FALSE(WavFile::Write((dir / "no-such-dir" / "x.wav").string(), *Tone(440, 0.01)));
}

}  // namespace
