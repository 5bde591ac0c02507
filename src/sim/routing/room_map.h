#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace wrn::sim {

// One room of a room map.
struct RoomInfo {
    int number = 0; // equal to its key
    int level = 0;  // of the first region that took the number
    int quarterCount = 0;
    bool outside = false;                  // reaches the lot's edge
    std::array<int, 2> layerRooms{-1, -1}; // the most overlapping room of another map, per layer
};

// The rooms of a lot's levels at quarter-tile precision. Each tile is cut along its diagonals into four quarters:
// 0 at the tile's edge at y, 1 at x + 1, 2 at y + 1 and 3 at x.
struct RoomMap {
    // The room of a quarter in no room, and every answer for a place outside the map; -1 as a signed number.
    static constexpr std::uint32_t kNoRoom = 0xFFFFFFFF;

    int sizeX = 0; // tiles along x
    int sizeY = 0; // tiles along y
    int lowestLevel = 0;
    int levelCount = 0;
    std::vector<std::uint32_t> quarters; // at index(level, x, y, quarter)
    std::map<int, RoomInfo> rooms;

    // Unchecked.
    std::size_t index(int level, int x, int y, int quarter) const {
        return ((static_cast<std::size_t>(level - lowestLevel) * sizeY + y) * sizeX + x) * 4 + quarter;
    }

    // kNoRoom outside the stored levels and tiles, for a quarter outside 0 to 3 and on an empty map.
    std::uint32_t quarterRoom(int level, int x, int y, int quarter) const;

    // The room of the quarter holding the point; kNoRoom outside the map (a NaN is outside) and on an empty map.
    std::uint32_t roomAt(int level, float x, float y) const;
};

} // namespace wrn::sim
