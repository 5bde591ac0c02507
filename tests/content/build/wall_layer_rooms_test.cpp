/*
 * Checks that adding and removing one-tile walls keeps the wall layer's edges, its list of faces
 * and the room numbers in the grid's quarters in agreement. Storey ties one layer to one grid; the
 * tests feed it walls, often a closed ring, then read rooms back by tile and by edge. Left follows
 * from a y axis in which a wall running toward larger x has smaller y on its left. The fixed cases
 * pin down which side gets a new room number and which room survives a removal. The random test
 * compares the layer after each edit with regions computed independently from the walls.
 */
#include "content/build/wall_layer.h"

#include "content/build/wall_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <numeric>
#include <random>
#include <set>

namespace wrn::content {
namespace {

using testing::roomArray;
using testing::roomsOf;
using testing::wallGraph;

// A storey of size by size tiles, all outside, with a layer that holds room 0.
struct Storey {
    // The grid's bounds are inclusive: a size of 8 covers tiles 0 to 7 on storey 0. Inside the
    // initialisers, size means the parameter, not the member.
    explicit Storey(std::uint32_t size, wallgraph::WallGraph graph = wallGraph({}, {0}, {}))
        : size(int(size)), array(roomArray(1, size, size, 0)),
          grid(array, 0, {0, 0, 0, int(size) - 1, int(size) - 1, 0}), layer(graph) {}

    // The returned callable holds a pointer to this Storey and must not outlive it. It looks the
    // room up when called, so it sees whatever the grid holds at that moment.
    WallLayer::RoomOf roomOf() {
        return [this](const WallSegment& s) { return grid.roomAt(leftQuarter(s)); };
    }
    bool add(WallSegment s) { return layer.add(s, &grid, roomOf()) != nullptr; }
    bool remove(WallSegment s) { return layer.remove(s, &grid, roomOf()); }
    // Reads quarter bit 1 alone, so the answer holds for the whole tile only where no diagonal
    // wall parts two rooms.
    std::uint16_t room(int x, int y) { return grid.roomAt({x, y, 0, 1}); }

    // Keeps the layer's own order, so comparing with an ascending list also checks that the faces
    // are sorted by id.
    std::vector<std::int32_t> faceIds() const {
        std::vector<std::int32_t> ids;
        for (const auto& face : layer.faces())
            ids.push_back(face->id);
        return ids;
    }

    // A wall is found from either direction, but faces[0] is the room left of the direction the
    // edge was stored in, whichever way it was asked for. Returns null when the layer has no such
    // wall.
    const WallLayer::Edge* edge(WallSegment s) const {
        auto ref = layer.find(s);
        return ref ? ref->edge : nullptr;
    }

