#include "ghost/GhostStreamReader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "ghost/GhostStreamNames.h"

namespace {

using namespace ghost_stream;

// The object ids both writers give a ghost's objects: the root 1, the library 2, the sample list
// 3, its item array 4, the n samples 5 to n + 4 in the array's order; the samples' vectors are
// written inline after them with ids of their own, negative and counting on: sample i has
// -(n + 5 + 2i) for its position and one less for its rotation.
constexpr std::int32_t kFirstItemId = 5;

// Record types of the stream.
enum : std::uint8_t {
    kClassWithId = 1, kMemberReference = 9, kObjectNull = 10, kMessageEnd = 11, kNullMultiple256 = 13,
    kNullMultiple = 14,
};

// The stream's bytes for the parts of a ghost that are the same in every file.
class Literal {
public:
    Literal& Byte(std::uint8_t b) {
        bytes.push_back(char(b));
        return *this;
    }
    Literal& Int32(std::int32_t v) {
        for (int i = 0; i < 4; ++i) Byte(std::uint8_t(std::uint32_t(v) >> (8 * i)));
        return *this;
    }
    // Length-prefixed, the length in the shortest 7-bit form (as both writers write it).
    Literal& String(std::string_view s) {
        auto length = std::uint32_t(s.size());
        do {
            std::uint8_t b = length & 0x7F;
            length >>= 7;
            if (length) b |= 0x80;
            Byte(b);
        } while (length);
        bytes.append(s);
        return *this;
    }
    std::string bytes;
};

// The fixed runs of a ghost stream, each up to the next value that varies from file to file.
struct Literals {
    std::string header;        // up to the header id
    std::string root;          // from the format version to the root's best
    std::string list;          // after best: the sample list's record up to its _size
    std::string array;         // after _size and _version: the item array up to its length
    std::string elementType;   // after the length: the array's element type
    std::string firstItem;     // the first sample's class record up to its position's id
    std::string vectorLayout;  // after that id: the vector's class record up to x

    static const Literals& Get() {
        static const Literals literals = [] {
            constexpr std::int32_t kRootId = 1, kLibraryId = 2, kListId = 3, kArrayId = 4;
            constexpr std::uint8_t kPrimitive = 0, kSystemClass = 3, kClass = 4, kSingle = 11, kInt32 = 8;
            Literals l;
            l.header = Literal().Byte(0).Int32(kRootId).bytes;
            l.root = Literal()
                         .Int32(1).Int32(0)  // format 1.0
                         .Byte(12).Int32(kLibraryId).String(kLibrary)
                         .Byte(5).Int32(kRootId).String(kListClassName).Int32(2).String("best").String("list")
                         .Byte(kPrimitive).Byte(kSystemClass).Byte(kSingle).String(kGenericListName).Int32(kLibraryId)
                         .bytes;
            l.list = Literal()
                         .Byte(kMemberReference).Int32(kListId)
                         .Byte(4).Int32(kListId).String(kGenericListName).Int32(3)
                         .String("_items").String("_size").String("_version")
                         .Byte(kClass).Byte(kPrimitive).Byte(kPrimitive).String(kItemArrayName).Int32(kLibraryId)
                         .Byte(kInt32).Byte(kInt32)
                         .Byte(kMemberReference).Int32(kArrayId)
                         .bytes;
            l.array = Literal().Byte(7).Int32(kArrayId).Byte(0).Int32(1).bytes;  // one dimension, from 0
            l.elementType = Literal().Byte(kClass).String(kItemClassName).Int32(kLibraryId).bytes;
            l.firstItem = Literal()
                              .Byte(5).Int32(kFirstItemId).String(kItemClassName).Int32(3)
                              .String("position").String("rotation").String("time")
                              .Byte(kClass).Byte(kClass).Byte(kPrimitive)
                              .String(kVectorClassName).Int32(kLibraryId).String(kVectorClassName).Int32(kLibraryId)
                              .Byte(kSingle).Int32(kLibraryId)
                              .Byte(5)
                              .bytes;
            l.vectorLayout = Literal()
                                 .String(kVectorClassName).Int32(3).String("x").String("y").String("z")
                                 .Byte(kPrimitive).Byte(kPrimitive).Byte(kPrimitive)
                                 .Byte(kSingle).Byte(kSingle).Byte(kSingle).Int32(kLibraryId)
                                 .bytes;
            return l;
        }();
        return literals;
    }
};

std::int32_t Int32At(const std::uint8_t* p) {
    std::int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

float SingleAt(const std::uint8_t* p) {
    float v;
    std::memcpy(&v, p, 4);
    return v;
}

SerializableVector3 VectorAt(const std::uint8_t* p) { return {SingleAt(p), SingleAt(p + 4), SingleAt(p + 8)}; }

class Cursor {
public:
    explicit Cursor(std::span<const std::uint8_t> bytes) : p_(bytes.data()), end_(bytes.data() + bytes.size()) {}

    std::size_t Left() const { return std::size_t(end_ - p_); }
    // The next n bytes, or null when fewer are left.
    const std::uint8_t* Take(std::size_t n) {
        if (Left() < n) return nullptr;
        const std::uint8_t* at = p_;
        p_ += n;
        return at;
    }
    bool Skip(const std::string& literal) {
        const std::uint8_t* at = Take(literal.size());
        return at && std::memcmp(at, literal.data(), literal.size()) == 0;
    }
    template <class T> bool Read(T& out) {
        const std::uint8_t* at = Take(sizeof(T));
        if (at) std::memcpy(&out, at, sizeof(T));
        return at != nullptr;
    }

private:
    const std::uint8_t* p_;
    const std::uint8_t* end_;
};

// The bytes of the array's reference to a sample and of each sample after the first:
// [ClassWithId id, the first sample's id] [ClassWithId position's id, the first position's id] x y z
// [ClassWithId rotation's id, the first position's id] x y z, time.
constexpr std::size_t kReferenceBytes = 5;
constexpr std::size_t kSampleBytes = 9 + 2 * (9 + 12) + 4;

}  // namespace

std::shared_ptr<GhostMovementList> GhostStreamReader::Read(std::span<const std::uint8_t> bytes) {
    // The samples' floats are copied as they lie; the general reader turns them on other hosts.
    if constexpr (std::endian::native != std::endian::little) return nullptr;
    const Literals& literals = Literals::Get();
    Cursor in(bytes);
    std::int32_t headerId = 0, size = 0, version = 0, length = 0;
    float best = 0;
    if (!in.Skip(literals.header) || !in.Read(headerId) || !in.Skip(literals.root) || !in.Read(best) ||
        !in.Skip(literals.list) || !in.Read(size) || !in.Read(version) || !in.Skip(literals.array) ||
        !in.Read(length) || !in.Skip(literals.elementType))
        return nullptr;
    if (size < 0 || length < size) return nullptr;
    const std::size_t n = std::size_t(size);
    // Every sample takes its reference and its own record; the last vector's id must be a number.
    if (n > in.Left() / (kReferenceBytes + kSampleBytes)) return nullptr;
    if (std::int64_t(kFirstItemId) + 3 * std::int64_t(n) > std::numeric_limits<std::int32_t>::max()) return nullptr;

    // The item array: each sample by reference in turn, then nulls for the unused capacity.
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t* at = in.Take(kReferenceBytes);
        if (!at || at[0] != kMemberReference || Int32At(at + 1) != kFirstItemId + std::int32_t(i)) return nullptr;
    }
    for (std::size_t nulls = std::size_t(length) - n; nulls > 0;) {
        std::uint8_t record = 0;
        std::size_t run = 0;
        if (!in.Read(record)) return nullptr;
        if (record == kObjectNull) {
            run = 1;
        } else if (record == kNullMultiple256) {
            std::uint8_t count = 0;
            if (!in.Read(count)) return nullptr;
            run = count;
        } else if (record == kNullMultiple) {
            std::int32_t count = 0;
            if (!in.Read(count) || count <= 0) return nullptr;
            run = std::size_t(count);
        } else {
            return nullptr;
        }
        if (run > nulls) return nullptr;
        nulls -= run;
    }

