// Ghost lists as files: lists of every size round-trip byte for byte and keep the capacity a
// file gave them; damaged files of every kind are "no ghost" with a reason, never a crash.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/storage/NrbfReader.h"
#include "engine/storage/NrbfWriter.h"
#include "ghost/GhostFile.h"
#include "ghost/GhostTestSupport.h"
#include "support/TempDir.h"

using ghost_test::ExpectSameGhost;
using testsupport::ReadBytes;

namespace {

std::filesystem::path Fixture(const std::string& name) {
    return std::filesystem::path(RIDGELINE_FIXTURES_DIR) / "nrbf" / name;
}

GhostMovementList Ghost(size_t n, float best = 12.5f) {
    auto items = std::make_shared<GhostMovementItems>();
    for (size_t i = 0; i < n; ++i)
        items->push_back(std::make_shared<GhostMovementItem>(
            engine::Vec3{float(i) * 1.5f, -float(i) * 0.25f, 0}, engine::Vec3{0, 0, float(i % 360)},
            i == 0 ? 0.f : 0.2f));
    return GhostMovementList(best, items);
}

}  // namespace

TEST(GhostList, ListsOfEverySizeRoundTripWithTheirGrownCapacity) {
    const std::pair<size_t, std::int32_t> cases[] = {{0, 0}, {1, 4}, {4, 4}, {5, 8}, {17, 32}, {600, 1024}};
    for (const auto& [n, capacity] : cases) {
        SCOPED_TRACE(n);
        const GhostMovementList ghost = Ghost(n);
        EXPECT_EQ(ghost.Capacity(), capacity);
        const auto bytes = GhostFile::Encode(ghost);
        ASSERT_FALSE(bytes.empty());
        const auto loaded = GhostFile::Decode(bytes);
        ASSERT_TRUE(loaded) << loaded.error;
        ExpectSameGhost(*loaded.ghost, ghost);
        EXPECT_EQ(loaded.ghost->Capacity(), capacity);
        // What was read writes back to the very same bytes.
        EXPECT_EQ(GhostFile::Encode(*loaded.ghost), bytes);
    }
}

TEST(GhostList, FixturesRoundTripByteForByte) {
    for (const std::string name : {"ghost_empty", "ghost_one", "ghost_small"}) {
        const auto bytes = ReadBytes(Fixture(name + ".bin"));
        const auto loaded = GhostFile::Decode(bytes);
        ASSERT_TRUE(loaded) << name << ": " << loaded.error;
        EXPECT_EQ(GhostFile::Encode(*loaded.ghost), bytes) << name;
    }
}

TEST(GhostList, AListReadFromAFileKeepsItsCapacityAndCounter) {
    // A list of 5 samples in an array of 40, with a modification counter of 9, as another
    // writer might leave it.
    GhostMovementList ghost = Ghost(5);
    ghost.storedCapacity = 40;
    ghost.storedVersion = 9;
    const auto loaded = GhostFile::Decode(GhostFile::Encode(ghost));
    ASSERT_TRUE(loaded) << loaded.error;
    EXPECT_EQ(loaded.ghost->Capacity(), 40);
    EXPECT_EQ(loaded.ghost->storedVersion, 9);
    EXPECT_EQ(GhostFile::Encode(*loaded.ghost), GhostFile::Encode(ghost));
}

TEST(GhostList, SharedSamplesStayShared) {
    GhostMovementList ghost = Ghost(3);
    ghost.list->push_back((*ghost.list)[1]);  // one sample twice
    const auto bytes = GhostFile::Encode(ghost);
    const auto loaded = GhostFile::Decode(bytes);
    ASSERT_TRUE(loaded) << loaded.error;
    ASSERT_EQ(loaded.ghost->count(), 4u);
    EXPECT_EQ((*loaded.ghost->list)[1], (*loaded.ghost->list)[3]);
    EXPECT_EQ(GhostFile::Encode(*loaded.ghost), bytes);
}

