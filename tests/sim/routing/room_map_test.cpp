/*
 * Checks how a RoomMap goes from a place to a room and from a room id to its record. Quarter tiles
 * lie in one flat list; quarterRoom reads it by level, tile and quarter, and roomAt first picks
 * the quarter from a position. Places outside the map give kNoRoom, which as an int is also a
 * valid record key.
 */
#include "sim/routing/room_map.h"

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
    // Three by two tiles on two levels with four quarters each make 48 entries. The last one
    // checks the formula: ((1 * 2 + 1) * 3 + 2) * 4 + 3 = 47, where level 0 counts as 1 because
    // the lowest level is -1.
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
    // Each row breaks one bound. Quarter 4 of tile (2, 1) on level 0 would come to index 48, one
    // past the end, and quarter -1 to 43, which belongs to the neighbouring tile.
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
    // Quarters 0 to 3 lie toward low y, high x, high y and low x. At (1.9, 1.5) the high x edge is
    // only 0.1 away, hence quarter 1 and room 11.
    const Row rows[] = {
        {1.5f, 1.1f, 10}, {1.9f, 1.5f, 11}, {1.5f, 1.9f, 12},
        {1.1f, 1.5f, 13}, {1.5f, 1.5f, 10}, // the centre: quarter 0
        {1.8f, 1.8f, 12},                   // on a diagonal: quarter 0 or 2
        {1.2f, 1.2f, 10},
    };
    for (const Row& row : rows)
        EXPECT_EQ(map.roomAt(0, row.x, row.y), row.room) << row.x << ", " << row.y;
}

TEST(RoomMap, roomAtOutsideTheMapIsNoRoom) {
    RoomMap map = RoomMapBuilder(2, 2).tile(0, 0, 0, 4).tile(0, 1, 1, 4).build();
    EXPECT_EQ(map.roomAt(0, 0.0f, 0.0f), 4u);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The high edges are outside while 0 is inside. -0.1 cut to an int would become tile 0, which
    // has room 4, so the sign has to be tested before the conversion.
    for (auto [x, y] : {std::pair{2.0f, 1.5f}, {1.5f, 2.0f}, {-0.1f, 0.5f}, {nan, 0.5f}, {0.5f, nan}})
        EXPECT_EQ(map.roomAt(0, x, y), RoomMap::kNoRoom);
    EXPECT_EQ(map.roomAt(1, 0.5f, 0.5f), RoomMap::kNoRoom);
    EXPECT_EQ(RoomMap{}.roomAt(0, 0.5f, 0.5f), RoomMap::kNoRoom);
}

TEST(RoomMap, emptyMapAnswersNoRoomToEverything) {
    RoomMap map;
    // The sizes promise tiles but the quarter list stays empty, so checking the bounds alone would
    // not stop a read past its end.
    map.sizeX = map.sizeY = 4;
    map.levelCount = 1;
    EXPECT_EQ(map.quarterRoom(0, 1, 1, 0), RoomMap::kNoRoom);
    EXPECT_EQ(map.roomAt(0, 1.5f, 1.5f), RoomMap::kNoRoom);
    EXPECT_EQ(map.room(0), nullptr);
    EXPECT_EQ(map.room(-1), nullptr);
    EXPECT_EQ(roomOnSideOfWall(map, {0, 1, 1, 0}, {0, 1, 2, 0}), RoomMap::kNoRoom);
}

TEST(RoomMap, noRoomAndMinusOneAreOneKey) {
    // Three of the four quarters have no room and one has room 5, matching the counts 3 and 1 in
    // the records.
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
