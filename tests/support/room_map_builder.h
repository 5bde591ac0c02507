#pragma once

#include "sim/routing/room_map.h"

#include <cstdint>

namespace wrn::test {

// A room map of the given tiles and levels whose quarters are in no room until set.
class RoomMapBuilder {
public:
    RoomMapBuilder(int sizeX, int sizeY, int lowestLevel = 0, int levelCount = 1) {
        map_.sizeX = sizeX;
        map_.sizeY = sizeY;
        map_.lowestLevel = lowestLevel;
        map_.levelCount = levelCount;
        map_.quarters.assign(static_cast<std::size_t>(sizeX) * sizeY * levelCount * 4, sim::RoomMap::kNoRoom);
    }

    RoomMapBuilder& quarter(int level, int x, int y, int quarter, std::uint32_t room) {
        map_.quarters[map_.index(level, x, y, quarter)] = room;
        return *this;
    }
    RoomMapBuilder& tile(int level, int x, int y, std::uint32_t room) {
        for (int q = 0; q < 4; ++q)
            quarter(level, x, y, q, room);
        return *this;
    }

    sim::RoomMap build() const { return map_; }

private:
    sim::RoomMap map_;
};

} // namespace wrn::test
