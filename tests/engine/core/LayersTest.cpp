// The layer table: the engine's own names, the names and matrix a game registers, and tables
// that are refused whole (the one registered before stays).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

// Registers layer tables through static calls, then reads names, masks and the collision matrix
// back. A registered table outlives the test that set it, so the fixture registers an empty one
// before and after each test. The table here is the shared baseline: the pair {9, 9} stops layer 9
// colliding with itself, and {8, 31} parts two different layers. The refusal cases register it
// first, then a bad table, and check that the baseline still answers.
LayerTable RaceTable() { return {{{8, "Ground"}, {9, "Car"}, {31, "Last"}}, {{9, 9}, {8, 31}}}; }

struct LayersTest : ::testing::Test {
    std::vector<std::string> errors;
    void SetUp() override {
        ASSERT_TRUE(Layers::Register({}));
        // The sink captures this fixture, so TearDown must remove it before the fixture is
        // destroyed.
        Log::SetSink([this](LogLevel level, std::string_view line) {
            if (level >= LogLevel::Error) errors.emplace_back(line);
        });
    }
    void TearDown() override {
        Log::SetSink({});
        Layers::Register({});
    }
};

TEST_F(LayersTest, UnregisteredOnlyTheEngineNamesAndEverythingCollides) {
    EXPECT_EQ(Layers::NameToLayer("Default"), Layers::Default);
    EXPECT_EQ(Layers::NameToLayer("Ignore Raycast"), Layers::IgnoreRaycast);
    EXPECT_EQ(Layers::LayerToName(Layers::UI), "UI");
    EXPECT_EQ(Layers::NameToLayer("Car"), -1);
    EXPECT_EQ(Layers::NameToLayer(""), -1);
    EXPECT_EQ(Layers::LayerToName(9), "");
    // Names without a layer add no bits, so a mask of only unknown names is zero.
    EXPECT_EQ(Layers::Mask({"Car", "Ground"}), 0u);
    for (uint32_t mask : Layers::CollisionMatrix()) EXPECT_EQ(mask, Layers::All);
}

TEST_F(LayersTest, ARegisteredTableNamesLayersAndSetsTheMatrixBothWays) {
    ASSERT_TRUE(Layers::Register(RaceTable()));
    EXPECT_EQ(Layers::NameToLayer("Car"), 9);
    EXPECT_EQ(Layers::LayerToName(31), "Last");
    EXPECT_EQ(Layers::LayerToName(Layers::Default), "Default");
    EXPECT_EQ(Layers::Mask({"Ground", "Car", "Nowhere"}), Layers::Bit(8) | Layers::Bit(9));
    auto matrix = Layers::CollisionMatrix();
    EXPECT_EQ(matrix[9], Layers::All & ~Layers::Bit(9));
    // The single pair {8, 31} clears bit 31 in row 8 and bit 8 in row 31.
    EXPECT_EQ(matrix[8], Layers::All & ~Layers::Bit(31));
    EXPECT_EQ(matrix[31], Layers::All & ~Layers::Bit(8));
    EXPECT_EQ(matrix[10], Layers::All);

    // A second registration replaces the first whole.
    ASSERT_TRUE(Layers::Register({{{12, "Water Hazard"}}, {}}));
    EXPECT_EQ(Layers::NameToLayer("Car"), -1);
    EXPECT_EQ(Layers::NameToLayer("Water Hazard"), 12);
    // Row 9 has its own bit back: ignored pairs go with the table that brought them.
    EXPECT_EQ(Layers::CollisionMatrix()[9], Layers::All);
    EXPECT_TRUE(errors.empty());
}

struct BadTable {
    // Used as the test name's suffix, so it must be unique and hold no spaces.
    const char* name;
    LayerTable table;
    const char* reason;  // in the logged error
};

// LayersTest already derives from Test, so only the parameter interface is added.
class RefusedTable : public LayersTest, public ::testing::WithParamInterface<BadTable> {};

TEST_P(RefusedTable, IsRefusedWholeAndTheOldOneStays) {
    ASSERT_TRUE(Layers::Register(RaceTable()));
    EXPECT_FALSE(Layers::Register(GetParam().table));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(GetParam().reason), std::string::npos) << errors[0];
    EXPECT_EQ(Layers::NameToLayer("Car"), 9);
    // Several bad tables list a valid "Extra" before the faulty entry; finding it would mean the
    // table was applied in part.
    EXPECT_EQ(Layers::NameToLayer("Extra"), -1);
    auto matrix = Layers::CollisionMatrix();
    EXPECT_EQ(matrix[9], Layers::All & ~Layers::Bit(9));
    // PairOutOfRange puts the valid pair {12, 12} before {9, 40}; applying pairs as they are read
    // would clear bit 12 here.
    EXPECT_EQ(matrix[12], Layers::All);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedTable,
    ::testing::Values(BadTable{"LayerTooHigh", {{{12, "Extra"}, {32, "Far"}}, {}}, "outside 0..31"},
                      BadTable{"LayerNegative", {{{-1, "Under"}}, {}}, "outside 0..31"},
                      BadTable{"EmptyName", {{{12, ""}}, {}}, "empty name"},
                      BadTable{"LayerNamedTwice", {{{12, "Extra"}, {12, "Again"}}, {}}, "named twice"},
                      BadTable{"NameOnTwoLayers", {{{12, "Extra"}, {13, "Extra"}}, {}}, "layer 12 too"},
                      BadTable{"EngineLayer", {{{Layers::UI, "Menus"}}, {}}, "the engine names that layer"},
                      BadTable{"EngineName", {{{12, "Default"}}, {}}, "has that name"},
                      BadTable{"PairOutOfRange", {{{12, "Extra"}}, {{12, 12}, {9, 40}}}, "ignored pair 9, 40"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
