/*
 * Writes a graph breadth-first: Emit puts out the header and the root, then takes object indices
 * from a queue until it is empty. Writing a record may meet new objects; each gets an id and a
 * queue place at once, so a reference can precede its target's record. Only structs are written
 * inline. The maps of ids, strings, libraries and class layouts remember what has already gone out
 * and decide between a full record and a short reference. A failing step returns false up the
 * whole call chain, and the partial stream is dropped.
 */
#include "engine/storage/NrbfWriter.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <deque>
#include <limits>
#include <map>
#include <tuple>
#include <unordered_map>

namespace engine {
namespace {

// Bounds the recursion ValueRecord, ClassRecord, ClassRecordBody. Only inline structs recurse;
// ordinary references are queued, so a long linked list uses no depth.
constexpr int kMaxDepth = 64;

// Identity of a class layout: a second object with the same layout gets a ClassWithId record.
struct MetaKey {
    std::string name;
    std::string library;
    std::vector<std::string> memberNames;
    std::vector<std::tuple<std::uint8_t, std::uint8_t, std::string, std::string>> memberTypes;
    // Lets the key order a std::map. Every field takes part, so two classes that share a name but
    // differ in one member type get separate full records.
    auto operator<=>(const MetaKey&) const = default;
};

// Copies every name of the layout, which is why ClassRecordBody tries the lookup by layout pointer
// first.
MetaKey KeyOf(const NrbfClass& cls) {
    MetaKey key{cls.name(), cls.library(), {}, {}};
    for (std::size_t i = 0; i < cls.MemberCount(); ++i) {
        const NrbfType& t = cls.MemberType(i);
        key.memberNames.push_back(cls.MemberName(i));
        key.memberTypes.emplace_back(static_cast<std::uint8_t>(t.kind), static_cast<std::uint8_t>(t.primitive),
                                     t.className, t.library);
    }
    return key;
}

class Emitter {
public:
    // Keeps a reference, so the graph must outlive the emitter and stay unchanged: layout
    // addresses inside it serve as map keys.
    explicit Emitter(const NrbfGraph& graph) : graph(graph), ids(graph.objects.size(), 0) {}

    // Good for one call only, since the output is moved out and the counters and maps are not
    // reset.
    NrbfWriteResult Run() {
        NrbfWriteResult result;
        // The fallback text matters because NrbfWriteResult counts as success when its error is
        // empty.
        if (Emit()) result.bytes = std::move(out);
        else result.error = error.empty() ? "cannot write the graph" : error;
        return result;
    }

private:
    const NrbfGraph& graph;
    std::vector<std::uint8_t> out;
    std::string error;
    // One counter serves objects, strings, libraries and structs. Starting at 1 leaves 0 free to
    // mean "none" in ids and in metaId.
    std::int32_t nextId = 1;
    std::vector<std::int32_t> ids;  // per object, 0 until first met
    std::deque<std::uint32_t> queue;
    std::map<std::string, std::int32_t, std::less<>> libraries;
    // Layout to the id of the first full record written with it. The id is negative if that record
    // was an inline struct.
    std::map<MetaKey, std::int32_t> metas;
    // The same layout object always has the same key: most classes are found here.
    std::unordered_map<const NrbfClassLayout*, std::int32_t> metasByLayout;
    std::unordered_map<std::string, std::int32_t> strings;
    int depth = 0;

    // Keeps the first message, which is the one nearest the cause, and returns false so that
    // callers can write "return Fail(...)".
    bool Fail(std::string what) {
        if (error.empty()) error = std::move(what);
        return false;
    }

    // Stops one short of the maximum, so the increment cannot overflow. On failure id is left as
    // it was.
    bool NewId(std::int32_t& id) {
        if (nextId == std::numeric_limits<std::int32_t>::max()) return Fail("too many objects");
        id = nextId++;
        return true;
    }

    void Byte(std::uint8_t b) { out.push_back(b); }
    // The width on the stream is sizeof(T), so the argument's exact type matters: an int passed
    // for a 16-bit field would write four bytes.
    template <class T> void Le(T v) {
        std::uint8_t raw[sizeof(T)];
        std::memcpy(raw, &v, sizeof(T));
        // The stream is little-endian; so is every platform this game ships on, but say it.
        if constexpr (std::endian::native == std::endian::big) std::reverse(raw, raw + sizeof(T));
        out.insert(out.end(), raw, raw + sizeof(T));
    }
    void Int32(std::int32_t v) { Le(v); }

