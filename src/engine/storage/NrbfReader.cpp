/*
 * Parses a serialization stream into an NrbfGraph in one forward pass, then links its references.
 * Parser::Run calls Parse, which loops over the top-level records; class and array records read
 * their values through ReadValueRecord, which calls back into them for nested objects. Objects
 * land in graph.objects and strings in a list of their own, both found by stream id through
 * IdTable. References wait as fixups until the end record, because their target may come later.
 * Memory is charged to a budget that depends on the input size, and a failure unwinds the parse
 * through false returns.
 */
#include "engine/storage/NrbfReader.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <unordered_map>

namespace engine {
namespace {

// The byte that opens a record in the stream, so the values belong to the format and cannot be
// renumbered. Class records are 1 to 5; ReadValueRecord relies on that range to tell them from the
// array records 7 and 15 to 17.
enum Record : std::uint8_t {
    kHeader = 0, kClassWithId = 1, kSystemClassWithMembers = 2, kClassWithMembers = 3,
    kSystemClassWithMembersAndTypes = 4, kClassWithMembersAndTypes = 5, kObjectString = 6,
    kBinaryArray = 7, kMemberPrimitiveTyped = 8, kMemberReference = 9, kObjectNull = 10,
    kMessageEnd = 11, kLibrary = 12, kNullMultiple256 = 13, kNullMultiple = 14,
    kArraySinglePrimitive = 15, kArraySingleObject = 16, kArraySingleString = 17,
};

// Bounds how many lengths and lower bounds a binary array can ask for before its element count is
// known.
constexpr int kMaxRank = 32;
constexpr std::int32_t kMaxMembers = 4096;  // far more than any real class has

// What an object id in the stream stands for.
struct IdTarget {
    // Strings are kept outside graph.objects, so the same index can mean two things; this flag
    // picks the list.
    bool isString = false;
    std::uint32_t index = 0;  // into graph.objects, or into strings
};

// A reference to fill in once every record is read (references may point forward).
struct Fixup {
    // Owner and slot are indices, not pointers, because graph.objects may move its elements as
    // later records are added.
    std::uint32_t owner;  // object holding the slot
    std::uint32_t slot;   // member or element index
    std::int32_t id;
};

// The stream's object ids and what each stands for. Writers number objects densely from 1 and
// inline structs from -1 down, so nearly every id lands in one of two arrays indexed by its
// magnitude; an id past `denseLimit` either way goes to a hash map.
class IdTable {
public:
    // The limit applies to each sign separately: with a denseLimit of 38, ids 1 to 38 and -1 to
    // -38 use the arrays, while 39 goes to the map.
    explicit IdTable(std::size_t denseLimit) : limit_(denseLimit) {}

    // False when the id is already taken. `grown` is what the table's arrays grew by in bytes
    // (at most a few bytes per byte of stream, as the arrays go no further than denseLimit).
    bool Add(std::int32_t id, IdTarget target, std::size_t& grown) {
        grown = 0;
        if (const auto slot = Slot(id)) {
            auto& v = id > 0 ? positive_ : negative_;
            if (*slot >= v.size()) {
                // At least doubles the array, so ids that come in order cause few moves, but stops
                // at the limit. In an empty array id 5 (slot 4) gives size 5, and id 6 (slot 5)
                // then gives size 10. Slot() only returns slots below limit_, so the cut still
                // leaves room for this one.
                const std::size_t size = std::min(std::max(*slot + 1, 2 * v.size()), limit_);
                grown = (size - v.size()) * sizeof(Entry);
                v.resize(size);
            }
            if (v[*slot].used) return false;
            v[*slot] = {target, true};
            return true;
        }
        grown = 48;
        return sparse_.emplace(id, target).second;
    }
    // The pointer may dangle after the next Add, which can resize the arrays. Resolve uses it at
    // once, after all records are read.
    const IdTarget* Find(std::int32_t id) const {
        if (const auto slot = Slot(id)) {
            const auto& v = id > 0 ? positive_ : negative_;
            return *slot < v.size() && v[*slot].used ? &v[*slot].target : nullptr;
        }
        const auto it = sparse_.find(id);
        return it == sparse_.end() ? nullptr : &it->second;
    }

private:
    struct Entry {
        IdTarget target;
        bool used = false;
    };
    // Maps both n and -n to slot n - 1; the caller picks the array by sign. The id is widened to
    // 64 bits before it is negated, because the negative of the smallest 32-bit value does not fit
    // in 32 bits. Id 0 must be excluded first, or the subtraction would wrap round.
    std::optional<std::size_t> Slot(std::int32_t id) const {
        const std::int64_t magnitude = id > 0 ? std::int64_t(id) : -std::int64_t(id);
        if (id == 0 || std::uint64_t(magnitude) > limit_) return std::nullopt;
        return std::size_t(magnitude - 1);
    }
    std::size_t limit_;
    std::vector<Entry> positive_, negative_;
    std::unordered_map<std::int32_t, IdTarget> sparse_;
};

// The least number of stream bytes one value of the type takes. ReadArrayRecord divides the
// remaining input by it to refuse an impossible element count before reserving memory: with 144
// bytes left, at most 36 Int32 values can follow.
std::size_t MinPrimitiveSize(NrbfPrimitiveType t) {
    switch (t) {
        case NrbfPrimitiveType::Int16:
        case NrbfPrimitiveType::UInt16: return 2;
        case NrbfPrimitiveType::Int32:
        case NrbfPrimitiveType::UInt32:
        case NrbfPrimitiveType::Single: return 4;
        case NrbfPrimitiveType::Int64:
        case NrbfPrimitiveType::UInt64:
        case NrbfPrimitiveType::Double:
        case NrbfPrimitiveType::TimeSpan:
        case NrbfPrimitiveType::DateTime: return 8;
        default: return 1;  // Boolean, Byte, SByte, and Char/Decimal take at least one byte
    }
}

// The state of one parse, good for a single Run, which moves the graph out on success. A method
// that returns false has failed the whole parse, and its caller must return false at once without
// using the output.
class Parser {
public:
    Parser(std::span<const std::uint8_t> data, const NrbfReadLimits& limits)
        : data(data), limits(limits) {}