TEST(GhostList, DamagedFilesAreNoGhostWithAReason) {
    using Bytes = std::vector<std::uint8_t>;
    const Bytes small = ReadBytes(Fixture("ghost_small.bin"));
    ASSERT_FALSE(small.empty());
    struct Case {
        std::string what;
        Bytes bytes;
    };
    std::vector<Case> cases;
    for (size_t n = 0; n < small.size(); ++n) cases.push_back({"cut at " + std::to_string(n), Bytes(small.begin(), small.begin() + std::ptrdiff_t(n))});
    auto patched = [&](size_t at, std::initializer_list<std::uint8_t> v) {
        Bytes b = small;
        std::copy(v.begin(), v.end(), b.begin() + std::ptrdiff_t(at));
        return b;
    };
    // Offsets in ghost_small.bin: the library name's length at 0x16, the root class name's
    // length at 0x61, the list's _size at 0x1e7, the item array's length at 0x1f9.
    cases.push_back({"another root class", ReadBytes(Fixture("grid_9x4_values.bin"))});
    cases.push_back({"root class renamed", patched(0x63, {'X'})});
    cases.push_back({"sample count past the capacity", patched(0x1e7, {9, 0, 0, 0})});
    cases.push_back({"negative sample count", patched(0x1e7, {0xff, 0xff, 0xff, 0xff})});
    cases.push_back({"item array of 2^31-1 slots", patched(0x1f9, {0xff, 0xff, 0xff, 0x7f})});
    cases.push_back({"library name length past the end", patched(0x16, {0xff, 0xff, 0xff, 0x7f})});
    cases.push_back({"class name length past the end", patched(0x61, {0xff, 0xff, 0x3f})});
    cases.push_back({"no message end", Bytes(small.begin(), small.end() - 1)});
    cases.push_back({"empty file", {}});
    cases.push_back({"text file", Bytes{'h', 'e', 'l', 'l', 'o', '\n'}});
    for (size_t at = 0; at < small.size(); ++at)
        for (std::uint8_t flip : {std::uint8_t(0x01), std::uint8_t(0x80), std::uint8_t(0xff)}) {
            Bytes b = small;
            b[at] ^= flip;
            cases.push_back({"byte " + std::to_string(at) + " ^ " + std::to_string(flip), b});
        }
    int loaded = 0;
    for (const auto& c : cases) {
        const auto result = GhostFile::Decode(c.bytes);
        const bool flip = c.what.rfind("byte ", 0) == 0;
        if (!flip) {
            EXPECT_FALSE(result) << c.what;
        }
        if (result) {
            ++loaded;
            // A flipped float is still a ghost; it must then be a whole one.
            EXPECT_LE(result.ghost->count(), size_t(result.ghost->Capacity())) << c.what;
            for (const auto& item : *result.ghost->list) EXPECT_TRUE(item) << c.what;
        } else {
            EXPECT_FALSE(result.error.empty()) << c.what;
            EXPECT_EQ(result.error.find('\n'), std::string::npos) << c.what;
        }
    }
    // The float payloads of the samples take flips and stay ghosts; record bytes do not.
    EXPECT_GT(loaded, 0);
    EXPECT_LT(loaded, int(cases.size()));
}

// Objects of one class may come with layouts of their own (a writer may declare a class again,
// with its members in another order); each is read by its own member names.
TEST(GhostList, SamplesReadByMemberNameWhateverTheirLayout) {
    using namespace engine;
    const GhostMovementList ghost = Ghost(5);
    const NrbfGraph written = ghost.ToNrbf();
    // Item k (in the order written) rebuilt with its members reversed, or without one of them.
    auto rebuilt = [&](size_t which, const std::string& drop, const std::string& dropInVector) {
        NrbfGraph g = written;
        size_t k = 0;
        for (NrbfObject& o : g.objects) {
            auto* c = std::get_if<NrbfClass>(&o);
            if (!c || c->name() != "Kesh.GhostMovementItem" || k++ != which) continue;
            std::vector<NrbfMember> members;
            for (size_t i = c->MemberCount(); i-- > 0;)
                if (c->MemberName(i) != drop) members.push_back({c->MemberName(i), c->MemberType(i), c->values[i]});
            const NrbfRef rotation = *c->Member("rotation")->Ref();
            *c = NrbfClass(c->name(), c->library(), false, std::move(members));
            if (dropInVector.empty()) continue;
            auto& v = std::get<NrbfClass>(g.objects[rotation.index]);
            std::vector<NrbfMember> xyz;
            for (size_t i = 0; i < v.MemberCount(); ++i)
                if (v.MemberName(i) != dropInVector) xyz.push_back({v.MemberName(i), v.MemberType(i), v.values[i]});
            v = NrbfClass(v.name(), v.library(), true, std::move(xyz));
        }
        return g;
    };
    for (size_t which : {size_t(0), size_t(2), size_t(4)}) {
        SCOPED_TRACE(which);
        std::string why;
        const auto read = GhostMovementList::FromNrbf(rebuilt(which, "", ""), &why);
        ASSERT_TRUE(read) << why;
        ExpectSameGhost(*read, ghost);
        const auto noTime = GhostMovementList::FromNrbf(rebuilt(which, "time", ""), &why);
        EXPECT_FALSE(noTime);
        EXPECT_NE(why.find("has no Single time"), std::string::npos) << why;
        const auto noZ = GhostMovementList::FromNrbf(rebuilt(which, "", "z"), &why);
        EXPECT_FALSE(noZ);
        EXPECT_NE(why.find("no Single member z"), std::string::npos) << why;
    }
}
