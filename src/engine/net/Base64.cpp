/*
 * Converts between bytes and Base64 text by passing 24-bit groups through a 32-bit integer: three
 * bytes become four 6-bit digits, and decoding runs the other way. The digit order exists twice,
 * as a string for encoding and as range tests for decoding, so the two must change together. A
 * fault in decoding discards the bytes gathered so far.
 */
#include "engine/net/Base64.h"

namespace engine {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// '=' also gives -1, which is how Base64Decode rejects fill that is out of place.
int Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::string Base64Encode(std::span<const std::uint8_t> bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        std::uint32_t v = std::uint32_t(bytes[i]) << 16 | std::uint32_t(bytes[i + 1]) << 8 | bytes[i + 2];
        for (int s = 18; s >= 0; s -= 6) out += kAlphabet[(v >> s) & 63];
    }
    std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        // A single byte 0x4D gives v = 0x4D0000, whose first two digits are 19 and 16, so the text
        // is "TQ==".
        std::uint32_t v = std::uint32_t(bytes[i]) << 16 | (rest == 2 ? std::uint32_t(bytes[i + 1]) << 8 : 0);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> Base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        bool last = i + 4 == text.size();
        int fill = 0;
        // "=" in the third place counts only when the fourth is "=" too.
        if (last) fill = (text[i + 3] == '=') + (text[i + 2] == '=' && text[i + 3] == '=');
        std::uint32_t v = 0;
        for (int k = 0; k < 4; ++k) {
            int d = k >= 4 - fill ? 0 : Value(text[i + std::size_t(k)]);
            if (d < 0) return std::nullopt;
            v = v << 6 | std::uint32_t(d);
        }
        out.push_back(std::uint8_t(v >> 16));
        if (fill < 2) out.push_back(std::uint8_t(v >> 8));
        if (fill < 1) out.push_back(std::uint8_t(v));
        // Bits below the last character that the fill drops must be zero in canonical text.
        if ((fill == 1 && (v & 0xff)) || (fill == 2 && (v & 0xffff))) return std::nullopt;
    }
    return out;
}

}  // namespace engine
