// The stored-object reader on any bytes: a graph or an error, then the ghost reader on the graph.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/storage/NrbfReader.h"
#include "ghost/GhostMovementList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto read = engine::NrbfReader().Read(std::span<const std::uint8_t>(data, size));
    if (read.graph) GhostMovementList::FromNrbf(*read.graph);
    return 0;
}