    // The graph is handed over only when Parse succeeds, so a partly built one with placeholders
    // or unlinked references never gets out. bytesRead is the position just past the end record,
    // which may lie before the end of the input.
    NrbfReadResult Run() {
        NrbfReadResult result;
        if (Parse()) {
            result.graph = std::move(graph);
            result.bytesRead = pos;
        } else {
            result.error = error.empty() ? "malformed stream" : error;
        }
        return result;
    }

private:
    // Must stay declared ahead of ids, whose initializer reads data.size(): members are
    // initialized in the order of their declaration.
    std::span<const std::uint8_t> data;
    NrbfReadLimits limits;
    std::size_t pos = 0;
    std::string error;
    NrbfGraph graph;
    std::vector<NrbfString> strings;
    IdTable ids{data.size() / 8 + 16};  // a record takes at least 9 bytes
    // Library ids are a space of their own: a library and an object may carry the same number.
    std::unordered_map<std::int32_t, NrbfString> libraries;
    std::unordered_map<std::int32_t, std::shared_ptr<const NrbfClassLayout>> layouts;
    std::pair<std::int32_t, const std::shared_ptr<const NrbfClassLayout>*> recentLayouts[2] = {{0, nullptr}, {0, nullptr}};
    std::vector<Fixup> fixups;
    // Set at the start of Parse and only lowered after that; memory released along the way is not
    // credited back.
    std::size_t budget = 0;  // bytes the graph may still take
    int depth = 0;

    // What one entry of a table costs, roughly: the entry and its share of the table.
    static constexpr std::size_t kTableEntry = 48;

    // Every allocation the stream asks for is charged here first, so a small stream cannot
    // make the reader hold more than a fixed multiple of its size.
    bool Charge(std::size_t bytes) {
        // Comparing before subtracting keeps the unsigned budget from wrapping round to a huge
        // value.
        if (bytes > budget) return Fail("stream describes more objects than its size allows");
        budget -= bytes;
        return true;
    }

    // pos moves forward only after a check against this value, so it never passes data.size() and
    // the subtraction cannot wrap.
    std::size_t Remaining() const { return data.size() - pos; }

    // Keeps the first message only, so callers can pass a failure on without hiding where it
    // began. It returns false so that a check can end in a plain return of this call.
    bool Fail(std::string_view what) {
        if (error.empty()) {
            std::ostringstream s;
            s << what << " at offset " << pos;
            error = s.str();
        }
        return false;
    }

    bool Need(std::size_t n) { return n <= Remaining() ? true : Fail("truncated stream"); }

    bool ReadBytes(void* out, std::size_t n) {
        if (!Need(n)) return false;
        std::memcpy(out, data.data() + pos, n);
        pos += n;
        return true;
    }

