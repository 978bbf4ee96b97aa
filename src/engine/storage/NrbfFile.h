// Objects kept as NRBF streams in the current data folder (the ghosts), by plain file name:
// written atomically (AtomicFile), read with a size limit.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/storage/NrbfValue.h"

namespace engine {

class NrbfFile {
public:
    // Where the current data folder keeps a file of that name; nothing without a data folder
    // or for a name that is not plain.
    static std::optional<std::filesystem::path> PathOf(const std::string& filename);
    // False (and a log line) when the file could not be written; the old file is then unchanged.
    static bool Save(const std::string& filename, const NrbfGraph& graph);
    // The same for a stream already written; an empty one (a graph that could not be written)
    // is not stored.
    static bool SaveStream(const std::string& filename, std::span<const std::uint8_t> stream);
    // The bytes stored under that name; nothing when there is none or it is larger than maxBytes
    // or cannot be read (a log line says why).
    static std::optional<std::vector<std::uint8_t>> Read(const std::string& filename, std::uintmax_t maxBytes);
    // The stream stored under that name; nothing when there is none, it is larger than maxBytes
    // or it is not a readable stream (a log line says why).
    static std::optional<NrbfGraph> Load(const std::string& filename, std::uintmax_t maxBytes);
};

}  // namespace engine
