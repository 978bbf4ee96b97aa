/*
 * Turns the component's fields into voices of the AudioModule. OnEnable joins the current
 * application's module, Play and PlayOneShot start voices, and the module's frame sync passes
 * later field changes on through HandOnSettings. A null module_ means the source is not running,
 * in which case nothing can be started. OnDisable stops the voices and leaves the module, so the
 * source must be enabled again before it can sound.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/Application.h"
#include "engine/core/FieldDescription.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

// The module pointer, voice ids and start time keep their defaults, so destroying the copy cannot
// stop the original's voices.
AudioSource::AudioSource(const AudioSource& o)
    : ComponentOf<AudioSource>(o),
      clip(o.clip),
      volume(o.volume),
      pitch(o.pitch),
      loop(o.loop),
      playOnAwake(o.playOnAwake),
      outputAudioMixerGroup(o.outputAudioMixerGroup),
      spatialBlend(o.spatialBlend),
      rolloffMode(o.rolloffMode) {}

AudioSource::~AudioSource() {
    // Normally stopped by OnDisable already; this covers a source deleted while still running.
    if (module_) {
        StopAllVoices();
        module_->RemoveSource(this);
    }
}

VoiceMixer::Settings AudioSource::MainSettings() const {
    VoiceMixer::Settings s;
    // Limited here and not in the field: a volume of 1.5 plays as 1 while the field still reads
    // 1.5.
    s.volume = std::clamp(volume, 0.f, 1.f);
    s.pitch = pitch;
    s.loop = loop;
    s.group = outputAudioMixerGroup;
    return s;
}

void AudioSource::Play() {
    if (!module_) {
        Log::Debug("audio source on ", gameObject().name, ": not running, cannot play");
        return;
    }
    if (!clip) return;
    VoiceMixer& voices = module_->voices();
    // The old main voice must be stopped before its id is overwritten, or nothing here could stop
    // it later.
    voices.Stop(voice_);
    voice_ = voices.Start(clip, MainSettings(), startTime_);
    synced_.valid = false;
    // Used up even when no voice was free, whereas the early returns above keep it for a later
    // Play.
    startTime_ = 0;
    if (!voice_) Log::Debug("audio: every voice is busy; ", clip->name(), " was dropped");
}

void AudioSource::Stop() {
    startTime_ = 0;
    if (module_) StopAllVoices();
}

// Callers must have checked module_, which is used at once.
void AudioSource::StopAllVoices() {
    VoiceMixer& voices = module_->voices();
    voices.Stop(voice_);
    voice_ = {};
    for (auto& o : oneShots_) voices.Stop(o.id);
    oneShots_.clear();
}

void AudioSource::Pause() {
    if (!module_) return;
    VoiceMixer& voices = module_->voices();
    voices.Pause(voice_);
    for (auto& o : oneShots_) voices.Pause(o.id);
}

void AudioSource::UnPause() {
    if (!module_) return;
    VoiceMixer& voices = module_->voices();
    voices.Resume(voice_);
    for (auto& o : oneShots_) voices.Resume(o.id);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
    if (!oneShot) return;
    if (!module_) {
        Log::Debug("audio source on ", gameObject().name, ": not running, cannot play ", oneShot->name());
        return;
    }
    VoiceMixer::Settings s = MainSettings();
    s.loop = false;
    // Limited from below only: a volume of 0.5 with a scale of 3 gives 1.5, the same product
    // HandOnSettings works out later.
    volumeScale = std::max(0.f, volumeScale);
    s.volume *= volumeScale;
    VoiceId id = module_->voices().Start(std::move(oneShot), s);
    if (id) oneShots_.push_back({id, volumeScale});
    synced_.valid = false;
}

bool AudioSource::isPlaying() const {
    if (!module_) return false;
    VoiceMixer& voices = module_->voices();
    if (voices.IsPlaying(voice_)) return true;
    return std::any_of(oneShots_.begin(), oneShots_.end(), [&](auto& o) { return voices.IsPlaying(o.id); });
}

// Asks about the main voice only; one-shots do not count.
bool AudioSource::isPaused() const { return module_ && module_->voices().IsPaused(voice_); }

float AudioSource::time() const {
    if (!module_ || !voice_) return startTime_;
    return float(module_->voices().Position(voice_));
}

void AudioSource::SetTime(float seconds) {
    seconds = std::max(0.f, seconds);
    // Without a playing or paused main voice the time is stored for the next Play.
    if (module_ && (module_->voices().IsPlaying(voice_) || module_->voices().IsPaused(voice_)))
        module_->voices().SetPosition(voice_, seconds);
    else
        startTime_ = seconds;
}

void AudioSource::OnEnable() {
    Application* app = Application::Current();
    module_ = app ? app->GetModule<AudioModule>() : nullptr;
    if (!module_) {
        Log::Debug("audio source on ", gameObject().name, ": no audio module, the source stays silent");
        return;
    }
    module_->AddSource(this);
    synced_.valid = false;
    // Comes last because Play does nothing until module_ is set.
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    if (!module_) return;
    StopAllVoices();
    module_->RemoveSource(this);
    module_ = nullptr;
}

// Leaves the module's source list alone, because the module's destructor is walking it while
// making this call.
void AudioSource::DetachModule() {
    module_ = nullptr;
    voice_ = {};
    oneShots_.clear();
}

void AudioSource::HandOnSettings(VoiceMixer& voices) {
    synced_.valid = true;
    synced_.voice = voice_;
    synced_.volume = volume;
    synced_.pitch = pitch;
    synced_.loop = loop;
    // Compared first, so an unchanged group costs no reference count update.
    if (synced_.group != outputAudioMixerGroup) synced_.group = outputAudioMixerGroup;
    // Read before the one-shots are checked, so if the count moves on meanwhile, the next sync
    // sees a difference and checks again.
    synced_.endings = voices.endings();
    VoiceMixer::Settings s = MainSettings();
    voices.Update(voice_, s);
    s.loop = false;
    float base = s.volume;
    oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(),
                                   [&](OneShot& o) {
                                       // A paused one-shot must be kept for UnPause; only one that
                                       // is neither playing nor paused has ended.
                                       if (!voices.IsPlaying(o.id) && !voices.IsPaused(o.id)) return true;
                                       // Scales from base, since s.volume still holds the previous
                                       // one-shot's result: at base 0.8, scales 0.5 and 0.25 give
                                       // 0.4 and 0.2.
                                       s.volume = base * o.scale;
                                       voices.Update(o.id, s);
                                       return false;
                                   }),
                    oneShots_.end());
}

// Clips are named by the game: a content file's "clip" is read by the game's registration.
template <class V>
void AudioSource::Describe(V& v) {
    v.Show("clip", [&] { return clip ? clip->name() : std::string(); })
     .Setting("volume", volume)
     .Setting("pitch", pitch)
     .Setting("loop", loop)
     .Setting("playOnAwake", playOnAwake)
     .Show("outputAudioMixerGroup", [&] { return outputAudioMixerGroup ? outputAudioMixerGroup->path() : std::string(); })
     .Show("isPlaying", [&] { return isPlaying(); })
     .Show("time", [&] { return time(); });
}
ENGINE_FIELDS_OF(AudioSource)

}  // namespace engine
