/*
 * Finds a picture's declared size by trying the PNG layout first and walking the bytes as a JPEG
 * only when that fails. Each reader checks the length of the span before it indexes into it and
 * gives nothing for a zero side.
 */
#include "engine/render/PictureHeader.h"

namespace engine {

namespace {

std::uint32_t Big32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}
int Big16(const std::uint8_t* p) { return p[0] << 8 | p[1]; }

std::optional<PictureSize> Png(std::span<const std::uint8_t> b) {
    static const std::uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // 24 bytes reach to the end of the height: an 8-byte signature, 4 of chunk length, 4 of chunk
    // name, then two 4-byte sides.
    if (b.size() < 24) return std::nullopt;
    for (int i = 0; i < 8; ++i)
        if (b[std::size_t(i)] != sig[i]) return std::nullopt;
    if (b[12] != 'I' || b[13] != 'H' || b[14] != 'D' || b[15] != 'R') return std::nullopt;
    std::uint32_t w = Big32(&b[16]), h = Big32(&b[20]);
    // A side above 0x7fffffff would not fit PictureSize's int.
    if (w == 0 || h == 0 || w > 0x7fffffff || h > 0x7fffffff) return std::nullopt;
    return PictureSize{int(w), int(h)};
}

std::optional<PictureSize> Jpeg(std::span<const std::uint8_t> b) {
    if (b.size() < 4 || b[0] != 0xff || b[1] != 0xd8) return std::nullopt;
    std::size_t i = 2;
    while (i + 4 <= b.size()) {
        if (b[i] != 0xff) return std::nullopt;
        std::uint8_t marker = b[i + 1];
        // Steps one byte, so the last 0xff of a run still pairs with its marker.
        if (marker == 0xff) { ++i; continue; }  // fill byte
        if (marker == 0xd8 || (marker >= 0xd0 && marker <= 0xd7) || marker == 0x01) { i += 2; continue; }
        int length = Big16(&b[i + 2]);
        if (length < 2) return std::nullopt;
        // Start-of-frame markers carry the size; 0xc4, 0xc8 and 0xcc are other tables.
        bool frame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame) {
            if (i + 9 > b.size()) return std::nullopt;
            int h = Big16(&b[i + 5]), w = Big16(&b[i + 7]);
            if (w == 0 || h == 0) return std::nullopt;
            return PictureSize{w, h};
        }
        // The length counts its own two bytes but not the marker: length 16 at i = 2 puts the next
        // marker at 20.
        i += 2 + std::size_t(length);
    }
    return std::nullopt;
}

}  // namespace

std::optional<PictureSize> ReadPictureSize(std::span<const std::uint8_t> bytes) {
    if (auto s = Png(bytes)) return s;
    return Jpeg(bytes);
}

}  // namespace engine
