// The sound card through SDL: 44.1 kHz stereo float, mixed on SDL's audio thread from the
// voices. Opening may fail (no device, no driver); the caller then falls back to the null device.
#pragma once

#include <cstdint>
#include <string>

#include "engine/audio/VoiceMixer.h"

namespace engine {

class SdlAudioDevice {
public:
    explicit SdlAudioDevice(VoiceMixer& voices);
    ~SdlAudioDevice();
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    // Opens the default output and starts it; false with the reason when that is impossible.
    bool Open(std::string& error);
    void Close();
    bool open() const { return device_ != 0; }
    // Opened once but gone since (unplugged, or the sound server went away).
    bool lost() const;
    const std::string& driverName() const { return driver_; }
    // Frames SDL asks for per callback (its latency).
    int bufferFrames() const { return bufferFrames_; }

private:
    static void Callback(void* self, uint8_t* stream, int bytes);

    VoiceMixer& voices_;
    uint32_t device_ = 0;
    bool subsystem_ = false;
    std::string driver_;
    int bufferFrames_ = 0;
};

}  // namespace engine
