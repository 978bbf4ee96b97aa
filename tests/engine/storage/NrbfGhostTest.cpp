// Ghost files: the object graph the game stores per level, built here by hand from the fixture's
// JSON, must write exactly the bytes the platform's serialiser wrote, and read back to the values.
#include <gtest/gtest.h>

#include <array>
#include <nlohmann/json.hpp>

#include "StorageTestSupport.h"
#include "engine/storage/NrbfReader.h"
#include "engine/storage/NrbfWriter.h"

using namespace engine;
using storage_test::Fixture;
using storage_test::ReadBytes;

namespace {

const std::string kLibrary = "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
// The type argument carries its full library name inside the brackets, so the name of this system
// class depends on kLibrary. kLibrary has to stay defined above it, because strings in one file
// are initialised in order of definition.
const std::string kListClass = "System.Collections.Generic.List`1[[Kesh.GhostMovementItem, " + kLibrary + "]]";

// Plain values for one sample. The defaulted comparison is exact, with no tolerance, which fits
// floats that are stored as their four raw bytes.
struct GhostItem {
    std::array<float, 3> position{};
    std::array<float, 3> rotation{};
    float time = 0;
    bool operator==(const GhostItem&) const = default;
};

// The values a ghost file carries, free of graph details such as list capacity, so that expected
// and decoded ghosts can be compared directly.
struct Ghost {
    float best = 0;
    std::vector<GhostItem> items;
    bool operator==(const Ghost&) const = default;
};

// Gives the expected values for a fixture. The parser throws on a missing or empty file, so a lost
// fixture fails the test and is not taken for an empty ghost.
Ghost LoadGhostJson(const std::string& name) {
    std::ifstream in(Fixture(name));
    const auto json = nlohmann::json::parse(in);
    Ghost g;
    g.best = json["best"].get<float>();
    for (const auto& item : json["items"]) {
        GhostItem it;
        for (int i = 0; i < 3; ++i) {
            // The JSON numbers are narrowed to float here. The byte comparison holds only if this
            // gives exactly the float in the binary fixture.
            it.position[i] = item["position"][i].get<float>();
            it.rotation[i] = item["rotation"][i].get<float>();
        }
        it.time = item["time"].get<float>();
        g.items.push_back(it);
    }
    // Cross-checks the fixture against itself, so a truncated item list is reported here and not
    // as a puzzling byte difference later.
    EXPECT_EQ(json["count"].get<std::size_t>(), g.items.size());
    return g;
}

// The growable list's capacity after adding n samples one by one.
int ListCapacity(std::size_t n) {
    // An empty list has no storage, the first sample allocates 4 slots, and a full list doubles.
    // So 1 to 4 samples give 4, 5 samples give 8, and 300 go through 4, 8, 16 and so on up to 512.
    if (n == 0) return 0;
    int capacity = 4;
    while (std::size_t(capacity) < n) capacity *= 2;
    return capacity;
}

// Adds one vector to g and returns the reference to it. The class is marked as a value type, so it
// is written inline in the sample that holds it.
NrbfValue Vector3(NrbfGraph& g, const std::array<float, 3>& v) {
    NrbfClass c{"SerializableVector3", kLibrary, true, {}};
    const char* names[] = {"x", "y", "z"};
    for (int i = 0; i < 3; ++i)
        c.AddMember({names[i], NrbfType::Primitive(NrbfPrimitiveType::Single), NrbfValue::Single(v[i])});
    return g.Add(std::move(c));
}

// Builds the graph from the inside out: vectors, samples, the backing array, the list, then the
// root. That is not the order in which a reader meets the objects, so the tests compare bytes or
// Ghost values here and not whole graphs.
NrbfGraph BuildGhostGraph(const Ghost& ghost) {
    NrbfGraph g;
    NrbfArray items;
    items.kind = NrbfArrayKind::Single;
    // The array is as long as the list's capacity, not its sample count: one sample gives length 4
    // with three unused slots. The real count goes into "_size" below.
    items.lengths = {ListCapacity(ghost.items.size())};
    items.elementType = NrbfType::Class("Kesh.GhostMovementItem", kLibrary);
    for (const auto& item : ghost.items) {
        NrbfClass c{"Kesh.GhostMovementItem", kLibrary, false, {}};
        // Both Vector3 calls add to g while c is still a local object. No reference into the graph
        // is held across an Add, and a sample is added only once it is complete.
        c.AddMember({"position", NrbfType::Class("SerializableVector3", kLibrary), Vector3(g, item.position)});
        c.AddMember({"rotation", NrbfType::Class("SerializableVector3", kLibrary), Vector3(g, item.rotation)});
        c.AddMember({"time", NrbfType::Primitive(NrbfPrimitiveType::Single), NrbfValue::Single(item.time)});
        items.elements.push_back(g.Add(std::move(c)));
    }
    items.elements.resize(std::size_t(items.lengths[0]));  // unused capacity: nulls
    const NrbfRef itemsRef = g.Add(std::move(items));

    const auto count = static_cast<std::int32_t>(ghost.items.size());
    // The library is empty because the list is a system class, and the root's "list" member is
    // declared with SystemClass to match.
    NrbfClass list{kListClass, "", false, {}};
    list.AddMember({"_items", NrbfType::Class("Kesh.GhostMovementItem[]", kLibrary), itemsRef});
    list.AddMember({"_size", NrbfType::Primitive(NrbfPrimitiveType::Int32), NrbfValue::Int32(count)});
    // Every Add bumps the list's modification counter once.
    list.AddMember({"_version", NrbfType::Primitive(NrbfPrimitiveType::Int32), NrbfValue::Int32(count)});
    const NrbfRef listRef = g.Add(std::move(list));

    NrbfClass root{"Kesh.GhostMovementList", kLibrary, false, {}};
    root.AddMember({"best", NrbfType::Primitive(NrbfPrimitiveType::Single), NrbfValue::Single(ghost.best)});
    root.AddMember({"list", NrbfType::SystemClass(kListClass), listRef});
    g.root = g.Add(std::move(root));
    return g;
}

// Accepts only a SerializableVector3 with exactly three Single members named x, y and z in that
// order, and returns nullopt for anything else. The expected name is counted up from 'x', so i = 2
// asks for "z".
std::optional<std::array<float, 3>> ReadVector3(const NrbfGraph& g, const NrbfValue& v) {
    const NrbfClass* c = g.ClassOf(v);
    if (!c || c->name() != "SerializableVector3" || c->MemberCount() != 3) return std::nullopt;
    std::array<float, 3> out{};
    for (int i = 0; i < 3; ++i) {
        const auto f = c->values[i].AsSingle();
        if (!f || c->MemberName(i) != std::string(1, char('x' + i))) return std::nullopt;
        out[i] = *f;
    }
    return out;
}

// The reverse of BuildGhostGraph: follows root, list and backing array, then turns the first
// "_size" elements into samples. A wrong class name, a "_size" outside the array or a value of
// another type gives nullopt.
std::optional<Ghost> ReadGhostGraph(const NrbfGraph& g) {
    const NrbfClass* root = g.ClassOf(g.root);
    if (!root || root->name() != "Kesh.GhostMovementList" || root->library() != kLibrary) return std::nullopt;
    const NrbfValue* best = root->Member("best");
    const NrbfValue* listMember = root->Member("list");
    if (!best || !best->AsSingle() || !listMember) return std::nullopt;
    const NrbfClass* list = g.ClassOf(*listMember);
    if (!list || list->name() != kListClass || !list->library().empty()) return std::nullopt;
    const NrbfValue* size = list->Member("_size");
    const NrbfValue* itemsMember = list->Member("_items");
    if (!size || !size->AsInt32() || !itemsMember) return std::nullopt;
    const NrbfArray* items = g.ArrayOf(*itemsMember);
    const int count = *size->AsInt32();
    // The sign is tested before the cast, since a negative count turned into size_t would become a
    // huge number. A count equal to the length is fine and means a full list.
    if (!items || count < 0 || std::size_t(count) > items->Length()) return std::nullopt;
    Ghost ghost;
    ghost.best = *best->AsSingle();
    for (int i = 0; i < count; ++i) {
        // Goes through At and not elements, because an array may store fewer elements than its
        // length when the rest are null.
        const NrbfClass* item = g.ClassOf(items->At(std::size_t(i)));
        if (!item || item->name() != "Kesh.GhostMovementItem") return std::nullopt;
        const auto position = ReadVector3(g, *item->Member("position"));
        const auto rotation = ReadVector3(g, *item->Member("rotation"));
        const auto time = item->Member("time")->AsSingle();
        if (!position || !rotation || !time) return std::nullopt;
        ghost.items.push_back({*position, *rotation, *time});
    }
    // Slots past the count have to be null. A leftover sample there would mean that "_size" and
    // the array disagree.
    for (std::size_t i = std::size_t(count); i < items->Length(); ++i)
        if (!items->At(i).IsNull()) return std::nullopt;
    return ghost;
}

// Each name stands for a pair of files, the .json with the values and the .bin with the expected
// bytes.
const char* const kGhostFixtures[] = {"ghost_empty", "ghost_one", "ghost_small"};

}  // namespace

