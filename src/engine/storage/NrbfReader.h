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
    // What the graph may take in memory: this many bytes per byte of input, plus a fixed
    // allowance for tiny streams. A 5-byte null run can stand for two billion elements and a
    // 9-byte record can repeat a class of any size, so the input alone bounds nothing.
    std::size_t bytesPerInputByte = 32;
    std::size_t baseBytes = std::size_t{256} << 10;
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
