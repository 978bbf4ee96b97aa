/*
 * Stores object graphs as files in the current data folder and loads them back. Save turns a graph
 * into bytes and hands them to SaveStream, which writes the file; Load takes the bytes from Read
 * and parses them into a graph. All of them find their file through PathOf, so without a current
 * StorageModule nothing is read or written.
 */
#include "engine/storage/NrbfFile.h"

#include "engine/core/Log.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/NrbfReader.h"
#include "engine/storage/NrbfWriter.h"
#include "engine/storage/StorageModule.h"

namespace engine {

std::optional<std::filesystem::path> NrbfFile::PathOf(const std::string& filename) {
    auto* storage = StorageModule::Current();
    if (!storage) return std::nullopt;
    return storage->folder().File(filename);
}

bool NrbfFile::Save(const std::string& filename, const NrbfGraph& graph) {
    // The name with .tmp added must be one the folder accepts too. Testing both here avoids
    // serialising a graph that SaveStream would then refuse.
    if (!PathOf(filename) || !PathOf(filename + ".tmp")) {
        Log::Debug("cannot store ", filename, ": no data folder or not a plain file name");
        return false;
    }
    auto written = NrbfWriter().Write(graph);
    if (!written) {
        Log::Debug("cannot serialise ", filename, ": ", written.error);
        return false;
    }
    return SaveStream(filename, written.bytes);
}

bool NrbfFile::SaveStream(const std::string& filename, std::span<const std::uint8_t> stream) {
    auto path = PathOf(filename);
    if (!path || !PathOf(filename + ".tmp")) {
        Log::Debug("cannot store ", filename, ": no data folder or not a plain file name");
        return false;
    }
    if (stream.empty()) {
        Log::Debug("cannot serialise ", filename, ": nothing to store");
        return false;
    }
    // Current() is not null here, because PathOf has just returned a path.
    const DataFolder& folder = StorageModule::Current()->folder();
    folder.EnsureExists();
    std::string error;
    if (!AtomicFile::Write(*path, stream, error, folder.durability())) {
        Log::Debug("cannot store ", filename, ": ", error);
        return false;
    }
    return true;
}

std::optional<std::vector<std::uint8_t>> NrbfFile::Read(const std::string& filename, std::uintmax_t maxBytes) {
    auto path = PathOf(filename);
    if (!path) return std::nullopt;
    std::string error;
    auto bytes = AtomicFile::Read(*path, maxBytes, error);
    // When no bytes come back and the error is empty, the caller gets nothing and no line is
    // logged.
    if (!bytes && !error.empty()) Log::Debug(error);
    return bytes;
}

std::optional<NrbfGraph> NrbfFile::Load(const std::string& filename, std::uintmax_t maxBytes) {
    auto bytes = Read(filename, maxBytes);
    if (!bytes) return std::nullopt;
    auto read = NrbfReader().Read(*bytes);
    if (!read) {
        Log::Debug(filename, " is not a readable stream: ", read.error);
        return std::nullopt;
    }
    return std::move(*read.graph);
}

}  // namespace engine
