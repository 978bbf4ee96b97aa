// Writes a picture as a PNG file and says truthfully whether the whole file was written: the
// image is encoded in memory first, then written and closed with every step checked, so a full
// disk or a missing folder is a failure (and no empty or cut-off file is left behind).
#pragma once

#include <string>

struct SDL_Surface;

namespace engine {

class PngFile {
public:
    static bool Write(SDL_Surface* surface, const std::string& path);
};

}  // namespace engine
