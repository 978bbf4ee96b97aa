// Saved files and stored values are outside input: every malformed stream must give an error,
// never a crash, a hang or an allocation the input does not pay for.
#include <gtest/gtest.h>

#include <random>

#include "StorageTestSupport.h"
#include "engine/storage/NrbfInt32Grid.h"
#include "engine/storage/NrbfReader.h"
#include "engine/storage/NrbfWriter.h"

using namespace engine;
using storage_test::Fixture;
using storage_test::ReadBytes;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Little builder for hand-made streams.
struct Stream {
    // The methods append to b and return the stream, so a record reads as one chain of calls.
    // Taking .b at the end copies the bytes out before the temporary stream goes away.
    Bytes b;
    Stream& U8(std::uint8_t v) {
        b.push_back(v);
        return *this;
    }
    Stream& I32(std::int32_t v) {
        // Lowest byte first, as the format stores integers. The cast to unsigned keeps the shift
        // of a negative value well defined: -9 comes out as F7 FF FF FF.
        for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(std::uint32_t(v) >> (8 * i)));
        return *this;
    }
    Stream& Str(const std::string& s) {
        // The format stores string lengths in groups of seven bits with the top bit meaning "more
        // follows", so a single length byte holds at most 127.
        U8(std::uint8_t(s.size()));  // short strings only
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    Stream& Raw(std::initializer_list<std::uint8_t> v) {
        b.insert(b.end(), v);
        return *this;
    }
    // Record type 0, the root's id, the header id and format version 1.0, together 1 + 4 * 4 = 17
    // bytes. With the default root, the main object of a stream has to carry id 1.
    Stream& Header(std::int32_t root = 1) { return U8(0).I32(root).I32(-1).I32(1).I32(0); }
    // Record type 12. The default id 2 is the one that class records later in a stream name as
    // their library.
    Stream& Library(std::int32_t id = 2) { return U8(12).I32(id).Str("Lib"); }
};

std::string Describe(const NrbfReadResult& r) { return r ? "accepted" : r.error; }

}  // namespace

// Cuts each fixture at every possible place, from the empty input up to one byte short. Even the
// last cut has to fail, because it removes only the message end record.
TEST(NrbfHostileInput, EveryTruncationIsAnError) {
    for (const char* name : {"grid_9x4_values.bin", "ghost_small.bin", "ghost_one.bin"}) {
        const Bytes full = ReadBytes(Fixture(name));
        ASSERT_FALSE(full.empty());
        for (std::size_t n = 0; n < full.size(); ++n) {
            const Bytes prefix(full.begin(), full.begin() + std::ptrdiff_t(n));
            const auto read = NrbfReader().Read(prefix);
            EXPECT_FALSE(read) << name << " cut at " << n;
            EXPECT_FALSE(read.error.empty()) << name << " cut at " << n;
            EXPECT_FALSE(DecodeInt32Grid(prefix)) << name << " cut at " << n;
        }
        // The uncut stream is accepted, so the failures above come from the cut and not from the
        // fixture.
        EXPECT_TRUE(NrbfReader().Read(full)) << name;
    }
}

