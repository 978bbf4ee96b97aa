// Rijndael with a 32-byte block and a 32-byte key (14 rounds), and CBC over it with zero
// padding. This is the wider-block member of the family that AES took its 16-byte block
// from; no maintained library offers it, so it lives here.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace engine {

class Rijndael256 {
public:
    static constexpr std::size_t kBlock = 32;
    static constexpr std::size_t kKey = 32;
    using Block = std::array<std::uint8_t, kBlock>;
    using Key = std::array<std::uint8_t, kKey>;

    explicit Rijndael256(const Key& key);

    void EncryptBlock(const std::uint8_t* in, std::uint8_t* out) const;
    void DecryptBlock(const std::uint8_t* in, std::uint8_t* out) const;

    // CBC with zero padding: the plain bytes are filled with 0x00 up to a whole number of
    // blocks (nothing for empty input). Decryption leaves the fill in place.
    std::vector<std::uint8_t> EncryptCbc(std::span<const std::uint8_t> plain, const Block& iv) const;
    // Empty when the cipher bytes are not a whole number of blocks.
    std::vector<std::uint8_t> DecryptCbc(std::span<const std::uint8_t> cipher, const Block& iv) const;

private:
    static constexpr int kRounds = 14;
    std::array<std::uint8_t, kBlock*(kRounds + 1)> roundKeys_{};
};

}  // namespace engine