    // The samples, in the array's order. They live in a few blocks taken in turn, sample i in
    // block i % kBlocks, and each sample's pointer shares the count of its block: one allocation
    // per block rather than per sample, and the pointers made and dropped one after the other
    // count on different blocks, so that none waits for the count its predecessor just wrote.
    constexpr std::size_t kBlocks = 8;
    std::array<std::shared_ptr<GhostMovementItem[]>, kBlocks> blocks;
    for (std::size_t k = 0; k < std::min(n, kBlocks); ++k)
        blocks[k] = std::make_shared<GhostMovementItem[]>((n - k + kBlocks - 1) / kBlocks);
    GhostMovementItems samples;
    samples.reserve(n);
    if (n > 0) {
        const auto firstVector = std::int32_t(-(std::int64_t(kFirstItemId) + std::int64_t(n)));
        std::int32_t positionId = 0;
        const std::uint8_t* first = nullptr;
        if (!in.Skip(literals.firstItem) || !in.Read(positionId) || positionId != firstVector ||
            !in.Skip(literals.vectorLayout) || !(first = in.Take(12 + 9 + 12 + 4)))
            return nullptr;
        if (first[12] != kClassWithId || Int32At(first + 13) != firstVector - 1 || Int32At(first + 17) != firstVector)
            return nullptr;
        // Where the first sample's values lie; a later sample's lie at these offsets from its record.
        const std::uint8_t* values = first - 18;
        for (std::size_t i = 0; i < n; ++i) {
            if (i > 0) {
                const std::uint8_t* at = in.Take(kSampleBytes);
                const std::int32_t position = firstVector - 2 * std::int32_t(i);
                if (!at || at[0] != kClassWithId || Int32At(at + 1) != kFirstItemId + std::int32_t(i) ||
                    Int32At(at + 5) != kFirstItemId || at[9] != kClassWithId || Int32At(at + 10) != position ||
                    Int32At(at + 14) != firstVector || at[30] != kClassWithId || Int32At(at + 31) != position - 1 ||
                    Int32At(at + 35) != firstVector)
                    return nullptr;
                values = at;
            }
            const std::shared_ptr<GhostMovementItem[]>& block = blocks[i % kBlocks];
            GhostMovementItem& item = block[i / kBlocks];
            item.position = VectorAt(values + 18);
            item.rotation = VectorAt(values + 39);
            item.time = SingleAt(values + 51);
            samples.emplace_back(block, &item);
        }
    }
    std::uint8_t end = 0;
    if (!in.Read(end) || end != kMessageEnd) return nullptr;  // what follows the end is no part of the stream

    auto ghost = std::make_shared<GhostMovementList>(best, std::make_shared<GhostMovementItems>(std::move(samples)));
    ghost->storedCapacity = length;
    ghost->storedVersion = version;
    return ghost;
}