    // Little-endian fixed-size integer or float (the stream's byte order).
    template <class T> bool ReadLe(T& out) {
        // pos stays where it was, so the error offset names the start of the value that did not
        // fit. The output is zeroed because callers pass in uninitialised variables.
        if (sizeof(T) > Remaining()) {
            out = T{};
            return Fail("truncated stream");
        }
        const std::uint8_t* raw = data.data() + pos;
        pos += sizeof(T);
        if constexpr (std::endian::native == std::endian::little) {
            // A value may start at any byte offset, so it is copied out rather than read through a
            // T pointer, which could be misaligned.
            std::memcpy(&out, raw, sizeof(T));
        } else {
            // On other hosts the value is put together by shifts: the bytes 2C 01 give 0x2C |
            // (0x01 << 8) = 300. It is then narrowed to an integer of T's own width before the
            // copy, because there the low bytes of a 64-bit integer are not the first ones in
            // memory.
            std::uint64_t bits = 0;
            for (std::size_t i = 0; i < sizeof(T); ++i) bits |= std::uint64_t(raw[i]) << (8 * i);
            if constexpr (sizeof(T) == 1) {
                std::uint8_t b = static_cast<std::uint8_t>(bits);
                std::memcpy(&out, &b, 1);
            } else if constexpr (sizeof(T) == 2) {
                std::uint16_t b = static_cast<std::uint16_t>(bits);
                std::memcpy(&out, &b, 2);
            } else if constexpr (sizeof(T) == 4) {
                std::uint32_t b = static_cast<std::uint32_t>(bits);
                std::memcpy(&out, &b, 4);
            } else {
                std::memcpy(&out, &bits, 8);
            }
        }
        return true;
    }

    // Makes room for n elements, charging what the vector grows by.
    bool Grow(std::vector<NrbfValue>& v, std::size_t n) {
        // At capacity 4 a request for 5 elements charges 4 more and reserves 8. Once this returns
        // true, the vector can grow to n elements without an allocation that was not paid for.
        if (n <= v.capacity()) return true;
        const std::size_t grown = std::max(n, 2 * v.capacity());
        if (!Charge((grown - v.capacity()) * sizeof(NrbfValue))) return false;
        v.reserve(grown);
        return true;
    }

    bool ReadByte(std::uint8_t& b) { return ReadLe(b); }
    bool ReadInt32(std::int32_t& v) { return ReadLe(v); }

    // The length comes in groups of 7 bits, lowest first, with the top bit set on each byte that
    // has another after it: AC 02 is 0x2C + (2 << 7) = 300 bytes of text.
    bool ReadString(NrbfString& out) {
        std::uint32_t length = 0;
        for (int i = 0;; ++i) {
            std::uint8_t b = 0;
            if (!ReadByte(b)) return false;
            // The fifth byte may use its low three bits only. That gives 28 + 3 = 31 bits, so a
            // length stays below 2^31, and a top bit asking for a sixth byte is refused too.
            if (i == 4) {
                if (b & 0xF8) return Fail("string length out of range");
                length |= std::uint32_t(b) << 28;
                break;
            }
            length |= std::uint32_t(b & 0x7F) << (7 * i);
            if (!(b & 0x80)) break;
        }
        // A few bytes can claim a length of almost 2^31, so it is held against the input before
        // any text is built from it.
        if (length > Remaining()) return Fail("string longer than the remaining input");
        if (!Charge(length + kTableEntry)) return false;
        out = NrbfString(std::string_view(reinterpret_cast<const char*>(data.data() + pos), length));
        pos += length;
        return true;
    }

    // On failure the output already holds the rejected byte, so callers must not use it.
    bool ReadPrimitiveType(NrbfPrimitiveType& out) {
        std::uint8_t b = 0;
        if (!ReadByte(b)) return false;
        out = static_cast<NrbfPrimitiveType>(b);
        if (!IsNrbfValuePrimitive(out)) return Fail("invalid primitive type " + std::to_string(b));
        return true;
    }

    // A Char is one UTF-8 sequence with no length in front; the lead byte tells how many bytes
    // follow. For E2 82 AC the lead E2 gives two more. A continuation byte in the lead position
    // (80 to BF) and leads from F8 up are refused.
    bool ReadChar(NrbfString& out) {
        std::uint8_t lead = 0;
        if (!ReadByte(lead)) return false;
        std::size_t extra = 0;
        if (lead < 0x80) extra = 0;
        else if ((lead & 0xE0) == 0xC0) extra = 1;
        else if ((lead & 0xF0) == 0xE0) extra = 2;
        else if ((lead & 0xF8) == 0xF0) extra = 3;
        else return Fail("invalid UTF-8 character");
        // Covers the loop below, which reads data[pos++] without a check of its own.
        if (!Need(extra)) return false;
        std::string text(1, static_cast<char>(lead));
        for (std::size_t i = 0; i < extra; ++i) {
            const std::uint8_t c = data[pos++];
            if ((c & 0xC0) != 0x80) return Fail("invalid UTF-8 character");
            text.push_back(static_cast<char>(c));
        }
        if (!Charge(kTableEntry)) return false;
        out = NrbfString(std::move(text));
        return true;
    }