    // The byte length goes first, seven bits at a time from the low end, with the high bit set
    // while more follow. 300 becomes AC 02: the low bits 2C plus 80, then 300 >> 7 = 2. The
    // do-while gives an empty string its single 0 byte.
    bool String(std::string_view s) {
        if (s.size() > std::size_t(std::numeric_limits<std::int32_t>::max())) return Fail("string too long");
        auto length = static_cast<std::uint32_t>(s.size());
        do {
            std::uint8_t b = length & 0x7F;
            length >>= 7;
            if (length) b |= 0x80;
            Byte(b);
        } while (length);
        out.insert(out.end(), s.begin(), s.end());
        return true;
    }

    // Puts out a whole library record on first use, so call it before the first byte of the record
    // that needs the library.
    bool EnsureLibrary(const std::string& name) {
        if (name.empty()) return Fail("class without a library name");
        if (libraries.count(name)) return true;
        std::int32_t id;
        if (!NewId(id)) return false;
        libraries.emplace(name, id);
        Byte(12);
        Int32(id);
        return String(name);
    }

    bool RawPrimitive(NrbfPrimitiveType type, const NrbfPrimitive& p) {
        // A reader takes the width from the declared type, so a value of another type would shift
        // everything after it. The switch below dereferences Get without a check and relies on
        // this test.
        if (p.type != type || !p.IsConsistent()) return Fail("primitive value does not match its declared type");
        switch (type) {
            case NrbfPrimitiveType::Boolean: Byte(*p.Get<bool>() ? 1 : 0); return true;
            case NrbfPrimitiveType::Byte: Le(*p.Get<std::uint8_t>()); return true;
            case NrbfPrimitiveType::SByte: Le(*p.Get<std::int8_t>()); return true;
            case NrbfPrimitiveType::Int16: Le(*p.Get<std::int16_t>()); return true;
            case NrbfPrimitiveType::UInt16: Le(*p.Get<std::uint16_t>()); return true;
            case NrbfPrimitiveType::Int32: Le(*p.Get<std::int32_t>()); return true;
            case NrbfPrimitiveType::UInt32: Le(*p.Get<std::uint32_t>()); return true;
            case NrbfPrimitiveType::Int64:
            case NrbfPrimitiveType::TimeSpan: Le(*p.Get<std::int64_t>()); return true;
            case NrbfPrimitiveType::UInt64:
            case NrbfPrimitiveType::DateTime: Le(*p.Get<std::uint64_t>()); return true;
            case NrbfPrimitiveType::Single: Le(*p.Get<float>()); return true;
            case NrbfPrimitiveType::Double: Le(*p.Get<double>()); return true;
            case NrbfPrimitiveType::Char: {
                // Goes out with no length prefix: the UTF-8 lead byte already tells a reader how
                // many bytes belong to the character.
                const std::string& c = p.Get<NrbfString>()->str();
                if (c.empty() || c.size() > 4) return Fail("a Char holds one UTF-8 character");
                out.insert(out.end(), c.begin(), c.end());
                return true;
            }
            case NrbfPrimitiveType::Decimal: return String(p.Get<NrbfString>()->str());
            default: return Fail("not a primitive value type");
        }
    }

    // Writes the extra data that some type kinds need after their kind byte: a primitive code, a
    // class name, or a class name with a library id. The other kinds add nothing.
    bool TypeInfo(const NrbfType& t) {
        switch (t.kind) {
            case NrbfBinaryType::Primitive:
            case NrbfBinaryType::PrimitiveArray:
                if (!IsNrbfValuePrimitive(t.primitive)) return Fail("invalid primitive type");
                Byte(static_cast<std::uint8_t>(t.primitive));
                return true;
            case NrbfBinaryType::SystemClass: return String(t.className.str());
            case NrbfBinaryType::Class: {
                if (!String(t.className.str())) return false;
                // Only a lookup, because writing a missing library here would put its record in
                // the middle of the current one.
                const auto lib = libraries.find(t.library.str());  // emitted before the record by the caller
                if (lib == libraries.end()) return Fail("library " + t.library.str() + " not written");
                Int32(lib->second);
                return true;
            }
            default: return true;
        }
    }

