/*
 * Checks the direct conversion between an Int32Grid and its byte stream, in both directions,
 * against a fixture and against streams made with the general writer. Grid values are held row by
 * row, so the cell at row r and column c is values[r * cols + c]. The decoder has to accept
 * exactly one shape, a two-dimensional rectangular Int32 array without lower bounds, and turn down
 * other arrays even when their streams are well formed.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "StorageTestSupport.h"
#include "engine/storage/NrbfInt32Grid.h"
#include "engine/storage/NrbfValue.h"
#include "engine/storage/NrbfWriter.h"

using namespace engine;
using storage_test::Fixture;
using storage_test::ReadBytes;

namespace {

// Reads the expected grid from JSON, appending row after row to get the flat layout that Int32Grid
// uses.
Int32Grid FixtureGrid() {
    std::ifstream in(Fixture("grid_9x4_values.json"));
    const auto json = nlohmann::json::parse(in);
    Int32Grid grid;
    grid.rows = json["lengths"][0];
    grid.cols = json["lengths"][1];
    for (const auto& row : json["rows"])
        for (const auto& v : row) grid.values.push_back(v.get<std::int32_t>());
    return grid;
}

// Makes the array the root of its own graph. The check on the write matters to the rejection test,
// where an empty result would be turned down for the wrong reason.
std::vector<std::uint8_t> WriteArray(NrbfArray arr) {
    NrbfGraph g;
    g.root = g.Add(std::move(arr));
    auto written = NrbfWriter().Write(g);
    EXPECT_TRUE(written) << written.error;
    return written.bytes;
}

// Fills the array with 0, 1, 2 and so on, as many as the product of the lengths: {3, 3, 4} gives
// 36. Lower bounds stay empty, so a caller that picks an offset kind has to set them.
NrbfArray IntArray(NrbfArrayRecord record, NrbfArrayKind kind, std::vector<std::int32_t> lengths,
                   NrbfPrimitiveType type = NrbfPrimitiveType::Int32) {
    NrbfArray arr;
    arr.record = record;
    arr.kind = kind;
    arr.lengths = lengths;
    arr.elementType = NrbfType::Primitive(type);
    std::size_t count = 1;
    for (auto l : lengths) count *= std::size_t(l);
    for (std::size_t i = 0; i < count; ++i)
        arr.elements.push_back(type == NrbfPrimitiveType::Int32 ? NrbfValue::Int32(int(i))
                                                                : NrbfValue(NrbfPrimitive::Int64(std::int64_t(i))));
    return arr;
}

}  // namespace

TEST(NrbfInt32Grid, EncodesTheFixtureGridByteForByte) {
    const Int32Grid grid = FixtureGrid();
    ASSERT_EQ(grid.rows, 9);
    ASSERT_EQ(grid.cols, 4);
    const auto expected = ReadBytes(Fixture("grid_9x4_values.bin"));
    ASSERT_EQ(expected.size(), 182u);
    EXPECT_EQ(EncodeInt32Grid(grid), expected);
}

TEST(NrbfInt32Grid, DecodesTheFixtureWithItsShapeAndValues) {
    const auto decoded = DecodeInt32Grid(ReadBytes(Fixture("grid_9x4_values.bin")));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->rows, 9);
    EXPECT_EQ(decoded->cols, 4);
    EXPECT_EQ(*decoded, FixtureGrid());
    // Row 3, column 1 is index 13. Together with the minimum at row 7, column 0 this pins the row
    // order and the handling of negative values.
    EXPECT_EQ(decoded->values[3 * 4 + 1], -1);
    EXPECT_EQ(decoded->values[7 * 4 + 0], INT32_MIN);
}

TEST(NrbfInt32Grid, OtherShapesRoundTrip) {
    for (auto [rows, cols] : {std::pair{1, 1}, {3, 7}, {0, 4}, {4, 0}, {2, 300}}) {
        Int32Grid grid{rows, cols, {}};
        // Starts at -100000 and turns positive at i = 13, so larger grids hold both signs.
        for (int i = 0; i < rows * cols; ++i) grid.values.push_back(i * 7919 - 100000);
        const auto bytes = EncodeInt32Grid(grid);
        // 17 bytes of header, 20 of array record and 1 of message end make 38, plus four per
        // value: 3x7 gives 122. Empty grids still take 38 bytes and keep both lengths.
        ASSERT_EQ(bytes.size(), 38u + 4u * grid.values.size()) << rows << "x" << cols;
        EXPECT_EQ(DecodeInt32Grid(bytes), grid) << rows << "x" << cols;
    }
}

TEST(NrbfInt32Grid, InconsistentGridEncodesToNothing) {
    storage_test::LogCapture log;
    EXPECT_TRUE(EncodeInt32Grid(Int32Grid{9, 4, std::vector<std::int32_t>(35)}).empty());
    // -1 * -4 is 4 and matches the number of values, so only a check of the signs can refuse this
    // grid.
    EXPECT_TRUE(EncodeInt32Grid(Int32Grid{-1, -4, std::vector<std::int32_t>(4)}).empty());
}

TEST(NrbfInt32Grid, OnlyARankTwoRectangularInt32ArrayDecodes) {
    using R = NrbfArrayRecord;
    using K = NrbfArrayKind;
    // Most of the arrays hold 36 elements like the fixture, so the element count alone cannot tell
    // them apart from a real grid.
    const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> cases = {
        {"one-dimensional ArraySinglePrimitive", WriteArray(IntArray(R::SinglePrimitive, K::Single, {36}))},
        {"one-dimensional BinaryArray", WriteArray(IntArray(R::BinaryArray, K::Single, {36}))},
        {"rank 3", WriteArray(IntArray(R::BinaryArray, K::Rectangular, {3, 3, 4}))},
        {"rank 1 rectangular", WriteArray(IntArray(R::BinaryArray, K::Rectangular, {36}))},
        {"Int64 elements", WriteArray(IntArray(R::BinaryArray, K::Rectangular, {9, 4}, NrbfPrimitiveType::Int64))},
        {"a ghost", ReadBytes(Fixture("ghost_one.bin"))},
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o'}},
    };
    for (const auto& [what, bytes] : cases) EXPECT_FALSE(DecodeInt32Grid(bytes)) << what;

    // A rectangular grid with lower bounds is another type on the platform, not a plain grid.
    auto offset = IntArray(R::BinaryArray, K::RectangularOffset, {9, 4});
    offset.lowerBounds = {1, 1};
    EXPECT_FALSE(DecodeInt32Grid(WriteArray(offset)));
}
