// The feed's cipher: Rijndael with 32-byte block and key in CBC with zero fill, the key being
// the 32 characters of the deployment's feed key, texts as UTF-8 and bytes as Base64.
#pragma once

#include <optional>
#include <string>

namespace Kesh {

class Encryption {
public:
    // The feed key (a setting); set at start-up, never logged.
    static thread_local std::string key;

    struct Enciphered {
        std::string p;    // Base64 of the 32-byte vector
        std::string tim;  // Base64 of the cipher bytes
    };
    // A fresh random vector for every call.
    static Enciphered encrypt(const std::string& text);
    static Enciphered encrypt(const std::string& text, const std::string& withKey);
    // The plain text with the zero fill left in; nothing when the key is not 32 bytes, either
    // text is not Base64, the vector is not 32 bytes or the cipher bytes are not whole blocks.
    static std::optional<std::string> decrypt(const std::string& text, const std::string& iv);
    static std::optional<std::string> decrypt(const std::string& text, const std::string& iv, const std::string& withKey);
};

}  // namespace Kesh
