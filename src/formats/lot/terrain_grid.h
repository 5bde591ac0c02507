#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

// Flat per-tile grids of the c2DArray class.
namespace wrn::terrain {

constexpr std::uint32_t kArray2DClassId = 0x6B943B43;
constexpr std::uint32_t kMaxArray2DSide = 4096;

// Read per tile in tight loops: a bounds check and an index, never an allocation.
struct Array2D {
    std::uint32_t version = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::size_t cellSize = 0;        // bytes a cell
    std::vector<std::uint8_t> cells; // rows of x

    std::uint8_t byte(int x, int y) const {
        std::size_t start = 0;
        return cellStart(x, y, start) ? cells[start] : 0;
    }

    std::optional<float> f32(int x, int y) const {
        std::size_t start = 0;
        if (cellSize != 4 || !cellStart(x, y, start)) return std::nullopt;
        std::uint32_t bits = std::uint32_t(cells[start]) | std::uint32_t(cells[start + 1]) << 8 |
                             std::uint32_t(cells[start + 2]) << 16 | std::uint32_t(cells[start + 3]) << 24;
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

private:
    bool cellStart(int x, int y, std::size_t& start) const {
        if (cellSize == 0 || x < 0 || y < 0 || std::uint32_t(x) >= width || std::uint32_t(y) >= height) return false;
        std::size_t index = std::size_t(y) * width + std::size_t(x);
        if (index >= cells.size() / cellSize) return false;
        start = index * cellSize;
        return true;
    }
};

Array2D parseArray2D(std::span<const std::uint8_t> bytes);

// Up to three bytes a tile, each tile's count stored before its bytes; unused bytes read as 0xFF.
Array2D parseByteLists(std::span<const std::uint8_t> bytes);

} // namespace wrn::terrain
