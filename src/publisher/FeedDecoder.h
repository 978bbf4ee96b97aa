// Reads the promotion feed's response: the JSON envelope with the Base64 vector and cipher
// bytes, the deciphered feed text and its two lists. A pure function of the bytes and the key,
// so any input can be thrown at it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Kesh {

struct FeedEntry {
    std::string link;  // opened on a click
    std::string url;   // the picture
};

struct FeedList {
    float delay = 0;  // seconds between switches
    std::vector<FeedEntry> entries;
};

struct Feed {
    std::optional<FeedList> small;  // "mini-ads"
    std::optional<FeedList> big;    // "big-ads"
};

struct FeedResult {
    std::optional<Feed> feed;
    std::string error;  // why there is no feed; never holds the key
};

// More promotions than this in one list are left out: each one costs a download at once.
inline constexpr std::size_t kMaxFeedEntries = 32;

FeedResult DecodeFeed(std::span<const std::uint8_t> body, const std::string& key);
// The feed text alone (already deciphered), for the service and the tests.
FeedResult ReadFeedText(const std::string& text);
// The request text: {"php":{"q":"mobile-ads", "gid":..., "type":"android"}}.
std::string FeedRequestText(const std::string& gameId);

}  // namespace Kesh
