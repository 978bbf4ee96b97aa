#include "audio/GameSounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/audio/AudioClip.h"

using engine::AudioClip;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = GameSounds::kSampleRate;

// Deterministic white noise in [-1, 1].
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 1) {}
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return float(double(state_) / 2147483647.5 - 1.0);
    }

private:
    uint32_t state_;
};

// State-variable filter (trapezoidal, stable at any cutoff below Nyquist).
class Svf {
public:
    void Set(double cutoff, double q) {
        double g = std::tan(kPi * std::clamp(cutoff, 10.0, kRate * 0.49) / kRate);
        k_ = 1.0 / q;
        a1_ = 1.0 / (1.0 + g * (g + k_));
        a2_ = g * a1_;
        a3_ = g * a2_;
    }
    void Run(double x) {
        double v3 = x - ic2_;
        double v1 = a1_ * ic1_ + a2_ * v3;
        double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        ic1_ = 2 * v1 - ic1_;
        ic2_ = 2 * v2 - ic2_;
        low = v2;
        band = v1;
        high = x - k_ * v1 - v2;
    }
    double low = 0, band = 0, high = 0;

private:
    double k_ = 1, a1_ = 0, a2_ = 0, a3_ = 0, ic1_ = 0, ic2_ = 0;
};

// Correction that takes the alias-making corners off naive saw and pulse waves.
double PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}
double Saw(double phase, double dt) { return 2 * phase - 1 - PolyBlep(phase, dt); }
double Pulse(double phase, double dt, double width) {
    double v = phase < width ? 1 : -1;
    v += PolyBlep(phase, dt);
    v -= PolyBlep(std::fmod(phase + 1 - width, 1.0), dt);
    return v - (2 * width - 1);  // without the offset a narrow pulse carries
}
double Triangle(double phase) { return phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase; }

double MidiHz(double note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

size_t Frames(double seconds) { return size_t(std::lround(seconds * kRate)); }

void Normalize(std::vector<float>& s, float peak) {
    float m = 0;
    for (float x : s) m = std::max(m, std::fabs(x));
    if (m <= 0) return;
    float g = peak / m;
    for (float& x : s) x *= g;
}

// Fades the last part of a one-shot to exact silence, so it cannot end on a step.
void FadeTail(std::vector<float>& s, double seconds) {
    size_t n = std::min(s.size(), Frames(seconds));
    for (size_t i = 0; i < n; ++i) {
        double t = double(i) / double(n);  // 0 at the end
        s[s.size() - 1 - i] *= float(0.5 - 0.5 * std::cos(kPi * t));
    }
}

// Runs a filter over a loop as if it had always been looping: the first pass only settles the
// filter, the second is kept, so the end flows into the start.
template <class F>
void FilterLoop(std::vector<float>& s, F&& filter) {
    std::vector<float> out(s.size());
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < s.size(); ++i) {
            float y = filter(s[i], i);
            if (pass == 1) out[i] = y;
        }
    s = std::move(out);
}

std::shared_ptr<AudioClip> Mono(const char* name, std::vector<float> s) {
    return AudioClip::Create(name, 1, std::move(s), GameSounds::kSampleRate);
}

// Takes the average off a loop (a constant offset wastes headroom and thumps when it starts).
void RemoveOffset(std::vector<float>& s) {
    double sum = 0;
    for (float x : s) sum += x;
    float mean = float(sum / double(s.size()));
    for (float& x : s) x -= mean;
}

// One engine: four cylinders, two firings per crank turn. The loop holds a whole number of
// two-turn cycles, and every cycle differs a little from the last, as a real engine's do.
struct EngineVoice {
    double crankHz;          // crankshaft turns per second
    double seconds;          // loop length: a whole number of two-turn cycles
    uint32_t seed;
    double cylinders[4];     // firing strength of each cylinder
    double harmonics;        // level of the smooth crank harmonics against the firing pulses
    double jitter;           // cycle-to-cycle variation of each firing
    double roughness;        // combustion noise in each firing
    double highpass, lowpass;
};

