/*
 * Converts a ghost between its samples in memory and a binary stream, with an object graph as the
 * general route. Writing tries GhostStreamWriter first and falls back to ToNrbf and the general
 * writer; reading tries GhostStreamReader first and falls back to the general reader and FromNrbf.
 * The graph code keeps a sample that occurs twice as one shared object in both directions.
 * FromNrbf checks types and sizes before it uses a value, and reports failure as null plus a
 * reason.
 */
#include "ghost/GhostMovementList.h"

#include <array>
#include <limits>
#include <string_view>
#include <string>
#include <unordered_map>

#include "engine/storage/NrbfReader.h"
#include "ghost/GhostStreamNames.h"
#include "ghost/GhostStreamReader.h"
#include "ghost/GhostStreamWriter.h"
#include "engine/storage/NrbfWriter.h"

namespace {

using namespace engine;

const std::string kLibrary(ghost_stream::kLibrary);
const std::string kListClassName(ghost_stream::kListClassName);
const std::string kItemClassName(ghost_stream::kItemClassName);
const std::string kVectorClassName(ghost_stream::kVectorClassName);
const std::string kGenericListName(ghost_stream::kGenericListName);

// The growable list's capacity after adding n samples one by one.
std::int32_t GrownCapacity(size_t n) {
    // An empty list has capacity 0; the first sample takes it to 4 and each overflow doubles it,
    // so 4 samples give 4, 5 give 8 and 9 give 16.
    if (n == 0) return 0;
    std::int64_t capacity = 4;
    while (size_t(capacity) < n) capacity *= 2;
    // The doubling runs in 64 bits, so it can pass the 32-bit limit without overflowing and is cut
    // back to it only here.
    return std::int32_t(std::min<std::int64_t>(capacity, std::numeric_limits<std::int32_t>::max()));
}

std::shared_ptr<const NrbfClassLayout> Layout(std::string name, std::string library,
                                              std::vector<std::pair<std::string, NrbfType>> members) {
    auto layout = std::make_shared<NrbfClassLayout>();
    layout->name = std::move(name);
    layout->library = std::move(library);
    for (auto& [n, t] : members) {
        layout->memberNames.emplace_back(std::move(n));
        layout->memberTypes.push_back(std::move(t));
    }
    return layout;
}

// One layout per class, shared by every graph the game writes.
struct Layouts {
    std::shared_ptr<const NrbfClassLayout> vector, item, generic, root;
    NrbfType itemType;
    static const Layouts& Get() {
        // A function-local static: the layouts are built once, on the first call, and the same
        // shared pointers go into every later graph.
        static const Layouts layouts = [] {
            const auto single = NrbfType::Primitive(NrbfPrimitiveType::Single);
            const auto vectorType = NrbfType::Class(kVectorClassName, kLibrary);
            Layouts l;
            // The member order given here is the order in which WriteVector and ToNrbf list their
            // values. Change one without the other and values end up under the wrong member names.
            l.vector = Layout(kVectorClassName, kLibrary, {{"x", single}, {"y", single}, {"z", single}});
            l.item = Layout(kItemClassName, kLibrary, {{"position", vectorType}, {"rotation", vectorType}, {"time", single}});
            l.generic = Layout(kGenericListName, "",
                               {{"_items", NrbfType::Class(std::string(ghost_stream::kItemArrayName), kLibrary)},
                                {"_size", NrbfType::Primitive(NrbfPrimitiveType::Int32)},
                                {"_version", NrbfType::Primitive(NrbfPrimitiveType::Int32)}});
            l.root = Layout(kListClassName, kLibrary, {{"best", single}, {"list", NrbfType::SystemClass(kGenericListName)}});
            l.itemType = NrbfType::Class(kItemClassName, kLibrary);
            return l;
        }();
        return layouts;
    }
};

NrbfValue WriteVector(NrbfGraph& g, const SerializableVector3& v) {
    return g.Add(NrbfClass(Layouts::Get().vector, true,
                           {NrbfValue::Single(v.x), NrbfValue::Single(v.y), NrbfValue::Single(v.z)}));
}

// Stores the reason if the caller wants one and returns false. Functions that return a pointer
// write "Reject(...), nullptr": the comma operator drops the false and returns the null.
bool Reject(std::string* why, const std::string& reason) {
    if (why) *why = reason;
    return false;
}

// A class's members looked up by name once per layout rather than once per object: a file's
// thousands of samples share two or three layouts. The answers are Member()'s.
template <size_t N>
class MemberSlots {
public:
    MemberSlots(const std::string& className, std::array<const char*, N> names) : className_(className), names_(names) {}