    bool LibrariesOf(const NrbfType& t) {
        return t.kind != NrbfBinaryType::Class || EnsureLibrary(t.library.str());
    }

    // The first use of a text writes it in full, later ones only refer to it. With the next id at
    // 5, "a", "b", "a" gives string 5, string 6 and a reference to 5.
    bool StringRecord(const std::string& s) {
        if (const auto it = strings.find(s); it != strings.end()) {
            Byte(9);
            Int32(it->second);
            return true;
        }
        std::int32_t id;
        if (!NewId(id)) return false;
        strings.emplace(s, id);
        Byte(6);
        Int32(id);
        return String(s);
    }

    // A value written as a record: in members of non-primitive type and in object arrays.
    bool ValueRecord(const NrbfValue& v) {
        if (v.IsNull()) {
            Byte(10);
            return true;
        }
        if (const NrbfPrimitive* p = v.Primitive()) {
            if (p->type == NrbfPrimitiveType::String) {
                if (!p->IsConsistent()) return Fail("string value without text");
                return StringRecord(p->Get<NrbfString>()->str());
            }
            // A primitive in a slot not declared primitive carries its own type byte, as the slot
            // does not tell a reader how to read it.
            if (!IsNrbfValuePrimitive(p->type)) return Fail("invalid primitive type");
            Byte(8);
            Byte(static_cast<std::uint8_t>(p->type));
            return RawPrimitive(p->type, *p);
        }
        // What is neither null nor primitive is taken to be a reference, so the two tests above
        // must come first.
        const std::uint32_t index = v.Ref()->index;
        // ids has one entry per graph object, so this check covers both lookups below.
        if (index >= graph.objects.size()) return Fail("reference to a missing object");
        if (const auto* cls = std::get_if<NrbfClass>(&graph.objects[index]); cls && cls->valueType) {
            // Structs go inline, each time with a fresh id, negative as the platform writes them.
            std::int32_t id;
            // The entry in ids is not touched, so a struct referred to from two places is written
            // twice, under two ids.
            if (!NewId(id)) return false;
            return ClassRecord(-id, *cls);
        }
        // The id is set in the same step as the queueing, so no object is queued twice and cycles
        // end: if A and B refer to each other, B finds A's id already set and writes just a
        // reference.
        if (ids[index] == 0) {
            if (!NewId(ids[index])) return false;
            queue.push_back(index);
        }
        Byte(9);
        Int32(ids[index]);
        return true;
    }

    // Counts the depth around the body, so that none of the body's early returns can skip the
    // decrement.
    bool ClassRecord(std::int32_t id, const NrbfClass& cls) {
        if (depth >= kMaxDepth) return Fail("structs nested too deeply (a struct containing itself?)");
        ++depth;
        const bool ok = ClassRecordBody(id, cls);
        --depth;
        return ok;
    }

