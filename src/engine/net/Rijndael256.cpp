/*
 * Encrypts and decrypts 32-byte blocks with round keys that the constructor expands once from the
 * key. The block methods work on a local state and use the substitution tables behind T();
 * decryption undoes the encryption steps in reverse order. The CBC methods chain those block
 * calls, mixing each block with the cipher block before it, or with the iv for the first. Nothing
 * changes the object after construction.
 */
#include "engine/net/Rijndael256.h"

#include <cstring>

namespace engine {

namespace {

// The byte substitution and its inverse, built once from the field inverse and the affine map.
struct Tables {
    std::uint8_t sbox[256];
    std::uint8_t inv[256];
    Tables() {
        std::uint8_t p = 1, q = 1;
        // Zero has no inverse and the loop below visits only the 255 nonzero values, so its entry
        // is set by hand.
        sbox[0] = 0x63;
        // Walk the multiplicative group with generator 3; q tracks the inverse of p.
        do {
            // The first pass gives p = 0x03 and q = 0xf6, and so sbox[0x03] = 0x7b.
            p = std::uint8_t(p ^ (p << 1) ^ (p & 0x80 ? 0x1b : 0));
            q ^= std::uint8_t(q << 1);
            q ^= std::uint8_t(q << 2);
            q ^= std::uint8_t(q << 4);
            if (q & 0x80) q ^= 0x09;
            auto rotl = [](std::uint8_t x, int s) { return std::uint8_t((x << s) | (x >> (8 - s))); };
            sbox[p] = std::uint8_t(q ^ rotl(q, 1) ^ rotl(q, 2) ^ rotl(q, 3) ^ rotl(q, 4) ^ 0x63);
        } while (p != 1);
        for (int i = 0; i < 256; ++i) inv[sbox[i]] = std::uint8_t(i);
    }
};

const Tables& T() {
    static const Tables t;
    return t;
}

// Doubles a field element. When the top bit falls out, 0x1b folds it back in: 0x57 gives 0xae, and
// 0xae gives 0x47.
std::uint8_t Xtime(std::uint8_t x) { return std::uint8_t((x << 1) ^ (x & 0x80 ? 0x1b : 0)); }

// Multiplies by adding the doublings of a that the bits of b select, with XOR as the addition.
// Mul(0x57, 3) is 0x57 ^ 0xae = 0xf9.
std::uint8_t Mul(std::uint8_t a, std::uint8_t b) {
    std::uint8_t r = 0;
    while (b) {
        if (b & 1) r ^= a;
        a = Xtime(a);
        b >>= 1;
    }
    return r;
}

constexpr int kCols = 8;
// Row r moves left by these many columns with an eight-column state.
constexpr int kShift[4] = {0, 1, 3, 4};

// The state is column-major: byte (row r, column c) at s[4 * c + r], as the input bytes come.
void AddRoundKey(std::uint8_t* s, const std::uint8_t* k) {
    for (int i = 0; i < 32; ++i) s[i] ^= k[i];
}

void ShiftRows(std::uint8_t* s, bool inverse) {
    std::uint8_t t[32];
    // The rows are read from a copy because writing in place would overwrite bytes still to be
    // moved.
    std::memcpy(t, s, 32);
    for (int r = 1; r < 4; ++r)
        for (int c = 0; c < kCols; ++c) {
            // In row 2, column 6 takes its byte from (6 + 3) % 8 = 1, and the inverse sends it
            // back: (1 - 3 + 8) % 8 = 6. Adding kCols keeps the left side of % from going
            // negative.
            int from = inverse ? (c - kShift[r] + kCols) % kCols : (c + kShift[r]) % kCols;
            s[4 * c + r] = t[4 * from + r];
        }
}

void MixColumns(std::uint8_t* s, bool inverse) {
    for (int c = 0; c < kCols; ++c) {
        std::uint8_t* col = s + 4 * c;
        // All four bytes are saved first, since each output byte depends on the whole old column.
        std::uint8_t a0 = col[0], a1 = col[1], a2 = col[2], a3 = col[3];
        if (!inverse) {
            col[0] = std::uint8_t(Mul(a0, 2) ^ Mul(a1, 3) ^ a2 ^ a3);
            col[1] = std::uint8_t(a0 ^ Mul(a1, 2) ^ Mul(a2, 3) ^ a3);
            col[2] = std::uint8_t(a0 ^ a1 ^ Mul(a2, 2) ^ Mul(a3, 3));
            col[3] = std::uint8_t(Mul(a0, 3) ^ a1 ^ a2 ^ Mul(a3, 2));
        } else {
            col[0] = std::uint8_t(Mul(a0, 14) ^ Mul(a1, 11) ^ Mul(a2, 13) ^ Mul(a3, 9));
            col[1] = std::uint8_t(Mul(a0, 9) ^ Mul(a1, 14) ^ Mul(a2, 11) ^ Mul(a3, 13));
            col[2] = std::uint8_t(Mul(a0, 13) ^ Mul(a1, 9) ^ Mul(a2, 14) ^ Mul(a3, 11));
            col[3] = std::uint8_t(Mul(a0, 11) ^ Mul(a1, 13) ^ Mul(a2, 9) ^ Mul(a3, 14));
        }
    }
}

}  // namespace

// Fills 120 four-byte words, eight for each of the 15 round keys. The key itself is the first
// eight; each later word is the word eight places back XORed with the previous one, which is
// transformed first at every fourth position.
Rijndael256::Rijndael256(const Key& key) {
    const auto& sbox = T().sbox;
    constexpr int nk = 8;
    constexpr int words = kCols * (kRounds + 1);
    std::uint8_t* w = roundKeys_.data();
    std::memcpy(w, key.data(), kKey);
    std::uint8_t rcon = 1;
    for (int i = nk; i < words; ++i) {
        std::uint8_t t[4];
        std::memcpy(t, w + 4 * (i - 1), 4);
        if (i % nk == 0) {
            // t[0] is overwritten before the rotation needs it for t[3].
            std::uint8_t t0 = t[0];
            t[0] = std::uint8_t(sbox[t[1]] ^ rcon);
            t[1] = sbox[t[2]];
            t[2] = sbox[t[3]];
            t[3] = sbox[t0];
            rcon = Xtime(rcon);
        } else if (i % nk == 4) {
            for (auto& b : t) b = sbox[b];
        }
        for (int j = 0; j < 4; ++j) w[4 * i + j] = std::uint8_t(w[4 * (i - nk) + j] ^ t[j]);
    }
}

void Rijndael256::EncryptBlock(const std::uint8_t* in, std::uint8_t* out) const {
    const auto& sbox = T().sbox;
    // Working on a copy lets in and out be the same buffer, which EncryptCbc relies on.
    std::uint8_t s[32];
    std::memcpy(s, in, 32);
    AddRoundKey(s, roundKeys_.data());
    for (int round = 1; round <= kRounds; ++round) {
        for (auto& b : s) b = sbox[b];
        ShiftRows(s, false);
        // The last round has no column mixing, and DecryptBlock matches this by skipping it at
        // round 0.
        if (round != kRounds) MixColumns(s, false);
        AddRoundKey(s, roundKeys_.data() + kBlock * std::size_t(round));
    }
    std::memcpy(out, s, 32);
}

void Rijndael256::DecryptBlock(const std::uint8_t* in, std::uint8_t* out) const {
    const auto& inv = T().inv;
    std::uint8_t s[32];
    std::memcpy(s, in, 32);
    AddRoundKey(s, roundKeys_.data() + kBlock * kRounds);
    for (int round = kRounds - 1; round >= 0; --round) {
        ShiftRows(s, true);
        for (auto& b : s) b = inv[b];
        // The key is removed before the columns are unmixed, the exact reverse of encryption, so
        // the same round keys serve both directions.
        AddRoundKey(s, roundKeys_.data() + kBlock * std::size_t(round));
        if (round != 0) MixColumns(s, true);
    }
    std::memcpy(out, s, 32);
}

std::vector<std::uint8_t> Rijndael256::EncryptCbc(std::span<const std::uint8_t> plain, const Block& iv) const {
    // Rounds up: 32 bytes take one block and 33 take two. The plain length is not stored, so a
    // caller that needs the exact end must keep it separately.
    std::size_t blocks = (plain.size() + kBlock - 1) / kBlock;
    std::vector<std::uint8_t> out(blocks * kBlock, 0);
    if (!plain.empty()) std::memcpy(out.data(), plain.data(), plain.size());  // out.data() may be null
    Block chain = iv;
    for (std::size_t b = 0; b < blocks; ++b) {
        std::uint8_t* p = out.data() + b * kBlock;
        for (std::size_t i = 0; i < kBlock; ++i) p[i] ^= chain[i];
        EncryptBlock(p, p);
        std::memcpy(chain.data(), p, kBlock);
    }
    return out;
}

std::vector<std::uint8_t> Rijndael256::DecryptCbc(std::span<const std::uint8_t> cipher, const Block& iv) const {
    // Empty input gives the same empty result as a bad length, so callers that care must check the
    // size themselves.
    if (cipher.size() % kBlock != 0) return {};
    std::vector<std::uint8_t> out(cipher.size());
    Block chain = iv;
    for (std::size_t off = 0; off < cipher.size(); off += kBlock) {
        DecryptBlock(cipher.data() + off, out.data() + off);
        for (std::size_t i = 0; i < kBlock; ++i) out[off + i] ^= chain[i];
        // The next block needs this cipher block, not the decrypted bytes.
        std::memcpy(chain.data(), cipher.data() + off, kBlock);
    }
    return out;
}

}  // namespace engine
