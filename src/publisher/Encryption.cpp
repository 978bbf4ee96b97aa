/*
 * Enciphers and deciphers feed texts, carrying both the vector and the cipher bytes as Base64. The
 * overloads without a key pass on the shared one. Encrypting draws a new vector and returns it
 * beside the cipher text, since decrypting needs the same vector again; decrypting checks the
 * sizes before it touches the cipher.
 */
#include "publisher/Encryption.h"

#include <sys/random.h>

#include <cstring>
#include <random>

#include "engine/net/Base64.h"
#include "engine/net/Rijndael256.h"

namespace Kesh {

thread_local std::string Encryption::key;

namespace {

engine::Rijndael256::Key KeyBytes(const std::string& k) {
    engine::Rijndael256::Key out{};
    std::memcpy(out.data(), k.data(), std::min(k.size(), out.size()));
    return out;
}

engine::Rijndael256::Block FreshVector() {
    engine::Rijndael256::Block iv{};
    std::size_t got = 0;
    // getrandom may deliver fewer bytes than asked for, so the loop continues where the last call
    // stopped.
    while (got < iv.size()) {
        ssize_t n = getrandom(iv.data() + got, iv.size() - got, 0);
        if (n <= 0) break;
        got += std::size_t(n);
    }
    if (got < iv.size()) {
        std::random_device rd;  // the kernel call is there on every system we build for
        // Refills the whole vector, including bytes already received.
        for (auto& b : iv) b = std::uint8_t(rd());
    }
    return iv;
}

}  // namespace

Encryption::Enciphered Encryption::encrypt(const std::string& text) { return encrypt(text, key); }

Encryption::Enciphered Encryption::encrypt(const std::string& text, const std::string& withKey) {
    engine::Rijndael256 cipher(KeyBytes(withKey));
    auto iv = FreshVector();
    auto bytes = cipher.EncryptCbc({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, iv);
    // The order matters: the vector goes into p, the cipher bytes into tim.
    return {engine::Base64Encode(iv), engine::Base64Encode(bytes)};
}

std::optional<std::string> Encryption::decrypt(const std::string& text, const std::string& iv) {
    return decrypt(text, iv, key);
}

std::optional<std::string> Encryption::decrypt(const std::string& text, const std::string& iv,
                                               const std::string& withKey) {
    if (withKey.size() != engine::Rijndael256::kKey) return std::nullopt;
    auto vector = engine::Base64Decode(iv);
    auto bytes = engine::Base64Decode(text);
    if (!vector || !bytes || vector->size() != engine::Rijndael256::kBlock) return std::nullopt;
    if (bytes->size() % engine::Rijndael256::kBlock != 0) return std::nullopt;
    // The size check above guarantees that this copy fills the block exactly.
    engine::Rijndael256::Block v{};
    std::memcpy(v.data(), vector->data(), v.size());
    auto plain = engine::Rijndael256(KeyBytes(withKey)).DecryptCbc(*bytes, v);
    // Built from the byte range, so zero bytes stay in the string and the caller has to cut them
    // off.
    return std::string(plain.begin(), plain.end());
}

}  // namespace Kesh