TEST(NrbfHostileInput, AbsurdLengthsAreErrors) {
    // Type 7 is a general array: id, kind, rank, one length per dimension, then {0, 8} for Int32
    // elements. A 40000 x 40000 grid would need 6.4 billion bytes that the input does not have.
    // The string length FF FF FF FF 07 is four groups of seven set bits plus 7 << 28, which is
    // 2^31-1. Type 13 is a null run with a one-byte count, so a run of 4 overfills the array of 3.
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"grid of 2^31-1 x 2^31-1", Stream().Header().U8(7).I32(1).U8(2).I32(2).I32(INT32_MAX).I32(INT32_MAX).Raw({0, 8}).U8(11).b},
        {"grid larger than the input", Stream().Header().U8(7).I32(1).U8(2).I32(2).I32(40000).I32(40000).Raw({0, 8}).U8(11).b},
        {"negative length", Stream().Header().U8(7).I32(1).U8(2).I32(2).I32(-9).I32(4).Raw({0, 8}).U8(11).b},
        {"rank 2^31-1", Stream().Header().U8(7).I32(1).U8(2).I32(INT32_MAX).I32(1).U8(11).b},
        {"rank 0", Stream().Header().U8(7).I32(1).U8(2).I32(0).Raw({0, 8}).U8(11).b},
        {"rank 2 for a single array", Stream().Header().U8(7).I32(1).U8(0).I32(2).I32(1).I32(1).Raw({0, 8}).U8(11).b},
        {"primitive array past the end", Stream().Header().U8(15).I32(1).I32(1000000).U8(8).I32(5).U8(11).b},
        {"null run past the array's end", Stream().Header().U8(16).I32(1).I32(3).U8(13).U8(4).U8(11).b},
        {"negative null run", Stream().Header().U8(16).I32(1).I32(3).U8(14).I32(-1).U8(11).b},
        {"string of 2^31-1 bytes", Stream().Header().U8(6).I32(1).Raw({0xFF, 0xFF, 0xFF, 0xFF, 0x07}).Raw({'a'}).U8(11).b},
        {"string length of six bytes", Stream().Header().U8(6).I32(1).Raw({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}).U8(11).b},
        {"member count 2^31-1", Stream().Header().Library().U8(5).I32(1).Str("A").I32(INT32_MAX).Str("m").U8(11).b},
        {"negative member count", Stream().Header().Library().U8(5).I32(1).Str("A").I32(-1).I32(2).U8(11).b},
    };
    for (const auto& [what, bytes] : cases) {
        const auto read = NrbfReader().Read(bytes);
        EXPECT_FALSE(read) << what << ": " << Describe(read);
    }
}

TEST(NrbfHostileInput, NullRunsCostNothingUntilAValueFollowsThem) {
    // 5 bytes claim two billion nulls: the array keeps its length without storing them.
    const auto huge = Stream().Header().U8(16).I32(1).I32(INT32_MAX).U8(14).I32(INT32_MAX).U8(11).b;
    const auto read = NrbfReader().Read(huge);
    ASSERT_TRUE(read) << read.error;
    const NrbfArray* arr = read.graph->ArrayOf(read.graph->root);
    EXPECT_EQ(arr->Length(), std::size_t(INT32_MAX));
    EXPECT_TRUE(arr->elements.empty());
    // The last valid index, far past the stored elements, still reads as null.
    EXPECT_TRUE(arr->At(INT32_MAX - 1).IsNull());

    // Nulls followed by a value must be stored, and a 15-byte stream cannot pay for that many.
    Stream s;
    // The run leaves exactly one slot, and a boxed Int32 (record 8, type 8, value 7) fills it.
    // That value can only be kept at its index if every null before it is stored as well.
    s.Header().U8(16).I32(1).I32(INT32_MAX).U8(14).I32(INT32_MAX - 1).U8(8).U8(8).I32(7).U8(11);
    const auto dense = NrbfReader().Read(s.b);
    EXPECT_FALSE(dense);
    // Checks the wording so that the stream is known to fail on its cost and not on some other
    // fault.
    EXPECT_NE(dense.error.find("more objects than its size allows"), std::string::npos) << dense.error;

    // Within what the stream pays for, the same shape is fine.
    Stream small;
    small.Header().U8(16).I32(1).I32(1001).U8(14).I32(1000).U8(8).U8(8).I32(7).U8(11);
    const auto ok = NrbfReader().Read(small.b);
    ASSERT_TRUE(ok) << ok.error;
    // 1000 nulls fill indices 0 to 999, so the value lands at index 1000, the last of 1001.
    EXPECT_EQ(ok.graph->ArrayOf(ok.graph->root)->At(1000).AsInt32(), 7);
}