    bool ClassRecordBody(std::int32_t id, const NrbfClass& cls) {
        const std::size_t count = cls.MemberCount();
        if (count > std::size_t(std::numeric_limits<std::int32_t>::max())) return Fail("too many members");
        // The loops below index names and types by member number, and the layout's address becomes
        // a map key, so both must be sound before anything is written.
        if (!cls.layout || cls.layout->memberNames.size() != count || cls.layout->memberTypes.size() != count)
            return Fail("class " + cls.name().str() + " has values that its layout does not name");
        // Looks for an earlier record of this layout, first by address, then by content. A match
        // by content is stored under the address too, so equal layouts held in separate objects
        // pay for the full key once each.
        std::int32_t metaId = 0;
        if (const auto it = metasByLayout.find(cls.layout.get()); it != metasByLayout.end()) {
            metaId = it->second;
        } else if (const auto found = metas.find(KeyOf(cls)); found != metas.end()) {
            metaId = found->second;
            metasByLayout.emplace(cls.layout.get(), metaId);
        }
        // Tests against 0 rather than for a positive value, because a layout first seen in an
        // inline struct has a negative id.
        if (metaId != 0) {
            Byte(1);
            Int32(id);
            Int32(metaId);
        } else {
            const bool system = cls.library().empty();
            // The libraries of the class and of its member types must all be out before the
            // record's tag, since the record refers to them by id.
            if (!system && !EnsureLibrary(cls.library().str())) return false;
            for (std::size_t i = 0; i < count; ++i)
                if (!LibrariesOf(cls.MemberType(i))) return false;
            Byte(system ? 4 : 5);
            Int32(id);
            if (!String(cls.name().str())) return false;
            Int32(static_cast<std::int32_t>(count));
            for (std::size_t i = 0; i < count; ++i)
                if (!String(cls.MemberName(i).str())) return false;
            // The description goes in columns: all names, then all kind bytes, then the extra data
            // of the kinds that have any. Merging these loops would change the format.
            for (std::size_t i = 0; i < count; ++i) {
                const auto kind = static_cast<std::uint8_t>(cls.MemberType(i).kind);
                if (kind > 7) return Fail("invalid member type");
                Byte(kind);
            }
            for (std::size_t i = 0; i < count; ++i)
                if (!TypeInfo(cls.MemberType(i))) return false;
            if (!system) Int32(libraries.find(cls.library().str())->second);  // ensured above
            // Registered before the values are written, so an inline struct of the same layout
            // among them can already refer to this record.
            metas.emplace(KeyOf(cls), id);
            metasByLayout.emplace(cls.layout.get(), id);
        }
        for (std::size_t i = 0; i < count; ++i) {
            const NrbfType& type = cls.MemberType(i);
            const NrbfValue& value = cls.values[i];
            // A primitive member is written bare, since the class record gave its type. There is
            // no way to mark it null, so a missing value is an error.
            if (type.kind == NrbfBinaryType::Primitive) {
                const NrbfPrimitive* p = value.Primitive();
                if (!p)
                    return Fail("member " + cls.MemberName(i).str() + " of " + cls.name().str() +
                                " needs a primitive value");
                if (!RawPrimitive(type.primitive, *p)) return false;
            } else if (!ValueRecord(value)) {
                return false;
            }
        }
        return true;
    }

    // Picks the shortest form: 1 null takes one byte, 2 to 255 take two, more take five. n must be
    // at least 1, which both callers check, and fits 32 bits because ArrayRecord limits the
    // element count.
    void NullRun(std::size_t n) {
        if (n == 1) {
            Byte(10);
        } else if (n < 256) {
            Byte(13);
            Byte(static_cast<std::uint8_t>(n));
        } else {
            Byte(14);
            Int32(static_cast<std::int32_t>(n));
        }
    }

    // Primitive elements are packed bare; others become records, with neighbouring nulls joined in
    // one run. For length 7 with A, null, null, B, null stored, it writes A, a run of 2, B, and a
    // run of 1 + 2 = 3.
    bool Elements(const NrbfArray& arr) {
        if (arr.elementType.kind == NrbfBinaryType::Primitive) {
            for (const auto& e : arr.elements) {
                const NrbfPrimitive* p = e.Primitive();
                if (!p) return Fail("primitive array with a non-primitive element");
                if (!RawPrimitive(arr.elementType.primitive, *p)) return false;
            }
            return true;
        }
        std::size_t nulls = 0;
        for (const auto& e : arr.elements) {
            if (e.IsNull()) {
                ++nulls;
                continue;
            }
            if (nulls) NullRun(nulls);
            nulls = 0;
            if (!ValueRecord(e)) return false;
        }
        // Relies on ArrayRecord having refused more elements than the lengths allow; otherwise
        // this unsigned subtraction would wrap.
        nulls += arr.Length() - arr.elements.size();  // the elements not stored are null
        if (nulls) NullRun(nulls);
        return true;
    }

