#include "ghost/GhostStreamReader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string>

#include "ghost/GhostStreamLayout.h"

namespace {

using Layout = GhostStreamLayout;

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
    bool Skip(const std::string& run) {
        const std::uint8_t* at = Take(run.size());
        return at && std::memcmp(at, run.data(), run.size()) == 0;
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

}  // namespace

std::shared_ptr<GhostMovementList> GhostStreamReader::Read(std::span<const std::uint8_t> bytes) {
    // The samples' floats are copied as they lie; the general reader turns them on other hosts.
    if constexpr (std::endian::native != std::endian::little) return nullptr;
    const Layout& layout = Layout::Get();
    Cursor in(bytes);
    std::int32_t headerId = 0, size = 0, version = 0, length = 0;
    float best = 0;
    if (!in.Skip(layout.header) || !in.Read(headerId) || !in.Skip(layout.root) || !in.Read(best) ||
        !in.Skip(layout.list) || !in.Read(size) || !in.Read(version) || !in.Skip(layout.array) ||
        !in.Read(length) || !in.Skip(layout.elementType))
        return nullptr;
    if (size < 0 || length < size) return nullptr;
    const std::size_t n = std::size_t(size);
    // Every sample takes its reference and its own record.
    if (n > in.Left() / (Layout::kReferenceBytes + Layout::kSampleBytes) || !Layout::Numbered(n)) return nullptr;

    // The item array: each sample by reference in turn, then nulls for the unused capacity.
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t* at = in.Take(Layout::kReferenceBytes);
        if (!at || at[0] != Layout::kMemberReference || Int32At(at + 1) != Layout::kFirstItemId + std::int32_t(i))
            return nullptr;
    }
    for (std::size_t nulls = std::size_t(length) - n; nulls > 0;) {
        std::uint8_t record = 0;
        std::size_t run = 0;
        if (!in.Read(record)) return nullptr;
        if (record == Layout::kObjectNull) {
            run = 1;
        } else if (record == Layout::kNullMultiple256) {
            std::uint8_t count = 0;
            if (!in.Read(count)) return nullptr;
            run = count;
        } else if (record == Layout::kNullMultiple) {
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
        const auto firstPosition = std::int32_t(Layout::PositionId(n, 0));
        std::int32_t positionId = 0;
        const std::uint8_t* first = nullptr;
        if (!in.Skip(layout.firstItem) || !in.Read(positionId) || positionId != firstPosition ||
            !in.Skip(layout.vectorLayout) || !(first = in.Take(Layout::kFirstSampleBytes)))
            return nullptr;
        if (first[12] != Layout::kClassWithId || Int32At(first + 13) != firstPosition - 1 ||
            Int32At(first + 17) != firstPosition)
            return nullptr;
        const std::uint8_t* values = first - Layout::kFirstValuesShift;
        for (std::size_t i = 0; i < n; ++i) {
            if (i > 0) {
                const std::uint8_t* at = in.Take(Layout::kSampleBytes);
                const auto position = std::int32_t(Layout::PositionId(n, i));
                if (!at || at[0] != Layout::kClassWithId || Int32At(at + 1) != Layout::kFirstItemId + std::int32_t(i) ||
                    Int32At(at + 5) != Layout::kFirstItemId || at[9] != Layout::kClassWithId ||
                    Int32At(at + 10) != position || Int32At(at + 14) != firstPosition ||
                    at[30] != Layout::kClassWithId || Int32At(at + 31) != position - 1 ||
                    Int32At(at + 35) != firstPosition)
                    return nullptr;
                values = at;
            }
            const std::shared_ptr<GhostMovementItem[]>& block = blocks[i % kBlocks];
            GhostMovementItem& item = block[i / kBlocks];
            item.position = VectorAt(values + Layout::kPositionAt);
            item.rotation = VectorAt(values + Layout::kRotationAt);
            item.time = SingleAt(values + Layout::kTimeAt);
            samples.emplace_back(block, &item);
        }
    }
    std::uint8_t end = 0;
    if (!in.Read(end) || end != Layout::kMessageEnd) return nullptr;  // what follows the end is no part of the stream

    auto ghost = std::make_shared<GhostMovementList>(best, std::make_shared<GhostMovementItems>(std::move(samples)));
    ghost->storedCapacity = length;
    ghost->storedVersion = version;
    return ghost;
}
