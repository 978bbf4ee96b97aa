/*
 * Encodes a surface as PNG into a byte vector through a small SDL stream, then writes that vector
 * to disk with C file calls. A failed encoding returns before the path is opened, so a file
 * already there keeps its contents. After that the result is true only when write, flush and close
 * all succeed.
 */
#include "engine/render/PngFile.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

namespace {

// An SDL stream that appends what is written to a byte vector.
SDL_RWops* VectorStream(std::vector<unsigned char>& bytes) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->hidden.unknown.data1 = &bytes;
    rw->size = [](SDL_RWops* c) -> Sint64 { return Sint64(static_cast<std::vector<unsigned char>*>(c->hidden.unknown.data1)->size()); };
    // Writes only append, so the position is the vector's size whatever the offset; an absolute
    // seek gets -1.
    rw->seek = [](SDL_RWops* c, Sint64, int whence) -> Sint64 {
        auto* v = static_cast<std::vector<unsigned char>*>(c->hidden.unknown.data1);
        return whence == RW_SEEK_CUR || whence == RW_SEEK_END ? Sint64(v->size()) : -1;
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* c, const void* p, size_t size, size_t n) -> size_t {
        auto* v = static_cast<std::vector<unsigned char>*>(c->hidden.unknown.data1);
        const auto* b = static_cast<const unsigned char*>(p);
        v->insert(v->end(), b, b + size * n);
        return n;
    };
    rw->close = [](SDL_RWops* c) -> int {
        SDL_FreeRW(c);
        return 0;
    };
    return rw;
}

}  // namespace

bool PngFile::Write(SDL_Surface* surface, const std::string& path) {
    std::vector<unsigned char> bytes;
    SDL_RWops* rw = VectorStream(bytes);
    // The 1 makes SDL_image close the stream, which frees it through the close callback.
    if (!rw || IMG_SavePNG_RW(surface, rw, 1) != 0 || bytes.empty()) {
        Log::Warning("cannot encode picture ", path, ": ", IMG_GetError());
        return false;
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        Log::Warning("cannot write picture ", path, ": ", std::strerror(errno));
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fflush(f) == 0 && ok;
    // Taken before fclose, which may overwrite errno.
    const int error = errno;
    // fclose stands on the left so that it runs even when ok is already false.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        Log::Warning("cannot write picture ", path, ": ", std::strerror(error ? error : errno));
        std::error_code ec;
        // Only a regular file is removed: a device given as the path must survive a failed write.
        if (std::filesystem::is_regular_file(path, ec)) std::filesystem::remove(path, ec);
    }
    return ok;
}

}  // namespace engine
