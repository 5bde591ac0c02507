/*
 * Builds corner-height grids for the tests: a callback gives each corner's float, and the grid
 * keeps it as four bytes. A ready-made formula tells the corners of a small grid apart, so a test
 * that reads the wrong corner gets a wrong height.
 */
#pragma once

#include "formats/lot/array3d.h"
#include "support/lot_package_builder.h"

#include <bit>
#include <cstdint>
#include <functional>
#include <memory>

namespace wrn::test {

// A corner-height grid, 4 bytes a cell, each corner's float from `height`.
inline array3d::Array3D heightGrid(std::uint32_t levels, std::uint32_t sizeX, std::uint32_t sizeY,
                                   const std::function<float(int g, int x, int y)>& height) {
    array3d::Array3D grid = emptyGrid(levels, sizeX, sizeY, 4);
    for (int g = 0; g < int(levels); ++g)
        for (int x = 0; x < int(sizeX); ++x)
            for (int y = 0; y < int(sizeY); ++y) {
                std::uint32_t bits = std::bit_cast<std::uint32_t>(height(g, x, y));
                std::span<std::uint8_t> cell = grid.at(g, x, y);
                // Shifting puts the lowest byte first whatever the host's byte order: 0.5f has the
                // bits 0x3F000000 and is stored as 00 00 00 3F.
                for (std::size_t i = 0; i < 4; ++i)
                    cell[i] = static_cast<std::uint8_t>(bits >> (8 * i));
            }
    return grid;
}

// Heights that tell every corner apart: 100 a level, 10 along x, 1 along y.
inline float distinctHeight(int g, int x, int y) { return float(100 * g + 10 * x + y) + 0.5f; }

// The shared pointer lets a Heights own the grid, so a test needs no variable for it.
inline std::shared_ptr<const array3d::Array3D> sharedHeightGrid(std::uint32_t levels, std::uint32_t sizeX,
                                                                std::uint32_t sizeY) {
    return std::make_shared<const array3d::Array3D>(heightGrid(levels, sizeX, sizeY, distinctHeight));
}

} // namespace wrn::test
