#include "engine/audio/VoiceMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"

namespace engine {

namespace {
constexpr int kScratchFrames = 1024;
constexpr float kFadeStep = 1.f / float(VoiceMixer::kRampFrames);
}  // namespace

VoiceMixer::VoiceMixer(int capacity)
    : voices_(size_t(std::clamp(capacity, 1, 65535))), scratch_(size_t(kScratchFrames * kChannels)) {}

VoiceMixer::Voice* VoiceMixer::Find(VoiceId id) {
    size_t slot = id.value & 0xFFFF;
    uint16_t generation = uint16_t(id.value >> 16);
    if (!id || slot >= voices_.size()) return nullptr;
    Voice& v = voices_[slot];
    return (v.state != State::Free && v.generation == generation) ? &v : nullptr;
}

const VoiceMixer::Voice* VoiceMixer::Find(VoiceId id) const { return const_cast<VoiceMixer*>(this)->Find(id); }

void VoiceMixer::Retarget(Voice& v) {
    float target = v.pitch > 0 ? v.volume * v.groupGain : 0.f;
    float current = v.gainRampLeft > 0 ? v.gain + v.gainStep * float(v.gainRampLeft) : v.gain;
    if (target == current) return;
    v.gainStep = (target - v.gain) / float(kRampFrames);
    if (v.gainRampLeft == 0) ramping_.fetch_add(1, std::memory_order_relaxed);
    v.gainRampLeft = kRampFrames;
}

void VoiceMixer::Moved(const Voice& v, bool wasRamping) {
    if (wasRamping && v.gainRampLeft == 0) ramping_.fetch_sub(1, std::memory_order_relaxed);
    if (v.state == State::Ended) endings_.fetch_add(1, std::memory_order_relaxed);
}

VoiceId VoiceMixer::Start(std::shared_ptr<const AudioClip> clip, const Settings& settings, double startSeconds) {
    if (!clip || clip->samples() == 0) return {};
    // A deferred clip is made here, on the game thread and outside the lock, or (a loop, which
    // loses nothing audible by joining late) on a thread of its own while its voice starts in
    // silence; never by the audio thread's mix.
    const float* data = nullptr;
    if (rendering_.load()) {
        if (clip->ready() || !background_.load() || !settings.loop) data = clip->data().data();
        else clip->MakeInBackground();
    }
    std::lock_guard lock(mutex_);
    if (busy_ == voices_.size()) return {};  // every voice is taken: no need to look
    for (size_t slot = 0; slot < voices_.size(); ++slot) {
        Voice& v = voices_[slot];
        if (v.state != State::Free) continue;
        ++busy_;
        uint16_t generation = uint16_t(v.generation + 1);
        if (generation == 0) generation = 1;
        v = Voice{};
        v.generation = generation;
        v.state = State::Playing;
        v.data = data;
        v.frames = clip->samples();
        v.channels = clip->channels();
        v.rate = double(clip->frequency()) / kSampleRate;
        v.clip = std::move(clip);
        v.group = settings.group;
        v.volume = std::max(0.f, settings.volume);
        v.pitch = std::max(0.f, settings.pitch);
        v.loop = settings.loop;
        v.groupGain = v.group ? v.group->EffectiveGain() : 1.f;
        // A new voice starts at its level: a ramp would soften the attack of short effects.
        v.gain = v.pitch > 0 ? v.volume * v.groupGain : 0.f;
        v.position = std::clamp(startSeconds * v.clip->frequency(), 0.0, double(v.frames - 1));
        used_ = std::max(used_, slot + 1);
        return VoiceId{(uint32_t(generation) << 16) | uint32_t(slot)};
    }
    return {};
}

void VoiceMixer::Update(VoiceId id, const Settings& settings) {
    std::lock_guard lock(mutex_);
    Voice* v = Find(id);
    if (!v) return;
    v->volume = std::max(0.f, settings.volume);
    v->pitch = std::max(0.f, settings.pitch);
    v->loop = settings.loop;
    if (v->group != settings.group) {
        v->group = settings.group;
        v->groupGain = v->group ? v->group->EffectiveGain() : 1.f;
    }
    Retarget(*v);
}

void VoiceMixer::Stop(VoiceId id) {
    std::lock_guard lock(mutex_);
    Voice* v = Find(id);
    if (!v || v->state == State::Ended || v->state == State::Stopping) return;
    endings_.fetch_add(1, std::memory_order_relaxed);
    if (v->state == State::Paused) {
        v->state = State::Ended;
        return;
    }
    v->state = State::Stopping;
    v->fadeStep = -kFadeStep;
}

void VoiceMixer::Pause(VoiceId id) {
    std::lock_guard lock(mutex_);
    Voice* v = Find(id);
    if (!v || v->state != State::Playing) return;
    v->state = State::Pausing;
    v->pausedAt = v->position;
    v->fadeStep = -kFadeStep;
}

void VoiceMixer::Resume(VoiceId id) {
    std::lock_guard lock(mutex_);
    Voice* v = Find(id);
    if (!v) return;
    if (v->state == State::Paused) {
        v->position = v->pausedAt;
        v->fade = 0;
    } else if (v->state != State::Pausing) {
        return;
    }
    v->state = State::Playing;
    v->fadeStep = kFadeStep;
}

bool VoiceMixer::IsPlaying(VoiceId id) const {
    std::lock_guard lock(mutex_);
    const Voice* v = Find(id);
    return v && v->state == State::Playing;
}

bool VoiceMixer::IsPaused(VoiceId id) const {
    std::lock_guard lock(mutex_);
    const Voice* v = Find(id);
    return v && (v->state == State::Paused || v->state == State::Pausing);
}

double VoiceMixer::Position(VoiceId id) const {
    std::lock_guard lock(mutex_);
    const Voice* v = Find(id);
    if (!v) return 0;
    switch (v->state) {
        case State::Playing: return v->position / v->clip->frequency();
        case State::Pausing:
        case State::Paused: return v->pausedAt / v->clip->frequency();
        default: return 0;
    }
}

void VoiceMixer::SetPosition(VoiceId id, double seconds) {
    std::lock_guard lock(mutex_);
    Voice* v = Find(id);
    if (!v || v->state == State::Ended || v->state == State::Stopping) return;
    double p = std::clamp(seconds * v->clip->frequency(), 0.0, double(v->frames - 1));
    v->position = p;
    v->pausedAt = p;
}

void VoiceMixer::RefreshGroupGains() {
    // A voice's group gain changes only with a group volume (counted by the groups). While none
    // has changed, a voice that is not gliding has the gain its settings give, so retargeting
    // it changes nothing; a gliding one is retargeted as always.
    const uint64_t changes = AudioMixerGroup::volumeChanges();
    const bool gains = changes != gainsRefreshed_;
    if (!gains && settled()) return;
    std::lock_guard lock(mutex_);
    gainsRefreshed_ = changes;
    for (size_t slot = 0; slot < used_; ++slot) {
        Voice& v = voices_[slot];
        if (v.state == State::Free || v.state == State::Ended || !v.group) continue;
        if (!gains && v.gainRampLeft == 0) continue;
        v.groupGain = v.group->EffectiveGain();
        Retarget(v);
    }
}

void VoiceMixer::Collect() {
    // Every voice that ends is counted: with no ending since the last look, none is Ended.
    if (endings_.load(std::memory_order_relaxed) == collected_) return;
    std::vector<std::shared_ptr<const AudioClip>> released;
    std::vector<std::shared_ptr<AudioMixerGroup>> groups;
    {
        std::lock_guard lock(mutex_);
        collected_ = endings_.load(std::memory_order_relaxed);
        for (size_t slot = 0; slot < used_; ++slot) {
            Voice& v = voices_[slot];
            if (v.state != State::Ended) continue;
            released.push_back(std::move(v.clip));
            groups.push_back(std::move(v.group));
            v.data = nullptr;
            v.state = State::Free;
            --busy_;
            if (v.gainRampLeft > 0) {
                v.gainRampLeft = 0;
                ramping_.fetch_sub(1, std::memory_order_relaxed);
            }
        }
        while (used_ > 0 && voices_[used_ - 1].state == State::Free) --used_;
    }
    // The last references of clips and groups go here, outside the lock.
}

void VoiceMixer::StopAll() {
    std::lock_guard lock(mutex_);
    for (size_t slot = 0; slot < used_; ++slot)
        if (voices_[slot].state != State::Free) voices_[slot].state = State::Ended;
    if (used_ > 0) endings_.fetch_add(1, std::memory_order_relaxed);
}

int VoiceMixer::activeVoices() const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (size_t slot = 0; slot < used_; ++slot)
        if (Sounding(voices_[slot])) ++n;
    return n;
}