std::vector<float> EngineSound(const EngineVoice& e) {
    const size_t frames = Frames(e.seconds);
    std::vector<float> s(frames, 0.f);
    const size_t firing = size_t(std::lround(kRate / (2 * e.crankHz)));
    // Crank harmonics: the firing order (2nd) dominates, the rest give the rumble.
    const double harmonics[][2] = {{0.5, 0.10}, {1, 0.22}, {2, 1.0},  {3, 0.30},  {4, 0.55},
                                   {6, 0.28},   {8, 0.14}, {10, 0.07}, {12, 0.035}};
    Noise phases(e.seed);
    for (auto& h : harmonics) {
        double hz = e.crankHz * h[0];
        double phase0 = (phases.Next() + 1) * kPi;
        for (size_t i = 0; i < frames; ++i)
            s[i] += float(e.harmonics * h[1] * std::sin(2 * kPi * hz * double(i) / kRate + phase0));
    }
    // Firing pulses: a knock that rings down at the exhaust's resonances, once per cylinder.
    Noise noise(e.seed * 7919u + 17u);
    std::vector<float> burst(firing);
    for (size_t i = 0; i < firing; ++i) {
        double t = double(i) / kRate;
        burst[i] = float(std::exp(-t / 0.0035) * std::sin(2 * kPi * 620 * t) +
                         0.6 * std::exp(-t / 0.008) * std::sin(2 * kPi * 230 * t) +
                         0.25 * std::exp(-t / 0.0015) * std::sin(2 * kPi * 1450 * t));
    }
    for (size_t start = 0, n = 0; start + firing <= frames; start += firing, ++n) {
        double level = e.cylinders[n % 4] * (1 + e.jitter * noise.Next());
        for (size_t i = 0; i < firing; ++i) {
            double env = std::exp(-double(i) / kRate / 0.005);
            s[start + i] += float(level * (burst[i] + e.roughness * env * noise.Next()));
        }
    }
    // Exhaust and body: no sub-rumble that small speakers cannot play, the top rounded off.
    Svf hp, lp;
    hp.Set(e.highpass, 0.7);
    lp.Set(e.lowpass, 0.8);
    FilterLoop(s, [&](float x, size_t) {
        hp.Run(x);
        lp.Run(hp.high);
        return float(lp.low);
    });
    RemoveOffset(s);
    Normalize(s, 1.f);
    for (float& x : s) x = float(std::tanh(1.8 * x) / std::tanh(1.8));  // a little grit
    RemoveOffset(s);
    return s;
}

}  // namespace

std::shared_ptr<AudioClip> GameSounds::MakeUiClick() {
    std::vector<float> s(Frames(0.06), 0.f);
    Noise noise(0xC11C);
    Svf band;
    band.Set(4200, 1.2);
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / kRate;
        band.Run(noise.Next() * std::exp(-t / 0.001));
        // A knock that drops a little in pitch, with a quieter overtone and a soft body.
        phase += (1400 + 500 * std::exp(-t / 0.004)) / kRate;
        double knock = std::exp(-t / 0.007) * std::sin(2 * kPi * phase) +
                       0.35 * std::exp(-t / 0.003) * std::sin(2 * kPi * 2.7 * phase) +
                       0.25 * std::exp(-t / 0.012) * std::sin(2 * kPi * 520 * t);
        double attack = std::min(1.0, t / 0.0004);
        s[i] = float(attack * (knock + 3.5 * band.band));
    }
    FadeTail(s, 0.01);
    Normalize(s, 0.7f);
    return Mono("UiClick", std::move(s));
}