    bool ArrayRecord(std::int32_t id, const NrbfArray& arr) {
        if (arr.lengths.empty() || arr.lengths.size() > 32) return Fail("invalid array rank");
        // Multiplied in 64 bits and checked after each factor, so 65536 by 65536 is refused here,
        // where a 32-bit product would wrap to 0.
        std::uint64_t count = 1;
        for (const auto l : arr.lengths) {
            if (l < 0) return Fail("negative array length");
            count *= std::uint64_t(l);
            if (count > std::uint64_t(std::numeric_limits<std::int32_t>::max())) return Fail("array too large");
        }
        if (arr.elements.size() > count) return Fail("array lengths do not match its elements");
        // Elements left out at the end are written as nulls, which a primitive array cannot hold,
        // so it must store all of them.
        if (arr.elementType.kind == NrbfBinaryType::Primitive && arr.elements.size() != count)
            return Fail("array lengths do not match its elements");
        // The short array records have room for one length and no lower bounds.
        const bool single = arr.lengths.size() == 1 && arr.lowerBounds.empty();
        switch (arr.record) {
            case NrbfArrayRecord::SinglePrimitive:
                if (!single || arr.elementType.kind != NrbfBinaryType::Primitive ||
                    !IsNrbfValuePrimitive(arr.elementType.primitive))
                    return Fail("ArraySinglePrimitive needs one dimension of a primitive type");
                Byte(15);
                Int32(id);
                Int32(arr.lengths[0]);
                Byte(static_cast<std::uint8_t>(arr.elementType.primitive));
                return Elements(arr);
            case NrbfArrayRecord::SingleObject:
            case NrbfArrayRecord::SingleString:
                if (!single || arr.elementType.kind == NrbfBinaryType::Primitive)
                    return Fail("ArraySingleObject/String needs one dimension of records");
                Byte(arr.record == NrbfArrayRecord::SingleObject ? 16 : 17);
                Int32(id);
                Int32(arr.lengths[0]);
                return Elements(arr);
            case NrbfArrayRecord::BinaryArray: break;
        }
        // The general form, which spells out rank, lengths, bounds and element type.
        const auto kind = static_cast<std::uint8_t>(arr.kind);
        if (kind > 5) return Fail("invalid array kind");
        const bool offset = arr.kind == NrbfArrayKind::SingleOffset || arr.kind == NrbfArrayKind::JaggedOffset ||
                            arr.kind == NrbfArrayKind::RectangularOffset;
        const bool multi = arr.kind == NrbfArrayKind::Rectangular || arr.kind == NrbfArrayKind::RectangularOffset;
        if (!multi && arr.lengths.size() != 1) return Fail("only rectangular arrays have several dimensions");
        // The stream has no count of bounds; a reader infers them from the kind and the rank. So
        // offset kinds need exactly one per dimension, two for lengths 3 and 4, and other kinds
        // none.
        if (offset != !arr.lowerBounds.empty() || (offset && arr.lowerBounds.size() != arr.lengths.size()))
            return Fail("lower bounds do not match the array kind");
        if (static_cast<std::uint8_t>(arr.elementType.kind) > 7) return Fail("invalid element type");
        if (!LibrariesOf(arr.elementType)) return false;
        Byte(7);
        Int32(id);
        Byte(kind);
        Int32(static_cast<std::int32_t>(arr.lengths.size()));
        for (const auto l : arr.lengths) Int32(l);
        for (const auto b : arr.lowerBounds) Int32(b);
        Byte(static_cast<std::uint8_t>(arr.elementType.kind));
        if (!TypeInfo(arr.elementType)) return false;
        return Elements(arr);
    }

    bool Emit() {
        std::int32_t rootId;
        // Taken before any other id, so the root is always 1.
        if (!NewId(rootId)) return false;
        // Header: root id, no headers (-1), format version 1.0.
        Byte(0);
        Int32(rootId);
        Int32(-1);
        Int32(1);
        Int32(0);
        // A string root is written on the spot and the queue stays empty, so the loop below does
        // not run.
        if (const std::string* s = graph.root.AsString()) {
            strings.emplace(*s, rootId);
            Byte(6);
            Int32(rootId);
            if (!String(*s)) return false;
        } else {
            const auto root = graph.root.Ref();
            if (!root) return Fail("the root must be an object or a string");
            if (root->index >= graph.objects.size()) return Fail("root refers to a missing object");
            // Queued directly, not through ValueRecord, so even a struct as root gets a record of
            // its own with a positive id.
            ids[root->index] = rootId;
            queue.push_back(root->index);
        }
        // Records written here may lengthen the queue. First in, first out keeps objects in the
        // order they were met.
        while (!queue.empty()) {
            const std::uint32_t index = queue.front();
            queue.pop_front();
            const NrbfObject& object = graph.objects[index];
            const bool ok = std::holds_alternative<NrbfClass>(object)
                                ? ClassRecord(ids[index], std::get<NrbfClass>(object))
                                : ArrayRecord(ids[index], std::get<NrbfArray>(object));
            if (!ok) return false;
        }
        Byte(11);
        return true;
    }
};

}  // namespace

// Each call has its own Emitter, so no ids or layouts carry over between streams.
NrbfWriteResult NrbfWriter::Write(const NrbfGraph& graph) const {
    Emitter emitter(graph);
    return emitter.Run();
}

}  // namespace engine