void VoiceMixer::Render(Voice& v, float* out, int frames) {
    if (!Sounding(v)) return;
    const double step = v.rate * v.pitch;
    const float* data = v.data;
    const size_t length = v.frames;
    for (int i = 0; i < frames; ++i) {
        if (v.gainRampLeft > 0) {
            v.gain += v.gainStep;
            if (--v.gainRampLeft == 0) v.gain = v.pitch > 0 ? v.volume * v.groupGain : 0.f;
        }
        if (v.fadeStep != 0) {
            v.fade += v.fadeStep;
            if (v.fade >= 1) {
                v.fade = 1;
                v.fadeStep = 0;
            } else if (v.fade <= 0) {
                FadedOut(v);
                return;
            }
        }
        size_t i0 = size_t(v.position);
        float frac = float(v.position - double(i0));
        // The sample after the last one is the first again when looping: the seam is as smooth
        // as any other pair of samples.
        size_t i1 = i0 + 1 < length ? i0 + 1 : (v.loop ? 0 : length);
        float l, r;
        if (v.channels == 1) {
            float a = data[i0], b = i1 < length ? data[i1] : 0.f;
            l = r = a + (b - a) * frac;
        } else {
            float al = data[2 * i0], ar = data[2 * i0 + 1];
            float bl = i1 < length ? data[2 * i1] : 0.f, br = i1 < length ? data[2 * i1 + 1] : 0.f;
            l = al + (bl - al) * frac;
            r = ar + (br - ar) * frac;
        }
        float g = v.gain * v.fade;
        out[2 * i] += l * g;
        out[2 * i + 1] += r * g;
        v.position += step;
        if (v.position >= double(length)) {
            if (!v.loop) {
                v.state = State::Ended;
                return;
            }
            v.position = std::fmod(v.position, double(length));
        }
    }
}