std::shared_ptr<AudioClip> GameSounds::MakeCoinPickup() {
    std::vector<float> s(Frames(0.45), 0.f);
    // B5 then E6: a fourth up, the second note held and ringing out.
    struct Note {
        double start, hz, length, decay;
    } notes[] = {{0.0, MidiHz(83), 0.075, 0.06}, {0.075, MidiHz(88), 0.375, 0.11}};
    for (const Note& n : notes) {
        size_t from = Frames(n.start), count = Frames(n.length);
        double phase = 0, dt = n.hz / kRate;
        for (size_t i = 0; i < count && from + i < s.size(); ++i) {
            double t = double(i) / kRate;
            double env = std::min(1.0, t / 0.002) * std::exp(-t / n.decay);
            double release = std::min(1.0, (n.length - t) / 0.004);  // the first note hands over
            double v = 0.55 * Pulse(phase, dt, 0.25) + 0.45 * std::sin(2 * kPi * phase) +
                       0.2 * std::sin(4 * kPi * phase);
            s[from + i] += float(env * release * v);
            phase += dt;
            if (phase >= 1) phase -= 1;
        }
    }
    FadeTail(s, 0.02);
    Normalize(s, 0.6f);
    return Mono("CoinPickup", std::move(s));
}

std::shared_ptr<AudioClip> GameSounds::MakeFlipJingle() {
    std::vector<float> s(Frames(0.6), 0.f);
    const double notes[] = {72, 76, 79, 84};  // C major, up to the octave
    for (int k = 0; k < 4; ++k) {
        bool last = k == 3;
        size_t from = Frames(0.065 * k);
        double hz = MidiHz(notes[k]), dt = hz / kRate, phase = 0;
        double length = last ? 0.6 - 0.065 * 3 : 0.07, decay = last ? 0.16 : 0.05;
        for (size_t i = 0; from + i < s.size() && double(i) / kRate < length; ++i) {
            double t = double(i) / kRate;
            double vibrato = last ? 1 + 0.004 * std::sin(2 * kPi * 6 * t) * std::min(1.0, t / 0.1) : 1;
            double env = std::min(1.0, t / 0.002) * std::exp(-t / decay) * std::min(1.0, (length - t) / 0.004);
            double v = 0.5 * Pulse(phase, dt, 0.5) + 0.5 * Triangle(phase);
            s[from + i] += float(env * v);
            phase += dt * vibrato;
            if (phase >= 1) phase -= 1;
        }
    }
    FadeTail(s, 0.03);
    Normalize(s, 0.55f);
    return Mono("FlipJingle", std::move(s));
}

std::shared_ptr<AudioClip> GameSounds::MakeEngineLoop() {
    auto s = EngineSound({50, 1.0, 0xE61E, {1.0, 0.88, 0.96, 0.84}, 0.8, 0.06, 0.5, 35, 3000});
    Normalize(s, 0.6f);
    return Mono("EngineLoop", std::move(s));
}

std::shared_ptr<AudioClip> GameSounds::MakeIdleLoop() {
    // An idle lopes: the cylinders fire less evenly than under load, and the pulses stand out.
    auto s = EngineSound({25, 2.0, 0x1D1E, {1.0, 0.72, 0.9, 0.64}, 0.45, 0.1, 0.3, 45, 1500});
    Normalize(s, 0.4f);
    return Mono("IdleLoop", std::move(s));
}

std::shared_ptr<AudioClip> GameSounds::MakeNitroLoop() {
    const size_t frames = Frames(2.0);
    std::vector<float> s(frames);
    Noise noise(0x4E17);
    for (float& x : s) x = noise.Next();
    // Every modulation completes whole cycles in the loop: one sweep, sixteen flutters.
    Svf hiss, whoosh, rumble;
    rumble.Set(180, 0.7);
    FilterLoop(s, [&](float x, size_t i) {
        double t = double(i) / kRate;
        double sweep = 0.5 - 0.5 * std::cos(2 * kPi * t / 2.0);
        hiss.Set(3000 + 4000 * sweep, 1.2);
        whoosh.Set(700 + 900 * sweep, 2.5);
        hiss.Run(x);
        whoosh.Run(x);
        rumble.Run(x);
        double flutter = 1 + 0.15 * std::sin(2 * kPi * 8 * t);
        return float(flutter * (0.9 * hiss.band + 0.4 * hiss.high + (0.6 + 0.6 * sweep) * whoosh.band) +
                     1.6 * rumble.low);
    });
    Normalize(s, 0.6f);
    return Mono("NitroLoop", std::move(s));
}