    // Whether c is of the class; its members are then read with Get.
    bool Is(const NrbfClass& c) {
        // Remembers just the last layout seen, compared by address, so the layouts must stay alive
        // while the slots are in use. An object without a layout is looked up afresh on every
        // call.
        if (!c.layout || c.layout.get() != layout_) {
            layout_ = c.layout.get();
            isClass_ = c.name() == className_;
            for (size_t k = 0; k < N; ++k) {
                const NrbfValue* m = c.Member(names_[k]);
                // The slot is the member's position in the values array, so it holds for every
                // object that shares this layout.
                slots_[k] = m ? size_t(m - c.values.data()) : kNone;
            }
        }
        return isClass_;
    }
    // Member k of c (the class Is was last asked about), or null when it has none.
    const NrbfValue* Get(const NrbfClass& c, size_t k) const {
        // One comparison covers two cases: kNone is the largest size_t and so never below the
        // size, and an object with fewer values than its layout promises gives null instead of a
        // read past the end.
        return slots_[k] < c.values.size() ? &c.values[slots_[k]] : nullptr;
    }

private:
    static constexpr size_t kNone = size_t(-1);
    // A reference, not a copy: the name must outlive this object, which the constants at the top
    // of the file do. Don't pass a temporary.
    const std::string& className_;
    std::array<const char*, N> names_;
    const NrbfClassLayout* layout_ = nullptr;
    bool isClass_ = false;
    std::array<size_t, N> slots_{};
};

bool ReadVector(const NrbfGraph& g, const NrbfValue* value, MemberSlots<3>& slots, SerializableVector3& out,
                std::string* why) {
    const NrbfClass* c = value ? g.ClassOf(*value) : nullptr;
    if (!c || !slots.Is(*c)) return Reject(why, "a sample's vector is not a " + kVectorClassName);
    float xyz[3];
    for (size_t i = 0; i < 3; ++i) {
        const NrbfValue* m = slots.Get(*c, i);
        const auto f = m ? m->AsSingle() : std::nullopt;
        if (!f) return Reject(why, std::string("a vector has no Single member ") + "xyz"[i]);
        xyz[i] = *f;
    }
    // Written only after all three components were read, so a failure leaves out as it was.
    out = SerializableVector3(xyz[0], xyz[1], xyz[2]);
    return true;
}

}  // namespace

std::int32_t GhostMovementList::Capacity() const {
    // The stored capacity counts only while it still holds every sample. With 8 stored and 9
    // samples now in the list, the grown capacity 16 is used instead.
    if (storedCapacity && *storedCapacity >= 0 && size_t(*storedCapacity) >= count()) return *storedCapacity;
    return GrownCapacity(count());
}

engine::NrbfGraph GhostMovementList::ToNrbf() const {
    const Layouts& layouts = Layouts::Get();
    NrbfGraph g;
    const size_t n = count();
    NrbfArray items;
    items.kind = NrbfArrayKind::Single;
    items.lengths = {Capacity()};
    items.elementType = layouts.itemType;
    items.elements.reserve(n);
    // Up to three objects per sample (position, rotation and the item itself), plus the item
    // array, the generic list and the root.
    g.objects.reserve(3 * n + 3);
    // A sample in the list twice is one object referred to twice, as it is in memory.
    std::unordered_map<const GhostMovementItem*, NrbfRef> written;
    for (size_t i = 0; i < n; ++i) {
        const GhostMovementItem* item = (*list)[i].get();
        if (!item) {
            items.elements.push_back(NrbfValue::Null());
            continue;
        }
        // Samples are matched by address, not by value: two separate samples with equal numbers
        // are still written as two objects.
        if (const auto it = written.find(item); it != written.end()) {
            items.elements.push_back(it->second);
            continue;
        }
        // Parts are added before the object that holds them, because the holder needs the
        // references that Add returns. The same order leads from the items to the array, the
        // generic list and finally the root.
        NrbfValue position = WriteVector(g, item->position);
        NrbfValue rotation = WriteVector(g, item->rotation);
        const NrbfRef ref = g.Add(NrbfClass(layouts.item, false, {position, rotation, NrbfValue::Single(item->time)}));
        written.emplace(item, ref);
        items.elements.push_back(ref);
    }
    // The unused capacity is null: nothing is stored for it.
    const NrbfRef itemsRef = g.Add(std::move(items));

    const auto size = static_cast<std::int32_t>(n);
    // The list's modification counter: one per sample added.
    const std::int32_t version = storedVersion.value_or(size);
    const NrbfRef listRef = g.Add(NrbfClass(layouts.generic, false, {itemsRef, NrbfValue::Int32(size), NrbfValue::Int32(version)}));
    g.root = g.Add(NrbfClass(layouts.root, false, {NrbfValue::Single(best), listRef}));
    return g;
}

