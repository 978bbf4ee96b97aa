// Base64 with the standard alphabet and "=" fill, on one line.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

std::string Base64Encode(std::span<const std::uint8_t> bytes);
// Nothing for text that is not canonical Base64: a character outside the alphabet, a length
// that is not a multiple of 4, fill anywhere but at the end. Line breaks are not accepted.
std::optional<std::vector<std::uint8_t>> Base64Decode(std::string_view text);

}  // namespace engine