// Tests the writer and BuildGhostGraph without the reader, so a mistake made in the same way on
// both sides cannot cancel out.
TEST(NrbfGhost, GraphBuiltFromTheValuesWritesTheFixtureBytes) {
    for (const std::string name : kGhostFixtures) {
        const auto expected = ReadBytes(Fixture(name + ".bin"));
        ASSERT_FALSE(expected.empty()) << name;
        const auto written = NrbfWriter().Write(BuildGhostGraph(LoadGhostJson(name + ".json")));
        ASSERT_TRUE(written) << name << ": " << written.error;
        EXPECT_EQ(written.bytes, expected) << name;
    }
}

TEST(NrbfGhost, FixturesDecodeToTheirValues) {
    for (const std::string name : kGhostFixtures) {
        const auto bytes = ReadBytes(Fixture(name + ".bin"));
        const auto read = NrbfReader().Read(bytes);
        ASSERT_TRUE(read) << name << ": " << read.error;
        // The message end has to be the last byte of the fixture, with nothing left unread.
        EXPECT_EQ(read.bytesRead, bytes.size()) << name;
        const auto ghost = ReadGhostGraph(*read.graph);
        ASSERT_TRUE(ghost) << name;
        EXPECT_EQ(*ghost, LoadGhostJson(name + ".json")) << name;
    }
}

