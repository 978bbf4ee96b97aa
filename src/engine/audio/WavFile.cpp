/*
 * Saves an AudioClip as a WAV file and loads one back into a clip. Writing builds the whole file
 * in memory, a 44-byte header and then the samples as 16-bit integers or 32-bit floats, and sends
 * it to disk in one call. Reading loads the whole file and walks its chunks before decoding
 * anything, so the format may come before or after the samples. The byte helpers fix little-endian
 * order whatever the host uses. Failure shows as false or null, with a log line.
 */
#include "engine/audio/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

void Put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
void PutTag(std::vector<uint8_t>& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

uint32_t Get16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t Get32(const uint8_t* p) { return Get16(p) | Get16(p + 2) << 16; }

// The dot is looked for only after the last slash, so one in a folder name does no harm:
// "a.b/theme.intro.wav" gives "theme.intro".
std::string BaseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace

bool WavFile::Write(const std::string& path, const AudioClip& clip, WavSampleFormat format) {
    const bool asFloat = format == WavSampleFormat::Float32;
    const uint32_t bytesPerSample = asFloat ? 4 : 2;
    const uint32_t channels = uint32_t(clip.channels());
    const uint32_t dataBytes = uint32_t(clip.data().size()) * bytesPerSample;
    std::vector<uint8_t> b;
    b.reserve(44 + dataBytes);
    PutTag(b, "RIFF");
    // Counts what follows this field: 4 for the WAVE tag, 24 for the format chunk, 8 for the data
    // header, then the samples.
    Put32(b, 36 + dataBytes);
    PutTag(b, "WAVE");
    PutTag(b, "fmt ");
    Put32(b, 16);
    Put16(b, asFloat ? 3 : 1);
    Put16(b, channels);
    Put32(b, uint32_t(clip.frequency()));
    Put32(b, uint32_t(clip.frequency()) * channels * bytesPerSample);
    Put16(b, channels * bytesPerSample);
    Put16(b, bytesPerSample * 8);
    PutTag(b, "data");
    Put32(b, dataBytes);
    for (float x : clip.data()) {
        if (asFloat) {
            uint32_t bits;
            std::memcpy(&bits, &x, 4);
            Put32(b, bits);
        } else {
            // The same scale as reading, so a round trip is off by half a step at most.
            long v = std::clamp(std::lround(double(x) * 32768.0), -32768L, 32767L);
            Put16(b, uint32_t(uint16_t(int16_t(v))));
        }
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    // A failed open leaves the stream failed, so this check covers it too.
    if (!out) {
        Log::Warning("cannot write the sound file ", path);
        return false;
    }
    return true;
}

std::shared_ptr<AudioClip> WavFile::Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as empty and is turned down by the size check below.
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto fail = [&](const char* why) -> std::shared_ptr<AudioClip> {
        Log::Debug("sound file ", path, ": ", why);
        return nullptr;
    };
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return fail("not a RIFF/WAVE file");
    uint32_t format = 0, channels = 0, rate = 0, bits = 0;
    const uint8_t* data = nullptr;
    size_t dataBytes = 0;
    for (size_t at = 12; at + 8 <= b.size();) {
        uint32_t size = Get32(&b[at + 4]);
        size_t body = at + 8;
        // A chunk may claim more bytes than the file holds; a truncated file still yields the
        // samples present.
        size_t available = std::min<size_t>(size, b.size() - body);
        if (std::memcmp(&b[at], "fmt ", 4) == 0 && available >= 16) {
            format = Get16(&b[body]);
            channels = Get16(&b[body + 2]);
            rate = Get32(&b[body + 4]);
            bits = Get16(&b[body + 14]);
            if (format == 0xFFFE && available >= 26) format = Get16(&b[body + 24]);  // extensible
        } else if (std::memcmp(&b[at], "data", 4) == 0) {
            data = &b[body];
            dataBytes = available;
        }
        // Chunks are padded to an even length: a size of 5 moves on by 6.
        at = body + size + (size & 1);
    }
    if (!data || !format) return fail("no format or data chunk");
    if (channels != 1 && channels != 2) return fail("only mono and stereo are read");
    if (!((format == 1 && (bits == 8 || bits == 16 || bits == 24)) || (format == 3 && bits == 32)))
        return fail("unsupported sample format");
    const size_t step = bits / 8;
    // The division drops an incomplete last sample: 7 bytes at 16 bits give 3.
    std::vector<float> samples(dataBytes / step);
    for (size_t i = 0; i < samples.size(); ++i) {
        const uint8_t* p = data + i * step;
        float v = 0;
        if (format == 3) {
            uint32_t u = Get32(p);
            std::memcpy(&v, &u, 4);
        } else if (bits == 8) {
            // 8-bit samples are unsigned around 128, so 0 becomes -1 and 128 becomes 0.
            v = (float(p[0]) - 128.f) / 128.f;
        } else if (bits == 16) {
            v = float(int16_t(uint16_t(Get16(p)))) / 32768.f;
        } else {
            // The three bytes fill the top of the word so that shifting down extends the sign: FF
            // FF FF gives -1.
            int32_t s = int32_t((uint32_t(p[0]) << 8) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 24)) >> 8;
            v = float(s) / 8388608.f;
        }
        samples[i] = v;
    }
    return AudioClip::Create(BaseName(path), int(channels), std::move(samples), int(rate));
}

}  // namespace engine
