// Reads an MS-NRBF stream into an NrbfGraph. Any bad, truncated or hostile input gives an error
// result; allocations are bounded by the input's size and by the limits below.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/storage/NrbfValue.h"

namespace engine {

struct NrbfReadLimits {
    // Nulls that ObjectNullMultiple records may stand for, in the whole stream: a 5-byte record
    // can claim two billion of them, so they are the one thing not bounded by the input's size.
    std::size_t maxNullRun = std::size_t{1} << 20;
    int maxDepth = 64;  // nesting of inline objects
};

struct NrbfReadResult {
    std::optional<NrbfGraph> graph;  // set on success
    std::string error;               // set on failure: what was wrong and at which offset
    std::size_t bytesRead = 0;       // up to and including the message end record
    explicit operator bool() const { return graph.has_value(); }
};

class NrbfReader {
public:
    explicit NrbfReader(NrbfReadLimits limits = {}) : limits(limits) {}
    // Reads one object graph, up to the message end record; bytes after it are ignored.
    NrbfReadResult Read(std::span<const std::uint8_t> bytes) const;

private:
    NrbfReadLimits limits;
};

}  // namespace engine
