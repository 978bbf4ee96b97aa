/*
 * Sends hand-built object graphs through the writer and back through the reader, checking that
 * nothing is lost, that strings and nulls take their compact forms, and that graphs with no valid
 * encoding are refused with an error. Objects live in the graph's object list and point at each
 * other by index through NrbfRef, so an object is added first and the returned reference is then
 * stored in a member, an element or the root. Whole graphs are compared with ==, so the order of
 * the Add calls is part of what a round trip has to reproduce.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/storage/NrbfReader.h"
#include "engine/storage/NrbfWriter.h"

using namespace engine;

namespace {

using P = NrbfPrimitiveType;

// The declared type is taken from the value itself, so a member built here cannot have the type
// mismatch that the writer refuses in WriterRejectsGraphsItCannotWrite.
NrbfMember Prim(const char* name, NrbfPrimitive value) {
    const P type = value.type;
    return {name, NrbfType::Primitive(type), std::move(value)};
}

// A graph using every primitive type, strings, a struct from a second library, all three
// single-array records, shared references and a cycle. Objects are added in the order a reader
// meets them, so reading the written bytes must give this very graph back.
NrbfGraph SampleGraph() {
    NrbfGraph g;
    // Reserves the first slot for the root, which a reader meets before its members. The real
    // class replaces this empty one at the end, once the objects it refers to have indices.
    const NrbfRef root = g.Add(NrbfClass{});
    const NrbfRef point = g.Add(NrbfClass{"Geometry.Point", "Geometry, Version=2.0.0.0", true,
                                          {Prim("x", NrbfPrimitive::Single(1.5f)), Prim("y", NrbfPrimitive::Single(-2.f))}});
    const NrbfRef scores = g.Add(NrbfArray{NrbfArrayRecord::SinglePrimitive, NrbfArrayKind::Single, {3}, {},
                                           NrbfType::Primitive(P::Int32),
                                           {NrbfValue::Int32(1), NrbfValue::Int32(-2), NrbfValue::Int32(3)}});
    const NrbfRef names = g.Add(NrbfArray{NrbfArrayRecord::SingleString, NrbfArrayKind::Single, {3}, {},
                                          NrbfType::String(),
                                          {NrbfValue::String("a"), NrbfValue::Null(), NrbfValue::String("Ridgeline")}});
    // The two adjacent nulls make a run inside the array, and scores is also a member of the root,
    // so this element is a second reference to an object already met.
    const NrbfRef things = g.Add(NrbfArray{NrbfArrayRecord::SingleObject, NrbfArrayKind::Single, {5}, {},
                                           NrbfType::Object(),
                                           {NrbfValue(NrbfPrimitive::Int64(-9)), NrbfValue::Null(), NrbfValue::Null(),
                                            scores, NrbfValue::String("x")}});
    // The members point, scores, names and things stand in the same order as their Add calls
    // above. Moving one without the other would change the indices the reader hands out and break
    // the graph comparison.
    NrbfClass save{"Game.Save", "Game, Version=1.0.0.0", false, {
        Prim("flag", NrbfPrimitive::Boolean(true)),
        Prim("u8", NrbfPrimitive::Byte(200)),
        Prim("i8", NrbfPrimitive::SByte(-5)),
        Prim("letter", NrbfPrimitive::Char("\xC3\xA9")),  // é, two bytes of UTF-8
        Prim("money", NrbfPrimitive::Decimal("12.50")),
        Prim("d", NrbfPrimitive::Double(-1.25e300)),
        Prim("i16", NrbfPrimitive::Int16(-30000)),
        Prim("u16", NrbfPrimitive::UInt16(65000)),
        Prim("i32", NrbfPrimitive::Int32(std::numeric_limits<std::int32_t>::min())),
        Prim("u32", NrbfPrimitive::UInt32(4000000000u)),
        Prim("i64", NrbfPrimitive::Int64(std::numeric_limits<std::int64_t>::min())),
        Prim("u64", NrbfPrimitive::UInt64(std::numeric_limits<std::uint64_t>::max())),
        Prim("f", NrbfPrimitive::Single(-0.0f)),
        Prim("span", NrbfPrimitive::TimeSpan(-36000000000)),
        Prim("when", NrbfPrimitive::DateTime(0x48D9B0FCDA5DC000ull)),
        {"name", NrbfType::String(), NrbfValue::String("Ridgeline")},  // same text as in names: one record
        {"nothing", NrbfType::String(), NrbfValue::Null()},
        {"boxed", NrbfType::Object(), NrbfValue(NrbfPrimitive::Double(0.1))},
        {"point", NrbfType::Class("Geometry.Point", "Geometry, Version=2.0.0.0"), point},
        {"scores", NrbfType::PrimitiveArray(P::Int32), scores},
        {"names", NrbfType::StringArray(), names},
        {"things", NrbfType::ObjectArray(), things},
        {"self", NrbfType::Class("Game.Save", "Game, Version=1.0.0.0"), root},
    }};
    // Fills the reserved slot by index, so the references to root stay valid, including the "self"
    // member that closes the cycle.
    g.objects[root.index] = std::move(save);
    g.root = root;
    return g;
}

// Builds an Object array whose n elements are all stored explicitly as nulls, so its length and
// its element count agree.
NrbfArray NullArray(std::size_t n) {
    NrbfArray arr{NrbfArrayRecord::SingleObject, NrbfArrayKind::Single, {std::int32_t(n)}, {}, NrbfType::Object(), {}};
    arr.elements.resize(n);
    return arr;
}

}  // namespace

TEST(NrbfCodec, EveryKindOfValueRoundTrips) {
    const NrbfGraph g = SampleGraph();
    const auto written = NrbfWriter().Write(g);
    ASSERT_TRUE(written) << written.error;
    const auto read = NrbfReader().Read(written.bytes);
    ASSERT_TRUE(read) << read.error;
    EXPECT_EQ(*read.graph, g);
    // Writing the decoded graph again must give identical bytes, which also catches a reader that
    // loses a detail the graph comparison does not see.
    EXPECT_EQ(NrbfWriter().Write(*read.graph).bytes, written.bytes);

    // -0.0 keeps its sign bit (equality alone would not tell).
    const float f = *read.graph->ClassOf(read.graph->root)->Member("f")->AsSingle();
    EXPECT_TRUE(std::signbit(f));
}

// The sample holds "Ridgeline" twice, as an element of names and as the root's "name" member. A
// single occurrence in the bytes means the second use was written as a reference to the first.
TEST(NrbfCodec, EqualStringsShareOneRecord) {
    const auto bytes = NrbfWriter().Write(SampleGraph()).bytes;
    // Built from a begin/end pair because the stream contains zero bytes, which would end a C
    // string early.
    const std::string text(bytes.begin(), bytes.end());
    std::size_t count = 0;
    for (auto at = text.find("Ridgeline"); at != std::string::npos; at = text.find("Ridgeline", at + 1)) ++count;
    EXPECT_EQ(count, 1u);
}

// One null takes a single byte, 2 to 255 nulls a record with a one-byte count, and more than that
// a record with a four-byte little-endian count. For example 70000 is 0x00011170, stored as 70 11
// 01 00. The pair 255 and 256 pins the switch between the two run forms.
TEST(NrbfCodec, NullRunsUseTheShortestRecord) {
    struct Case {
        std::size_t nulls;
        std::vector<std::uint8_t> records;
    };
    const Case cases[] = {
        {1, {0x0A}},
        {2, {0x0D, 0x02}},
        {255, {0x0D, 0xFF}},
        {256, {0x0E, 0x00, 0x01, 0x00, 0x00}},
        {70000, {0x0E, 0x70, 0x11, 0x01, 0x00}},
    };
    for (const auto& c : cases) {
        NrbfGraph g;
        g.root = g.Add(NullArray(c.nulls));
        const auto written = NrbfWriter().Write(g);
        ASSERT_TRUE(written) << written.error;
        // Header (17 bytes) and ArraySingleObject (9 bytes) come first, the message end last.
        std::vector<std::uint8_t> expected = c.records;
        expected.push_back(0x0B);
        EXPECT_EQ(std::vector<std::uint8_t>(written.bytes.begin() + 26, written.bytes.end()), expected) << c.nulls;
        const auto read = NrbfReader().Read(written.bytes);
        ASSERT_TRUE(read) << read.error;
        // g stores its nulls as elements, while the reader can keep a trailing run as length
        // alone, so this comparison relies on equality treating both forms as the same array.
        EXPECT_EQ(*read.graph, g) << c.nulls;
    }
}

// Each case is an otherwise ordinary graph with one thing wrong, so a refusal can be put down to
// that one thing. The writer has to report failure and also give a message.
TEST(NrbfCodec, WriterRejectsGraphsItCannotWrite) {
    struct Case {
        const char* what;
        NrbfGraph graph;
    };
    std::vector<Case> cases;
    {
        NrbfGraph g;
        // The graph has no objects at all, so index 3 points past the end of the list.
        g.root = NrbfRef{3};
        cases.push_back({"root refers to nothing", g});
    }
    {
        NrbfGraph g;
        g.root = NrbfValue::Int32(4);
        cases.push_back({"root is a number", g});
    }
    {
        NrbfGraph g;
        // The member is declared Int32 but holds a Single. Both take four bytes, so the mismatch
        // would not show in the size of the stream.
        g.root = g.Add(NrbfClass{"A", "L", false, {{"n", NrbfType::Primitive(P::Int32), NrbfValue::Single(1)}}});
        cases.push_back({"primitive of the wrong type", g});
    }
    {
        NrbfGraph g;
        g.root = g.Add(NrbfClass{"A", "L", false, {{"n", NrbfType::Object(), NrbfRef{9}}}});
        cases.push_back({"member refers to nothing", g});
    }
    {
        NrbfGraph g;
        auto arr = NullArray(5);  // fewer elements than stored are fine: the rest are null
        arr.lengths = {4};
        g.root = g.Add(arr);
        cases.push_back({"lengths do not match the elements", g});
    }
    {
        NrbfGraph g;
        // The struct is added empty first, because its own reference is needed to build the member
        // that points back at it. A struct is written inline in its holder, so one that contains
        // itself would never end, whereas the class cycle in SampleGraph ends at a reference.
        const NrbfRef s = g.Add(NrbfClass{"S", "L", true, {}});
        std::get<NrbfClass>(g.objects[s.index]).AddMember({"me", NrbfType::Object(), s});
        g.root = g.Add(NrbfClass{"A", "L", false, {{"s", NrbfType::Object(), s}}});
        cases.push_back({"struct containing itself", g});
    }
    {
        NrbfGraph g;
        // The value is null, so only the declared member type can be at fault. A class from the
        // system library is declared with NrbfType::SystemClass, and NrbfType::Class needs a
        // library name.
        g.root = g.Add(NrbfClass{"A", "", false, {{"p", NrbfType::Class("P", ""), NrbfValue::Null()}}});
        cases.push_back({"class type without a library", g});
    }
    for (const auto& c : cases) {
        const auto written = NrbfWriter().Write(c.graph);
        EXPECT_FALSE(written) << c.what;
        EXPECT_FALSE(written.error.empty()) << c.what;
    }
}
