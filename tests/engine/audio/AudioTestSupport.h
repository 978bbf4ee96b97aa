// Shared pieces of the audio tests: an application with the null output and a loaded scene,
// test tones, and measurements of interleaved stereo.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace audiotest {

// A mixer as a game would lay one out: music and effects under the master, a switch for all.
inline std::shared_ptr<engine::AudioMixer> MusicAndEffects() {
    return engine::AudioMixer::Create("Mixer", {{{"Music", "musicVol"}, {"SFX", "sfxVol"}}, "SoundOn", "SoundOff"});
}

constexpr double kPi = 3.14159265358979323846;
constexpr int kRate = 44100;

inline std::shared_ptr<engine::AudioClip> Tone(double hz, double seconds, float amplitude = 0.5f,
                                                std::string name = "tone") {
    std::vector<float> s(size_t(std::lround(seconds * kRate)));
    for (size_t i = 0; i < s.size(); ++i) s[i] = amplitude * float(std::sin(2 * kPi * hz * double(i) / kRate));
    return engine::AudioClip::Create(std::move(name), 1, std::move(s));
}

inline float Rms(const std::vector<float>& stereo) {
    if (stereo.empty()) return 0;
    double sum = 0;
    for (float x : stereo) sum += double(x) * x;
    return float(std::sqrt(sum / double(stereo.size())));
}

// Sign changes of one channel of interleaved stereo.
inline int ZeroCrossings(const std::vector<float>& stereo, int channel = 0) {
    int n = 0;
    for (size_t i = 2 + size_t(channel); i < stereo.size(); i += 2)
        if ((stereo[i - 2] < 0) != (stereo[i] < 0)) ++n;
    return n;
}

// Amplitude of one frequency in one channel (a single-bin Fourier transform).
inline double Amplitude(const std::vector<float>& stereo, double hz, int channel = 0) {
    double re = 0, im = 0;
    size_t n = stereo.size() / 2;
    for (size_t i = 0; i < n; ++i) {
        double a = 2 * kPi * hz * double(i) / kRate;
        re += stereo[2 * i + size_t(channel)] * std::cos(a);
        im += stereo[2 * i + size_t(channel)] * std::sin(a);
    }
    return n ? 2 * std::sqrt(re * re + im * im) / double(n) : 0;
}

inline size_t Frames(double seconds) { return size_t(std::lround(seconds * kRate)); }

// An application on the manual clock with the null output and one loaded, active scene.
struct AudioFixture : ::testing::Test {
    static constexpr double kFrame = 0.02;

    engine::Application app;
    engine::AudioModule& audio = app.AddModule<engine::AudioModule>(engine::AudioOutput::Null);
    engine::NullAudioDevice& out = *audio.nullDevice();
    engine::Scene* scene = nullptr;

    AudioFixture() {
        app.scenes().Register("Test", [](engine::Scene&) { return true; });
        app.scenes().LoadScene("Test");
        scene = app.scenes().activeScene();
    }

    engine::AudioSource& Source(std::shared_ptr<engine::AudioClip> clip, bool loop = false,
                                const char* name = "Speaker") {
        auto& s = scene->CreateObject(name)->AddComponent<engine::AudioSource>();
        s.playOnAwake = false;
        s.clip = std::move(clip);
        s.loop = loop;
        return s;
    }

    // The output of the last seconds (interleaved stereo).
    std::vector<float> Last(double seconds) const { return out.LastFrames(Frames(seconds)); }
};

}  // namespace audiotest