namespace {

// The music is written on a sixteenth-note grid into a stereo loop; notes that ring past the
// end carry on at the start, so the loop has no seam.
class Score {
public:
    static constexpr size_t kSixteenth = 5250;  // 126 bpm
    static constexpr int kBars = 8;
    static constexpr size_t kFrames = kSixteenth * 16 * kBars;

    std::vector<float> left = std::vector<float>(kFrames, 0.f), right = std::vector<float>(kFrames, 0.f);

    // Adds a sound from a step of the grid; voice(i) gives its i-th sample, or stops at NaN.
    template <class V>
    void Add(double step, size_t frames, float panLeft, float panRight, V&& voice) {
        size_t start = size_t(std::lround(step * kSixteenth));
        for (size_t i = 0; i < frames; ++i) {
            float v = voice(i);
            size_t at = (start + i) % kFrames;
            left[at] += v * panLeft;
            right[at] += v * panRight;
        }
    }
};

constexpr size_t Len(double sixteenths) { return size_t(sixteenths * double(Score::kSixteenth)); }

}  // namespace

std::shared_ptr<AudioClip> GameSounds::MakeMusicLoop() {
    Score score;
    // A minor: Am F C G | Am F G E, one chord a bar; E turns back to Am at the loop.
    const int roots[Score::kBars] = {33, 29, 36, 31, 33, 29, 31, 28};
    const int chords[Score::kBars][3] = {{57, 60, 64}, {57, 60, 65}, {55, 60, 64}, {55, 59, 62},
                                         {57, 60, 64}, {57, 60, 65}, {55, 59, 62}, {56, 59, 64}};
    // The hook: {sixteenth within the 8 bars, length in sixteenths, note}.
    struct Note {
        int step, length, note;
    };
    const std::vector<Note> lead = {
        {0, 2, 76},   {2, 2, 81},   {4, 2, 79},   {6, 2, 76},   {8, 2, 74},   {10, 4, 76},  {16, 2, 72},
        {18, 2, 74},  {20, 2, 76},  {22, 2, 72},  {24, 6, 69},  {32, 2, 67},  {34, 2, 72},  {36, 2, 76},
        {38, 2, 79},  {40, 2, 81},  {42, 4, 79},  {46, 2, 76},  {48, 2, 74},  {50, 2, 71},  {52, 2, 74},
        {54, 4, 79},  {58, 2, 74},  {60, 4, 71},  {64, 2, 76},  {66, 2, 81},  {68, 2, 79},  {70, 2, 76},
        {72, 2, 74},  {74, 4, 76},  {80, 2, 72},  {82, 2, 74},  {84, 2, 76},  {86, 2, 72},  {88, 4, 69},
        {92, 4, 72},  {96, 2, 71},  {98, 2, 74},  {100, 4, 79}, {104, 2, 77}, {106, 2, 76}, {108, 4, 74},
        {112, 2, 76}, {114, 2, 68}, {116, 2, 71}, {118, 2, 76}, {120, 2, 74}, {122, 2, 71}, {124, 4, 68}};

    // Kicks: four on the floor; the bass and chords duck under them.
    std::vector<float> duck(Score::kFrames, 1.f);
    for (int beat = 0; beat < Score::kBars * 4; ++beat) {
        size_t start = size_t(beat) * 4 * Score::kSixteenth;
        for (size_t i = 0; i < Len(4); ++i)
            duck[(start + i) % Score::kFrames] = float(1 - 0.5 * std::exp(-double(i) / kRate / 0.08));
        double phase = 0;
        score.Add(beat * 4, Frames(0.35), 0.9f, 0.9f, [&](size_t i) {
            double t = double(i) / kRate;
            double hz = 45 + 110 * std::exp(-t / 0.03);
            phase += hz / kRate;
            double click = std::min(1.0, t / 0.0004) * std::exp(-t / 0.0015) * 0.3;  // beater, not a step
            return float((std::sin(2 * kPi * phase) + click) * std::exp(-t / 0.12) * std::min(1.0, (0.35 - t) / 0.01));
        });
    }

    // Bass: octave-jumping eighths through a plucked low-pass.
    for (int bar = 0; bar < Score::kBars; ++bar)
        for (int eighth = 0; eighth < 8; ++eighth) {
            double hz = MidiHz(roots[bar] + (eighth % 2 ? 12 : 0)), dt = hz / kRate, phase = 0;
            Svf lp;
            size_t start = size_t(bar * 16 + eighth * 2) * Score::kSixteenth;
            score.Add(bar * 16 + eighth * 2, Len(2), 0.5f, 0.5f, [&](size_t i) {
                double t = double(i) / kRate;
                lp.Set(250 + 1800 * std::exp(-t / 0.05), 1.6);
                lp.Run(Saw(phase, dt) * 0.7 + Pulse(phase, dt, 0.5) * 0.3);
                phase += dt;
                if (phase >= 1) phase -= 1;
                double env = std::min(1.0, t / 0.003) * std::min(1.0, (double(Len(2)) / kRate - t) / 0.01);
                return float(lp.low * env * duck[(start + i) % Score::kFrames]);
            });
        }

    // Chord stabs on the off-beats, one slightly sharp voice each side for width.
    Noise detune(0x5AB5);
    for (int bar = 0; bar < Score::kBars; ++bar)
        for (int beat = 0; beat < 4; ++beat)
            for (int side = 0; side < 2; ++side) {
                double cents = side ? 7 : -7;
                double phases[3] = {0, 0, 0};
                double dts[3];
                for (int k = 0; k < 3; ++k) dts[k] = MidiHz(chords[bar][k] + cents / 100) / kRate;
                Svf lp;
                int step = bar * 16 + beat * 4 + 2;
                size_t start = size_t(step) * Score::kSixteenth;
                score.Add(step, Len(2), side ? 0.15f : 0.4f, side ? 0.4f : 0.15f, [&](size_t i) {
                    double t = double(i) / kRate;
                    double v = 0;
                    for (int k = 0; k < 3; ++k) {
                        v += Saw(phases[k], dts[k]);
                        phases[k] += dts[k];
                        if (phases[k] >= 1) phases[k] -= 1;
                    }
                    lp.Set(600 + 2600 * std::exp(-t / 0.06), 1.0);
                    lp.Run(v);
                    double env = std::min(1.0, t / 0.004) * std::exp(-t / 0.09) *
                                 std::min(1.0, (double(Len(2)) / kRate - t) / 0.01);
                    return float(lp.low * env * duck[(start + i) % Score::kFrames]);
                });
            }

    // Lead: a square with a touch of vibrato, echoed three sixteenths later on alternate sides.
    for (const Note& n : lead) {
        for (int echo = 0; echo < 3; ++echo) {
            double hz = MidiHz(n.note), dt = hz / kRate, phase = 0;
            double length = double(Len(n.length)) / kRate;
            float gain = echo == 0 ? 1.f : (echo == 1 ? 0.35f : 0.15f);
            float l = echo == 1 ? 0.7f : (echo == 2 ? 0.3f : 0.5f), r = 1 - l;
            Svf lp;
            lp.Set(4200, 0.8);
            score.Add(n.step + echo * 3, Len(n.length), gain * l * 0.55f, gain * r * 0.55f, [&](size_t i) {
                double t = double(i) / kRate;
                double vib = 1 + 0.005 * std::sin(2 * kPi * 5.5 * t) * std::min(1.0, t / 0.15);
                lp.Run(Pulse(phase, dt * vib, 0.5) * 0.7 + Triangle(phase) * 0.3);
                phase += dt * vib;
                if (phase >= 1) phase -= 1;
                double env = std::min(1.0, t / 0.006) * (0.55 + 0.45 * std::exp(-t / 0.12)) *
                             std::min(1.0, (length - t) / 0.015);
                return float(lp.low * env);
            });
        }
    }

    // Snare on two and four, a fill into the loop; hats on the off-beats, an open one every
    // second bar.
    Noise noise(0xD2D2);
    auto snare = [&](double step, float level) {
        Svf band;
        band.Set(1900, 0.9);
        score.Add(step, Frames(0.2), level * 0.55f, level * 0.5f, [&](size_t i) {
            double t = double(i) / kRate;
            band.Run(noise.Next());
            double tone = std::sin(2 * kPi * 185 * t) * std::exp(-t / 0.03);
            return float((band.band * 1.4 * std::exp(-t / 0.06) + 0.6 * tone) * std::min(1.0, (0.2 - t) / 0.01));
        });
    };
    auto hat = [&](double step, double decay, float level) {
        Svf high;
        high.Set(7500, 0.7);
        double length = decay * 5;
        score.Add(step, Frames(length), level * 0.7f, level * 1.0f, [&](size_t i) {
            double t = double(i) / kRate;
            high.Run(noise.Next());
            return float(high.high * std::exp(-t / decay) * std::min(1.0, (length - t) / 0.005));
        });
    };
    for (int bar = 0; bar < Score::kBars; ++bar) {
        int b = bar * 16;
        snare(b + 4, 1.f);
        snare(b + 12, 1.f);
        for (int e = 0; e < 8; ++e) {
            bool open = e == 7 && bar % 2 == 1;
            hat(b + e * 2 + 1.0, 0.012, 0.25f);                       // quiet sixteenths
            if (e % 2 == 1) hat(b + e * 2, open ? 0.09 : 0.03, 0.6f);  // the off-beat eighths
        }
    }
    snare(7 * 16 + 13, 0.5f);
    snare(7 * 16 + 14, 0.7f);
    snare(7 * 16 + 15, 0.85f);

    float peak = 0;
    for (size_t i = 0; i < Score::kFrames; ++i) peak = std::max({peak, std::fabs(score.left[i]), std::fabs(score.right[i])});
    // Gentle saturation glues the parts and keeps the kick's peaks in check.
    const double drive = 1.4 / std::max(peak, 1e-6f);
    for (auto* channel : {&score.left, &score.right}) {
        for (float& x : *channel) x = float(std::tanh(drive * x));
        RemoveOffset(*channel);
    }
    std::vector<float> stereo(Score::kFrames * 2);
    for (size_t i = 0; i < Score::kFrames; ++i) {
        stereo[2 * i] = score.left[i];
        stereo[2 * i + 1] = score.right[i];
    }
    Normalize(stereo, 0.8f);
    return AudioClip::Create("MusicLoop", 2, std::move(stereo), kSampleRate);
}

