// The promotion feed decoder from any bytes, three ways: the bytes as the response body, the
// bytes as the deciphered feed text, and that text as the cipher leaves it, which must read
// exactly as the text alone does: with its zero fill, and for a short text also enciphered
// under the key (a fixed vector) and wrapped in an envelope. The cipher itself has its own
// known-answer tests; here it would take most of the time on long inputs.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cmath>
#include <span>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/net/Base64.h"
#include "engine/net/Rijndael256.h"
#include "publisher/FeedDecoder.h"

namespace {

const std::string kKey = "0123456789abcdef0123456789ABCDEF";
constexpr std::size_t kEncipheredUpTo = 128;

void Require(bool ok) {
    if (!ok) std::abort();
}

// What holds for every result: a feed or a cause, a bounded list, a finite delay, no key.
void CheckResult(const Kesh::FeedResult& r) {
    Require(r.feed.has_value() == r.error.empty());
    Require(r.error.find(kKey) == std::string::npos);
    if (!r.feed) return;
    for (const auto* list : {&r.feed->small, &r.feed->big}) {
        if (!*list) continue;
        Require(std::isfinite((*list)->delay));
        Require((*list)->entries.size() <= Kesh::kMaxFeedEntries);
    }
}

bool SameList(const std::optional<Kesh::FeedList>& a, const std::optional<Kesh::FeedList>& b) {
    if (a.has_value() != b.has_value()) return false;
    if (!a) return true;
    if (a->delay != b->delay || a->entries.size() != b->entries.size()) return false;
    for (std::size_t i = 0; i < a->entries.size(); ++i) {
        if (a->entries[i].link != b->entries[i].link || a->entries[i].url != b->entries[i].url) return false;
    }
    return true;
}

std::string Enveloped(std::span<const std::uint8_t> text) {
    engine::Rijndael256::Key key{};
    for (std::size_t i = 0; i < key.size(); ++i) key[i] = std::uint8_t(kKey[i]);
    engine::Rijndael256::Block iv{};
    for (std::size_t i = 0; i < iv.size(); ++i) iv[i] = std::uint8_t(i * 7 + 1);
    auto bytes = engine::Rijndael256(key).EncryptCbc(text, iv);
    return nlohmann::json{{"tim", engine::Base64Encode(bytes)}, {"p", engine::Base64Encode(iv)}}.dump();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes(data, size);
    CheckResult(Kesh::DecodeFeed(bytes, kKey));

    auto direct = Kesh::ReadFeedText(std::string(reinterpret_cast<const char*>(data), size));
    CheckResult(direct);

    Kesh::FeedResult asDeciphered;
    if (size <= kEncipheredUpTo) {
        std::string envelope = Enveloped(bytes);
        asDeciphered = Kesh::DecodeFeed({reinterpret_cast<const std::uint8_t*>(envelope.data()), envelope.size()}, kKey);
    } else {
        std::string filled(reinterpret_cast<const char*>(data), size);
        filled.resize((size + 31) / 32 * 32, '\0');
        asDeciphered = Kesh::ReadFeedText(filled);
    }
    CheckResult(asDeciphered);
    Require(asDeciphered.error == direct.error);
    if (direct.feed) {
        Require(SameList(direct.feed->small, asDeciphered.feed->small));
        Require(SameList(direct.feed->big, asDeciphered.feed->big));
    }
    return 0;
}
