#pragma once

#include "content/lot/lot.h"
#include "sim/placement/roof_surfaces.h"
#include "sim/rooms/outside_pools.h"
#include "sim/rooms/room_map.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace wrn::sim {

// Which quarter tiles of every level from the ground storey up are open to the sky, and which are pool water. Tiles
// are (a, b) in the lot grids' axis order (a is the objects' y, b their x); quarters are numbered as
// `World::pointQuarter` numbers them. Built once from the lot's grids, roofs and rooms.
class OutsideGrid : public OutsidePools {
public:
    static constexpr int kMaxTiles = 256;
    static constexpr int kMaxLevels = 16;
    static constexpr std::uint8_t kCovered = 0x10; // the tile has an outside quarter that is covered

    // Empty: every query answers from outside the grid.
    OutsideGrid() = default;
    // Roofs are asked of `roofs`; rooms are the quarters where `rooms` has a room above 0.
    OutsideGrid(const content::Lot& lot, const RoomMap& rooms, const RoofSurfaces& roofs);

    // Bit q: quarter q is open; kCovered as above. 0 outside the grid.
    std::uint8_t tile(int level, int a, int b) const;
    // False outside the grid and for a quarter outside 0 to 3.
    bool pool(int level, int a, int b, int quarter) const override;
    // The open bit of the quarter holding the point; none outside the grid.
    std::optional<bool> open(int level, float a, float b) const override;

    int width() const override { return firstCount; }
    int depth() const override { return secondCount; }

    int firstCount = 0;              // tiles along a, at most 256
    int secondCount = 0;             // tiles along b, at most 256
    int levelCount = 0;              // at most 16
    std::vector<std::uint8_t> tiles; // at (level × firstCount + a) × secondCount + b
    std::vector<std::uint8_t> pools; // bit q: quarter q is pool water; same index

private:
    bool inside(int level, int a, int b) const {
        return level >= 0 && level < levelCount && a >= 0 && a < firstCount && b >= 0 && b < secondCount;
    }
    std::size_t index(int level, int a, int b) const {
        return (static_cast<std::size_t>(level) * std::size_t(firstCount) + std::size_t(a)) * std::size_t(secondCount) +
               std::size_t(b);
    }
};

} // namespace wrn::sim
