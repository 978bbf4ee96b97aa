// The game's sounds, synthesised in code so that the repository holds no audio files. Every
// clip is 44.1 kHz and the same on every run (noise comes from fixed seeds); loops repeat a
// whole number of periods, so they run on without a seam.
#pragma once

#include <memory>

namespace engine {
class AudioClip;
}

class GameSounds {
    using AudioClip = engine::AudioClip;

public:
    static constexpr int kSampleRate = 44100;

    // Short menu tick: a filtered transient over a quick pitched knock (about 60 ms, mono).
    static std::shared_ptr<AudioClip> UiClick();
    // Two bright rising notes with a quick decay (about 0.45 s, mono).
    static std::shared_ptr<AudioClip> CoinPickup();
    // A quick rising arpeggio for a completed flip (about 0.6 s, mono).
    static std::shared_ptr<AudioClip> FlipJingle();
    // Engine under throttle: a 4-cylinder at about 3,000 rpm, firing pulses over the crank
    // harmonics with a little combustion noise (1 s loop, mono).
    static std::shared_ptr<AudioClip> EngineLoop();
    // The same engine idling at about 1,500 rpm: lower, softer and a little uneven (2 s loop).
    static std::shared_ptr<AudioClip> IdleLoop();
    // Nitro: a sweeping hiss over a low whoosh (2 s loop, mono). Bright enough to be played
    // at half pitch.
    static std::shared_ptr<AudioClip> NitroLoop();
    // Background music: 8 bars at 126 beats per minute, bass, chord stabs, a lead hook and
    // drums (about 15.2 s loop, stereo).
    static std::shared_ptr<AudioClip> MusicLoop();

private:
    static std::shared_ptr<AudioClip> MakeUiClick();
    static std::shared_ptr<AudioClip> MakeCoinPickup();
    static std::shared_ptr<AudioClip> MakeFlipJingle();
    static std::shared_ptr<AudioClip> MakeEngineLoop();
    static std::shared_ptr<AudioClip> MakeIdleLoop();
    static std::shared_ptr<AudioClip> MakeNitroLoop();
    static std::shared_ptr<AudioClip> MakeMusicLoop();
};

