/*
 * Checks the grid that stores a room number for each quarter of a tile and renumbers rooms when
 * walls are added. A wall segment is first turned into the quarter or half tile on its left, which
 * the grid queues as a seed; flushing then floods the new number outward from the seeds and
 * empties the queue. Quarters are bits of a mask, and halves are two bits together, so reading,
 * writing and stepping to a neighbour share one addressing scheme.
 */
#include "content/build/room_grid.h"

#include "content/build/wall_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace wrn::content {
namespace {

using testing::roomArray;
using testing::roomsOf;

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// Quarter 1 lies at the low x side of the tile, 2 at high y, 4 at high x and 8 at low y. Along +x
// at y = 3 the left side is quarter 2 of tile (2, 2). A diagonal gives a half instead: (2, 3) to
// (3, 4) has 4 and 8 on its left, mask 12.
TEST(RoomGrid, leftQuarterByDirection) {
    struct Row {
        const char* name;
        WallSegment segment;
        TileQuarter expected;
    };
    const float nan = std::nanf("");
    // The last rows matter because converting a float outside the int range, or a NaN, to int is
    // undefined in C++. The results are pinned to the nearest limit, and a NaN to the lowest
    // value.
    const Row rows[] = {
        {"x grows", {2, 3, 3, 3, 2}, {2, 2, 2, 2}},
        {"x shrinks", {3, 3, 2, 3, 2}, {2, 3, 2, 8}},
        {"y grows", {2, 3, 2, 4, 2}, {2, 3, 2, 1}},
        {"y shrinks", {2, 4, 2, 3, 2}, {1, 3, 2, 4}},
        {"up and right", {2, 3, 3, 4, 2}, {2, 3, 2, 12}},
        {"down and left", {3, 4, 2, 3, 2}, {2, 3, 2, 3}},
        {"right and down", {2, 4, 3, 3, 2}, {2, 3, 2, 9}},
        {"left and up", {3, 3, 2, 4, 2}, {2, 3, 2, 6}},
        {"equal ends as y shrinking", {2, 3, 2, 3, 2}, {1, 3, 2, 4}},
        {"fractions truncated", {2.75f, 3.5f, 2.75f, 4.5f, 0}, {2, 3, 0, 1}},
        {"past the int range saturates", {3e9f, 0, 3e9f, 1, 0}, {kMax, 0, 0, 1}},
        {"below the int range saturates", {-3e9f, 1, -3e9f, 0, 0}, {kMin, 0, 0, 4}},
        {"NaN goes low", {nan, 1, nan, 2, 0}, {kMin, 1, 0, 6}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(leftQuarter(row.segment), row.expected) << row.name;
}

// Points on a diagonal need a fixed owner so that each point has one quarter. Negative positions
// round down, not towards zero: x = -0.5 is in tile -1 at fraction 0.5, and with y at 0.25 that is
// quarter 8.
TEST(RoomGrid, quarterAtSplitsTilesByTheirDiagonals) {
    struct Row {
        float x, y;
        TileQuarter expected;
    };
    const Row rows[] = {
        {2.25f, 3.5f, {2, 3, 1, 1}},  {2.5f, 3.9f, {2, 3, 1, 2}},    {2.9f, 3.5f, {2, 3, 1, 4}},
        {2.5f, 3.1f, {2, 3, 1, 8}},   {2.25f, 3.25f, {2, 3, 1, 1}}, // main diagonal, low half: quarter 1
        {2.75f, 3.75f, {2, 3, 1, 2}},                               // main diagonal, high half: quarter 2
        {2.25f, 3.75f, {2, 3, 1, 2}},                               // other diagonal: quarters 2 and 4
        {2.75f, 3.25f, {2, 3, 1, 4}}, {2.5f, 3.5f, {2, 3, 1, 2}},   // the centre lies on both
        {2, 3, {2, 3, 1, 1}},         {-0.5f, 0.25f, {-1, 0, 1, 8}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(quarterAt(row.x, row.y, 1), row.expected) << row.x << ", " << row.y;
}

TEST(RoomGrid, neighbourAcrossEachSide) {
    // For a quarter, sides 0 and 1 lead to the adjoining quarters of the same tile and side 2
    // leaves it. For a half it is the other way round: sides 0 and 1 leave the tile and side 2
    // crosses the diagonal to the other half, 3 to 12 or 6 to 9.
    struct Row {
        std::uint8_t mask;
        TileQuarter across[3];
    };
    const Row rows[] = {
        {1, {{5, 7, 1, 2}, {5, 7, 1, 8}, {4, 7, 1, 4}}},  {2, {{5, 7, 1, 4}, {5, 7, 1, 1}, {5, 8, 1, 8}}},
        {4, {{5, 7, 1, 8}, {5, 7, 1, 2}, {6, 7, 1, 1}}},  {8, {{5, 7, 1, 1}, {5, 7, 1, 4}, {5, 6, 1, 2}}},
        {3, {{4, 7, 1, 4}, {5, 8, 1, 8}, {5, 7, 1, 12}}}, {6, {{5, 8, 1, 8}, {6, 7, 1, 1}, {5, 7, 1, 9}}},
        {12, {{6, 7, 1, 1}, {5, 6, 1, 2}, {5, 7, 1, 3}}}, {9, {{5, 6, 1, 2}, {4, 7, 1, 4}, {5, 7, 1, 6}}},
    };
    for (const Row& row : rows)
        for (int side = 0; side < 3; ++side)
            EXPECT_EQ(neighbour({5, 7, 1, row.mask}, side), row.across[side]) << int(row.mask) << " side " << side;
    // Side 1 of half 6 leads to x + 1, which has to stop at the limit here and not overflow.
    EXPECT_EQ(neighbour({kMax, kMin, 0, 6}, 1), (TileQuarter{kMax, kMin, 0, 1}));
}

TEST(RoomGrid, cellsOfAnotherSizeCountAsAbsent) {
    // The array is filled with room 3, the number that spread is asked to replace, so the odd cell
    // size is what keeps the bytes unchanged.
    array3d::Array3D odd = roomArray(1, 2, 2, 3, 6);
    RoomGrid grid(odd, 0, {0, 0, 0, 1, 1, 0});
    EXPECT_EQ(grid.cell(0, 0, 0), nullptr);
    EXPECT_EQ(grid.roomAt({0, 0, 0, 1}), kNoRoom);
    std::vector<std::uint8_t> before = odd.cells;
    grid.set(9, {0, 0, 0, 15});
    grid.queue({1, 0, 1, 1, 0}, 9);
    grid.flush();
    grid.spread(3, 9, {0, 0, 0, 1});
    EXPECT_EQ(odd.cells, before);
}

TEST(RoomGrid, roomAtReadsTheLowestBitAndSetWritesEveryQuarter) {
    array3d::Array3D rooms = roomArray(2, 3, 3, 0);
    // The lowest storey is -1, so level -1 is layer 0 and level 0 is layer 1. Quarters 1, 2, 4 and
    // 8 are entries 0 to 3 of a cell, and mask 12 reads room 33 through its lower bit, 4.
    RoomGrid grid(rooms, -1, {0, 0, -1, 2, 2, 0});
    grid.set(11, {1, 2, -1, 1});
    grid.set(22, {1, 2, -1, 2});
    grid.set(33, {1, 2, -1, 4});
    grid.set(44, {1, 2, -1, 8});
    EXPECT_EQ(roomsOf(rooms, 0, 1, 2), (std::vector<std::uint16_t>{11, 22, 33, 44}));
    EXPECT_EQ(grid.roomAt({1, 2, -1, 12}), 33);
    EXPECT_EQ(grid.roomAt({1, 2, -1, 6}), 22);
    EXPECT_EQ(grid.roomAt({1, 2, -1, 9}), 11);
    EXPECT_EQ(grid.roomAt({1, 2, -1, 0}), kNoRoom);
    EXPECT_EQ(grid.roomAt({1, 2, 0, 1}), 0); // storey 0 is the second layer
    EXPECT_EQ(grid.roomAt({1, 2, -2, 1}), kNoRoom);
    EXPECT_EQ(grid.roomAt({3, 0, -1, 1}), kNoRoom);
    EXPECT_EQ(grid.roomAt({-1, 0, -1, 1}), kNoRoom);

    grid.set(7, {0, 0, 0, 6});
    EXPECT_EQ(roomsOf(rooms, 1, 0, 0), (std::vector<std::uint16_t>{0, 7, 7, 0}));
    grid.set(0xABCD, {2, 1, 0, 9});
    EXPECT_EQ(roomsOf(rooms, 1, 2, 1), (std::vector<std::uint16_t>{0xABCD, 0, 0, 0xABCD}));
    std::vector<std::uint8_t> before = rooms.cells;
    grid.set(5, {3, 3, 0, 15});
    grid.set(5, {0, 0, 1, 15});
    EXPECT_EQ(rooms.cells, before);
}

TEST(RoomGrid, boundsAreInclusiveOfTheFarEdge) {
    array3d::Array3D rooms = roomArray(1, 1, 1);
    // Bounds name tiles, and the far edge of the last tile is max + 1, so tiles 2 to 5 reach x =
    // 6. With the maximum at the int limit, that sum no longer fits in an int.
    RoomGrid grid(rooms, 0, {2, 3, 0, 5, 6, 0});
    EXPECT_TRUE(grid.inBounds(2, 3));
    EXPECT_TRUE(grid.inBounds(6, 7));
    EXPECT_FALSE(grid.inBounds(6.01f, 7));
    EXPECT_FALSE(grid.inBounds(1.99f, 5));
    EXPECT_FALSE(grid.inBounds(4, 2.5f));
    EXPECT_FALSE(grid.inBounds(std::nanf(""), 4));
    RoomGrid wide(rooms, kMax, {kMin, kMin, kMin, kMax, kMax, kMax});
    EXPECT_TRUE(wide.inBounds(-2e9f, 2e9f));
    EXPECT_TRUE(wide.inBounds(2147483648.0f, 0)); // maxX + 1
    EXPECT_FALSE(wide.inBounds(-3e9f, 0));
    EXPECT_EQ(wide.roomAt({0, 0, kMin, 1}), kNoRoom); // level - base never overflows
    RoomGrid low(rooms, kMin, {kMin, kMin, kMin, kMax, kMax, kMax});
    EXPECT_EQ(low.roomAt({0, 0, kMax, 1}), kNoRoom);
}

TEST(RoomGrid, queueKeepsHalvesOverTheirQuarters) {
    array3d::Array3D rooms = roomArray(1, 8, 8);
    const WallSegment quarter4{3, 4, 3, 3, 0}; // tile (2, 3) quarter 4
    const WallSegment half12{2, 3, 3, 4, 0};   // tile (2, 3) half 12
    const WallSegment quarter8{3, 3, 2, 3, 0}; // tile (2, 3) quarter 8
    const WallSegment quarter1{2, 3, 2, 4, 0}; // tile (2, 3) quarter 1
    using Key = RoomGrid::Key;

    // Half 12 takes the place of quarter 4, which is part of it, and is marked noSpread. Quarter 1
    // lies outside that half, so its entry stays as it was.
    RoomGrid quarterFirst(rooms, 0, {0, 0, 0, 7, 7, 0});
    quarterFirst.queue(quarter4, 5);
    quarterFirst.queue(quarter1, 5);
    quarterFirst.queue(half12, 6);
    ASSERT_EQ(quarterFirst.queued().size(), 2u);
    EXPECT_TRUE(quarterFirst.queued().at(Key{0, 2, 3, 12}).noSpread);
    EXPECT_EQ(quarterFirst.queued().at(Key{0, 2, 3, 12}).room, 6);
    EXPECT_FALSE(quarterFirst.queued().at(Key{0, 2, 3, 1}).noSpread);

    RoomGrid halfFirst(rooms, 0, {0, 0, 0, 7, 7, 0});
    halfFirst.queue(half12, 6);
    EXPECT_FALSE(halfFirst.queued().at(Key{0, 2, 3, 12}).noSpread);
    // The other order ends the same way: quarters 4 and 8 get no entries of their own, but they
    // mark the half that covers them.
    halfFirst.queue(quarter4, 5);
    halfFirst.queue(quarter8, 5);
    ASSERT_EQ(halfFirst.queued().size(), 1u);
    EXPECT_TRUE(halfFirst.queued().at(Key{0, 2, 3, 12}).noSpread);

    // Queuing the same place again keeps the first room: 5 over 9, and 3 over 4.
    RoomGrid twice(rooms, 0, {0, 0, 0, 7, 7, 0});
    twice.queue(quarter1, 5);
    twice.queue(quarter1, 9);
    twice.queue(half12, 3);
    twice.queue(half12, 4);
    EXPECT_EQ(twice.queued().at(Key{0, 2, 3, 1}).room, 5);
    EXPECT_EQ(twice.queued().at(Key{0, 2, 3, 12}).room, 3);
}

// A wall along x = 2 from y = 0 to y = 4 on a 4 by 4 storey, seeded from the side that the given direction leaves
// on its left; a seed outside the grid comes first in key order.
TEST(RoomGrid, flushRenumbersOneSideOfANewBoundary) {
    array3d::Array3D rooms = roomArray(1, 4, 4, 0);
    RoomGrid grid(rooms, 0, {0, 0, 0, 3, 3, 0});
    // Tile -1 cannot be read, and the flush has to pass over it and still use the seeds that
    // follow. Those are quarter 1 of the tiles at x = 2. The tiles beyond the wall held the same
    // room 0, yet the flood does not come back through it.
    grid.queue({-1, 1, -1, 2, 0}, 7);
    for (int y = 0; y < 4; ++y)
        grid.queue({2, float(y), 2, float(y + 1), 0}, 7);
    grid.flush();
    EXPECT_TRUE(grid.queued().empty());
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y) {
            std::uint16_t room = x >= 2 ? 7 : 0;
            EXPECT_EQ(roomsOf(rooms, 0, x, y), (std::vector<std::uint16_t>(4, room))) << x << ", " << y;
        }
}

TEST(RoomGrid, flushWithoutAReadableSeedChangesNothing) {
    array3d::Array3D rooms = roomArray(1, 4, 4, 2);
    RoomGrid grid(rooms, 0, {0, 0, 0, 3, 3, 0});
    grid.queue({10, 1, 10, 2, 0}, 7);
    grid.queue({5, 0, 6, 0, 0}, 7);
    grid.queue({1, 1, 1, 2, 3}, 7); // another storey, beyond the grid's one layer
    grid.flush();
    // The queue is emptied even when no seed could be used, so old seeds do not leak into a later
    // flush.
    EXPECT_TRUE(grid.queued().empty());
    EXPECT_EQ(rooms.cells, roomArray(1, 4, 4, 2).cells);
}

TEST(RoomGrid, spreadStopsAtOtherRoomsAndAtTheBounds) {
    array3d::Array3D rooms = roomArray(2, 6, 6, 1);
    // The bounds end at tile 2, but position 3 is still inside as the far edge, so tiles 0 to 3
    // are renumbered. Level 1 has the same room number and lies within the bounds, yet the flood
    // stays on its own storey.
    RoomGrid grid(rooms, 0, {0, 0, 0, 2, 2, 1});
    grid.spread(1, 9, {0, 0, 0, 1});
    for (int x = 0; x < 6; ++x)
        for (int y = 0; y < 6; ++y) {
            std::uint16_t room = x <= 3 && y <= 3 ? 9 : 1; // the tiles up to maxX + 1 and maxY + 1
            EXPECT_EQ(roomsOf(rooms, 0, x, y), (std::vector<std::uint16_t>(4, room))) << x << ", " << y;
            EXPECT_EQ(roomsOf(rooms, 1, x, y), (std::vector<std::uint16_t>(4, 1))) << "level 1: " << x << ", " << y;
        }

    array3d::Array3D walled = roomArray(1, 4, 4, 1);
    RoomGrid barrier(walled, 0, {0, 0, 0, 9, 9, 0});
    for (int y = 0; y < 4; ++y)
        barrier.set(2, {1, y, 0, 15});
    barrier.set(2, {0, 3, 0, 15});
    // Room 2 fills column 1 and tile (0, 3), which closes off tiles (0, 0) to (0, 2). The tiles
    // from x = 2 on also have room 1 but cannot be reached, so they keep it.
    barrier.spread(1, 5, {0, 0, 0, 4});
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y) {
            std::uint16_t room = x == 1 || (x == 0 && y == 3) ? 2 : x == 0 ? 5 : 1;
            EXPECT_EQ(roomsOf(walled, 0, x, y), (std::vector<std::uint16_t>(4, room))) << x << ", " << y;
        }
}

TEST(RoomGrid, floodsAtTheIntegerExtremesStayInsideTheGrid) {
    array3d::Array3D rooms = roomArray(1, 2, 1, 4);
    // These bounds exclude nothing, so the array's own size is what has to stop the flood.
    RoomGrid grid(rooms, 0, {kMin, kMin, kMin, kMax, kMax, kMax});
    grid.queue({3e9f, 0, 3e9f, 1, 0}, 6); // unreadable, past the int range
    grid.queue({1, 0, 1, 1, 0}, 6);
    grid.flush();
    EXPECT_EQ(roomsOf(rooms, 0, 0, 0), (std::vector<std::uint16_t>(4, 4))); // across side 2 of the seed
    EXPECT_EQ(roomsOf(rooms, 0, 1, 0), (std::vector<std::uint16_t>(4, 6)));
}

} // namespace
} // namespace wrn::content