    // Reads a bare value whose type is already known, from a member or element declaration or from
    // a type byte just before it. Int64 and TimeSpan share one C++ representation, as do UInt64
    // and DateTime, so out.type is what tells them apart.
    bool ReadPrimitive(NrbfPrimitiveType type, NrbfPrimitive& out) {
        out.type = type;
        switch (type) {
            case NrbfPrimitiveType::Boolean: {
                std::uint8_t b = 0;
                if (!ReadByte(b)) return false;
                out.value = b != 0;
                return true;
            }
            case NrbfPrimitiveType::Byte: { std::uint8_t v; if (!ReadLe(v)) return false; out.value = v; return true; }
            case NrbfPrimitiveType::SByte: { std::int8_t v; if (!ReadLe(v)) return false; out.value = v; return true; }
            case NrbfPrimitiveType::Int16: { std::int16_t v; if (!ReadLe(v)) return false; out.value = v; return true; }
            case NrbfPrimitiveType::UInt16: { std::uint16_t v; if (!ReadLe(v)) return false; out.value = v; return true; }
            case NrbfPrimitiveType::Int32: { std::int32_t v; if (!ReadLe(v)) return false; out.value = v; return true; }
            case NrbfPrimitiveType::UInt32: { std::uint32_t v; if (!ReadLe(v)) return false; out.value = v; return true; }
            case NrbfPrimitiveType::Int64:
            case NrbfPrimitiveType::TimeSpan: { std::int64_t v; if (!ReadLe(v)) return false; out.value = v; return true; }
            case NrbfPrimitiveType::UInt64:
            case NrbfPrimitiveType::DateTime: { std::uint64_t v; if (!ReadLe(v)) return false; out.value = v; return true; }
            case NrbfPrimitiveType::Single: { float v; if (!ReadLe(v)) return false; out.value = v; return true; }
            case NrbfPrimitiveType::Double: { double v; if (!ReadLe(v)) return false; out.value = v; return true; }
            case NrbfPrimitiveType::Char: { NrbfString s; if (!ReadChar(s)) return false; out.value = std::move(s); return true; }
            // A Decimal travels as text with a length in front and is kept as that text; it is not
            // converted to a number here.
            case NrbfPrimitiveType::Decimal: { NrbfString s; if (!ReadString(s)) return false; out.value = std::move(s); return true; }
            default: return Fail("invalid primitive type");
        }
    }

    // Classes, arrays and strings share this one id space. The id is entered before it is paid
    // for, because only Add knows by how much its arrays grew; the dense limit bounds that growth.
    bool RegisterId(std::int32_t id, IdTarget target) {
        if (id == 0) return Fail("object id 0");
        std::size_t grown = 0;
        if (!ids.Add(id, target, grown)) return Fail("duplicate object id " + std::to_string(id));
        if (!Charge(kTableEntry + grown)) return false;
        return true;
    }

    // Looked up on the spot, unlike object references, so a library record must come before the
    // first class or type that names it.
    bool LookupLibrary(std::int32_t id, NrbfString& name) {
        const auto it = libraries.find(id);
        if (it == libraries.end()) return Fail("unknown library id " + std::to_string(id));
        name = it->second;
        return true;
    }

    bool ReadLibrary() {
        std::int32_t id;
        NrbfString name;
        if (!ReadInt32(id) || !ReadString(name)) return false;
        if (name.empty()) return Fail("empty library name");
        // emplace leaves an existing entry as it is, so a repeated id is caught here instead of
        // changing the name that earlier classes were given.
        if (!libraries.emplace(id, std::move(name)).second)
            return Fail("duplicate library id " + std::to_string(id));
        return true;
    }

    // The binary type byte has been read; reads the extra information it calls for.
    bool ReadTypeInfo(NrbfBinaryType kind, NrbfType& out) {
        out = NrbfType{};
        out.kind = kind;
        switch (kind) {
            case NrbfBinaryType::Primitive:
            case NrbfBinaryType::PrimitiveArray: return ReadPrimitiveType(out.primitive);
            case NrbfBinaryType::SystemClass: return ReadString(out.className);
            case NrbfBinaryType::Class: {
                std::int32_t lib;
                if (!ReadString(out.className) || !ReadInt32(lib)) return false;
                return LookupLibrary(lib, out.library);
            }
            case NrbfBinaryType::String:
            case NrbfBinaryType::Object:
            case NrbfBinaryType::ObjectArray:
            case NrbfBinaryType::StringArray: return true;
        }
        return Fail("invalid binary type");
    }

    bool ReadBinaryType(NrbfBinaryType& out) {
        std::uint8_t b = 0;
        if (!ReadByte(b)) return false;
        // Tested before the cast, so that ReadTypeInfo only gets the kinds 0 to 7 its switch
        // handles.
        if (b > 7) return Fail("invalid binary type " + std::to_string(b));
        out = static_cast<NrbfBinaryType>(b);
        return true;
    }

