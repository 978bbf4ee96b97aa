// The promotion widgets keep the index on show in their clickable object's name: a decimal
// number for the big panel, "mas " and the number for the small strip.
#pragma once

#include <charconv>
#include <cstddef>
#include <optional>
#include <string_view>

namespace Kesh {

// A whole decimal number and nothing else.
inline std::optional<std::size_t> ParseIndex(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::size_t v = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
    return v;
}

}  // namespace Kesh
