// The stored-object reader on any bytes: a graph or an error, then the ghost reader on the graph;
// and the quick ghost reader, which must give up or read the very ghost the general one reads.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/storage/NrbfReader.h"
#include "ghost/GhostMovementList.h"
#include "ghost/GhostStreamReader.h"

namespace {

bool SameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

bool Identical(const GhostMovementList& a, const GhostMovementList& b) {
    if (!SameBits(a.best, b.best) || a.storedCapacity != b.storedCapacity || a.storedVersion != b.storedVersion ||
        a.count() != b.count())
        return false;
    for (std::size_t i = 0; i < a.count(); ++i) {
        const GhostMovementItem& x = *(*a.list)[i];
        const GhostMovementItem& y = *(*b.list)[i];
        if (!SameBits(x.position.x, y.position.x) || !SameBits(x.position.y, y.position.y) ||
            !SameBits(x.position.z, y.position.z) || !SameBits(x.rotation.x, y.rotation.x) ||
            !SameBits(x.rotation.y, y.rotation.y) || !SameBits(x.rotation.z, y.rotation.z) || !SameBits(x.time, y.time))
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const auto read = engine::NrbfReader().Read(bytes);
    const auto general = read.graph ? GhostMovementList::FromNrbf(*read.graph) : nullptr;
    if (const auto quick = GhostStreamReader::Read(bytes); quick && !(general && Identical(*quick, *general)))
        __builtin_trap();  // the quick reader took a stream the general one reads otherwise
    return 0;
}
