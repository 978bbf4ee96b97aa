// The quick way out to a ghost cache file: writes a ghost's stream in the layout of
// GhostStreamLayout straight from its samples, byte for byte what the general writer makes of
// the ghost's object graph, without building the graph.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "ghost/GhostMovementList.h"

class GhostStreamWriter {
public:
    // The stream, or nothing for a ghost the layout does not hold (a sample missing or in the
    // list twice, more samples than ids): the general writer writes that one.
    static std::optional<std::vector<std::uint8_t>> Write(const GhostMovementList& ghost);
};
