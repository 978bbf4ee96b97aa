// The quick ghost writer against the general one: for every ghost it writes, the very bytes the
// general writer makes of the ghost's graph; the ghosts it leaves to the general writer are
// written by it as before.
#include <gtest/gtest.h>

#include <bit>
#include <limits>

#include "engine/storage/NrbfWriter.h"
#include "ghost/GhostFile.h"
#include "ghost/GhostStreamWriter.h"
#include "ghost/GhostTestSupport.h"
#include "support/TempDir.h"

using Bytes = std::vector<std::uint8_t>;
using ghost_test::SampledGhost;

namespace {

Bytes General(const GhostMovementList& ghost) {
    auto written = engine::NrbfWriter().Write(ghost.ToNrbf());
    EXPECT_TRUE(written) << written.error;
    return written.bytes;
}

GhostMovementList WithCapacity(GhostMovementList g, std::optional<std::int32_t> capacity, std::optional<std::int32_t> version = {}) {
    g.storedCapacity = capacity;
    g.storedVersion = version;
    return g;
}

}  // namespace

TEST(GhostStreamWriter, WritesWhatTheGeneralWriterWrites) {
    struct Case {
        std::string what;
        GhostMovementList ghost;
    };
    std::vector<Case> cases;
    for (size_t n : {0, 1, 2, 3, 4, 5, 8, 9, 17, 255, 256, 257, 600, 2000})
        cases.push_back({std::to_string(n) + " samples", SampledGhost(n)});
    // The unused capacity in each kind of null run, and stored values the ghost cannot keep.
    cases.push_back({"full", WithCapacity(SampledGhost(5), 5)});
    cases.push_back({"one null", WithCapacity(SampledGhost(5), 6)});
    cases.push_back({"255 nulls", WithCapacity(SampledGhost(5), 260, 1)});
    cases.push_back({"256 nulls", WithCapacity(SampledGhost(5), 261, -7)});
    cases.push_back({"empty in 300", WithCapacity(SampledGhost(0), 300, 12)});
    cases.push_back({"capacity below the count", WithCapacity(SampledGhost(5), 3)});
    cases.push_back({"negative capacity", WithCapacity(SampledGhost(5), -1)});
    GhostMovementList odd = SampledGhost(4, std::numeric_limits<float>::quiet_NaN());
    (*odd.list)[1]->position.x = -0.f;
    (*odd.list)[2]->time = std::bit_cast<float>(0x7fa00001u);
    (*odd.list)[3]->rotation.y = std::numeric_limits<float>::infinity();
    cases.push_back({"odd floats", odd});
    GhostMovementList listless(3.f, nullptr);
    listless.list = nullptr;
    cases.push_back({"no list at all", listless});
    cases.push_back({"read from a peer's file", *GhostFile::Read(std::filesystem::path(RIDGELINE_FIXTURES_DIR) /
                                                                 "nrbf" / "ghost_small.bin")
                                                    .ghost});
    for (const auto& c : cases) {
        const auto quick = GhostStreamWriter::Write(c.ghost);
        ASSERT_TRUE(quick) << c.what;
        EXPECT_EQ(*quick, General(c.ghost)) << c.what;
        EXPECT_EQ(c.ghost.ToStream(), *quick) << c.what;
    }
}

// A sample missing or held twice is no ghost of the usual layout: the general writer writes it,
// as null or as one sample referred to twice.
TEST(GhostStreamWriter, LeavesMissingAndSharedSamplesToTheGeneralWriter) {
    GhostMovementList shared = SampledGhost(4);
    shared.list->push_back((*shared.list)[2]);
    GhostMovementList missing = SampledGhost(4);
    (*missing.list)[1] = nullptr;
    for (const auto* ghost : {&shared, &missing}) {
        EXPECT_FALSE(GhostStreamWriter::Write(*ghost));
        EXPECT_EQ(ghost->ToStream(), General(*ghost));
    }
}