// Needs no expected values, only the bytes, so the grid fixture can join the ghosts here.
TEST(NrbfGhost, DecodedFixturesEncodeBackToTheSameBytes) {
    for (const std::string name : {"ghost_empty", "ghost_one", "ghost_small", "grid_9x4_values"}) {
        const auto bytes = ReadBytes(Fixture(name + ".bin"));
        const auto read = NrbfReader().Read(bytes);
        ASSERT_TRUE(read) << name << ": " << read.error;
        const auto written = NrbfWriter().Write(*read.graph);
        ASSERT_TRUE(written) << name << ": " << written.error;
        EXPECT_EQ(written.bytes, bytes) << name;
    }
}

TEST(NrbfGhost, DecodedStructsAndSamplesHaveTheirShape) {
    const auto read = NrbfReader().Read(ReadBytes(Fixture("ghost_small.bin")));
    ASSERT_TRUE(read);
    const NrbfGraph& g = *read.graph;
    const NrbfClass* list = g.ClassOf(*g.ClassOf(g.root)->Member("list"));
    const NrbfArray* items = g.ArrayOf(*list->Member("_items"));
    // A length of 8 is the capacity for 5 to 8 samples, not the number of samples.
    ASSERT_EQ(items->Length(), 8u);
    EXPECT_EQ(items->elementType, NrbfType::Class("Kesh.GhostMovementItem", kLibrary));
    // Samples are shared objects; vectors are structs held inline.
    const NrbfClass* second = g.ClassOf(items->elements[1]);
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->valueType);
    EXPECT_TRUE(g.ClassOf(*second->Member("position"))->valueType);
    EXPECT_EQ(second->MemberType(0), NrbfType::Class("SerializableVector3", kLibrary));
}

TEST(NrbfGhost, BytesAfterTheMessageEndAreIgnored) {
    // A shorter ghost written over a longer file leaves the old tail in place.
    auto bytes = ReadBytes(Fixture("ghost_one.bin"));
    const std::size_t size = bytes.size();
    const auto tail = ReadBytes(Fixture("ghost_small.bin"));
    // Appends the part of the longer fixture that lies beyond the shorter one's size, just what an
    // overwrite in place would leave behind. This needs ghost_small to be the longer of the two.
    bytes.insert(bytes.end(), tail.begin() + std::ptrdiff_t(size), tail.end());
    const auto read = NrbfReader().Read(bytes);
    ASSERT_TRUE(read) << read.error;
    // The count stops at the message end, so a caller can tell where the tail begins.
    EXPECT_EQ(read.bytesRead, size);
    EXPECT_EQ(ReadGhostGraph(*read.graph), LoadGhostJson("ghost_one.json"));
}

TEST(NrbfGhost, LongGhostRoundTrips) {
    Ghost ghost{123.5f, {}};
    for (int i = 0; i < 300; ++i)
        ghost.items.push_back({{i * 0.5f, -i * 0.25f, 0}, {0, 0, float(i % 360)}, i == 0 ? 0.f : 0.02f});
    const auto written = NrbfWriter().Write(BuildGhostGraph(ghost));
    ASSERT_TRUE(written) << written.error;
    const auto read = NrbfReader().Read(written.bytes);
    ASSERT_TRUE(read) << read.error;
    // Compares an optional with a plain Ghost, so a graph that does not decode fails here too.
    EXPECT_EQ(ReadGhostGraph(*read.graph), ghost);
    // 512 slots for 300 samples, so the 212 unused ones come back as nulls.
    const NrbfClass* list = read.graph->ClassOf(*read.graph->ClassOf(read.graph->root)->Member("list"));
    EXPECT_EQ(read.graph->ArrayOf(*list->Member("_items"))->Length(), 512u);
}