    // The layout a class record declared under that id. A stream's objects take turns among a
    // few classes (a sample, then its two vectors), so the last two asked for are kept at hand.
    const std::shared_ptr<const NrbfClassLayout>* FindLayout(std::int32_t id) {
        // A null pointer marks an unused place, so its id 0 cannot match by accident. A hit leaves
        // the order of the two alone; only a lookup in the map shifts them.
        for (const auto& [recentId, recent] : recentLayouts)
            if (recent && recentId == id) return recent;
        const auto it = layouts.find(id);
        if (it == layouts.end()) return nullptr;
        recentLayouts[1] = recentLayouts[0];
        recentLayouts[0] = {id, &it->second};  // the map's nodes stay where they are
        return &it->second;
    }

    // Reads one object whose record byte is already consumed: first its layout, declared here or
    // found by metadata id, then its member values in layout order. The index is fixed before the
    // members are read, so nested objects get higher ones. inlineValue is true for an object met
    // in the place of a value and false at the top level.
    bool ReadClassRecord(std::uint8_t record, bool inlineValue, std::uint32_t& index) {
        std::int32_t objectId = 0;
        std::shared_ptr<const NrbfClassLayout> layout;
        if (record == kClassWithId) {
            std::int32_t metadataId;
            if (!ReadInt32(objectId) || !ReadInt32(metadataId)) return false;
            const auto* known = FindLayout(metadataId);
            if (!known) return Fail("unknown class metadata id " + std::to_string(metadataId));
            layout = *known;  // shared, never copied
        } else {
            auto m = std::make_shared<NrbfClassLayout>();
            std::int32_t count;
            if (!ReadInt32(objectId) || !ReadString(m->name) || !ReadInt32(count)) return false;
            // Each member name takes at least one byte.
            if (count < 0 || count > kMaxMembers || std::size_t(count) > Remaining())
                return Fail("invalid member count");
            // Pays for the name and type slots before they are allocated; ReadString charges the
            // text of each name on top.
            if (!Charge(std::size_t(count) * (sizeof(NrbfString) + sizeof(NrbfType)) + kTableEntry)) return false;
            m->memberNames.resize(std::size_t(count));
            for (auto& n : m->memberNames)
                if (!ReadString(n)) return false;
            const bool withTypes = record == kClassWithMembersAndTypes || record == kSystemClassWithMembersAndTypes;
            // Without declared types each member counts as Object, so its value comes as a full
            // record, and a primitive brings its own type byte.
            m->memberTypes.assign(std::size_t(count), NrbfType::Object());
            if (withTypes) {
                // The stream lists the kind bytes of all members first and the extra information
                // after them, so two passes are needed. For the kinds Primitive, String, Primitive
                // the second pass reads two bytes, as String has no extra information.
                std::vector<NrbfBinaryType> kinds(static_cast<std::size_t>(count));
                for (auto& k : kinds)
                    if (!ReadBinaryType(k)) return false;
                for (std::size_t i = 0; i < kinds.size(); ++i)
                    if (!ReadTypeInfo(kinds[i], m->memberTypes[i])) return false;
            }
            // The system class records carry no library id, so the layout's library stays unset
            // for them.
            if (record == kClassWithMembersAndTypes || record == kClassWithMembers) {
                std::int32_t lib;
                if (!ReadInt32(lib) || !LookupLibrary(lib, m->library)) return false;
            }
            layout = m;
        }
        index = static_cast<std::uint32_t>(graph.objects.size());
        // The id and the layout are entered before the members are read, so a member may itself be
        // an object of this class, given as kClassWithId.
        if (!RegisterId(objectId, {false, index})) return false;
        // Only records that carry the member list may be referred back to.
        if (record != kClassWithId && !layouts.emplace(objectId, layout).second) return Fail("duplicate class id");
        const std::size_t count = layout->memberNames.size();
        // Every member value takes at least one byte of the stream.
        if (count > Remaining()) return Fail("truncated stream");
        if (!Charge(sizeof(NrbfObject) + count * sizeof(NrbfValue))) return false;
        graph.objects.emplace_back(NrbfClass{});  // placeholder: nested objects take later slots

        // Collected outside the graph: reading a nested object can reallocate graph.objects, and a
        // reference into the placeholder would then dangle.
        std::vector<NrbfValue> values(count);
        for (std::size_t i = 0; i < count; ++i) {
            const NrbfType& type = layout->memberTypes[i];
            // A member declared primitive is stored bare, with no record byte in front, so it must
            // not go through ReadValueRecord.
            if (type.kind == NrbfBinaryType::Primitive) {
                NrbfPrimitive p;
                if (!ReadPrimitive(type.primitive, p)) return false;
                values[i] = std::move(p);
                continue;
            }
            std::optional<std::size_t> nullRun;
            if (!ReadValueRecord(values[i], index, static_cast<std::uint32_t>(i), true, nullRun)) return false;
            if (!nullRun) continue;
            // A run of nulls stands for this member and the ones after it.
            if (*nullRun == 0 || *nullRun > count - i) return Fail("null run past the class's members");
            for (std::size_t k = i; k < i + *nullRun; ++k)
                if (layout->memberTypes[k].kind == NrbfBinaryType::Primitive)
                    return Fail("null run over a primitive member");
            // The loop's own ++i adds the last step: with 5 members, a run of 3 at i = 2 covers
            // members 2 to 4, i becomes 4 here and then 5. A run of 0, refused above, would make
            // the loop read the same member again.
            i += *nullRun - 1;
        }
        // Into the placeholder's own fields: the table may have moved since, but not the slot's index.
        NrbfClass& object = std::get<NrbfClass>(graph.objects[index]);
        object.layout = std::move(layout);
        object.valueType = inlineValue;
        object.values = std::move(values);
        return true;
    }

