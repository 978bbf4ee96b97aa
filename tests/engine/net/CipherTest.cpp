/*
 * Checks a Rijndael cipher with 256-bit blocks and a Base64 codec against fixed answers and by
 * round trips. Hex text becomes bytes, then the fixed-size key the cipher is built from, and
 * results go back to hex so that a mismatch prints readably. The cipher tests share one answer
 * table and two of them pick rows by index, so the order of its rows matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/net/Base64.h"
#include "engine/net/Rijndael256.h"

using namespace engine;

namespace {

// Reads two digits at a time, so "2b7e" gives 0x2b, 0x7e. An odd last digit is dropped, and
// std::stoi throws on a pair that does not start as a number.
std::vector<std::uint8_t> Hex(const std::string& h) {
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i + 1 < h.size(); i += 2) out.push_back(std::uint8_t(std::stoi(h.substr(i, 2), nullptr, 16)));
    return out;
}

std::string ToHex(const std::vector<std::uint8_t>& b) {
    static const char* d = "0123456789abcdef";
    std::string s;
    for (auto x : b) { s += d[x >> 4]; s += d[x & 15]; }
    return s;
}

// Bytes that v does not fill stay zero. v must not be longer than A, since std::copy checks no
// bound.
template <class A>
A Array(const std::vector<std::uint8_t>& v) {
    A a{};
    std::copy(v.begin(), v.end(), a.begin());
    return a;
}

struct KnownAnswer { const char* key; const char* plain; const char* cipher; };

// Published answers for the 256-bit block with a 256-bit key.
const KnownAnswer kAnswers[] = {
    {"0000000000000000000000000000000000000000000000000000000000000000",
     "0000000000000000000000000000000000000000000000000000000000000000",
     "c6227e7740b7e53b5cb77865278eab0726f62366d9aabad908936123a1fc8af3"},
    {"0000000000000000000000000000000000000000000000000000000000000000",
     "c6227e7740b7e53b5cb77865278eab0726f62366d9aabad908936123a1fc8af3",
     "9843e807319c32ad1ea3935ef56a2ba96e4bf19c30e47d88a2b97cbbf2e159e7"},
    {"2b7e151628aed2a6abf7158809cf4f3c762e7160f38b4da56a784d9045190cfe",
     "3243f6a8885a308d313198a2e03707344a4093822299f31d0082efa98ec4e6c8",
     "a49406115dfb30a40418aafa4869b7c6a886ff31602a7dd19c889dc64f7e4e7a"},
};

}  // namespace

TEST(Rijndael256, KnownAnswersBothWays) {
    for (const auto& ka : kAnswers) {
        Rijndael256 r(Array<Rijndael256::Key>(Hex(ka.key)));
        auto plain = Hex(ka.plain);
        std::vector<std::uint8_t> out(32), back(32);
        r.EncryptBlock(plain.data(), out.data());
        EXPECT_EQ(ToHex(out), ka.cipher);
        r.DecryptBlock(out.data(), back.data());
        EXPECT_EQ(back, plain);
    }
}

TEST(Rijndael256, CbcRoundTripWithZeroFill) {
    Rijndael256 r(Array<Rijndael256::Key>(Hex(kAnswers[2].key)));
    Rijndael256::Block iv{};
    for (std::size_t i = 0; i < iv.size(); ++i) iv[i] = std::uint8_t(i * 7 + 1);
    for (std::size_t n : {0u, 1u, 31u, 32u, 33u, 64u, 100u}) {
        std::vector<std::uint8_t> plain(n);
        for (std::size_t i = 0; i < n; ++i) plain[i] = std::uint8_t(0x41 + i % 26);
        auto cipher = r.EncryptCbc(plain, iv);
        // The length rounds up to whole blocks: 33 bytes give 64, while 32 stay 32 and 0 stay 0,
        // so an exact fit gets no extra block.
        EXPECT_EQ(cipher.size(), (n + 31) / 32 * 32) << n;
        auto back = r.DecryptCbc(cipher, iv);
        ASSERT_EQ(back.size(), cipher.size()) << n;
        EXPECT_TRUE(std::equal(plain.begin(), plain.end(), back.begin())) << n;
        // Decryption leaves the zero fill in place, so a caller has to know the real length to cut
        // it off.
        EXPECT_TRUE(std::all_of(back.begin() + long(n), back.end(), [](auto b) { return b == 0; })) << n;
    }
}

TEST(Rijndael256, CbcChainsBlocksThroughTheVector) {
    // Two equal plain blocks under CBC give different cipher blocks; the first one is the
    // single-block answer of (plain xor vector).
    Rijndael256 r(Rijndael256::Key{});
    Rijndael256::Block iv{};
    std::vector<std::uint8_t> plain(64, 0);
    auto cipher = r.EncryptCbc(plain, iv);
    EXPECT_EQ(ToHex({cipher.begin(), cipher.begin() + 32}), kAnswers[0].cipher);
    // The second block's input is its zero plain text xor the first cipher block, which is the
    // plain text of row 1.
    EXPECT_EQ(ToHex({cipher.begin() + 32, cipher.end()}), kAnswers[1].cipher);
    // 33 bytes are not a whole number of blocks, which gives an empty result.
    EXPECT_TRUE(r.DecryptCbc(std::vector<std::uint8_t>(33), iv).empty());
}

TEST(Base64, StandardAlphabetWithFill) {
    struct Case { const char* plain; const char* text; };
    const Case cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}};
    for (const auto& c : cases) {
        std::string p = c.plain;
        std::vector<std::uint8_t> bytes(p.begin(), p.end());
        EXPECT_EQ(Base64Encode(bytes), c.text);
        auto back = Base64Decode(c.text);
        ASSERT_TRUE(back) << c.text;
        EXPECT_EQ(*back, bytes);
    }
    std::vector<std::uint8_t> high = {0xfb, 0xff, 0xbf};
    // These bytes split into the six-bit values 62, 63, 62, 63, the two symbols that the cases
    // above never reach.
    EXPECT_EQ(Base64Encode(high), "+/+/");
}

TEST(Base64, RejectsWhatIsNotBase64) {
    // "Zh==" has good length and fill, but h is 33 (100001), and its low four bits, which belong
    // to no byte, are not zero as they are in "Zg==".
    for (const char* bad : {"Zg=", "Zg", "Z===", "Zg==Zg==", "Zm9v\n", "Zm 9", "Zm9*", "Zh==", "=Zm9", "Zm=v"})
        EXPECT_FALSE(Base64Decode(bad)) << bad;
}
