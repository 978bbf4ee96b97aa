// The quick ghost reader against the general one: every stream it recognises reads to the very
// ghost the general reader gives (bit for bit, with capacity and counter), and any stream it
// does not recognise, damaged or merely laid out otherwise, is left to the general reader, so a
// load gives what the general reader gives, error text included.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "engine/storage/NrbfReader.h"
#include "ghost/GhostFile.h"
#include "ghost/GhostStreamReader.h"
#include "ghost/GhostTestSupport.h"
#include "support/TempDir.h"

using testsupport::ReadBytes;
using Bytes = std::vector<std::uint8_t>;
using ghost_test::SampledGhost;

namespace {

std::filesystem::path Fixture(const std::string& name) {
    return std::filesystem::path(RIDGELINE_FIXTURES_DIR) / "nrbf" / name;
}

struct Outcome {
    std::shared_ptr<GhostMovementList> ghost;
    std::string error;
};

// What the general reader alone makes of the bytes.
Outcome General(const Bytes& bytes) {
    Outcome out;
    const auto read = engine::NrbfReader().Read(bytes);
    if (!read) {
        out.error = "not a readable stream: " + read.error;
        return out;
    }
    std::string why;
    out.ghost = GhostMovementList::FromNrbf(*read.graph, &why);
    if (!out.ghost) out.error = "not a ghost: " + why;
    return out;
}

std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }

// Same ghost to the bit: NaNs and signed zeros included, and what it writes back.
void ExpectIdentical(const GhostMovementList& a, const GhostMovementList& b, const std::string& what) {
    EXPECT_EQ(Bits(a.best), Bits(b.best)) << what;
    EXPECT_EQ(a.storedCapacity, b.storedCapacity) << what;
    EXPECT_EQ(a.storedVersion, b.storedVersion) << what;
    ASSERT_EQ(a.count(), b.count()) << what;
    for (size_t i = 0; i < a.count(); ++i) {
        const GhostMovementItem& x = *(*a.list)[i];
        const GhostMovementItem& y = *(*b.list)[i];
        const float xs[] = {x.position.x, x.position.y, x.position.z, x.rotation.x, x.rotation.y, x.rotation.z, x.time};
        const float ys[] = {y.position.x, y.position.y, y.position.z, y.rotation.x, y.rotation.y, y.rotation.z, y.time};
        for (int k = 0; k < 7; ++k) ASSERT_EQ(Bits(xs[k]), Bits(ys[k])) << what << ": sample " << i << " value " << k;
    }
}

// A load (quick reader first) gives what the general reader gives.
void ExpectLoadIsGeneral(const Bytes& bytes, const std::string& what) {
    std::string why;
    const auto loaded = GhostMovementList::FromStream(bytes, &why);
    const Outcome general = General(bytes);
    ASSERT_EQ(loaded != nullptr, general.ghost != nullptr) << what << ": " << why << " / " << general.error;
    if (loaded) ExpectIdentical(*loaded, *general.ghost, what);
    else EXPECT_EQ(why, general.error) << what;
    // And whatever the quick reader accepts, the general reader reads to the same ghost.
    if (const auto quick = GhostStreamReader::Read(bytes)) {
        ASSERT_TRUE(general.ghost) << what << ": recognised, but the general reader says " << general.error;
        ExpectIdentical(*quick, *general.ghost, what);
    }
}

Bytes Patched(Bytes b, size_t at, std::initializer_list<std::uint8_t> v) {
    std::copy(v.begin(), v.end(), b.begin() + std::ptrdiff_t(at));
    return b;
}

}  // namespace

// Files of real peers and of the game, of every size the list grows through and with odd
// floats: all recognised, all read to what the general reader reads, all written back as read.
TEST(GhostStreamReader, RecognisesWhatPeersAndTheGameWriteAndReadsItAsTheGeneralReader) {
    struct Case {
        std::string what;
        Bytes bytes;
    };
    std::vector<Case> cases;
    for (const std::string name : {"ghost_empty", "ghost_one", "ghost_small"})
        cases.push_back({name, ReadBytes(Fixture(name + ".bin"))});
    for (size_t n : {0, 1, 2, 3, 4, 5, 8, 9, 17, 255, 256, 257, 600, 2000, 70000})
        cases.push_back({std::to_string(n) + " samples", GhostFile::Encode(SampledGhost(n))});
    GhostMovementList odd = SampledGhost(6, -0.f);
    (*odd.list)[1]->position.x = std::numeric_limits<float>::quiet_NaN();
    (*odd.list)[2]->rotation.z = -std::numeric_limits<float>::infinity();
    (*odd.list)[3]->time = std::bit_cast<float>(0x7fa00001u);  // a signalling NaN's payload
    (*odd.list)[4]->position.y = -0.f;
    (*odd.list)[5]->time = std::numeric_limits<float>::denorm_min();
    cases.push_back({"odd floats", GhostFile::Encode(odd)});
    GhostMovementList roomy = SampledGhost(5);
    roomy.storedCapacity = 4000;  // unused capacity in a run of more than 255 nulls
    roomy.storedVersion = -3;
    cases.push_back({"capacity 4000, counter -3", GhostFile::Encode(roomy)});
    GhostMovementList full = SampledGhost(0);
    full.storedCapacity = 300;
    cases.push_back({"no samples in 300 slots", GhostFile::Encode(full)});

    for (const auto& c : cases) {
        ASSERT_FALSE(c.bytes.empty()) << c.what;
        const auto quick = GhostStreamReader::Read(c.bytes);
        ASSERT_TRUE(quick) << c.what << " is not recognised";
        const Outcome general = General(c.bytes);
        ASSERT_TRUE(general.ghost) << c.what << ": " << general.error;
        ExpectIdentical(*quick, *general.ghost, c.what);
        EXPECT_EQ(GhostFile::Encode(*quick), c.bytes) << c.what;
    }
}