// The clips are made once per process and shared: they never change. Each is deferred: its
// samples are made the first time something reads them, so a run that never mixes a sound
// (a simulation, a muted game) never pays for the music's fraction of a second.
namespace {
template <class Make>
std::shared_ptr<AudioClip> Deferred(const char* name, int channels, size_t frames, Make make) {
    return AudioClip::Deferred(name, channels, frames, GameSounds::kSampleRate, [make] { return make()->data(); });
}
}  // namespace

std::shared_ptr<AudioClip> GameSounds::UiClick() {
    static const auto clip = Deferred("UiClick", 1, Frames(0.06), &MakeUiClick);
    return clip;
}
std::shared_ptr<AudioClip> GameSounds::CoinPickup() {
    static const auto clip = Deferred("CoinPickup", 1, Frames(0.45), &MakeCoinPickup);
    return clip;
}
std::shared_ptr<AudioClip> GameSounds::FlipJingle() {
    static const auto clip = Deferred("FlipJingle", 1, Frames(0.6), &MakeFlipJingle);
    return clip;
}
std::shared_ptr<AudioClip> GameSounds::EngineLoop() {
    static const auto clip = Deferred("EngineLoop", 1, Frames(1.0), &MakeEngineLoop);
    return clip;
}
std::shared_ptr<AudioClip> GameSounds::IdleLoop() {
    static const auto clip = Deferred("IdleLoop", 1, Frames(2.0), &MakeIdleLoop);
    return clip;
}
std::shared_ptr<AudioClip> GameSounds::NitroLoop() {
    static const auto clip = Deferred("NitroLoop", 1, Frames(2.0), &MakeNitroLoop);
    return clip;
}
std::shared_ptr<AudioClip> GameSounds::MusicLoop() {
    static const auto clip = Deferred("MusicLoop", 2, Score::kFrames, &MakeMusicLoop);
    return clip;
}

