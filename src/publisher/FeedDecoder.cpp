/*
 * Turns a feed response into promotion lists and builds the text of the request for it. DecodeFeed
 * opens the JSON envelope, deciphers its content and hands the plain text to ReadFeedText, which
 * cuts out the top-level object, parses it and reads each list through ReadList. Failures come
 * back as a message without a feed, and parsing is told not to throw. A list that is absent is no
 * failure; its member simply stays unset.
 */
#include "publisher/FeedDecoder.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "publisher/Encryption.h"

namespace Kesh {

namespace {

using Json = nlohmann::ordered_json;  // promotions are read by position

// The text up to the closing brace of the top-level object; the rest (zero fill, anything
// else) is not part of the feed. Nothing when the text does not start with an object.
std::optional<std::string> TopLevelObject(const std::string& text) {
    std::size_t i = text.find_first_not_of(" \t\r\n");
    if (i == std::string::npos || text[i] != '{') return std::nullopt;
    // Counts braces and brackets together without matching their kinds; the JSON parser rejects a
    // mismatch later.
    int depth = 0;
    bool inString = false, escaped = false;
    for (std::size_t k = i; k < text.size(); ++k) {
        char c = text[k];
        // Brackets inside strings must not count: in {"a":"}"} the first closing brace is text,
        // and the object ends at the second. An escaped quote does not end the string.
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '{' || c == '[') ++depth;
        else if (c == '}' || c == ']') {
            if (--depth == 0) return text.substr(i, k - i + 1);
        }
    }
    return std::nullopt;
}

// A number read as a delay: one too large for a float is the longest delay a float holds (a
// list that practically never switches), not infinity.
float AsDelay(double d) {
    // Comes before the clamp, which would let a NaN through.
    if (!std::isfinite(d)) return 0;
    // 1e300 fits a double but not a float, so it becomes the largest float.
    return float(std::clamp(d, -double(std::numeric_limits<float>::max()), double(std::numeric_limits<float>::max())));
}

float DelayOf(const Json& v) {
    if (v.is_number()) return AsDelay(v.get<double>());
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        std::size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
        if (b == std::string::npos) return 0;
        double d = 0;
        auto r = std::from_chars(s.data() + b, s.data() + e + 1, d);
        // The number must fill the trimmed text: " 2.5 " gives 2.5, while "2.5s" stops early and
        // gives 0, as does a number beyond the range of double.
        if (r.ec != std::errc() || r.ptr != s.data() + e + 1) return 0;
        return AsDelay(d);
    }
    return 0;
}

// Gives an empty text when the entry is no object, or the member is absent or not a string, so a
// malformed promotion still takes its place in the list.
std::string TextMember(const Json& entry, const char* name) {
    if (!entry.is_object()) return "";
    auto it = entry.find(name);
    return it != entry.end() && it->is_string() ? it->get<std::string>() : "";
}

std::optional<FeedList> ReadList(const Json& list, float absentDelay, std::string& error) {
    if (!list.is_object()) {
        error = "a promotion list is not an object";
        return std::nullopt;
    }
    FeedList out;
    auto d = list.find("delay");
    // Looked up by name, wherever it stands, whereas the loop below goes by position. A delay that
    // is present but unreadable gives 0, not absentDelay.
    out.delay = d == list.end() ? absentDelay : DelayOf(*d);
    // Position 0 is the delay's place whatever it holds; each later member is one promotion.
    std::size_t position = 0;
    for (auto it = list.begin(); it != list.end(); ++it, ++position) {
        if (position == 0) continue;
        // Further promotions are dropped without an error.
        if (out.entries.size() == kMaxFeedEntries) break;
        out.entries.push_back({TextMember(*it, "link"), TextMember(*it, "url")});
    }
    return out;
}

}  // namespace

FeedResult ReadFeedText(const std::string& text) {
    auto object = TopLevelObject(text);
    if (!object) return {std::nullopt, "the feed text is not a JSON object"};
    // The false makes a syntax error yield a discarded value instead of an exception.
    Json doc = Json::parse(*object, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return {std::nullopt, "the feed text is not a JSON object"};
    if (doc.empty()) return {std::nullopt, "the feed text has no members"};
    Feed feed;
    std::string error;
    if (auto it = doc.find("mini-ads"); it != doc.end()) {
        // Without a delay of its own the small list gets 3, the big one 0. One malformed list
        // fails the whole feed, even if the other is fine.
        feed.small = ReadList(*it, 3.f, error);
        if (!feed.small) return {std::nullopt, error};
    }
    if (auto it = doc.find("big-ads"); it != doc.end()) {
        feed.big = ReadList(*it, 0.f, error);
        if (!feed.big) return {std::nullopt, error};
    }
    return {feed, ""};
}

FeedResult DecodeFeed(std::span<const std::uint8_t> body, const std::string& key) {
    if (body.empty()) return {std::nullopt, "empty response"};
    auto envelope = nlohmann::json::parse(body.begin(), body.end(), nullptr, false);
    if (envelope.is_discarded() || !envelope.is_object()) return {std::nullopt, "the response is not a JSON object"};
    auto tim = envelope.find("tim");
    auto p = envelope.find("p");
    if (tim == envelope.end() || !tim->is_string()) return {std::nullopt, "the response has no \"tim\""};
    if (p == envelope.end() || !p->is_string()) return {std::nullopt, "the response has no \"p\""};
    // tim holds the cipher text and p the vector, the same assignment that encrypt makes. The
    // result still carries its zero fill, which TopLevelObject cuts off.
    auto text = Encryption::decrypt(tim->get<std::string>(), p->get<std::string>(), key);
    if (!text) return {std::nullopt, "the response does not decipher (Base64, vector or block size)"};
    return ReadFeedText(*text);
}

std::string FeedRequestText(const std::string& gameId) {
    // dump adds the quotation marks and escapes the content, so a quote in the id cannot end the
    // string early. Invalid UTF-8 is replaced, where the default handler would throw.
    auto quote = [](const std::string& s) { return nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); };
    return "{\"php\":{\"q\":\"mobile-ads\", \"gid\":" + quote(gameId) + ", \"type\":\"android\"}}";
}

}  // namespace Kesh