// Streams that differ from the expected layout in any way: truncated at every byte (every
// record boundary among them), every byte flipped, lengths and counts out of range. Whether the
// quick reader gives up or not, a load gives the general reader's ghost or its error.
TEST(GhostStreamReader, AnyOtherStreamGetsTheGeneralReadersAnswer) {
    for (const auto& [what, base] : {std::pair<std::string, Bytes>{"ghost_small", ReadBytes(Fixture("ghost_small.bin"))},
                                     {"game's 5 in 8", GhostFile::Encode(SampledGhost(5))},
                                     {"game's 300 in 512", GhostFile::Encode(SampledGhost(300))}}) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(GhostStreamReader::Read(base));
        for (size_t n = 0; n < base.size(); ++n)
            ExpectLoadIsGeneral(Bytes(base.begin(), base.begin() + std::ptrdiff_t(n)), "cut at " + std::to_string(n));
        if (base.size() > 2000) continue;  // the small ones cover every kind of byte
        for (size_t at = 0; at < base.size(); ++at)
            for (std::uint8_t flip : {std::uint8_t(0x01), std::uint8_t(0x80), std::uint8_t(0xff)}) {
                Bytes b = base;
                b[at] ^= flip;
                ExpectLoadIsGeneral(b, "byte " + std::to_string(at) + " ^ " + std::to_string(flip));
            }
    }

    // Offsets in ghost_small.bin (5 samples in 8 slots): the list's _size at 0x1e7, its _version
    // at 0x1eb, the item array's length at 0x1f9, the null run after the references at 0x232.
    const Bytes small = ReadBytes(Fixture("ghost_small.bin"));
    const std::pair<std::string, Bytes> cases[] = {
        {"sample count past the capacity", Patched(small, 0x1e7, {9, 0, 0, 0})},
        {"fewer samples than references", Patched(small, 0x1e7, {4, 0, 0, 0})},
        {"negative sample count", Patched(small, 0x1e7, {0xff, 0xff, 0xff, 0xff})},
        {"huge sample count", Patched(small, 0x1e7, {0xff, 0xff, 0xff, 0x7f})},
        {"item array of 2^31-1 slots", Patched(small, 0x1f9, {0xff, 0xff, 0xff, 0x7f})},
        {"negative item array length", Patched(small, 0x1f9, {0xfe, 0xff, 0xff, 0xff})},
        {"null run too long", Patched(small, 0x233, {4})},
        {"null run of 0 then none", Patched(small, 0x233, {0})},
        {"null run as one long run", [&] {
             Bytes b = small;
             b[0x232] = 14;
             b.insert(b.begin() + 0x234, {0, 0, 0});
             return b;
         }()},
        {"bytes after the end", [&] {
             Bytes b = small;
             b.insert(b.end(), {0xde, 0xad});
             return b;
         }()},
        {"empty", {}},
        {"another root class", ReadBytes(Fixture("grid_9x4_values.bin"))},
    };
    for (const auto& [what, bytes] : cases) ExpectLoadIsGeneral(bytes, what);
    // Nulls written as one long run, and bytes after the stream's end, are as the general
    // reader takes them: still the expected layout.
    EXPECT_TRUE(GhostStreamReader::Read(cases[8].second));
    EXPECT_TRUE(GhostStreamReader::Read(cases[9].second));
}

// A sample the list holds twice is written once and referred to twice: not the expected
// layout, so the general reader reads it, and the two stay one sample.
TEST(GhostStreamReader, SharedSamplesAreLeftToTheGeneralReader) {
    GhostMovementList ghost = SampledGhost(3);
    ghost.list->push_back((*ghost.list)[1]);
    const Bytes bytes = GhostFile::Encode(ghost);
    EXPECT_FALSE(GhostStreamReader::Read(bytes));
    const auto loaded = GhostMovementList::FromStream(bytes);
    ASSERT_TRUE(loaded);
    EXPECT_EQ((*loaded->list)[1], (*loaded->list)[3]);
}

// Samples read in blocks share them: they stay valid for as long as anyone holds one of them,
// the list and the ghost gone.
TEST(GhostStreamReader, SamplesOutliveTheirGhost) {
    std::shared_ptr<GhostMovementItem> kept;
    {
        const auto ghost = GhostStreamReader::Read(GhostFile::Encode(SampledGhost(20)));
        ASSERT_TRUE(ghost);
        kept = (*ghost->list)[13];
    }
    EXPECT_EQ(kept->position.x, 13 * 1.5f);
    EXPECT_EQ(kept->rotation.z, 13.f);
    EXPECT_EQ(kept->time, 0.2f);
}
