// The bytes of a ghost cache file: a ghost to its stream and back, with the reason when a
// file holds no usable ghost (damaged, truncated, another kind of object, too large).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "ghost/GhostMovementList.h"

class GhostFile {
public:
    // A run of half an hour sampled as often as the recorder can is well under a megabyte.
    static constexpr std::uintmax_t kMaxBytes = std::uintmax_t{16} << 20;

    struct Loaded {
        std::shared_ptr<GhostMovementList> ghost;  // null when there is none
        std::string error;                         // why not, in one line
        explicit operator bool() const { return ghost != nullptr; }
    };

    // The stream for a ghost; empty when the ghost cannot be written.
    static std::vector<std::uint8_t> Encode(const GhostMovementList& ghost);
    static Loaded Decode(std::span<const std::uint8_t> bytes);
    // Reads and decodes a file; a missing, unreadable or oversized file gives its reason.
    static Loaded Read(const std::filesystem::path& path);
};
