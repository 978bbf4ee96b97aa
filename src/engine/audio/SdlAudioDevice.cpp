#include "engine/audio/SdlAudioDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace engine {

SdlAudioDevice::SdlAudioDevice(VoiceMixer& voices) : voices_(voices) {}

SdlAudioDevice::~SdlAudioDevice() { Close(); }

bool SdlAudioDevice::Open(std::string& error) {
    if (device_) return true;
    if (!subsystem_) {
        // Counted by SDL: other modules may hold the video subsystem or audio as well.
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = SDL_GetError();
            return false;
        }
        subsystem_ = true;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = VoiceMixer::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = VoiceMixer::kChannels;
    want.samples = 1024;  // about 23 ms: low enough for effects, safe against underruns
    want.callback = &SdlAudioDevice::Callback;
    want.userdata = this;
    // No changes allowed: SDL converts to whatever the hardware wants, so the callback always
    // fills 44.1 kHz stereo float.
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        error = SDL_GetError();
        Close();
        return false;
    }
    device_ = id;
    const char* driver = SDL_GetCurrentAudioDriver();
    driver_ = driver ? driver : "?";
    bufferFrames_ = have.samples;
    voices_.SetMakeInBackground(true);  // the first frame does not wait for the music
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

bool SdlAudioDevice::lost() const {
    return device_ != 0 && SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED;
}

void SdlAudioDevice::Close() {
    if (device_) {
        SDL_CloseAudioDevice(device_);  // waits for a running callback
        device_ = 0;
        voices_.SetMakeInBackground(false);
    }
    if (subsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
    }
}

void SdlAudioDevice::Callback(void* self, uint8_t* stream, int bytes) {
    auto* device = static_cast<SdlAudioDevice*>(self);
    auto* out = reinterpret_cast<float*>(stream);
    int values = bytes / int(sizeof(float));
    std::memset(stream, 0, size_t(bytes));
    device->voices_.Mix(out, values / VoiceMixer::kChannels);
    for (int i = 0; i < values; ++i) out[i] = std::clamp(out[i], -1.f, 1.f);
}

}  // namespace engine