    int size;
    // Must stay declared before grid, which is built on it and writes its room numbers into it;
    // the tests read the edits back from here.
    array3d::Array3D array;
    RoomGrid grid;
    WallLayer layer;
};

// The one-tile walls round the rectangle from (x0, y0) to (x1, y1), counter-clockwise (the outside on their left)
// or clockwise.
std::vector<WallSegment> ring(int x0, int y0, int x1, int y1, bool counterClockwise) {
    // Each loop stops one short of the next corner, so no corner is listed twice. For (2, 2) to
    // (4, 4) this gives 8 points, from (2, 2) round to (2, 3), and the modulo below closes the
    // last wall back to (2, 2).
    std::vector<std::pair<int, int>> corners;
    for (int x = x0; x < x1; ++x)
        corners.emplace_back(x, y0);
    for (int y = y0; y < y1; ++y)
        corners.emplace_back(x1, y);
    for (int x = x1; x > x0; --x)
        corners.emplace_back(x, y1);
    for (int y = y1; y > y0; --y)
        corners.emplace_back(x0, y);
    std::vector<WallSegment> walls;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        auto [ax, ay] = corners[i];
        auto [bx, by] = corners[(i + 1) % corners.size()];
        walls.push_back({float(ax), float(ay), float(bx), float(by), 0});
    }
    if (!counterClockwise) {
        // Both the order and each wall are turned round, so every wall still starts where the one
        // before it ended.
        std::reverse(walls.begin(), walls.end());
        for (WallSegment& wall : walls)
            wall = wall.reversed();
    }
    return walls;
}

// Compares all four quarters of every tile, so a tile that was only partly renumbered fails.
void expectRooms(Storey& storey, const std::function<std::uint16_t(int, int)>& expected) {
    for (int x = 0; x < storey.size; ++x)
        for (int y = 0; y < storey.size; ++y)
            EXPECT_EQ(roomsOf(storey.array, 0, x, y), std::vector<std::uint16_t>(4, expected(x, y))) << x << ", " << y;
}

TEST(WallLayerRooms, closingASquareMakesARoomInside) {
    for (bool counterClockwise : {true, false}) {
        SCOPED_TRACE(counterClockwise ? "outside on the left" : "inside on the left");
        // Rooms 1 and 3 are taken although no wall or tile uses them. The new room must therefore
        // fill the gap with 2, and the two unused rooms must stay listed.
        Storey storey(8, wallGraph({}, {0, 1, 3}, {}));
        std::vector<WallSegment> walls = ring(2, 2, 4, 4, counterClockwise);
        for (const WallSegment& wall : walls)
            ASSERT_TRUE(storey.add(wall));
        EXPECT_EQ(storey.faceIds(), (std::vector<std::int32_t>{0, 1, 2, 3}));
        expectRooms(storey, [](int x, int y) { return x >= 2 && x < 4 && y >= 2 && y < 4 ? 2 : 0; });
        for (const WallSegment& wall : walls) {
            const WallLayer::Edge* edge = storey.edge(wall);
            ASSERT_NE(edge, nullptr);
            // faces[0] is the left side, which is the outside for the counter-clockwise ring and
            // the inside for the other.
            int outside = counterClockwise ? 0 : 1;
            EXPECT_EQ(edge->faces[std::size_t(outside)]->id, 0);
            EXPECT_EQ(edge->faces[std::size_t(1 - outside)]->id, 2);
        }
    }
}

TEST(WallLayerRooms, cuttingAnInnerRoomGivesTheNewIdToItsLeft) {
    struct Row {
        const char* name;
        WallSegment cut;
        bool newOnHighX; // the left of the cut lies toward larger x
    };
    const Row rows[] = {
        {"cut upward: left toward larger x", {4, 2, 4, 6, 0}, true},
        {"cut downward: left toward smaller x", {4, 6, 4, 2, 0}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Storey storey(8);
        for (const WallSegment& wall : ring(2, 2, 6, 6, true))
            ASSERT_TRUE(storey.add(wall));
        float x = row.cut.x1;
        float step = row.cut.y2 > row.cut.y1 ? 1.0f : -1.0f;
        // Whole numbers are exact as floats, so the != test ends the loop. The upward cut adds
        // walls from y = 2, 3, 4 and 5; only the last one reaches the far side and splits room 1.
        for (float y = row.cut.y1; y != row.cut.y2; y += step)
            ASSERT_TRUE(storey.add({x, y, x, y + step, 0}));
        EXPECT_EQ(storey.faceIds(), (std::vector<std::int32_t>{0, 1, 2}));
        expectRooms(storey, [&](int tx, int ty) -> std::uint16_t {
            if (tx < 2 || tx >= 6 || ty < 2 || ty >= 6) return 0;
            // For the downward cut newOnHighX is false, so tile x = 2 compares false with false
            // and expects the new room 2, while x = 4 expects the old room 1.
            return (tx >= 4) == row.newOnHighX ? 2 : 1;
        });
        // The outer walls of the part that was renumbered now face the new room.
        const WallLayer::Edge* far = storey.edge({row.newOnHighX ? 6.0f : 2.0f, 3, row.newOnHighX ? 6.0f : 2.0f, 4, 0});
        ASSERT_NE(far, nullptr);
        // The ring runs toward larger y at x = 6 but toward smaller y at x = 2, so min and max are
        // used to leave the side open.
        EXPECT_EQ(std::min(far->faces[0]->id, far->faces[1]->id), 0);
        EXPECT_EQ(std::max(far->faces[0]->id, far->faces[1]->id), 2);
    }
}

TEST(WallLayerRooms, removingAWallJoinsRoomsAndRoomZeroSurvives) {
    Storey storey(8);
    std::vector<WallSegment> walls = ring(2, 2, 4, 4, true);
    for (const WallSegment& wall : walls)
        ASSERT_TRUE(storey.add(wall));
    ASSERT_EQ(storey.faceIds(), (std::vector<std::int32_t>{0, 1}));
    // Taken from the reversed direction, which does not matter for the join.
    ASSERT_TRUE(storey.remove(walls[2].reversed()));
    EXPECT_EQ(storey.faceIds(), (std::vector<std::int32_t>{0}));
    expectRooms(storey, [](int, int) { return 0; });
    for (std::size_t i = 0; i < walls.size(); ++i) {
        if (i == 2) continue;
        const WallLayer::Edge* edge = storey.edge(walls[i]);
        ASSERT_NE(edge, nullptr);
        // Compares pointers rather than ids: both sides must share the one surviving face object,
        // not a leftover with the same number.
        EXPECT_EQ(edge->faces[0], storey.layer.faceById(0));
        EXPECT_EQ(edge->faces[1], storey.layer.faceById(0));
    }
    EXPECT_FALSE(storey.remove(walls[2]));
}

// Two tiles, (2, 2) and (3, 2), walled round and parted by the wall from (3, 2) to (3, 3), read from a record that
// names the rooms on each side.
TEST(WallLayerRooms, betweenTwoInnerRoomsTheRoomLeftOfTheReversedWallSurvives) {
    struct Row {
        std::int32_t leftOfStored;   // tile (3, 2)
        std::int32_t leftOfReversed; // tile (2, 2)
    };
    for (const Row& row : {Row{7, 4}, Row{4, 7}}) {
        SCOPED_TRACE(row.leftOfStored);
        std::int32_t west = row.leftOfReversed;
        std::int32_t east = row.leftOfStored;
        // The six outer walls are all stored with room 0 on their left. Wall 16 runs from (3, 2)
        // to (3, 3), so its left is the tile at larger x, east.
        Storey storey(8, wallGraph({{1, 2, 2}, {2, 3, 2}, {3, 4, 2}, {4, 4, 3}, {5, 3, 3}, {6, 2, 3}}, {0, 4, 7},
                                   {{10, 1, 0, 2, west},
                                    {11, 2, 0, 3, east},
                                    {12, 3, 0, 4, east},
                                    {13, 4, 0, 5, east},
                                    {14, 5, 0, 6, west},
                                    {15, 6, 0, 1, west},
                                    {16, 2, east, 5, west}}));
        // The record does not fill the grid, which starts as all room 0. Mask 15 sets the four
        // quarters together.
        storey.grid.set(std::uint16_t(west), {2, 2, 0, 15});
        storey.grid.set(std::uint16_t(east), {3, 2, 0, 15});
        // West lies left of the direction given here. The two rows swap 4 and 7, so neither the
        // smaller nor the larger id can be what decides the survivor.
        ASSERT_TRUE(storey.remove({3, 3, 3, 2, 0}));
        EXPECT_EQ(storey.faceIds(), (std::vector<std::int32_t>{0, west}));
        expectRooms(storey, [&](int x, int y) -> std::uint16_t {
            return (x == 2 || x == 3) && y == 2 ? std::uint16_t(west) : 0;
        });
        for (const auto& edge : storey.layer.edges()) {
            EXPECT_EQ(edge->faces[0]->id, 0);
            EXPECT_EQ(edge->faces[1]->id, west);
        }
    }
}

TEST(WallLayerRooms, aFreeStandingWallTakesTheRoomClosedAroundIt) {
    Storey storey(10);
    ASSERT_TRUE(storey.add({4, 4, 5, 5, 0})); // stands alone in the outside
    // The pointer is kept while 20 more walls are added, so the test also relies on edges not
    // moving in memory.
    const WallLayer::Edge* inner = storey.edge({4, 4, 5, 5, 0});
    EXPECT_EQ(inner->faces[0]->id, 0);
    EXPECT_EQ(inner->faces[1]->id, 0);
    for (const WallSegment& wall : ring(2, 2, 7, 7, false))
        ASSERT_TRUE(storey.add(wall));
    // No ring wall touches the inner one, so its faces can change only if the split also looks for
    // walls standing free inside the new room.
    EXPECT_EQ(inner->faces[0]->id, 1);
    EXPECT_EQ(inner->faces[1]->id, 1);
    EXPECT_EQ(storey.room(4, 4), 1);
}

TEST(WallLayerRooms, roomsSplitOnTheirOwnStoreyOnly) {
    // Storeys -1 and 0: the grid's first layer is the lowest storey.
    array3d::Array3D rooms = roomArray(2, 6, 6, 0);
    // Storey -1 is layer 0 of the array and storey 0 is layer 1, which is why the checks below
    // pass layer 1 for walls at level 0.
    RoomGrid grid(rooms, -1, {0, 0, -1, 5, 5, 0});
    WallLayer layer(wallGraph({}, {0}, {}));
    auto roomOf = [&](const WallSegment& s) { return grid.roomAt(leftQuarter(s)); };
    for (WallSegment wall : ring(1, 1, 3, 3, true)) {
        wall.level = 0;
        ASSERT_NE(layer.add(wall, &grid, roomOf), nullptr);
    }
    EXPECT_EQ(roomsOf(rooms, 1, 2, 2), std::vector<std::uint16_t>(4, 1));
    EXPECT_EQ(roomsOf(rooms, 0, 2, 2), std::vector<std::uint16_t>(4, 0));
    EXPECT_EQ(roomsOf(rooms, 1, 4, 4), std::vector<std::uint16_t>(4, 0));
    // The same walls a storey down are another cycle and another room.
    for (WallSegment wall : ring(1, 1, 3, 3, false)) {
        // Room numbers are shared by all storeys: 1 is taken upstairs, so this ring's room becomes
        // 2.
        wall.level = -1;
        ASSERT_NE(layer.add(wall, &grid, roomOf), nullptr);
    }
    EXPECT_EQ(roomsOf(rooms, 0, 1, 1), std::vector<std::uint16_t>(4, 2));
    EXPECT_EQ(roomsOf(rooms, 1, 1, 1), std::vector<std::uint16_t>(4, 1));
    ASSERT_TRUE(layer.remove({1, 1, 2, 1, 0}, &grid, roomOf));
    EXPECT_EQ(roomsOf(rooms, 1, 1, 1), std::vector<std::uint16_t>(4, 0));
    EXPECT_EQ(roomsOf(rooms, 0, 1, 1), std::vector<std::uint16_t>(4, 2));
    ASSERT_NE(layer.faceById(2), nullptr);
    EXPECT_EQ(layer.faceById(1), nullptr);
}

TEST(WallLayerRooms, recordsWrittenElsewhereStillEditSafely) {
    // Two walls between one pair of corners, a room listed twice, a wall naming a room the record lacks, and no
    // outside room.
    Storey storey(6, wallGraph({{1, 1, 1}, {2, 2, 1}, {3, 2, 2}, {4, 1, 2}}, {5, 5, 2},
                               {{10, 1, 5, 2, 9}, {11, 2, 5, 1, 2}, {12, 2, 2, 3, 9}, {13, 3, 2, 4, 5}}));
    // Walls 10 and 11 join the same two corners, and each counts toward the degree.
    EXPECT_EQ(storey.layer.findVertex(1, 1, 0)->degree, 2);
    // Wall 12 names room 9, which is not in the room list, so that side has no face.
    EXPECT_EQ(storey.edge({2, 2, 2, 1, 0})->faces[1], nullptr);
    ASSERT_TRUE(storey.add({1, 2, 1, 1, 0})); // closes a cycle against the record's rooms
    // Each call takes away one of the two parallel walls, so the third finds none. Five walls less
    // two, plus the one added again, leaves the four that are saved.
    ASSERT_TRUE(storey.remove({1, 1, 2, 1, 0}));
    ASSERT_TRUE(storey.remove({1, 1, 2, 1, 0}));
    EXPECT_FALSE(storey.remove({1, 1, 2, 1, 0}));
    ASSERT_TRUE(storey.add({1, 1, 2, 1, 0}));
    wallgraph::WallGraph saved = storey.layer.saved();
    EXPECT_EQ(saved.walls.size(), 4u);
    EXPECT_TRUE(std::is_sorted(saved.values.begin(), saved.values.end()));
    WallLayer reread(saved);
    EXPECT_EQ(reread.edges().size(), 4u);
}

TEST(WallLayerRooms, evenCrossingsTellsTheOutsideOfACycle) {
    // A square and a diamond: every Ref round them, in both directions, is asked whether its left lies outside.
    struct Shape {
        const char* name;
        std::vector<WallSegment> counterClockwise;
    };
    std::vector<WallSegment> diamond = {{3, 1, 4, 2, 0}, {4, 2, 5, 3, 0}, {5, 3, 4, 4, 0}, {4, 4, 3, 5, 0},
                                        {3, 5, 2, 4, 0}, {2, 4, 1, 3, 0}, {1, 3, 2, 2, 0}, {2, 2, 3, 1, 0}};
    std::vector<WallSegment> mixed = {{2, 1, 3, 1, 0}, {3, 1, 4, 2, 0}, {4, 2, 4, 3, 0}, {4, 3, 3, 4, 0},
                                      {3, 4, 2, 4, 0}, {2, 4, 1, 3, 0}, {1, 3, 1, 2, 0}, {1, 2, 2, 1, 0}};
    const Shape shapes[] = {{"square", ring(2, 2, 4, 5, true)}, {"diamond", diamond}, {"octagon", mixed}};
    for (const Shape& shape : shapes) {
        Storey storey(8);
        for (const WallSegment& wall : shape.counterClockwise)
            ASSERT_TRUE(storey.add(wall)) << shape.name;
        for (const WallSegment& wall : shape.counterClockwise) {
            auto ref = storey.layer.find(wall);
            ASSERT_TRUE(ref.has_value());
            // The shapes are listed with the outside on their left, so the Ref along a wall must
            // answer true and its opposite false. The slanted walls cover cases that a square
            // cannot.
            EXPECT_TRUE(storey.layer.evenCrossings(*ref)) << shape.name << " outside of " << wall.x1 << "," << wall.y1;
            EXPECT_FALSE(storey.layer.evenCrossings(WallLayer::sym(*ref)))
                << shape.name << " inside of " << wall.x1 << "," << wall.y1;
        }
    }
}

// Rooms worked out from the walls alone: quarters joined wherever no wall lies between them.
class QuarterRegions {
public:
    // Every quarter starts as its own region, and neighbours are joined unless a wall parts them.
    // Walls are matched by exact end points and without their level, so this suits one storey of
    // one-tile walls.
    QuarterRegions(const WallLayer& layer, int size) : size_(size), parent_(std::size_t(size * size * 4)) {
        std::iota(parent_.begin(), parent_.end(), 0);
        std::set<std::tuple<float, float, float, float>> walls;
        for (const auto& edge : layer.edges()) {
            WallSegment s = WallLayer::segmentOf({edge.get(), 0});
            // Stored in both directions, so the lookups below need not know which way a wall was
            // drawn.
            walls.insert({s.x1, s.y1, s.x2, s.y2});
            walls.insert({s.x2, s.y2, s.x1, s.y1});
        }
        auto wall = [&](int x1, int y1, int x2, int y2) {
            return walls.count({float(x1), float(y1), float(x2), float(y2)}) > 0;
        };
        for (int x = 0; x < size; ++x)
            for (int y = 0; y < size; ++y) {
                bool mainDiagonal = wall(x, y, x + 1, y + 1);
                bool otherDiagonal = wall(x + 1, y, x, y + 1);
                // Quarters 0, 1, 2 and 3 lie toward smaller x, larger y, larger x and smaller y.
                // The diagonal from (x + 1, y) to (x, y + 1) therefore parts 0 from 1 and 2 from
                // 3; the other one parts 1 from 2 and 3 from 0.
                if (!otherDiagonal) join(at(x, y, 0), at(x, y, 1)), join(at(x, y, 2), at(x, y, 3));
                if (!mainDiagonal) join(at(x, y, 1), at(x, y, 2)), join(at(x, y, 3), at(x, y, 0));
                if (x + 1 < size && !wall(x + 1, y, x + 1, y + 1)) join(at(x, y, 2), at(x + 1, y, 0));
                if (y + 1 < size && !wall(x, y + 1, x + 1, y + 1)) join(at(x, y, 1), at(x, y + 1, 3));
            }
    }
    std::size_t at(int x, int y, int quarter) const { return std::size_t((x * size_ + y) * 4 + quarter); }
    std::size_t region(std::size_t i) {
        // A root is its own parent. Each step also points the entry at its grandparent, which
        // shortens later searches.
        while (parent_[i] != i)
            i = parent_[i] = parent_[parent_[i]];
        return i;
    }

private:
    void join(std::size_t a, std::size_t b) { parent_[region(a)] = region(b); }
    int size_;
    std::vector<std::size_t> parent_;
};

// Checks the order of walls round each corner, then the face on both sides of each wall, then the
// grid against the independent regions. It expects storey 0 and an outside that is one connected
// region.
void expectConsistent(Storey& storey) {
    const WallLayer& layer = storey.layer;
    for (const auto& vertex : layer.vertices()) {
        if (!vertex->first) continue;
        WallLayer::Ref at = *vertex->first;
        float previous = WallLayer::angle(at);
        int count = 0;
        do {
            EXPECT_GE(WallLayer::angle(at), previous) << "ring out of order at " << vertex->x << "," << vertex->y;
            previous = WallLayer::angle(at);
            ++count;
            // The count limit ends the walk after degree + 1 steps if the ring never returns to
            // its start, and the comparison below then fails.
            at = WallLayer::onext(at);
        } while (at != *vertex->first && count <= vertex->degree);
        EXPECT_EQ(count, vertex->degree);
    }
    for (const auto& edge : layer.edges())
        for (int rot : {0, 2}) {
            // Rot 0 is the stored direction and 2 its reverse, so both sides of the wall are
            // walked.
            WallLayer::Ref start{edge.get(), rot};
            const WallLayer::Face* face = WallLayer::face(start);
            ASSERT_NE(face, nullptr);
            for (WallLayer::Ref walk = WallLayer::rnext(start); walk != start; walk = WallLayer::rnext(walk))
                EXPECT_EQ(WallLayer::face(walk), face) << "a face walk with two faces";
            EXPECT_EQ(face->id, storey.grid.roomAt(leftQuarter(WallLayer::segmentOf(start))));
        }

    QuarterRegions regions(layer, storey.size);
    std::map<std::size_t, std::uint16_t> roomOfRegion;
    std::map<std::uint16_t, std::size_t> regionOfRoom;
    for (int x = 0; x < storey.size; ++x)
        for (int y = 0; y < storey.size; ++y)
            for (int q = 0; q < 4; ++q) {
                std::uint16_t room = roomsOf(storey.array, 0, x, y)[std::size_t(q)];
                std::size_t region = regions.region(regions.at(x, y, q));
                // emplace keeps an existing entry, so each quarter is compared with the first one
                // seen for its region, and below for its room. Together the two maps demand a
                // one-to-one match.
                auto [byRegion, newRegion] = roomOfRegion.emplace(region, room);
                EXPECT_EQ(byRegion->second, room) << "one region, two rooms at " << x << "," << y << " q" << q;
                auto [byRoom, newRoom] = regionOfRoom.emplace(room, region);
                EXPECT_EQ(byRoom->second, region) << "one room, two regions at " << x << "," << y << " q" << q;
            }
    EXPECT_EQ(storey.room(0, 0), 0);
    std::vector<std::int32_t> used;
    for (const auto& [room, region] : regionOfRoom)
        used.push_back(room);
    // The map yields rooms in ascending order. A face without a quarter in the grid, or a room
    // number without a face, makes the lists differ.
    EXPECT_EQ(storey.faceIds(), used);
}

TEST(WallLayerRooms, randomEditsKeepRingsFacesAndTheGridInAgreement) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // The generator's sequence is fixed by its seed, so a failing seed can be replayed.
        std::mt19937 random(seed);
        Storey storey(6);
        auto coordinate = [&] { return float(1 + random() % 4); };
        std::size_t mostRooms = 0;
        for (int step = 0; step < 160 && !::testing::Test::HasFailure(); ++step) {
            float x = coordinate();
            float y = coordinate();
            const std::pair<float, float> directions[] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
            auto [dx, dy] = directions[random() % 4];
            WallSegment wall{x, y, x + dx, y + dy, 0};
            // Walls stay between coordinates 1 and 5, which leaves the outermost tiles of the 6 by
            // 6 storey open and the outside in one piece. A wall from y = 1 in direction (1, -1)
            // would end at 0 and is skipped.
            if (wall.x2 > 5 || wall.y2 > 5 || wall.y2 < 1) continue;
            if (random() % 2) wall = wall.reversed();
            if (storey.layer.contains(wall)) {
                ASSERT_TRUE(storey.remove(wall));
            } else {
                // Two diagonals of one tile would cross away from any corner.
                float tx = std::min(wall.x1, wall.x2), ty = std::min(wall.y1, wall.y2);
                // For a wall from (2, 3) to (3, 2) the tile is (2, 2), and the other diagonal runs
                // from (2, 2) to (3, 3). Reversing the wall earlier does not matter, since dy
                // still tells which diagonal it is.
                if (dx != 0 && dy != 0) {
                    WallSegment other =
                        dy > 0 ? WallSegment{tx + 1, ty, tx, ty + 1, 0} : WallSegment{tx, ty, tx + 1, ty + 1, 0};
                    if (storey.layer.contains(other)) continue;
                }
                ASSERT_TRUE(storey.add(wall));
            }
            expectConsistent(storey);
            mostRooms = std::max(mostRooms, storey.layer.faces().size());
        }
        // Three faces means room 0 and two closed rooms at the same time; without them the run
        // would hardly have tested splits and joins.
        EXPECT_GE(mostRooms, 3u) << "the walls never closed two rooms";
        // The saved graph reads back with the same rooms on every wall.
        WallLayer reread(storey.layer.saved());
        // Edges are compared by index, so saving and reading back must keep their order as well as
        // their rooms.
        ASSERT_EQ(reread.edges().size(), storey.layer.edges().size());
        for (std::size_t i = 0; i < reread.edges().size(); ++i)
            for (std::size_t side = 0; side < 2; ++side)
                EXPECT_EQ(reread.edges()[i]->faces[side]->id, storey.layer.edges()[i]->faces[side]->id);
        EXPECT_EQ(reread.saved().values, storey.layer.saved().values);
    }
}

} // namespace
} // namespace wrn::content