std::shared_ptr<GhostMovementList> GhostMovementList::FromNrbf(const engine::NrbfGraph& g, std::string* why) {
    const NrbfClass* root = g.ClassOf(g.root);
    if (!root)
        return Reject(why, std::string(g.ArrayOf(g.root) ? "the root is an array" : "the root is no object") + ", not a " +
                               kListClassName),
               nullptr;
    if (root->name() != kListClassName) return Reject(why, "the root is a " + root->name().str() + ", not a " + kListClassName), nullptr;
    const NrbfValue* best = root->Member("best");
    if (!best || !best->AsSingle()) return Reject(why, "no Single member best"), nullptr;
    const NrbfValue* listMember = root->Member("list");
    const NrbfClass* generic = listMember ? g.ClassOf(*listMember) : nullptr;
    if (!generic) return Reject(why, "no sample list"), nullptr;
    const NrbfValue* size = generic->Member("_size");
    const NrbfValue* version = generic->Member("_version");
    const NrbfValue* itemsMember = generic->Member("_items");
    const NrbfArray* items = itemsMember ? g.ArrayOf(*itemsMember) : nullptr;
    // Once this passes, the count and the array can be dereferenced without further checks. The
    // version is not required and is looked at only at the end.
    if (!size || !size->AsInt32() || !items) return Reject(why, "the sample list has no item array or count"), nullptr;
    if (items->lengths.size() != 1) return Reject(why, "the item array is not one-dimensional"), nullptr;
    const std::int32_t n = *size->AsInt32();
    const size_t capacity = items->Length();
    // The array may be longer than the count, as spare capacity: 5 samples in an array of 8 are
    // fine, 9 in 8 are rejected. The upper limit on the capacity lets it be stored below as a
    // 32-bit number without loss.
    if (n < 0 || size_t(n) > capacity || capacity > size_t(std::numeric_limits<std::int32_t>::max()))
        return Reject(why, "the sample count " + std::to_string(n) + " does not fit the item array of " +
                               std::to_string(capacity)),
               nullptr;

    auto samples = std::make_shared<GhostMovementItems>();
    samples->reserve(size_t(n));
    // Samples shared by reference in the file stay shared.
    std::vector<std::shared_ptr<GhostMovementItem>> seen(g.objects.size());  // by object index
    MemberSlots<3> itemSlots(kItemClassName, {"position", "rotation", "time"});
    MemberSlots<3> vectorSlots(kVectorClassName, {"x", "y", "z"});
    // Only the first n elements are read; what lies in the spare capacity behind them is ignored.
    for (std::int32_t i = 0; i < n; ++i) {
        const NrbfValue& element = items->At(size_t(i));
        const NrbfClass* c = g.ClassOf(element);
        if (!c || !itemSlots.Is(*c))
            return Reject(why, "item " + std::to_string(i) + " is not a " + kItemClassName), nullptr;
        // Relies on ClassOf having resolved this element to an object, so that it holds a
        // reference whose index fits the seen table.
        const std::uint32_t index = element.Ref()->index;
        if (seen[index]) {
            samples->push_back(seen[index]);
            continue;
        }
        auto item = std::make_shared<GhostMovementItem>();
        const NrbfValue* time = itemSlots.Get(*c, 2);
        // ReadVector has already set the reason when it fails, so nothing is added here.
        if (!ReadVector(g, itemSlots.Get(*c, 0), vectorSlots, item->position, why) ||
            !ReadVector(g, itemSlots.Get(*c, 1), vectorSlots, item->rotation, why))
            return nullptr;
        if (!time || !time->AsSingle()) return Reject(why, "item " + std::to_string(i) + " has no Single time"), nullptr;
        item->time = *time->AsSingle();
        // Entered only once the item is complete; later references to the same object then reuse
        // it without parsing it again.
        seen[index] = item;
        samples->push_back(std::move(item));
    }
    auto ghost = std::make_shared<GhostMovementList>(*best->AsSingle(), std::move(samples));
    ghost->storedCapacity = std::int32_t(capacity);
    // A missing version, or one of another type, is no error: storedVersion stays empty and ToNrbf
    // writes the sample count in its place.
    if (version && version->AsInt32()) ghost->storedVersion = *version->AsInt32();
    return ghost;
}

std::shared_ptr<GhostMovementList> GhostMovementList::FromStream(std::span<const std::uint8_t> bytes, std::string* why) {
    // A stream as the game and the platform write it is read straight into the samples; any
    // other goes through the general reader's object graph, which says what is wrong with it.
    if (auto ghost = GhostStreamReader::Read(bytes)) return ghost;
    const NrbfReadResult read = NrbfReader().Read(bytes);
    if (!read) return Reject(why, "not a readable stream: " + read.error), nullptr;
    // Collected in a local string so that the prefix can be put before it; Reject then copes with
    // a caller that passed no why.
    std::string reason;
    auto ghost = FromNrbf(*read.graph, &reason);
    if (!ghost) Reject(why, "not a ghost: " + reason);
    return ghost;
}

std::vector<std::uint8_t> GhostMovementList::ToStream() const {
    // A ghost of the usual layout is written straight from its samples, to the same bytes.
    if (auto bytes = GhostStreamWriter::Write(*this)) return std::move(*bytes);
    NrbfWriteResult written = NrbfWriter().Write(ToNrbf());
    // A failed write comes back as an empty vector, which GhostFile::Encode passes on unchanged.
    return written ? std::move(written.bytes) : std::vector<std::uint8_t>{};
}