    // Serves strings at the top level and strings met as a value; both are kept under their id so
    // that references can reach them. The index is taken from size() before the push, so it names
    // the entry about to be added.
    bool ReadStringRecord(NrbfString& out) {
        std::int32_t id;
        if (!ReadInt32(id) || !ReadString(out)) return false;
        if (!RegisterId(id, {true, static_cast<std::uint32_t>(strings.size())})) return false;
        strings.push_back(out);
        return true;
    }

    // Multiplies the dimensions, so 9 and 4 give 36. The total is tested after each step, which
    // keeps both factors of the next product below 2^31 and the product within 64 bits. A zero
    // length gives an empty array, but a negative one after it is still refused.
    bool CheckedCount(const std::vector<std::int32_t>& lengths, std::size_t& count) {
        std::uint64_t total = 1;
        for (const auto l : lengths) {
            if (l < 0) return Fail("negative array length");
            total *= std::uint64_t(l);
            if (total > std::uint64_t(std::numeric_limits<std::int32_t>::max()))
                return Fail("array too large");
        }
        count = static_cast<std::size_t>(total);
        return true;
    }

    // Reads an array's shape and element type, then its elements. The array is built in a local
    // and moved into its slot at the end, since nested records add to graph.objects meanwhile and
    // may move it.
    bool ReadArrayRecord(std::uint8_t record, std::uint32_t& index) {
        NrbfArray arr;
        std::int32_t objectId;
        if (!ReadInt32(objectId)) return false;
        if (record == kBinaryArray) {
            std::uint8_t kind;
            std::int32_t rank;
            if (!ReadByte(kind) || !ReadInt32(rank)) return false;
            if (kind > 5) return Fail("invalid array kind");
            arr.kind = static_cast<NrbfArrayKind>(kind);
            if (rank < 1 || rank > kMaxRank) return Fail("invalid array rank");
            const bool multi = arr.kind == NrbfArrayKind::Rectangular || arr.kind == NrbfArrayKind::RectangularOffset;
            // Only the rectangular kinds have several dimensions; a jagged array has one, and its
            // elements are arrays with records of their own.
            if (!multi && rank != 1) return Fail("invalid array rank");
            arr.lengths.resize(std::size_t(rank));
            for (auto& l : arr.lengths)
                if (!ReadInt32(l)) return false;
            if (arr.kind == NrbfArrayKind::SingleOffset || arr.kind == NrbfArrayKind::JaggedOffset ||
                arr.kind == NrbfArrayKind::RectangularOffset) {
                arr.lowerBounds.resize(std::size_t(rank));
                for (auto& b : arr.lowerBounds)
                    if (!ReadInt32(b)) return false;
            }
            NrbfBinaryType elementKind;
            if (!ReadBinaryType(elementKind) || !ReadTypeInfo(elementKind, arr.elementType)) return false;
        } else {
            std::int32_t length;
            if (!ReadInt32(length)) return false;
            // The short array records store a single length and no lower bound, so lowerBounds
            // stays empty.
            arr.lengths = {length};
            if (record == kArraySinglePrimitive) {
                arr.record = NrbfArrayRecord::SinglePrimitive;
                NrbfPrimitiveType p;
                if (!ReadPrimitiveType(p)) return false;
                arr.elementType = NrbfType::Primitive(p);
            } else if (record == kArraySingleObject) {
                arr.record = NrbfArrayRecord::SingleObject;
                arr.elementType = NrbfType::Object();
            } else {
                arr.record = NrbfArrayRecord::SingleString;
                arr.elementType = NrbfType::String();
            }
        }
        std::size_t count = 0;
        if (!CheckedCount(arr.lengths, count)) return false;

        index = static_cast<std::uint32_t>(graph.objects.size());
        if (!RegisterId(objectId, {false, index})) return false;
        // Eight bytes for each dimension: a 32-bit length and a 32-bit lower bound.
        if (!Charge(sizeof(NrbfObject) + arr.lengths.size() * 8)) return false;
        // Takes the slot now, so that nested objects get later ones and the registered index stays
        // right.
        graph.objects.emplace_back(NrbfArray{});

        if (arr.elementType.kind == NrbfBinaryType::Primitive) {
            const NrbfPrimitiveType p = arr.elementType.primitive;
            // Primitive elements are packed without record bytes, so the whole array can be
            // checked, paid for and reserved at once. Dividing the input instead of multiplying
            // the count leaves nothing to overflow.
            if (count > Remaining() / MinPrimitiveSize(p)) return Fail("array longer than the remaining input");
            if (!Charge(count * sizeof(NrbfValue))) return false;
            arr.elements.reserve(count);
            for (std::size_t i = 0; i < count; ++i) {
                NrbfPrimitive v;
                if (!ReadPrimitive(p, v)) return false;
                arr.elements.emplace_back(std::move(v));
            }
        } else {
            // Non-null elements take at least one byte each. Nulls after the last value are not
            // stored at all (the array's lengths say how many there are); nulls before a value are
            // stored when that value arrives, and charged then.
            std::size_t filled = 0;  // elements read, stored or pending
            // With 5 elements given as a value, a run of 3 nulls and a value, filled goes 1, 4, 5:
            // the run stores nothing, and resize(4) makes the gap when the last value arrives. A
            // run of 0 leaves filled unchanged but uses up stream bytes, so the loop still ends.
            while (filled < count) {
                NrbfValue v;
                std::optional<std::size_t> nullRun;
                const auto slot = static_cast<std::uint32_t>(filled);
                if (!ReadValueRecord(v, index, slot, true, nullRun)) return false;
                if (nullRun) {
                    if (*nullRun > count - filled) return Fail("null run past the end of the array");
                    filled += *nullRun;
                    continue;
                }
                if (!Grow(arr.elements, filled + 1)) return false;
                arr.elements.resize(filled);
                // A reference arrives as null and is pushed as well, so that elements[f.slot]
                // exists when Parse fills it in.
                arr.elements.push_back(std::move(v));
                ++filled;
            }
        }
        graph.objects[index] = std::move(arr);
        return true;
    }

