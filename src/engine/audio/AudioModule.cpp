/*
 * Drives the application's sound once per frame. BeginFrame hands source settings to their voices,
 * then moves mixer fades on; with the null device it also renders the frame's real time itself, in
 * short blocks while a fade runs. Sources and mixers register themselves in plain lists, and a
 * mixer leaves its list when its transition ends.
 */
#include "engine/audio/AudioModule.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
// Snapshot transitions move on in steps this long inside a frame, so a fade over a long frame
// is still a glide.
constexpr size_t kTransitionBlock = 256;
}  // namespace

AudioModule::AudioModule(AudioOutput output, double captureSeconds) : captureSeconds_(captureSeconds) {
    if (output == AudioOutput::Device) {
        sdl_ = std::make_unique<SdlAudioDevice>(voices_);
        std::string error;
        if (sdl_->Open(error)) {
            Log::Info("audio: SDL device open (driver ", sdl_->driverName(), ", ", VoiceMixer::kSampleRate,
                      " Hz stereo, ", sdl_->bufferFrames(), " frames per buffer)");
        } else {
            Log::Warning("audio: no sound device (", error, "); using the null device");
            sdl_.reset();
        }
    }
    // Also reached when Open failed, as sdl_ was reset above, so one of the two devices exists
    // from here on.
    if (!sdl_) null_ = std::make_unique<NullAudioDevice>(voices_, captureSeconds);
}

AudioModule::~AudioModule() {
    // A source may outlive the module, and clearing its pointer keeps its later OnDisable or
    // destructor from calling back into it.
    for (AudioSource* s : sources_) s->DetachModule();
    sources_.clear();
    if (sdl_) sdl_->Close();
}

void AudioModule::BeginFrame() {
    Application* app = Application::Current();
    double dt = app ? app->time().unscaledDeltaTime : 0.0;
    if (sdl_ && sdl_->lost()) {
        // Nothing would ever end on a device that no longer asks for sound.
        Log::Warning("audio: the sound device went away; using the null device");
        sdl_.reset();
        null_ = std::make_unique<NullAudioDevice>(voices_, captureSeconds_);
        // The clock restarts with the new device, because due frames come from comparing it with
        // that device's own count.
        nullTime_ = 0;
    }
    // Read once before the loop, since one source's sync could start a glide and change the answer
    // for the next.
    const bool settled = voices_.settled();
    for (AudioSource* s : sources_) s->SyncVoices(voices_, settled);
    voices_.Collect();
    if (!null_) {
        AdvanceMixers(dt);
        voices_.RefreshGroupGains();
        return;
    }
    voices_.RefreshGroupGains();
    nullTime_ += dt;
    // Rounding the running total, not each frame, keeps the error from adding up: frames worth
    // 800.4 samples give 800, 801, 800.
    auto due = uint64_t(std::llround(nullTime_ * VoiceMixer::kSampleRate));
    uint64_t frames = due > null_->framesRendered() ? due - null_->framesRendered() : 0;
    while (frames > 0) {
        if (!AnyTransition()) {
            null_->Render(size_t(frames));
            break;
        }
        // With a fade running throughout, 600 due frames are rendered as 256, 256 and 88, with
        // fresh group gains before each block.
        size_t n = size_t(std::min<uint64_t>(frames, kTransitionBlock));
        AdvanceMixers(double(n) / VoiceMixer::kSampleRate);
        voices_.RefreshGroupGains();
        null_->Render(n);
        frames -= n;
    }
}

VoiceId AudioModule::PlayClipAtPoint(std::shared_ptr<AudioClip> clip, float volume, Vec3,
                                     std::shared_ptr<AudioMixerGroup> group) {
    if (!clip) return {};
    VoiceMixer::Settings s;
    s.volume = volume;
    s.group = std::move(group);
    VoiceId id = voices_.Start(std::move(clip), s);
    if (!id) Log::Debug("audio: every voice is busy; a sound was dropped");
    return id;
}

void AudioModule::TrackMixer(std::weak_ptr<AudioMixer> mixer) {
    auto m = mixer.lock();
    if (!m) return;
    // A mixer listed twice would be advanced twice per step and fade at double speed.
    for (auto& w : mixers_)
        if (w.lock() == m) return;
    mixers_.push_back(std::move(mixer));
}

void AudioModule::AddSource(AudioSource* source) {
    if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.push_back(source);
}

void AudioModule::RemoveSource(AudioSource* source) {
    sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

void AudioModule::AdvanceMixers(double seconds) {
    for (auto& w : mixers_)
        if (auto m = w.lock()) m->Advance(seconds);
    // Finished and destroyed mixers are dropped, so a later transition must be announced through
    // TrackMixer again.
    mixers_.erase(std::remove_if(mixers_.begin(), mixers_.end(),
                                 [](auto& w) {
                                     auto m = w.lock();
                                     return !m || !m->transitioning();
                                 }),
                  mixers_.end());
}

bool AudioModule::AnyTransition() const {
    for (auto& w : mixers_)
        if (auto m = w.lock(); m && m->transitioning()) return true;
    return false;
}

}  // namespace engine
