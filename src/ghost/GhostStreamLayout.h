// How the game and the platform's serialiser lay out the stream of a ghost: the runs of bytes
// that are the same in every file and the numbering of the objects. GhostStreamReader reads
// streams of exactly this layout, GhostStreamWriter writes them; anything else goes through the
// general object-graph reader and writer.
//
// The objects are numbered: the root 1, the library 2, the sample list 3, its item array 4, the
// n samples 5 to n + 4 in the array's order, each by reference from the array and written after
// it; the samples' vectors are written inline with ids of their own, negative and counting on:
// sample i has -(n + 5 + 2i) for its position and one less for its rotation. The first sample
// and its position declare their classes; later ones refer to those declarations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

class GhostStreamLayout {
public:
    static constexpr std::int32_t kFirstItemId = 5;

    // Record types of the stream.
    enum Record : std::uint8_t {
        kClassWithId = 1, kMemberReference = 9, kObjectNull = 10, kMessageEnd = 11, kNullMultiple256 = 13,
        kNullMultiple = 14,
    };

    // The array's reference to a sample: [MemberReference id].
    static constexpr std::size_t kReferenceBytes = 5;
    // The first sample after its declarations: x y z of its position, [ClassWithId rotation's id,
    // position's id] x y z of its rotation, its time.
    static constexpr std::size_t kFirstSampleBytes = 12 + 9 + 12 + 4;
    // A later sample: [ClassWithId id, the first sample's id] [ClassWithId position's id, the
    // first position's id] x y z [ClassWithId rotation's id, the first position's id] x y z, time.
    static constexpr std::size_t kSampleBytes = 9 + 2 * (9 + 12) + 4;
    // Where a later sample's values lie in its record; the first sample's lie at these offsets
    // less kFirstValuesShift from the end of its position's declaration.
    static constexpr std::size_t kPositionAt = 18, kRotationAt = 39, kTimeAt = 51, kFirstValuesShift = 18;

    // The runs that are the same in every file, each up to the next value that varies.
    std::string header;        // up to the header id
    std::string root;          // from the format version to the root's best
    std::string list;          // after best: the sample list's record up to its _size
    std::string array;         // after _size and _version: the item array up to its length
    std::string elementType;   // after the length: the array's element type
    std::string firstItem;     // the first sample's class record up to its position's id
    std::string vectorLayout;  // after that id: the vector's class record up to x

    // The id of sample i's position vector in a stream of n samples.
    static std::int64_t PositionId(std::size_t n, std::size_t i) {
        return -(std::int64_t(kFirstItemId) + std::int64_t(n) + 2 * std::int64_t(i));
    }
    // Whether every id of a stream of n samples is a 32-bit number.
    static bool Numbered(std::size_t n) {
        return std::int64_t(kFirstItemId) + 3 * std::int64_t(n) <= std::int64_t(std::numeric_limits<std::int32_t>::max());
    }

    static const GhostStreamLayout& Get();
};