    // Reads the record(s) that give one member value or array element. A run of nulls (it may
    // stand for several elements or members) is returned in nullRun; a reference is left null
    // and noted for later.
    bool ReadValueRecord(NrbfValue& out, std::uint32_t owner, std::uint32_t slot, bool allowNullRun,
                         std::optional<std::size_t>& nullRun) {
        out = NrbfValue::Null();
        nullRun.reset();
        // Goes round again only after a library record; the other cases return.
        for (;;) {
            std::uint8_t record;
            if (!ReadByte(record)) return false;
            switch (record) {
                case kLibrary:
                    if (!ReadLibrary()) return false;
                    continue;  // a library record may come before the value that needs it
                case kObjectNull: return true;
                case kNullMultiple256:
                case kNullMultiple: {
                    if (!allowNullRun) return Fail("null run where no value may be left out");
                    if (record == kNullMultiple256) {
                        std::uint8_t n;
                        if (!ReadByte(n)) return false;
                        nullRun = n;
                        return true;  // a count of 0 stands for no element at all
                    }
                    std::int32_t n;
                    if (!ReadInt32(n)) return false;
                    if (n <= 0) return Fail("invalid null count");
                    nullRun = std::size_t(n);
                    return true;
                }
                case kMemberReference: {
                    std::int32_t id;
                    if (!ReadInt32(id)) return false;
                    // Charged only when the next push would make the vector grow: at 32 entries it
                    // pays for 48 more, and for 16 at the first reference.
                    if (fixups.size() >= fixups.capacity() && !Charge(fixups.size() * sizeof(Fixup) + 16 * sizeof(Fixup)))
                        return false;
                    fixups.push_back({owner, slot, id});
                    return true;
                }
                case kObjectString: {
                    NrbfString s;
                    if (!ReadStringRecord(s)) return false;
                    out = NrbfValue::String(std::move(s));
                    return true;
                }
                case kMemberPrimitiveTyped: {
                    NrbfPrimitiveType type;
                    NrbfPrimitive p;
                    if (!ReadPrimitiveType(type) || !ReadPrimitive(type, p)) return false;
                    out = std::move(p);
                    return true;
                }
                case kClassWithId:
                case kSystemClassWithMembers:
                case kClassWithMembers:
                case kSystemClassWithMembersAndTypes:
                case kClassWithMembersAndTypes:
                case kBinaryArray:
                case kArraySinglePrimitive:
                case kArraySingleObject:
                case kArraySingleString: {
                    // Nested reads of classes and arrays pass through here, so this one test
                    // bounds the recursion whatever the stream holds. A top-level object is not
                    // counted; its nested objects start at depth 0.
                    if (depth >= limits.maxDepth) return Fail("objects nested too deeply");
                    ++depth;
                    std::uint32_t index;
                    const bool isClass = record <= kClassWithMembersAndTypes;
                    const bool ok = isClass ? ReadClassRecord(record, true, index) : ReadArrayRecord(record, index);
                    --depth;
                    if (!ok) return false;
                    out = NrbfRef{index};
                    return true;
                }
                default:
                    // Steps back so that the error offset names the record byte itself, not the
                    // byte after it.
                    --pos;
                    return Fail("unexpected record type " + std::to_string(record));
            }
        }
    }