TEST(NrbfHostileInput, WrongRecordsAndTypesAreErrors) {
    const Bytes grid = ReadBytes(Fixture("grid_9x4_values.bin"));
    // Changes one byte of the grid fixture. The header fills bytes 0 to 16, with the major version
    // at 9. The array record has its type at 17, its kind at 22, its element type at 35 and its
    // primitive type at 36. The 36 values of four bytes start at 37, so the message end is at 37 +
    // 144 = 181.
    auto patched = [&](std::size_t at, std::uint8_t v) {
        Bytes b = grid;
        b[at] = v;
        return b;
    };
    // class A with one member "m" of the given binary type (no extra info), then its value bytes
    auto oneMember = [](std::uint8_t binaryType, Bytes value) {
        Stream s;
        // A class record gives the id, the name, the member count, the member names, their types
        // and the library id, with the member values straight after. The value bytes appended next
        // are therefore read as the value of "m".
        s.Header().Library().U8(5).I32(1).Str("A").I32(1).Str("m").U8(binaryType).I32(2);
        s.b.insert(s.b.end(), value.begin(), value.end());
        return s.U8(11).b;
    };
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"no header record", patched(0, 1)},
        {"format version 2", patched(9, 2)},
        {"unknown record type", patched(17, 0x63)},
        {"method call record", patched(17, 21)},
        {"array kind 6", patched(22, 6)},
        {"element binary type 8", patched(35, 8)},
        {"primitive type 4 (unused)", patched(36, 4)},
        {"primitive type String in a primitive array", patched(36, 18)},
        {"no message end", patched(181, 0x0A)},
        {"reference at the top level", Stream().Header().U8(9).I32(1).U8(11).b},
        {"null at the top level", Stream().Header().U8(10).U8(11).b},
        {"second header", Stream().Header().Header().U8(11).b},
        {"null run as a member value", oneMember(2, {13, 2})},
        {"message end as a member value", oneMember(2, {11})},
        {"typed primitive of type Null", oneMember(2, {8, 17})},
        {"member binary type 9", oneMember(9, {10})},
        {"empty library name", Stream().Header().U8(12).I32(2).Str("").U8(11).b},
    };
    for (const auto& [what, bytes] : cases) {
        const auto read = NrbfReader().Read(bytes);
        EXPECT_FALSE(read) << what << ": " << Describe(read);
    }
    // The same member layout with a proper value is accepted: the cases above fail for their fault.
    EXPECT_TRUE(NrbfReader().Read(oneMember(2, {10})));
}

TEST(NrbfHostileInput, BrokenIdsAreErrors) {
    // In the id 0 case the header names root 0 too, so the stream fails on the id itself and not
    // on a missing root. Record type 1 borrows the layout of an earlier class by id, and no class
    // 42 exists here.
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"root not in the stream", Stream().Header(5).U8(6).I32(1).Str("s").U8(11).b},
        {"reference to a missing object",
         Stream().Header().U8(16).I32(1).I32(1).U8(9).I32(77).U8(11).b},
        {"duplicate object id", Stream().Header().U8(6).I32(1).Str("a").U8(6).I32(1).Str("b").U8(11).b},
        {"object id 0", Stream().Header(0).U8(6).I32(0).Str("a").U8(11).b},
        {"unknown library", Stream().Header().U8(5).I32(1).Str("A").I32(0).I32(7).U8(11).b},
        {"duplicate library", Stream().Header().Library().Library().U8(6).I32(1).Str("a").U8(11).b},
        {"unknown class metadata", Stream().Header().U8(1).I32(1).I32(42).U8(11).b},
    };
    for (const auto& [what, bytes] : cases) {
        const auto read = NrbfReader().Read(bytes);
        EXPECT_FALSE(read) << what << ": " << Describe(read);
    }
}

