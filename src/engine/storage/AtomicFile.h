// Whole-file reads and writes for the data folder. A write goes to a temporary file next to
// the target, reaches the disk, and is renamed over the old file: a crash mid-write never
// loses the previous file (a scratch write skips the waits for the disk, not the rename). A read takes the bytes of a regular file up to a size limit.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/storage/Durability.h"

namespace engine {

class AtomicFile {
public:
    // Replaces the file at path with the bytes (path + ".tmp" is the temporary file). False,
    // with the reason in error, when it could not be written; the old file is then unchanged.
    static bool Write(const std::filesystem::path& path, std::span<const std::uint8_t> bytes, std::string& error,
                      Durability durability = Durability::Flushed);

    // The bytes of the regular file at path. Nothing when there is none (error left empty), or
    // when it is larger than maxBytes or cannot be read (the reason in error).
    static std::optional<std::vector<std::uint8_t>> Read(const std::filesystem::path& path, std::uintmax_t maxBytes,
                                                         std::string& error);
};

}  // namespace engine
