#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// A lot's grid record kept whole, so that its cells can be replaced and the rest written back unchanged.
namespace wrn::lotgrid {

struct Grid {
    bool threeD = false;             // c3DArray, else c2DArray
    std::uint32_t sizeX = 0;         // at most 1024
    std::uint32_t sizeY = 0;         // at most 1024
    std::uint32_t levels = 1;        // at most 64; 1 for a c2DArray
    std::vector<std::uint8_t> cells; // as stored, not tied to the sizes
};

// Nothing unless the record has exactly the form writeGrid gives; never throws.
std::optional<Grid> readGrid(std::span<const std::uint8_t> bytes);

// Throws "lot grid: bad size to write" for sizes the record can't hold.
std::vector<std::uint8_t> writeGrid(const Grid& grid);

} // namespace wrn::lotgrid
