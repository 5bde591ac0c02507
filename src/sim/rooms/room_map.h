#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

namespace wrn::array3d {
struct Array3D;
}

namespace wrn::wallgraph {
struct Point;
struct WallGraph;
} // namespace wrn::wallgraph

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
// 0 at the tile's edge at y, 1 at x + 1, 2 at y + 1 and 3 at x. The room numbers are those the lot's walls give
// their sides, so they agree with the saved rooms and with behaviour code. Bad input leaves a map without rooms,
// which answers every query with no room.
struct RoomMap {
    // The room of a quarter in no room, and every answer for a place outside the map; -1 as a signed number.
    static constexpr std::uint32_t kNoRoom = 0xFFFFFFFF;
    static constexpr int kMaxSide = 256;  // tiles along x or y
    static constexpr int kMaxLevels = 16; // stored levels

    RoomMap() = default;
    // Rooms divided by the graph's walls, numbered by the room numbers of the walls' sides.
    explicit RoomMap(const wallgraph::WallGraph& graph);
    // The rooms saved with a lot: cells of four 16-bit numbers by level, x and y, whose first level is
    // `lowestLevel`.
    RoomMap(const array3d::Array3D& saved, int lowestLevel);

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
    std::uint32_t quarterRoom(int level, int x, int y, int quarter) const {
        if (quarters.empty() || level < lowestLevel || level >= lowestLevel + levelCount) return kNoRoom;
        if (x < 0 || x >= sizeX || y < 0 || y >= sizeY || quarter < 0 || quarter > 3) return kNoRoom;
        return quarters[index(level, x, y, quarter)];
    }

    // The room of the quarter holding the point; kNoRoom outside the map (a NaN is outside) and on an empty map.
    // Inline: routing and placement ask it for every point they try.
    std::uint32_t roomAt(int level, float x, float y) const {
        // Written so that a NaN fails every test and counts as outside; one branch for all four.
        bool inside = (x >= 0.0f) & (x < static_cast<float>(sizeX)) & (y >= 0.0f) & (y < static_cast<float>(sizeY));
        if (!inside || quarters.empty() || level < lowestLevel || level >= lowestLevel + levelCount) return kNoRoom;
        int tileX = static_cast<int>(x);
        int tileY = static_cast<int>(y);
        // The tile's quarters are read before the quarter is known, as two pairs, so that the read does not wait for
        // the arithmetic below; at random points the choice is unpredictable, so it is made without a branch.
        const std::uint32_t* tile = quarters.data() + index(level, tileX, tileY, 0);
        std::uint64_t low = 0, high = 0; // quarters 0 and 1, 2 and 3
        std::memcpy(&low, tile, sizeof low);
        std::memcpy(&high, tile + 2, sizeof high);
        float fx = x - static_cast<float>(tileX) - 0.5f;
        float fy = y - static_cast<float>(tileY) - 0.5f;
        // The quarter toward the nearer edge; the centre and the diagonals go to quarter 0 or 2.
        bool acrossX = std::fabs(fx) > std::fabs(fy);    // quarter 1 or 3
        bool upper = acrossX ? !(fx > 0.0f) : fy > 0.0f; // quarter 2 or 3
        constexpr int kSecond = std::endian::native == std::endian::little ? 32 : 0;
        std::uint64_t pair = upper ? high : low;
        return static_cast<std::uint32_t>(pair >> (acrossX ? kSecond : 32 - kSecond));
    }

    // The record of a room number; kNoRoom and -1 are one number.
    const RoomInfo* room(int number) const;

    // Ties every room to the room of the other map that shares most of its quarters, as layer 0 or 1 (any other
    // layer changes nothing): the most shared number wins, the smallest on a tie, and quarters the other map leaves
    // in no room count as room 0. A room no quarter holds gets -1.
    void assignLayer(int layer, const RoomMap& other);
};

// The room just beside the wall piece from a to b on the side toward (dy, -dx), on a's level; kNoRoom off the map.
// The piece is meant to be one tile long: a longer one is sampled at its lower end.
std::uint32_t roomOnSideOfWall(const RoomMap& map, const wallgraph::Point& a, const wallgraph::Point& b);

} // namespace wrn::sim