    // Turns an object id into a string value or a reference by index. The message is set directly,
    // without Fail's offset, because pos stands past the end record by now and says nothing about
    // where the reference was.
    bool Resolve(std::int32_t id, NrbfValue& out) {
        const IdTarget* target = ids.Find(id);
        if (!target) {
            error = "reference to unknown object id " + std::to_string(id);
            return false;
        }
        if (target->isString) out = NrbfValue::String(strings[target->index]);
        else out = NrbfRef{target->index};
        return true;
    }

    // Checks the header, reads records up to the end record, then links. Nothing is stored in the
    // loop itself: the read methods have already put each object or string in its list and
    // registered its id.
    bool Parse() {
        budget = limits.bytesPerInputByte * data.size() + limits.baseBytes;
        // A record takes at least 9 bytes: room for the ids and objects of a typical stream up
        // front saves rehashing and moving them as they come (charged like everything else).
        const std::size_t expected = std::min<std::size_t>(data.size() / 16, std::size_t{1} << 20);
        if (!Charge(expected * (sizeof(NrbfObject) + 16))) return false;
        graph.objects.reserve(expected);
        std::uint8_t record;
        if (!ReadByte(record)) return false;
        if (record != kHeader) {
            --pos;
            return Fail("not a serialization stream (no header record)");
        }
        // The root is named by id here and looked up after the end record, as its object has yet
        // to be read. headerId is read only to move past it.
        std::int32_t rootId, headerId, major, minor;
        if (!ReadInt32(rootId) || !ReadInt32(headerId) || !ReadInt32(major) || !ReadInt32(minor)) return false;
        if (major != 1 || minor != 0) return Fail("unsupported format version");

        for (;;) {
            if (!ReadByte(record)) return false;
            std::uint32_t index;
            switch (record) {
                // Leaves the loop as well as the switch; a break would end only the switch.
                case kMessageEnd: goto end;
                case kLibrary:
                    if (!ReadLibrary()) return false;
                    break;
                case kClassWithId:
                case kSystemClassWithMembers:
                case kClassWithMembers:
                case kSystemClassWithMembersAndTypes:
                case kClassWithMembersAndTypes:
                    if (!ReadClassRecord(record, false, index)) return false;
                    break;
                case kObjectString: {
                    NrbfString s;
                    // The text goes no further than the strings list; it enters the graph when a
                    // reference or the root id names it.
                    if (!ReadStringRecord(s)) return false;
                    break;
                }
                case kBinaryArray:
                case kArraySinglePrimitive:
                case kArraySingleObject:
                case kArraySingleString:
                    if (!ReadArrayRecord(record, index)) return false;
                    break;
                default:
                    --pos;
                    return Fail("unexpected record type " + std::to_string(record));
            }
        }
    end:
        // Runs after the last record, when forward targets are known too. By now the placeholders
        // have been replaced, so each owner holds its real values and the noted slot exists. One
        // unknown id fails the whole parse.
        for (const Fixup& f : fixups) {
            NrbfValue v;
            if (!Resolve(f.id, v)) return false;
            NrbfObject& owner = graph.objects[f.owner];
            if (auto* c = std::get_if<NrbfClass>(&owner)) c->values[f.slot] = std::move(v);
            else std::get<NrbfArray>(owner).elements[f.slot] = std::move(v);
        }
        if (!Resolve(rootId, graph.root)) {
            // Replaces the message Resolve has just set, so that the error speaks of the root and
            // not of a reference.
            error = "root object " + std::to_string(rootId) + " not in the stream";
            return false;
        }
        return true;
    }
};

}  // namespace

// Each call makes a new Parser, so position, tables and budget do not carry over from one stream
// to the next.
NrbfReadResult NrbfReader::Read(std::span<const std::uint8_t> bytes) const {
    Parser parser(bytes, limits);
    return parser.Run();
}

}  // namespace engine
