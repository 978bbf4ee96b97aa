/*
 * Wraps the ghost stream code of GhostMovementList in file handling: Read turns away a path by
 * existence, kind and size before it loads the bytes, then passes them to Decode, so file contents
 * and bytes in memory are judged by the same parser.
 */
#include "ghost/GhostFile.h"

#include <fstream>
#include <iterator>


std::vector<std::uint8_t> GhostFile::Encode(const GhostMovementList& ghost) {
    return ghost.ToStream();
}

GhostFile::Loaded GhostFile::Decode(std::span<const std::uint8_t> bytes) {
    Loaded out;
    out.ghost = GhostMovementList::FromStream(bytes, &out.error);
    return out;
}

GhostFile::Loaded GhostFile::Read(const std::filesystem::path& path) {
    Loaded out;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        out.error = "no such file";
        return out;
    }
    if (!std::filesystem::is_regular_file(path, ec)) {
        out.error = "not a regular file";
        return out;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) {
        out.error = "cannot read its size: " + ec.message();
        return out;
    }
    // Checked before the read, so an oversized file is never loaded; a file of exactly 16 MiB
    // still passes.
    if (size > kMaxBytes) {
        out.error = "too large to be a ghost (" + std::to_string(size) + " bytes)";
        return out;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        out.error = "cannot be opened";
        return out;
    }
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        out.error = "cannot be read";
        return out;
    }
    return Decode(bytes);
}
