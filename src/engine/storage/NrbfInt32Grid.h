// A two-dimensional grid of 32-bit integers and its byte form: an MS-NRBF stream holding one
// rectangular Int32 array, as the game stores its upgrade grid.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace engine {

struct Int32Grid {
    int rows = 0;
    int cols = 0;
    std::vector<std::int32_t> values;  // row by row: [0,0], [0,1], ... [rows-1, cols-1]

    // The value at [row, col]; 0 outside the grid or past the stored values.
    std::int32_t At(int row, int col) const {
        if (row < 0 || col < 0 || row >= rows || col >= cols) return 0;
        size_t i = size_t(row) * size_t(cols) + size_t(col);
        return i < values.size() ? values[i] : 0;
    }

    bool operator==(const Int32Grid&) const = default;
};

// The stream for the grid (182 bytes for 9 x 4). A grid whose values do not fill rows x cols
// exactly, or with a negative dimension, gives an empty result.
std::vector<std::uint8_t> EncodeInt32Grid(const Int32Grid& grid);

// The grid of exactly the stored shape. Anything but a rank-2 rectangular Int32 array, or a
// malformed stream, gives nothing.
std::optional<Int32Grid> DecodeInt32Grid(std::span<const std::uint8_t> bytes);

}  // namespace engine
