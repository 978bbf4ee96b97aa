/*
 * Turns a ghost into its stream in one pass over a buffer whose exact size is worked out
 * beforehand. Write first rules out ghosts that the fixed numbering cannot express, then
 * alternates the constant runs of GhostStreamLayout with the values that vary. The order is fixed:
 * the list's fields, the array's references, its nulls, then the sample records. Out does no
 * bounds checks, so the size calculation and the writing steps must be changed together.
 */
#include "ghost/GhostStreamWriter.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#include "ghost/GhostStreamLayout.h"

namespace {

using Layout = GhostStreamLayout;

// Fills a buffer sized beforehand.
class Out {
public:
    explicit Out(std::uint8_t* at) : p_(at) {}
    void Run(const std::string& run) {
        std::memcpy(p_, run.data(), run.size());
        p_ += run.size();
    }
    void Byte(std::uint8_t b) { *p_++ = b; }
    template <class T> void Le(T v) {
        // Copies the value as it lies in memory, which is little-endian only because Write has
        // turned away other hosts.
        std::memcpy(p_, &v, sizeof(T));
        p_ += sizeof(T);
    }
    void Vector(const SerializableVector3& v) {
        Le(v.x);
        Le(v.y);
        Le(v.z);
    }

private:
    std::uint8_t* p_;
};

// Every sample there and none twice.
bool DistinctSamples(const GhostMovementItems& items) {
    std::vector<const GhostMovementItem*> seen;
    seen.reserve(items.size());
    for (const auto& item : items) {
        if (!item) return false;
        seen.push_back(item.get());
    }
    // Sorting the addresses puts equal ones side by side, so one pass over neighbours finds a
    // repeated sample.
    std::sort(seen.begin(), seen.end());
    return std::adjacent_find(seen.begin(), seen.end()) == seen.end();
}

}  // namespace

std::optional<std::vector<std::uint8_t>> GhostStreamWriter::Write(const GhostMovementList& ghost) {
    // The floats are written as they lie in memory; the general writer turns them on other hosts.
    if constexpr (std::endian::native != std::endian::little) return std::nullopt;
    const std::size_t n = ghost.count();
    // Each list position gets its own id, so a sample listed twice would wrongly become two
    // objects. Numbered comes first because the 32-bit casts below rely on it, and n > 0 keeps an
    // empty ghost's list from being dereferenced.
    if (!Layout::Numbered(n) || (n > 0 && !DistinctSamples(*ghost.list))) return std::nullopt;
    const Layout& layout = Layout::Get();
    const auto size = std::int32_t(n);
    const std::int32_t capacity = ghost.Capacity();  // never less than the count
    const std::int32_t version = ghost.storedVersion.value_or(size);
    // The unused capacity as the general writer writes a run of nulls.
    const std::size_t nulls = std::size_t(capacity) - n;
    // Must agree with the branches that write the nulls below: a lone null is one record byte, 2
    // to 255 add a count byte, and 256 or more add a four-byte count.
    const std::size_t nullBytes = nulls == 0 ? 0 : nulls == 1 ? 1 : nulls < 256 ? 2 : 5;

    // With 3 samples and a capacity of 4, the varying part is 15 bytes of references, 1 byte for
    // the null and 37 + 2 * 55 = 147 bytes of samples. The 8 covers size and version, the last 1
    // the end record.
    std::vector<std::uint8_t> bytes(layout.header.size() + 4 + layout.root.size() + 4 + layout.list.size() + 8 +
                                    layout.array.size() + 4 + layout.elementType.size() + n * Layout::kReferenceBytes +
                                    nullBytes +
                                    (n == 0 ? 0
                                            : layout.firstItem.size() + 4 + layout.vectorLayout.size() +
                                                  Layout::kFirstSampleBytes + (n - 1) * Layout::kSampleBytes) +
                                    1);
    Out out(bytes.data());
    out.Run(layout.header);
    out.Le(std::int32_t{-1});  // no headers
    out.Run(layout.root);
    out.Le(ghost.best);
    out.Run(layout.list);
    out.Le(size);
    out.Le(version);
    out.Run(layout.array);
    out.Le(capacity);
    out.Run(layout.elementType);
    for (std::size_t i = 0; i < n; ++i) {
        out.Byte(Layout::kMemberReference);
        out.Le(Layout::kFirstItemId + std::int32_t(i));
    }
    if (nulls == 1) {
        out.Byte(Layout::kObjectNull);
    } else if (nulls > 1 && nulls < 256) {
        out.Byte(Layout::kNullMultiple256);
        out.Byte(std::uint8_t(nulls));
    } else if (nulls >= 256) {
        out.Byte(Layout::kNullMultiple);
        out.Le(std::int32_t(nulls));
    }
    if (n > 0) {
        const auto firstPosition = std::int32_t(Layout::PositionId(n, 0));
        const GhostMovementItem& first = *(*ghost.list)[0];
        out.Run(layout.firstItem);
        out.Le(firstPosition);
        out.Run(layout.vectorLayout);
        out.Vector(first.position);
        out.Byte(Layout::kClassWithId);
        out.Le(firstPosition - 1);
        out.Le(firstPosition);
        out.Vector(first.rotation);
        out.Le(first.time);
        for (std::size_t i = 1; i < n; ++i) {
            const GhostMovementItem& item = *(*ghost.list)[i];
            // For n = 3 the position ids are -8, -10 and -12; the odd numbers between them, and
            // -13, go to the rotations.
            const auto position = std::int32_t(Layout::PositionId(n, i));
            out.Byte(Layout::kClassWithId);
            out.Le(Layout::kFirstItemId + std::int32_t(i));
            out.Le(Layout::kFirstItemId);
            out.Byte(Layout::kClassWithId);
            out.Le(position);
            out.Le(firstPosition);
            out.Vector(item.position);
            out.Byte(Layout::kClassWithId);
            out.Le(position - 1);
            out.Le(firstPosition);
            out.Vector(item.rotation);
            out.Le(item.time);
        }
    }
    out.Byte(Layout::kMessageEnd);
    return bytes;
}
