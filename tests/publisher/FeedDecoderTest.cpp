/*
 * Checks the path from a service response body to a readable feed, and the request text that goes
 * the other way. Envelope() enciphers a feed text and wraps it as the JSON body, so tests that
 * pass it to DecodeFeed cover the envelope, the cipher and the list rules together, while tests
 * that call ReadFeedText start from the plain text and cover the list rules alone. A result holds
 * either a feed or an error text, and the failure cases look for a fragment of that text. The
 * tests share nothing but a constant key, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cfloat>

#include "engine/net/Base64.h"
#include "publisher/Encryption.h"
#include "publisher/FeedDecoder.h"

using namespace Kesh;

namespace {

// 32 characters, the length a feed key must have.
const std::string kKey = "0123456789abcdef0123456789ABCDEF";

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// The response body the service would send for this feed text.
std::vector<std::uint8_t> Envelope(const std::string& feedText) {
    // Each call uses a fresh vector, so the same feed text gives a different body each time;
    // compare decoded feeds, not bodies.
    auto e = Encryption::encrypt(feedText, kKey);
    return Bytes(nlohmann::json{{"tim", e.tim}, {"p", e.p}}.dump());
}

std::string EnvelopeText(const std::string& feedText) {
    auto b = Envelope(feedText);
    return {b.begin(), b.end()};
}

}  // namespace

TEST(FeedDecoder, ResponsesOutsideTheProtocolEndWithTheirCause) {
    // A valid pair from which the broken cases borrow one half, so that each of them has a single
    // thing wrong.
    auto good = Encryption::encrypt("{\"mini-ads\":{}}", kKey);
    // Both texts are valid Base64 and fail only on their length: 16 bytes are half of the 32-byte
    // vector, and 40 bytes are one 32-byte block with 8 left over.
    std::string shortVector = engine::Base64Encode(std::vector<std::uint8_t>(16, 1));
    std::string partBlock = engine::Base64Encode(std::vector<std::uint8_t>(40, 1));
    struct Case { std::string body; const char* cause; };
    const Case cases[] = {
        {"", "empty"},
        {"<html>", "not a JSON object"},
        {"[1,2]", "not a JSON object"},
        {"{\"p\":\"" + good.p + "\"}", "no \"tim\""},
        {"{\"tim\":\"" + good.tim + "\"}", "no \"p\""},
        {"{\"tim\":\"***\",\"p\":\"" + good.p + "\"}", "decipher"},
        {"{\"tim\":\"" + good.tim + "\",\"p\":\"" + shortVector + "\"}", "decipher"},
        {"{\"tim\":\"" + partBlock + "\",\"p\":\"" + good.p + "\"}", "decipher"},
        {EnvelopeText("not json"), "not a JSON object"},
        {EnvelopeText("{}"), "no members"},
        {EnvelopeText("{\"mini-ads\":[1]}"), "not an object"},
    };
    for (const auto& c : cases) {
        auto r = DecodeFeed(Bytes(c.body), kKey);
        EXPECT_FALSE(r.feed) << c.body;
        EXPECT_NE(r.error.find(c.cause), std::string::npos) << c.body << " -> " << r.error;
        // The cause is passed on as the reason in the game's "feed" event, so the key must not
        // appear in it.
        EXPECT_EQ(r.error.find(kKey), std::string::npos);
    }
    // The right envelope under another key does not give a feed either.
    EXPECT_FALSE(DecodeFeed(Envelope("{\"mini-ads\":{}}"), "ffffffffffffffffffffffffffffffff").feed);
}

TEST(FeedDecoder, ReadsBothListsByPositionAfterTheDelay) {
    // Zero fill after the closing brace, as the cipher leaves it.
    std::string text =
        "{\"big-ads\":{\"delay\":\"7.5\",\"a\":{\"link\":\"https://l/1\",\"url\":\"https://u/1\"},"
        "\"b\":{\"url\":\"https://u/2\"}},\"other\":1,"
        "\"mini-ads\":{\"x\":{\"link\":\"skipped\",\"url\":\"skipped\"},\"z\":{\"link\":\"https://s/1\",\"url\":\"https://p/1\"},"
        "\"a\":{\"link\":\"https://s/2\",\"url\":\"https://p/2\"}}}";
    // The 13 zeros come on top of the fill the cipher adds itself, so zeros follow the brace
    // whatever the length of the text.
    auto r = DecodeFeed(Envelope(text + std::string(13, '\0')), kKey);
    ASSERT_TRUE(r.feed) << r.error;
    ASSERT_TRUE(r.feed->big);
    EXPECT_FLOAT_EQ(r.feed->big->delay, 7.5f);
    ASSERT_EQ(r.feed->big->entries.size(), 2u);
    EXPECT_EQ(r.feed->big->entries[1].link, "");  // a missing member reads as empty
    // Members are taken in the order they were written, not by name.
    ASSERT_TRUE(r.feed->small);
    EXPECT_FLOAT_EQ(r.feed->small->delay, 3.f);  // absent in the small list
    // Of x, z and a, the first written goes with position 0, which leaves z and a. Sorted by name,
    // a would be dropped instead and entry 0 would be x with its "skipped" link.
    ASSERT_EQ(r.feed->small->entries.size(), 2u);
    EXPECT_EQ(r.feed->small->entries[0].link, "https://s/1");
    EXPECT_EQ(r.feed->small->entries[1].url, "https://p/2");

    // Position 0 is skipped whatever it holds, here a promotion.
    auto noDelay = ReadFeedText("{\"big-ads\":{\"a\":{\"url\":\"https://u/1\"},\"b\":{\"url\":\"https://u/2\"}}}");
    ASSERT_TRUE(noDelay.feed && noDelay.feed->big);
    ASSERT_EQ(noDelay.feed->big->entries.size(), 1u);
    EXPECT_EQ(noDelay.feed->big->entries[0].url, "https://u/2");
}

TEST(FeedDecoder, DelaysAndListShapes) {
    // Each list text is read under both names, because the two lists differ only in the delay used
    // when none is given. A delay that is present but not numeric gives 0 in both.
    struct Case { std::string list; float smallDelay; float bigDelay; std::size_t entries; };
    const std::string e = "{\"link\":\"l\",\"url\":\"u\"}";
    const Case cases[] = {
        {"{\"a\":" + e + ",\"b\":" + e + "}", 3.f, 0.f, 1},  // no delay: 3 small, 0 big
        {"{\"delay\":0,\"a\":" + e + "}", 0.f, 0.f, 1},
        {"{\"delay\":\" 2.5 \",\"a\":" + e + "}", 2.5f, 2.5f, 1},
        {"{\"delay\":\"soon\",\"a\":" + e + "}", 0.f, 0.f, 1},  // not numeric
        {"{\"delay\":true,\"a\":" + e + "}", 0.f, 0.f, 1},
        {"{\"delay\":4}", 4.f, 4.f, 0},  // one member: no promotions
        // Beyond a float's range: the longest delay there is, never infinity (found by fuzzing).
        {"{\"delay\":1e45,\"a\":" + e + "}", FLT_MAX, FLT_MAX, 1},
        {"{\"delay\":\"-1e45\",\"a\":" + e + "}", -FLT_MAX, -FLT_MAX, 1},
        {"{}", 3.f, 0.f, 0},
    };
    for (const auto& c : cases) {
        auto r = ReadFeedText("{\"mini-ads\":" + c.list + ",\"big-ads\":" + c.list + "}");
        ASSERT_TRUE(r.feed) << c.list << ": " << r.error;
        EXPECT_FLOAT_EQ(r.feed->small->delay, c.smallDelay) << c.list;
        EXPECT_FLOAT_EQ(r.feed->big->delay, c.bigDelay) << c.list;
        EXPECT_EQ(r.feed->small->entries.size(), c.entries) << c.list;
    }
    // A list the feed does not name stays unset, unlike "{}", which gives a list without entries.
    auto only = ReadFeedText("{\"mini-ads\":{\"delay\":1}}");
    ASSERT_TRUE(only.feed);
    EXPECT_TRUE(only.feed->small);
    EXPECT_FALSE(only.feed->big);
}

TEST(FeedDecoder, AFeedOfAnySizeStartsABoundedNumberOfDownloads) {
    std::string list = "{\"delay\":1";
    // With the delay at position 0, 5000 promotions follow. The reader keeps as many as the cap
    // allows and still accepts the feed.
    for (int i = 0; i < 5000; ++i) list += ",\"e" + std::to_string(i) + "\":{\"url\":\"https://u\"}";
    list += "}";
    auto r = ReadFeedText("{\"mini-ads\":" + list + "}");
    ASSERT_TRUE(r.feed);
    EXPECT_EQ(r.feed->small->entries.size(), kMaxFeedEntries);
}

TEST(FeedDecoder, TheRequestText) {
    EXPECT_EQ(FeedRequestText("ridgeline-rally"),
              "{\"php\":{\"q\":\"mobile-ads\", \"gid\":\"ridgeline-rally\", \"type\":\"android\"}}");
    // A quote or backslash in the game id is escaped, so it cannot end the JSON string early:
    // a"b\c is written as a\"b\\c.
    EXPECT_EQ(FeedRequestText("a\"b\\c"), "{\"php\":{\"q\":\"mobile-ads\", \"gid\":\"a\\\"b\\\\c\", \"type\":\"android\"}}");
    // The enciphered form carries a 32-byte vector and whole blocks, and deciphers back.
    auto e = Encryption::encrypt(FeedRequestText("g"), kKey);
    EXPECT_EQ(engine::Base64Decode(e.p)->size(), 32u);
    // An empty text would pass this check as well; the round trip below shows that there is
    // content.
    EXPECT_EQ(engine::Base64Decode(e.tim)->size() % 32, 0u);
    auto back = Encryption::decrypt(e.tim, e.p, kKey);
    ASSERT_TRUE(back);
    // The deciphered text still has its zero fill, so it is compared up to the first zero. The
    // request for "g" has 55 characters and needs 9 bytes of fill to reach 64.
    EXPECT_EQ(back->substr(0, back->find('\0')), FeedRequestText("g"));
    EXPECT_NE(Encryption::encrypt("same", kKey).p, Encryption::encrypt("same", kKey).p);  // fresh vectors
}