void VoiceMixer::Skip(uint64_t frames) {
    std::lock_guard lock(mutex_);
    for (size_t slot = 0; slot < used_; ++slot) {
        Voice& v = voices_[slot];
        if (!Sounding(v)) continue;
        const bool ramping = v.gainRampLeft > 0;
        SkipVoice(v, frames);
        Moved(v, ramping);
    }
}

void VoiceMixer::FadedOut(Voice& v) {
    v.fade = 0;
    v.fadeStep = 0;
    if (v.state == State::Pausing) {
        v.state = State::Paused;
        v.position = v.pausedAt;
    } else {
        v.state = State::Ended;
    }
}

void VoiceMixer::SkipVoice(Voice& v, uint64_t frames) {
    const double n = double(frames);
    if (v.gainRampLeft > 0) {
        if (frames >= uint64_t(v.gainRampLeft)) {
            v.gainRampLeft = 0;
            v.gain = v.pitch > 0 ? v.volume * v.groupGain : 0.f;
        } else {
            v.gain += v.gainStep * float(frames);
            v.gainRampLeft -= int(frames);
        }
    }
    if (v.fadeStep < 0 && n * -double(v.fadeStep) >= double(v.fade)) {
        FadedOut(v);
        return;
    }
    if (v.fadeStep != 0) {
        v.fade = std::clamp(v.fade + v.fadeStep * float(frames), 0.f, 1.f);
        if (v.fade >= 1) v.fadeStep = 0;
    }
    v.position += v.rate * v.pitch * n;
    if (v.position >= double(v.frames)) {
        if (v.loop) v.position = std::fmod(v.position, double(v.frames));
        else v.state = State::Ended;
    }
}

void VoiceMixer::SetRendering(bool on) { rendering_ = on; }

void VoiceMixer::SetMakeInBackground(bool on) { background_ = on; }

void VoiceMixer::AdvanceSilent(Voice& v, int frames) {
    const double step = v.rate * v.pitch;
    const double length = double(v.frames);
    if (!(step > 0) || frames <= 0) return;
    // Render adds the step once a frame and wraps a loop by fmod. When the step is a power of
    // two and the position a multiple of the smaller of it and 1, every one of those sums and
    // wraps is exact, so one multiplication and one fmod land on the same bits.
    int exponent = 0;
    const double unit = std::min(step, 1.0);
    if (std::frexp(step, &exponent) == 0.5 && std::fmod(v.position, unit) == 0 &&
        (length + step * double(frames)) / unit < 0x1p52) {
        double p = v.position + step * double(frames);
        if (p >= length) {
            if (!v.loop) {
                v.state = State::Ended;
                return;
            }
            p = std::fmod(p, length);
        }
        v.position = p;
        return;
    }
    for (int i = 0; i < frames; ++i) {
        v.position += step;
        if (v.position >= length) {
            if (!v.loop) {
                v.state = State::Ended;
                return;
            }
            v.position = std::fmod(v.position, length);
        }
    }
}

bool VoiceMixer::Mix(float* out, int frames, Tap* tap) {
    std::lock_guard lock(mutex_);
    bool heard = false;
    for (size_t slot = 0; slot < used_; ++slot) {
        Voice& v = voices_[slot];
        if (!Sounding(v)) continue;
        const bool ramping = v.gainRampLeft > 0;
        if (!v.data) {
            // A clip still being made plays on in silence; the audio thread never makes one.
            if (background_ && !v.clip->ready()) {
                SkipVoice(v, uint64_t(frames));
                Moved(v, ramping);
                continue;
            }
            if (!Silent(v)) v.data = v.clip->data().data();
        }
        if (Silent(v)) {
            // Nothing to hear: what it adds is zero (and the tap would be given zeros). Its
            // clip, if deferred, is made when it is first heard.
            AdvanceSilent(v, frames);
            Moved(v, ramping);
            continue;
        }
        heard = true;
        if (!tap) {
            Render(v, out, frames);
            Moved(v, ramping);
            continue;
        }
        for (int done = 0; done < frames && Sounding(v); ) {
            int n = std::min(kScratchFrames, frames - done);
            std::fill(scratch_.begin(), scratch_.begin() + n * kChannels, 0.f);
            Render(v, scratch_.data(), n);
            float* o = out + size_t(done) * kChannels;
            for (int k = 0; k < n * kChannels; ++k) o[k] += scratch_[size_t(k)];
            tap->Voice(v.group, done, scratch_.data(), n);
            done += n;
        }
        Moved(v, ramping);
    }
    return heard;
}

}  // namespace engine
