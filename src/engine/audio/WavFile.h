// Reads and writes clips as RIFF/WAVE files: for checking synthesised sounds by ear and for
// tests that compare what was written with what is read back.
#pragma once

#include <memory>
#include <string>

namespace engine {

class AudioClip;

enum class WavSampleFormat { Pcm16, Float32 };

class WavFile {
public:
    // False (logged) when the file cannot be written.
    static bool Write(const std::string& path, const AudioClip& clip,
                      WavSampleFormat format = WavSampleFormat::Pcm16);
    // 8/16/24-bit PCM or 32-bit float, mono or stereo; null (logged) when unreadable.
    static std::shared_ptr<AudioClip> Read(const std::string& path);
};

}  // namespace engine
