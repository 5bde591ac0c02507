/*
 * Checks how room numbers are read from a map of tile quarters: which room lies on a given side of
 * a wall, which room of another map shares the most quarters with a room of this one, and how a
 * lot's saved rooms, room walls and layer graphs combine into one map. Small maps written by hand
 * pin down the edge cases. For walls, random lots are also generated from fixed seeds and compared
 * with a separate flood fill over tiles. Room numbers are signed in the generators and room
 * records but unsigned in the quarters, which is why negative ones are cast before comparing.
 */
#include "sim/rooms/lot_rooms.h"
#include "sim/rooms/room_map.h"

#include "content/lot/lot.h"
#include "support/room_map_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

// The room beside a wall, rooms tied to another map's as layers, and the lot's rooms.
namespace wrn::sim {
namespace {

using test::RoomMapBuilder;
using test::SavedRoomsBuilder;
using test::WallGraphBuilder;

constexpr std::uint32_t kNo = RoomMap::kNoRoom;

wallgraph::Point at(float x, float y, int level = 0) { return {0, x, y, level}; }

// A 3 x 3 map on level 2 whose every quarter has its own number: 100 + tile index * 4 + quarter.
RoomMap numberedQuarters() {
    RoomMapBuilder builder(3, 3, 2);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            for (int q = 0; q < 4; ++q)
                builder.quarter(2, x, y, q, static_cast<std::uint32_t>(100 + (y * 3 + x) * 4 + q));
    return builder.build();
}

// Gives the number that numberedQuarters stores, so numbered(1, 1, 2) is 100 + 4 * 4 + 2 = 118.
// Within a tile, quarter 0 lies at the lower y edge, 1 at the higher x edge, 2 at the higher y
// edge and 3 at the lower x edge.
std::uint32_t numbered(int x, int y, int quarter) {
    return static_cast<std::uint32_t>(100 + (y * 3 + x) * 4 + quarter);
}

TEST(RoomOnSideOfWall, samplesTheQuarterOnTheRightOfEachDirection) {
    RoomMap map = numberedQuarters();
    // A diagonal's sample lies on the half-diagonal between the two quarters on its side: either may answer.
    struct Row {
        const char* direction;
        wallgraph::Point a, b;
        std::uint32_t room;
        // 0 means that there is no second choice; the map's numbers start at 100, so it can't be
        // mistaken for a room.
        std::uint32_t orRoom = 0;
    };
    // Walking from a to b, the right of direction (dx, dy) is (dy, -dx): from (1, 1) to (2, 1) it
    // points to lower y, which is tile (1, 0) and its quarter 2. Two equal points are treated like
    // a step to lower y. Most b points are on level 0 while the map is on level 2, so the level
    // has to come from a. A distant b is harmless along y because the sample stays close to a.
    const Row rows[] = {
        {"lower x, lower y", at(2, 2, 2), at(1, 1), numbered(1, 1, 2), numbered(1, 1, 3)},
        {"lower x, higher y", at(2, 1, 2), at(1, 2), numbered(1, 1, 1), numbered(1, 1, 2)},
        {"lower x, same y", at(2, 1, 2), at(1, 1), numbered(1, 1, 0)},
        {"same x, higher y", at(1, 1, 2), at(1, 2), numbered(1, 1, 3)},
        {"same x, lower y", at(1, 2, 2), at(1, 1), numbered(0, 1, 1)},
        {"same x, same y", at(1, 1, 2), at(1, 1), numbered(0, 1, 1)},
        {"higher x, higher y", at(1, 1, 2), at(2, 2), numbered(1, 1, 0), numbered(1, 1, 1)},
        {"higher x, lower y", at(1, 2, 2), at(2, 1), numbered(1, 1, 0), numbered(1, 1, 3)},
        {"higher x, same y", at(1, 1, 2), at(2, 1), numbered(1, 0, 2)},
        {"on a's level only", at(1, 1, 3), at(2, 1), kNo},
        {"a coordinate of 1000000", at(1, 1000000, 2), at(1, 1000001), kNo},
        {"b far only where the sample does not use it", at(1, 1, 2), at(1, 1000000), numbered(1, 1, 3)},
        {"sample off the map", at(0, 1, 2), at(0, 0), kNo},
    };
    for (const Row& row : rows) {
        std::uint32_t room = roomOnSideOfWall(map, row.a, row.b);
        EXPECT_TRUE(room == row.room || (row.orRoom != 0 && room == row.orRoom)) << row.direction << ": " << room;
    }
    EXPECT_EQ(roomOnSideOfWall(RoomMap{}, at(1, 1), at(2, 1)), kNo);
}

// Random rooms of whole tiles: the lot is cut into rectangles, each its own room, walled by unit pieces between
// tiles of different rooms, each drawn in a random direction.
struct RandomRooms {
    int size = 0;
    std::vector<int> roomOfTile; // by y * size + x
    struct Piece {
        // right and left hold for walking from (x0, y0) to (x1, y1), so swapping the ends means
        // swapping these two as well.
        int x0, y0, x1, y1, right, left;
    };
    std::vector<Piece> pieces;
};

// The whole lot is always cut once, so that every room has walls.
void cut(RandomRooms& rooms, std::mt19937& random, int x0, int y0, int x1, int y1, int& next, bool whole = false) {
    bool wide = x1 - x0 > 1, tall = y1 - y0 > 1;
    // A rectangle that can be cut is left whole one time in four. The conditions stop early, so
    // the number of random draws depends on the shape; reordering them would change the lot that a
    // seed gives.
    if ((wide || tall) && (whole || random() % 4 != 0)) {
        if (wide && (!tall || random() % 2)) {
            // The cut falls strictly inside, from x0 + 1 to x1 - 1, so neither half is empty. It
            // needs a width of at least 2, which wide ensures and which keeps the divisor above 0.
            int at = x0 + 1 + static_cast<int>(random() % static_cast<unsigned>(x1 - x0 - 1));
            cut(rooms, random, x0, y0, at, y1, next);
            cut(rooms, random, at, y0, x1, y1, next);
        } else {
            int at = y0 + 1 + static_cast<int>(random() % static_cast<unsigned>(y1 - y0 - 1));
            cut(rooms, random, x0, y0, x1, at, next);
            cut(rooms, random, x0, at, x1, y1, next);
        }
        return;
    }
    // next is shared by reference through the whole recursion, so no two rectangles get the same
    // number.
    int number = next++;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            rooms.roomOfTile[static_cast<std::size_t>(y * rooms.size + x)] = number;
}

RandomRooms randomRooms(unsigned seed) {
    // The standard fixes the sequence of mt19937, and plain remainders are used in place of
    // library distributions, so a seed that fails gives the same lot on another platform.
    std::mt19937 random(seed);
    RandomRooms rooms;
    rooms.size = 6 + static_cast<int>(random() % 6);
    rooms.roomOfTile.assign(static_cast<std::size_t>(rooms.size * rooms.size), 0);
    int next = static_cast<int>(random() % 5) - 2; // negative numbers and 0 too
    cut(rooms, random, 0, 0, rooms.size, rooms.size, next, true);
    auto roomOf = [&](int x, int y) { return rooms.roomOfTile[static_cast<std::size_t>(y * rooms.size + x)]; };
    for (int y = 0; y < rooms.size; ++y) {
        for (int x = 0; x < rooms.size; ++x) {
            // Walking +y along the edge at x, the right side is +x; walking +x along the edge at y, it is -y.
            if (x > 0 && roomOf(x - 1, y) != roomOf(x, y))
                rooms.pieces.push_back({x, y, x, y + 1, roomOf(x, y), roomOf(x - 1, y)});
            if (y > 0 && roomOf(x, y - 1) != roomOf(x, y))
                rooms.pieces.push_back({x, y, x + 1, y, roomOf(x, y - 1), roomOf(x, y)});
        }
    }
    // Turning a piece round exchanges its sides too. The new value is complete before it is
    // assigned, so the old fields are still intact while being read.
    for (RandomRooms::Piece& piece : rooms.pieces)
        if (random() % 2) piece = {piece.x1, piece.y1, piece.x0, piece.y0, piece.left, piece.right};
    return rooms;
}

// Tiles joined across edges that no piece walls, numbered by component in row order.
std::vector<int> plainTileFill(const RandomRooms& rooms) {
    int size = rooms.size;
    // An edge belongs to the tile on its lower side: wallRight covers the edge to x + 1 and
    // wallAbove the edge to y + 1.
    std::vector<bool> wallRight(static_cast<std::size_t>(size * size)), wallAbove(wallRight.size());
    for (const RandomRooms::Piece& piece : rooms.pieces) {
        // The pieces run in either direction, so the lower end identifies the edge. In a lot of
        // size 6, a piece from (3, 2) to (3, 1) gives x = 3, y = 1 and marks the right side of
        // tile 1 * 6 + 2 = 8. Pieces lie inside the lot, so x - 1 and y - 1 don't go below 0.
        int x = std::min(piece.x0, piece.x1), y = std::min(piece.y0, piece.y1);
        if (piece.x0 == piece.x1)
            wallRight[static_cast<std::size_t>(y * size + x - 1)] = true;
        else
            wallAbove[static_cast<std::size_t>((y - 1) * size + x)] = true;
    }
    std::vector<int> component(wallRight.size(), -1);
    int count = 0;
    for (int start = 0; start < size * size; ++start) {
        if (component[static_cast<std::size_t>(start)] >= 0) continue;
        std::vector<int> stack{start};
        component[static_cast<std::size_t>(start)] = count;
        while (!stack.empty()) {
            int tile = stack.back();
            stack.pop_back();
            int x = tile % size, y = tile / size;
            // Tiles are marked when pushed, so none is stacked twice. next may lie outside the lot
            // or wrap into the neighbouring row, so open has to be tested before it is used as an
            // index.
            auto go = [&](bool open, int next) {
                if (open && component[static_cast<std::size_t>(next)] < 0) {
                    component[static_cast<std::size_t>(next)] = count;
                    stack.push_back(next);
                }
            };
            go(x + 1 < size && !wallRight[static_cast<std::size_t>(tile)], tile + 1);
            go(x > 0 && !wallRight[static_cast<std::size_t>(tile - 1)], tile - 1);
            go(y + 1 < size && !wallAbove[static_cast<std::size_t>(tile)], tile + size);
            go(y > 0 && !wallAbove[static_cast<std::size_t>(tile - size)], tile - size);
        }
        ++count;
    }
    return component;
}

TEST(RoomOnSideOfWall, givesEachWallsRoomNumbersInRandomRooms) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        RandomRooms rooms = randomRooms(seed);
        WallGraphBuilder builder(static_cast<std::uint32_t>(rooms.size), static_cast<std::uint32_t>(rooms.size), 0);
        std::vector<std::pair<wallgraph::Point, wallgraph::Point>> ends;
        for (const RandomRooms::Piece& piece : rooms.pieces) {
            builder.wall(static_cast<float>(piece.x0), static_cast<float>(piece.y0), static_cast<float>(piece.x1),
                         static_cast<float>(piece.y1), piece.right, piece.left);
            ends.emplace_back(at(static_cast<float>(piece.x0), static_cast<float>(piece.y0)),
                              at(static_cast<float>(piece.x1), static_cast<float>(piece.y1)));
        }
        RoomMap map(builder.build());
        // Computed from the pieces alone, without the room numbers, which makes it an independent
        // check on how the map was divided.
        std::vector<int> component = plainTileFill(rooms);
        for (int tile = 0; tile < rooms.size * rooms.size; ++tile) {
            int x = tile % rooms.size, y = tile / rooms.size;
            for (int q = 0; q < 4; ++q)
                ASSERT_EQ(map.quarterRoom(0, x, y, q),
                          static_cast<std::uint32_t>(rooms.roomOfTile[static_cast<std::size_t>(tile)]))
                    << "seed " << seed << " tile " << x << ", " << y;
            // Tiles of one room are one region of the plain fill, and one region is one room.
            for (int other = 0; other < tile; ++other)
                ASSERT_EQ(component[static_cast<std::size_t>(other)] == component[static_cast<std::size_t>(tile)],
                          map.quarterRoom(0, other % rooms.size, other / rooms.size, 0) == map.quarterRoom(0, x, y, 0))
                    << "seed " << seed;
        }
        // Asking in both directions covers both sides of the same wall: from a to b the right side
        // answers, from b to a the left.
        for (std::size_t i = 0; i < rooms.pieces.size(); ++i) {
            const auto& [a, b] = ends[i];
            EXPECT_EQ(roomOnSideOfWall(map, a, b), static_cast<std::uint32_t>(rooms.pieces[i].right))
                << "seed " << seed;
            EXPECT_EQ(roomOnSideOfWall(map, b, a), static_cast<std::uint32_t>(rooms.pieces[i].left)) << "seed " << seed;
        }
    }
}

