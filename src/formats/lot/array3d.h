#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

// Per-tile facts over levels and the two ground axes (heights, rooms, coverage and so on).
namespace wrn::array3d {

constexpr std::uint32_t kClassId = 0x2A51171B;
constexpr std::uint32_t kMaxSide = 1024;
constexpr std::uint32_t kMaxLevels = 64;

// The accessors run per tile in tight loops: a bounds check and an index, never an allocation.
struct Array3D {
    std::uint32_t classId = kClassId;
    std::uint32_t version = 0;
    std::uint32_t sizeX = 0;
    std::uint32_t sizeY = 0;
    std::uint32_t levels = 0;
    std::size_t cellSize = 0;        // bytes a cell
    std::vector<std::uint8_t> cells; // levels outermost, y fastest

    bool contains(int level, int x, int y) const {
        return level >= 0 && x >= 0 && y >= 0 && std::uint32_t(level) < levels && std::uint32_t(x) < sizeX &&
               std::uint32_t(y) < sizeY;
    }

    std::span<const std::uint8_t> at(int level, int x, int y) const {
        std::size_t start = 0;
        if (!cellStart(level, x, y, start)) return {};
        return {cells.data() + start, cellSize};
    }

    std::span<std::uint8_t> at(int level, int x, int y) {
        std::size_t start = 0;
        if (!cellStart(level, x, y, start)) return {};
        return {cells.data() + start, cellSize};
    }

    std::int16_t i16(int level, int x, int y, std::size_t index) const {
        return static_cast<std::int16_t>(value<std::uint16_t>(level, x, y, index));
    }
    std::uint32_t u32(int level, int x, int y, std::size_t index) const {
        return value<std::uint32_t>(level, x, y, index);
    }
    float f32(int level, int x, int y, std::size_t index) const {
        std::uint32_t bits = value<std::uint32_t>(level, x, y, index);
        float result;
        std::memcpy(&result, &bits, sizeof result);
        return result;
    }

private:
    bool cellStart(int level, int x, int y, std::size_t& start) const {
        if (cellSize == 0 || !contains(level, x, y)) return false;
        std::size_t index = (std::size_t(level) * sizeX + std::size_t(x)) * sizeY + std::size_t(y);
        if (index >= cells.size() / cellSize) return false;
        start = index * cellSize;
        return true;
    }

    // Little-endian, whatever the machine.
    template <typename Value> Value value(int level, int x, int y, std::size_t index) const {
        std::size_t start = 0;
        if (index >= cellSize / sizeof(Value) || !cellStart(level, x, y, start)) return 0;
        const std::uint8_t* bytes = cells.data() + start + index * sizeof(Value);
        Value result = 0;
        for (std::size_t i = 0; i < sizeof(Value); ++i)
            result = Value(result | Value(bytes[i]) << (8 * i));
        return result;
    }
};

// The same class holding a list of 32-bit values per cell.
struct ListGrid {
    std::uint32_t sizeX = 0;
    std::uint32_t sizeY = 0;
    std::uint32_t levels = 0;
    std::vector<std::vector<std::uint32_t>> lists; // in cell order
};

Array3D parse(std::span<const std::uint8_t> bytes);
ListGrid parseLists(std::span<const std::uint8_t> bytes);

} // namespace wrn::array3d
