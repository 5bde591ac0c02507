/*
 * Checks how a RoomMap turns a level, tile and quarter, or a point, into a room number.
 * RoomMapBuilder fills small maps; index gives a quarter's place in the flat quarters array,
 * quarterRoom answers the room stored there, and roomAt first picks the tile and quarter that hold
 * a point. What lies off the map answers kNoRoom, which cast to int is -1, a key that a room
 * record may also use.
 */
#include "sim/rooms/room_map.h"

#include "formats/lot/wall_graph.h"
#include "support/room_map_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace wrn::sim {
namespace {

using test::RoomMapBuilder;

TEST(RoomMap, indexRunsQuartersThenXThenYThenLevels) {
    RoomMap map = RoomMapBuilder(3, 2, -1, 2).build();
    // Three by two tiles on two levels, with four quarters each, give 48 entries. The lowest
    // level, -1, starts at 0, so the last entry, (0, 2, 1, 3), is ((1 * 2 + 1) * 3 + 2) * 4 + 3 =
    // 47.
    EXPECT_EQ(map.quarters.size(), 3u * 2 * 2 * 4);
    EXPECT_EQ(map.index(-1, 0, 0, 0), 0u);
    EXPECT_EQ(map.index(-1, 0, 0, 3), 3u);
    EXPECT_EQ(map.index(-1, 1, 0, 0), 4u);
    EXPECT_EQ(map.index(-1, 0, 1, 0), 12u);
    EXPECT_EQ(map.index(0, 0, 0, 0), 24u);
    EXPECT_EQ(map.index(0, 2, 1, 3), 47u);
}

TEST(RoomMap, quarterRoomOutsideTheMapIsNoRoom) {
    RoomMap map = RoomMapBuilder(3, 2, -1, 2).quarter(0, 2, 1, 3, 6).quarter(-1, 0, 0, 0, 1).build();
    EXPECT_EQ(map.quarterRoom(0, 2, 1, 3), 6u);
    EXPECT_EQ(map.quarterRoom(-1, 0, 0, 0), 1u);
    EXPECT_EQ(map.quarterRoom(-1, 0, 0, 1), RoomMap::kNoRoom);
    struct Row {
        int level, x, y, quarter;
    };
    // Each row is one step past a limit. The index alone would not tell: x = 3 on level 0 gives
    // 36, a valid place that belongs to tile (0, 1), and quarter 4 of the last tile gives 48, one
    // past the end.
    for (Row row : {Row{1, 0, 0, 0}, Row{-2, 0, 0, 0}, Row{0, 3, 0, 0}, Row{0, 0, 2, 0}, Row{0, -1, 0, 0},
                    Row{0, 0, -1, 0}, Row{0, 2, 1, 4}, Row{0, 2, 1, -1}})
        EXPECT_EQ(map.quarterRoom(row.level, row.x, row.y, row.quarter), RoomMap::kNoRoom);
    EXPECT_EQ(RoomMap{}.quarterRoom(0, 0, 0, 0), RoomMap::kNoRoom);
}

TEST(RoomMap, roomAtTakesTheQuarterTowardTheNearestEdge) {
    // Tile (1, 1) has rooms 10 to 13 in its quarters 0 to 3.
    RoomMap map = RoomMapBuilder(2, 2)
                      .quarter(0, 1, 1, 0, 10)
                      .quarter(0, 1, 1, 1, 11)
                      .quarter(0, 1, 1, 2, 12)
                      .quarter(0, 1, 1, 3, 13)
                      .build();
    struct Row {
        float x, y;
        std::uint32_t room;
    };
    // Quarters 0 to 3 face the low y, high x, high y and low x edges. (1.9, 1.5) is 0.1 from the
    // high x edge, so quarter 1 answers 11. A tie goes to 0 or 2: (1.8, 1.8) is as near high x as
    // high y and takes 2.
    const Row rows[] = {
        {1.5f, 1.1f, 10},
        {1.9f, 1.5f, 11},
        {1.5f, 1.9f, 12},
        {1.1f, 1.5f, 13},
        {1.5f, 1.5f, 10}, // the centre: quarter 0
        {1.8f, 1.8f, 12}, // on a diagonal: quarter 0 or 2
        {1.2f, 1.2f, 10},
        {1.75f, 1.25f, 10}, // on the other diagonal
        {1.25f, 1.75f, 12},
        // A hair off the centre toward each edge.
        {1.5f + 0x1p-20f, 1.5f, 11},
        {1.5f - 0x1p-20f, 1.5f, 13},
        {1.5f, 1.5f + 0x1p-20f, 12},
        {1.5f, 1.5f - 0x1p-20f, 10},
    };
    for (const Row& row : rows)
        EXPECT_EQ(map.roomAt(0, row.x, row.y), row.room) << row.x << ", " << row.y;
}

TEST(RoomMap, roomAtOutsideTheMapIsNoRoom) {
    // Both tiles hold room 4, so a point wrongly clamped onto the map, such as (2.0, 1.5) onto
    // tile (1, 1), would show as 4.
    RoomMap map = RoomMapBuilder(2, 2).tile(0, 0, 0, 4).tile(0, 1, 1, 4).build();
    EXPECT_EQ(map.roomAt(0, 0.0f, 0.0f), 4u);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (auto [x, y] : {std::pair{2.0f, 1.5f}, {1.5f, 2.0f}, {-0.1f, 0.5f}, {nan, 0.5f}, {0.5f, nan}})
        EXPECT_EQ(map.roomAt(0, x, y), RoomMap::kNoRoom);
    EXPECT_EQ(map.roomAt(1, 0.5f, 0.5f), RoomMap::kNoRoom);
    EXPECT_EQ(RoomMap{}.roomAt(0, 0.5f, 0.5f), RoomMap::kNoRoom);
}

// Every quarter of a 3 x 2 map of levels -1 and 0 has its own room, so that a wrong tile, level or quarter shows.
TEST(RoomMap, roomAtOnTheMapsEdges) {
    RoomMapBuilder builder(3, 2, -1, 2);
    // The digits spell the place: level 0, tile (2, 1), quarter 1 gives 1000 + 200 + 10 + 1 =
    // 1211.
    auto numberOf = [](int level, int x, int y, int quarter) {
        return static_cast<std::uint32_t>(1000 * (level + 1) + 100 * x + 10 * y + quarter);
    };
    for (int level = -1; level <= 0; ++level)
        for (int x = 0; x < 3; ++x)
            for (int y = 0; y < 2; ++y)
                for (int q = 0; q < 4; ++q)
                    builder.quarter(level, x, y, q, numberOf(level, x, y, q));
    RoomMap map = builder.build();
    const float belowX = std::nextafter(3.0f, 0.0f), belowY = std::nextafter(2.0f, 0.0f);
    const float inf = std::numeric_limits<float>::infinity(), huge = std::numeric_limits<float>::max();
    const float tiny = std::numeric_limits<float>::denorm_min();
    struct Row {
        int level;
        float x, y;
        std::uint32_t room;
    };
    // huge, 1e30 and the infinities do not fit an int, and converting them is undefined in C++, so
    // the range has to be checked on the float. -tiny would truncate to tile 0 and must still be
    // off the map.
    const Row rows[] = {
        {-1, -0.0f, 0.5f, numberOf(-1, 0, 0, 3)}, // -0 is 0, on the map
        {-1, 0.5f, -0.0f, numberOf(-1, 0, 0, 0)},
        {-1, tiny, 0.5f, numberOf(-1, 0, 0, 3)},
        {0, belowX, 1.5f, numberOf(0, 2, 1, 1)}, // the last tile of the last level
        {0, 2.5f, belowY, numberOf(0, 2, 1, 2)},
        {0, belowX, belowY, numberOf(0, 2, 1, 2)},
        {-1, 0.0f, 0.0f, numberOf(-1, 0, 0, 0)},
        {0, 3.0f, 0.5f, RoomMap::kNoRoom},
        {0, 0.5f, 2.0f, RoomMap::kNoRoom},
        {0, -tiny, 0.5f, RoomMap::kNoRoom},
        {0, 0.5f, -tiny, RoomMap::kNoRoom},
        {0, huge, 0.5f, RoomMap::kNoRoom},
        {0, 0.5f, 1e30f, RoomMap::kNoRoom},
        {0, inf, 0.5f, RoomMap::kNoRoom},
        {0, 0.5f, -inf, RoomMap::kNoRoom},
        {-2, 0.5f, 0.5f, RoomMap::kNoRoom},
        {1, 0.5f, 0.5f, RoomMap::kNoRoom},
        {std::numeric_limits<int>::min(), 0.5f, 0.5f, RoomMap::kNoRoom},
        {std::numeric_limits<int>::max(), 0.5f, 0.5f, RoomMap::kNoRoom},
    };
    for (const Row& row : rows)
        EXPECT_EQ(map.roomAt(row.level, row.x, row.y), row.room) << row.level << ": " << row.x << ", " << row.y;
}

TEST(RoomMap, emptyMapAnswersNoRoomToEverything) {
    RoomMap map;
    // The sizes claim 16 tiles while quarters stays empty, so a check against the sizes alone
    // would let tile (1, 1) through to a read past the end.
    map.sizeX = map.sizeY = 4;
    map.levelCount = 1;
    EXPECT_EQ(map.quarterRoom(0, 1, 1, 0), RoomMap::kNoRoom);
    EXPECT_EQ(map.roomAt(0, 1.5f, 1.5f), RoomMap::kNoRoom);
    EXPECT_EQ(map.room(0), nullptr);
    EXPECT_EQ(map.room(-1), nullptr);
    EXPECT_EQ(roomOnSideOfWall(map, {0, 1, 1, 0}, {0, 1, 2, 0}), RoomMap::kNoRoom);
}

TEST(RoomMap, noRoomAndMinusOneAreOneKey) {
    // Quarter 1 holds room 5; the other three hold no room, and the record with key -1 counts
    // them.
    RoomMap map = RoomMapBuilder(1, 1).quarter(0, 0, 0, 1, 5).record({-1, 0, 3}).record({5, 0, 1}).build();
    EXPECT_EQ(static_cast<int>(RoomMap::kNoRoom), -1);
    ASSERT_NE(map.room(static_cast<int>(map.quarterRoom(0, 0, 0, 0))), nullptr);
    EXPECT_EQ(map.room(static_cast<int>(map.quarterRoom(0, 0, 0, 0)))->quarterCount, 3);
    EXPECT_EQ(map.room(5)->quarterCount, 1);
    EXPECT_EQ(map.room(4), nullptr);
}

TEST(RoomMap, newRoomRecordHasNoLayerRooms) {
    RoomInfo info;
    EXPECT_EQ(info.layerRooms[0], -1);
    EXPECT_EQ(info.layerRooms[1], -1);
    EXPECT_EQ(info.quarterCount, 0);
    EXPECT_FALSE(info.outside);
}

} // namespace
} // namespace wrn::sim
