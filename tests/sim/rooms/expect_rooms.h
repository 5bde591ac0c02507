#pragma once

#include "sim/rooms/room_map.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>

namespace wrn::test {

// Checks every quarter of a sizeX by sizeY lot's levels lowest .. lowest + levels - 1 against expectedRoom(level index
// from 0, x, y, quarter), stopping at the first difference, then the map's room records against `expected` by number.
template <typename ExpectedRoom>
void expectRooms(const sim::RoomMap& map, int lowest, int levels, int sizeX, int sizeY, ExpectedRoom expectedRoom,
                 const std::map<int, sim::RoomInfo>& expected, unsigned seed) {
    for (int level = 0; level < levels; ++level)
        for (int y = 0; y < sizeY; ++y)
            for (int x = 0; x < sizeX; ++x)
                for (int q = 0; q < 4; ++q) {
                    std::uint32_t room = map.quarterRoom(lowest + level, x, y, q);
                    std::uint32_t want = expectedRoom(level, x, y, q);
                    if (room != want) {
                        EXPECT_EQ(room, want) << "seed " << seed << " at " << level << " " << x << " " << y << " " << q;
                        return;
                    }
                }
    EXPECT_EQ(map.rooms.size(), expected.size()) << "seed " << seed;
    for (const auto& [number, record] : expected) {
        const sim::RoomInfo* info = map.room(number);
        if (info == nullptr) {
            ADD_FAILURE() << "seed " << seed << ": no room " << number;
            continue;
        }
        EXPECT_EQ(info->level, record.level) << "seed " << seed;
        EXPECT_EQ(info->quarterCount, record.quarterCount) << "seed " << seed;
        EXPECT_EQ(info->outside, record.outside) << "seed " << seed;
    }
}

} // namespace wrn::test