TEST(NrbfHostileInput, DeepNestingIsAnErrorNotAStackOverflow) {
    // Struct S { object next; } nested 2000 deep: one full record, then ClassWithId records.
    auto nested = [](int levels) {
        Stream s;
        s.Header().Library().U8(5).I32(1).Str("S").I32(1).Str("next").U8(2).I32(2);
        // Each record is the value of the "next" member before it and borrows its layout from
        // object 1. Its own id counts down from -10, so ids never repeat. A level costs only 9
        // bytes, which is how a small stream can ask for deep recursion.
        for (int i = 0; i < levels; ++i) s.U8(1).I32(-(i + 10)).I32(1);
        // A null ends the chain as the innermost "next", so depth is the only thing wrong with the
        // stream.
        s.U8(10);
        return s.U8(11).b;
    };
    const auto deep = NrbfReader().Read(nested(2000));
    EXPECT_FALSE(deep);
    // Pins the depth error itself, since any other fault would also make the read fail. The limit
    // lies somewhere between the two depths tried here.
    EXPECT_NE(deep.error.find("nested too deeply"), std::string::npos) << deep.error;
    EXPECT_TRUE(NrbfReader().Read(nested(50))) << "a modest depth is fine";
}

TEST(NrbfHostileInput, MutatedAndRandomStreamsNeverCrash) {
    // Under the sanitizer build this is the real check; here every accepted stream must also
    // write back and read again, since the reader only accepts what the model can express.
    auto check = [](const Bytes& bytes) {
        const auto read = NrbfReader().Read(bytes);
        if (!read) {
            EXPECT_FALSE(read.error.empty());
            return false;
        }
        // The writer may still refuse a graph the reader accepted, but then it has to say why.
        // Whatever it does write has to be readable.
        const auto written = NrbfWriter().Write(*read.graph);
        if (written) EXPECT_TRUE(NrbfReader().Read(written.bytes)) << "rewritten stream unreadable";
        else EXPECT_FALSE(written.error.empty());
        return true;
    };
    int accepted = 0, rejected = 0;
    for (const char* name : {"ghost_small.bin", "grid_9x4_values.bin"}) {
        const Bytes full = ReadBytes(Fixture(name));
        for (std::size_t at = 0; at < full.size(); ++at) {
            // Five replacements for each byte: all bits clear, all bits set, only the top bit set,
            // the lowest bit flipped, and the next value up, where 0xFF wraps to 0x00. The top bit
            // matters as the sign of an integer's last byte and as the continuation mark in string
            // lengths.
            for (std::uint8_t v : {std::uint8_t(0x00), std::uint8_t(0xFF), std::uint8_t(0x80),
                                   std::uint8_t(full[at] ^ 0x01), std::uint8_t(full[at] + 1)}) {
                Bytes b = full;
                b[at] = v;
                (check(b) ? accepted : rejected)++;
                // The result is ignored, since a changed value byte still leaves a valid grid. The
                // call only has to return.
                DecodeInt32Grid(b);
            }
        }
    }
    // The fixed seed gives the same streams on every run, so a failure can be repeated.
    std::mt19937 rng(12345);
    // Starting from a valid header and library lets the random bytes reach the record parsing,
    // where purely random input would nearly always stop at the header.
    const Bytes prefix = Stream().Header().Library().b;
    for (int i = 0; i < 3000; ++i) {
        Bytes b = prefix;
        const int n = int(rng() % 64);
        for (int k = 0; k < n; ++k) {
            // Mostly small values so that record types and lengths are often plausible.
            b.push_back(rng() % 4 ? std::uint8_t(rng() % 20) : std::uint8_t(rng()));
        }
        (check(b) ? accepted : rejected)++;
    }
    // Changing float payload bytes keeps a ghost valid; changing record bytes does not.
    EXPECT_GT(accepted, 0);
    // With both counters above zero, the loops are known to have exercised the accepting and the
    // rejecting path.
    EXPECT_GT(rejected, 0);
}
