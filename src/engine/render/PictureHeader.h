// The pixel size a PNG or JPEG file declares, read from its header without decoding it, so
// pictures from outside can be refused before they cost memory.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace engine {

struct PictureSize {
    int width = 0;
    int height = 0;
};

// Nothing when the bytes are not a PNG or JPEG whose size can be read.
std::optional<PictureSize> ReadPictureSize(std::span<const std::uint8_t> bytes);

}  // namespace engine
