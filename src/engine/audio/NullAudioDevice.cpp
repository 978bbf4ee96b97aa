#include "engine/audio/NullAudioDevice.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioMixerGroup.h"

namespace engine {

namespace {
constexpr size_t kBlockFrames = 1024;
constexpr size_t kCh = VoiceMixer::kChannels;
}  // namespace

NullAudioDevice::NullAudioDevice(VoiceMixer& voices, double captureSeconds)
    : voices_(voices),
      capacity_(std::max<size_t>(kBlockFrames, size_t(std::max(0.0, captureSeconds) * VoiceMixer::kSampleRate))),
      block_(kBlockFrames * kCh, 0.f) {}

void NullAudioDevice::SetMixing(bool on) {
    mixing_ = on;
    voices_.SetRendering(on);
}

void NullAudioDevice::Render(size_t frames) {
    for (auto it = groups_.begin(); it != groups_.end();)
        it = it->second.group.expired() ? groups_.erase(it) : std::next(it);
    if (!mixing_) {
        voices_.Skip(frames);
        RecordSilence(frames);
        return;
    }
    while (frames > 0) {
        size_t n = std::min(frames, kBlockFrames);
        std::fill(block_.begin(), block_.end(), 0.f);
        if (!voices_.Mix(block_.data(), int(n), this)) {
            RecordSilence(n);  // nothing was heard (every voice silent, or none)
            frames -= n;
            continue;
        }
        // The output's ring is made when something is first heard: until then it reads back
        // as the silence it is, and a device nobody mixes through (a simulation) never fills
        // seconds of memory with zeros.
        if (output_.empty()) output_.assign(capacity_ * kCh, 0.f);
        WriteSilence();
        for (size_t k = 0; k < n * kCh; ++k) block_[k] = std::clamp(block_[k], -1.f, 1.f);
        Write(output_, block_.data(), n);
        for (auto& entry : groups_) {
            Capture& capture = entry.second;
            Write(capture.ring, capture.block.data(), n);
            std::fill(capture.block.begin(), capture.block.end(), 0.f);
        }
        rendered_ += n;
        frames -= n;
    }
}

void NullAudioDevice::RecordSilence(size_t frames) {
    // Silence is only counted: it reads back as zeros and is written into the rings when
    // something is mixed after it (only the last capacity_ frames can still be read back).
    rendered_ += frames;
    unwritten_ = size_t(std::min<uint64_t>(capacity_, uint64_t(unwritten_) + frames));
}

void NullAudioDevice::WriteSilence() {
    if (unwritten_ == 0) return;
    auto clear = [&](std::vector<float>& ring) {
        if (ring.empty()) return;
        size_t at = size_t((rendered_ - unwritten_) % capacity_);
        for (size_t left = unwritten_; left > 0;) {
            size_t k = std::min(left, capacity_ - at);
            std::fill_n(ring.begin() + std::ptrdiff_t(at * kCh), k * kCh, 0.f);
            at = 0;
            left -= k;
        }
    };
    clear(output_);
    for (auto& entry : groups_) clear(entry.second.ring);
    unwritten_ = 0;
}

void NullAudioDevice::Voice(const std::shared_ptr<AudioMixerGroup>& group, int offset, const float* stereo,
                            int frames) {
    // A voice is heard through its group and every group above it.
    for (const std::shared_ptr<AudioMixerGroup>* g = &group; *g; g = &(*g)->parent()) {
        auto [it, added] = groups_.try_emplace(g->get());
        Capture& c = it->second;
        if (added) {
            c.group = *g;
            c.ring.assign(capacity_ * kCh, 0.f);  // silent before it was first heard
            c.block.assign(kBlockFrames * kCh, 0.f);
        }
        float* to = c.block.data() + size_t(offset) * kCh;
        for (size_t k = 0; k < size_t(frames) * kCh; ++k) to[k] += stereo[k];
    }
}

void NullAudioDevice::Write(std::vector<float>& ring, const float* stereo, size_t frames) const {
    size_t at = size_t(rendered_ % capacity_);
    for (size_t f = 0; f < frames; ++f) {
        ring[at * kCh] = stereo[f * kCh];
        ring[at * kCh + 1] = stereo[f * kCh + 1];
        if (++at == capacity_) at = 0;
    }
}

std::vector<float> NullAudioDevice::Read(const std::vector<float>* ring, size_t frames) const {
    frames = std::min<size_t>({frames, capacity_, size_t(std::min<uint64_t>(rendered_, capacity_))});
    std::vector<float> out(frames * kCh, 0.f);
    if (!ring) return out;
    size_t at = size_t((rendered_ - frames) % capacity_);
    // The last unwritten_ frames are silence that is not in the ring yet.
    const size_t written = frames - std::min(frames, unwritten_);
    for (size_t f = 0; f < written; ++f) {
        out[f * kCh] = (*ring)[at * kCh];
        out[f * kCh + 1] = (*ring)[at * kCh + 1];
        if (++at == capacity_) at = 0;
    }
    return out;
}

std::vector<float> NullAudioDevice::LastFrames(size_t frames) const {
    return Read(output_.empty() ? nullptr : &output_, frames);
}

std::vector<float> NullAudioDevice::LastFrames(size_t frames, const AudioMixerGroup& group) const {
    auto it = groups_.find(&group);
    return Read(it == groups_.end() ? nullptr : &it->second.ring, frames);
}

size_t NullAudioDevice::FramesFor(double seconds) const {
    return size_t(std::llround(std::max(0.0, seconds) * VoiceMixer::kSampleRate));
}

namespace {
float RmsOf(const std::vector<float>& s) {
    if (s.empty()) return 0;
    double sum = 0;
    for (float x : s) sum += double(x) * x;
    return float(std::sqrt(sum / double(s.size())));
}
}  // namespace

float NullAudioDevice::Rms(double seconds) const { return RmsOf(LastFrames(FramesFor(seconds))); }

float NullAudioDevice::Rms(double seconds, const AudioMixerGroup& group) const {
    return RmsOf(LastFrames(FramesFor(seconds), group));
}

float NullAudioDevice::Peak(double seconds) const {
    float peak = 0;
    for (float x : LastFrames(FramesFor(seconds))) peak = std::max(peak, std::fabs(x));
    return peak;
}

}  // namespace engine
