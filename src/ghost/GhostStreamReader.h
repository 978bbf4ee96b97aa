// The quick way into a ghost cache file: reads the records of a stream laid out exactly as the
// game and the platform's serialiser write a ghost straight into its samples, without building
// the stream's object graph first. Anything else (another numbering, another record, a damaged
// or truncated stream) is not recognised and left to the general reader, which decides whether
// it is a ghost and says why not: a stream recognised here reads to the very ghost the general
// reader would give.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "ghost/GhostMovementList.h"

class GhostStreamReader {
public:
    // The ghost, or null when the stream is not laid out as expected (valid or not). Reads each
    // byte at most once and allocates only for the samples that the stream's bytes hold.
    static std::shared_ptr<GhostMovementList> Read(std::span<const std::uint8_t> bytes);
};