std::array<int, 2> layersOf(const RoomMap& map, int number) {
    const RoomInfo* info = map.room(number);
    // -99 marks a missing record, distinct from the -1 and 0 that assignLayer can give.
    return info ? info->layerRooms : std::array<int, 2>{-99, -99};
}

TEST(AssignLayer, takesTheOtherMapsMostSharedNumber) {
    // This map: 5 x 1 tiles on levels 0 and 1.
    RoomMap rooms = RoomMapBuilder(5, 1, 0, 2)
                        .tile(0, 0, 0, 1)
                        .tile(0, 1, 0, 1)
                        .tile(0, 2, 0, 2)
                        .tile(0, 3, 0, 11)
                        .tile(0, 4, 0, 9)
                        .tile(1, 0, 0, 10)
                        .record({1})
                        .record({2})
                        .record({3})
                        .record({9})
                        .record({10, 1})
                        .record({11})
                        .record({-1, 1})
                        .build();
    // The other: 4 x 1 tiles on level 0.
    RoomMap other = RoomMapBuilder(4, 1)
                        .tile(0, 0, 0, 5)
                        .quarter(0, 1, 0, 0, 6)
                        .quarter(0, 1, 0, 1, 6)
                        .quarter(0, 1, 0, 2, 4)
                        .quarter(0, 1, 0, 3, 4)
                        .quarter(0, 2, 0, 0, 8)
                        .quarter(0, 2, 0, 1, 8)
                        .quarter(0, 2, 0, 2, static_cast<std::uint32_t>(-5))
                        .quarter(0, 2, 0, 3, static_cast<std::uint32_t>(-5))
                        .quarter(0, 3, 0, 0, 12)
                        .build();
    // Room 1 covers four quarters of 5, two of 6 and two of 4, so 5 wins. Room 2 covers two of 8
    // and two of -5; the tie goes to -5, which compared as unsigned would be the larger. Room 11
    // lies over one quarter of 12 and three in no room, so 0 wins by three to one.
    rooms.assignLayer(0, other);
    struct Row {
        const char* what;
        int number, layer0;
    };
    const Row rows[] = {
        {"most shared", 1, 5},
        {"a tie gives the smallest signed number", 2, -5},
        {"no quarter holds it", 3, -1},
        {"past the other's tiles", 9, 0},
        {"on a level the other lacks", 10, 0},
        {"the other's quarters in no room count as 0", 11, 0},
        {"this map's quarters in no room", -1, 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(layersOf(rooms, row.number), (std::array<int, 2>{row.layer0, -1})) << row.what;

    RoomMap layerOne = RoomMapBuilder(5, 1).tile(0, 0, 0, 7).build();
    rooms.assignLayer(1, layerOne);
    EXPECT_EQ(layersOf(rooms, 1), (std::array<int, 2>{5, 0})); // one tile of 7, one of no room: 0 is smaller
    EXPECT_EQ(layersOf(rooms, 9), (std::array<int, 2>{0, 0}));
    // An empty map still overwrites the layer: rooms with quarters get 0, because the other map
    // has no tiles there, and room 3, which has no quarters, gets -1. Layer 0 keeps its earlier
    // values.
    rooms.assignLayer(1, RoomMap{});
    EXPECT_EQ(layersOf(rooms, 2), (std::array<int, 2>{-5, 0}));
    EXPECT_EQ(layersOf(rooms, 3), (std::array<int, 2>{-1, -1}));
}

TEST(AssignLayer, otherLayersChangeNothingAndAnEmptyMapGivesMinusOne) {
    RoomMap rooms = RoomMapBuilder(1, 1).tile(0, 0, 0, 4).record({4, 0, 4, false, {3, 8}}).build();
    RoomMap other = RoomMapBuilder(1, 1).tile(0, 0, 0, 6).build();
    // Layers are 0 and 1; an index on either side of that range must not write anything.
    for (int layer : {2, -1})
        rooms.assignLayer(layer, other);
    EXPECT_EQ(layersOf(rooms, 4), (std::array<int, 2>{3, 8}));

    RoomMap empty;
    // A record without any quarters in the map. The 3 and 8 it starts with must be replaced by -1,
    // not kept.
    empty.rooms[4] = {4, 0, 4, false, {3, 8}};
    empty.assignLayer(0, other);
    empty.assignLayer(1, other);
    EXPECT_EQ(layersOf(empty, 4), (std::array<int, 2>{-1, -1}));
}

// A lot of 2 x 2 tiles whose room walls close tile (0, 0) as room 5 in room 9.
content::Lot lotWithRoomWalls(std::int32_t baseLevel) {
    content::Lot lot;
    lot.wallGraph = WallGraphBuilder(2, 2, baseLevel).rectangle(0, 0, 1, 1, 5, 9).build();
    return lot;
}

TEST(LotRooms, preferTheSavedRoomsStartingAtTheRoomWallsBaseLevel) {
    content::Lot lot = lotWithRoomWalls(-1);
    // The saved rooms carry no level of their own here: their first level is placed at the walls'
    // base level -1, so room 4, set on the second, is found on level 0.
    lot.grids[9] = SavedRoomsBuilder(2, 2, 2, 3).tile(1, 1, 1, 4).build();
    RoomMap rooms = lotRooms(lot);
    EXPECT_EQ(rooms.lowestLevel, -1);
    EXPECT_EQ(rooms.levelCount, 2);
    EXPECT_EQ(rooms.quarterRoom(-1, 0, 0, 0), 3u);
    EXPECT_EQ(rooms.quarterRoom(0, 1, 1, 0), 4u);
    // Room 5 exists in the walls alone, so its absence shows that their division isn't mixed into
    // the saved rooms.
    EXPECT_EQ(rooms.room(5), nullptr);

    // Without walls there is no base level to take, and the saved rooms start at 0.
    lot.wallGraph.reset();
    EXPECT_EQ(lotRooms(lot).lowestLevel, 0);
}

TEST(LotRooms, divideTheRoomWallsWithoutSavedRooms) {
    RoomMap rooms = lotRooms(lotWithRoomWalls(0));
    EXPECT_EQ(rooms.quarterRoom(0, 0, 0, 1), 5u);
    EXPECT_EQ(rooms.quarterRoom(0, 1, 1, 1), 9u);
    EXPECT_EQ(layersOf(rooms, 5), (std::array<int, 2>{-1, -1}));
    EXPECT_TRUE(lotRooms(content::Lot{}).quarters.empty());
}

TEST(LotRooms, tieLayerZeroToWallGraph7AndLayerOneToWallGraph6) {
    content::Lot lot = lotWithRoomWalls(0);
    // Both graphs cover the same four tiles but split them differently, so a mix-up of the two
    // layers would show. Room 5 is tile (0, 0), which lies in 21 and in 31.
    lot.layerGraphs[7] = WallGraphBuilder(2, 2).rectangle(0, 0, 1, 1, 21, 20).build();
    lot.layerGraphs[6] = WallGraphBuilder(2, 2).rectangle(0, 0, 2, 1, 31, 30).build();
    RoomMap rooms = lotRooms(lot);
    EXPECT_EQ(layersOf(rooms, 5), (std::array<int, 2>{21, 31}));
    EXPECT_EQ(layersOf(rooms, 9), (std::array<int, 2>{20, 30})); // two of its three tiles are in 30

    lot.layerGraphs.erase(7);
    // A missing graph leaves its layer at -1 and doesn't shift the other graph into its place.
    EXPECT_EQ(layersOf(lotRooms(lot), 5), (std::array<int, 2>{-1, 31}));
}

} // namespace
} // namespace wrn::sim
