/*
 * Places a looker and objects in a small world and checks which ids sim::objectsInView returns and
 * in what order. The fixture snaps objects to tile centres, turns the looker by writing its
 * direction word, and reads the answer back as ids or tiles. Answers come in id order, so the
 * order in which a test creates its objects decides the list it expects.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "sim/placement/snap.h"
#include "sim/routing/objects_in_view.h"
#include "support/fake_wall_queries.h"
#include "support/object_definition_builder.h"

namespace wrn::test {
namespace {

// One tile in 16.16 fixed point: the centre of tile 10 is 10 * 65536 + 32768 = 688128.
constexpr std::int32_t kOne = 65536;

// A looker on the centre of tile (10, 10) of level 1 and objects placed on tile centres.
class ObjectsInView : public ::testing::Test {
protected:
    ObjectsInView() { looker = &at(10, 10, 2); }

    sim::SimObject& at(int x, int y, std::uint16_t kind = 4, int level = 1) {
        sim::SimObject& object = *world.create(1, definitionOf({{objd_word::kKind, kind}}, 16), 2);
        placeOn(object, x, y, level);
        return object;
    }

    void placeOn(sim::SimObject& object, int x, int y, int level = 1) {
        sim::SnapTarget target;
        target.first = x * kOne + kOne / 2;
        target.second = y * kOne + kOne / 2;
        target.level = level;
        sim::snapTo(world, object, target);
    }

    void moveLooker(int x, int y) { placeOn(*looker, x, y); }

    void face(std::int16_t facing) { looker->objectData[sim::object_data::kDirection] = facing; }

    // The tiles of the objects seen, in the order given.
    std::vector<std::pair<int, int>> seenTiles(short range) {
        std::vector<std::pair<int, int>> tiles;
        for (std::int16_t id : sim::objectsInView(world, *looker, range)) {
            const sim::SimObject* object = world.find(id);
            tiles.emplace_back(object->tileX, object->tileY);
        }
        return tiles;
    }

    // An object on every tile within four of the looker, made row by row.
    void fillAround() {
        // Running x inside y makes the ids rise by row and then by x, which the expected lists
        // rely on. The looker's own tile is left for a test to fill.
        for (int y = 6; y <= 14; ++y)
            for (int x = 6; x <= 14; ++x)
                if (x != 10 || y != 10) at(x, y);
    }

    sim::World world;
    sim::SimObject* looker = nullptr;
};

using Tiles = std::vector<std::pair<int, int>>;

TEST_F(ObjectsInView, ARangeOfZeroOrLessSeesNothing) {
    fillAround();
    EXPECT_TRUE(sim::objectsInView(world, *looker, 0).empty());
    EXPECT_TRUE(sim::objectsInView(world, *looker, -3).empty());
}

struct RowCase {
    const char* name;
    std::int16_t facing;
    short range;
    Tiles seen; // by id: rows from y = 6 down, x ascending
};

class ViewRows : public ObjectsInView, public ::testing::WithParamInterface<RowCase> {};

TEST_P(ViewRows, SeeTheRowsAheadOfTheFacing) {
    const RowCase& c = GetParam();
    fillAround();
    // Made after the objects around it, so its id is the highest and (10, 10) closes each expected
    // list. The looker shares the tile but was made first, so it would head the list if it were
    // seen.
    at(10, 10); // under the looker
    face(c.facing);
    EXPECT_EQ(seenTiles(c.range), c.seen) << c.name;
}

// For the straight facings, row r ahead of the looker spans 2r + 3 tiles, with r = 0 at its own
// tile, so a range of n reaches n - 1 tiles ahead. Facing 0 looks toward smaller y: range 2 takes
// x 9 to 11 at y = 10 and x 8 to 12 at y = 9, 3 + 5 = 8 objects.
INSTANTIATE_TEST_SUITE_P(
    Facings, ViewRows,
    ::testing::Values(RowCase{"range 1 ahead of facing 0", 0, 1, Tiles{{9, 10}, {11, 10}, {10, 10}}},
                      RowCase{"range 2 of facing 0", 0, 2,
                              Tiles{{8, 9}, {9, 9}, {10, 9}, {11, 9}, {12, 9}, {9, 10}, {11, 10}, {10, 10}}},
                      RowCase{"range 2 of facing 4", 4, 2,
                              Tiles{{9, 10}, {11, 10}, {8, 11}, {9, 11}, {10, 11}, {11, 11}, {12, 11}, {10, 10}}},
                      RowCase{"range 2 of facing 2", 2, 2,
                              Tiles{{11, 8}, {10, 9}, {11, 9}, {11, 10}, {10, 11}, {11, 11}, {11, 12}, {10, 10}}},
                      RowCase{"range 2 of facing 6", 6, 2,
                              Tiles{{9, 8}, {9, 9}, {10, 9}, {9, 10}, {9, 11}, {10, 11}, {9, 12}, {10, 10}}},
                      // Diagonals step half a tile, a hair short of it: the tile corner ahead stays unseen.
                      RowCase{"range 1 of facing 1", 1, 1, Tiles{{10, 9}, {11, 10}, {10, 10}}},
                      RowCase{"range 2 of facing 1", 1, 2,
                              Tiles{{9, 8}, {10, 8}, {10, 9}, {11, 9}, {11, 10}, {12, 10}, {12, 11}, {10, 10}}},
                      RowCase{"a facing above 7 counts as 0", 9, 1, Tiles{{9, 10}, {11, 10}, {10, 10}}}));

TEST_F(ObjectsInView, TheRangeIsCappedAtSixteenRows) {
    moveLooker(10, 30);
    face(0);
    // The looker's own row at y = 30 counts as the first, so the sixteenth is y = 30 - 15 = 15.
    // The object at y = 14 would need a seventeenth.
    sim::SimObject& sixteenthRow = at(10, 15);
    at(10, 14);
    EXPECT_EQ(sim::objectsInView(world, *looker, 40), (std::vector<std::int16_t>{sixteenthRow.id}));
    EXPECT_EQ(sim::objectsInView(world, *looker, 16), (std::vector<std::int16_t>{sixteenthRow.id}));
    EXPECT_TRUE(sim::objectsInView(world, *looker, 15).empty());
}

TEST_F(ObjectsInView, LeavesOutWhatItCannotOrNeedNotSee) {
    face(0);
    // Each tile used below lies inside the view for range 3, so an object that is missing from the
    // answer was left out for its own reason and not for its place.
    sim::SimObject& seen = at(10, 9);
    sim::SimObject& otherRoom = at(9, 9);
    otherRoom.objectData[sim::object_data::kRoom] = 4;
    sim::SimObject& held = at(11, 9);
    looker->slotContents[1] = held.id;
    at(10, 8, 5);           // kind 5
    at(11, 8, 4, 2);        // another level
    world.remove(at(9, 8)); // removed
    sim::SimObject& behindWall = at(12, 8);
    sim::SimObject& offLot = at(8, 8);
    offLot.x = sim::kNoPlace;
    auto walls = std::make_shared<FakeWallQueries>();
    // Falls between the looker's centre at 10.5 and behindWall's at 12.5, while the other objects
    // stand at 11.5 or less.
    walls->wallX = 11.8f;
    world.builtWalls = walls;
    auto allWalls = std::make_shared<FakeWallQueries>(); // only built walls hide objects
    world.walls = allWalls;
    EXPECT_EQ(sim::objectsInView(world, *looker, 3), (std::vector<std::int16_t>{seen.id}));
    // Keeps the loop below from passing on an empty list. The objects stand on level 1 but the
    // query is asked about level 0, one lower.
    EXPECT_FALSE(walls->levelsAsked.empty());
    for (int level : walls->levelsAsked)
        EXPECT_EQ(level, 0);
    EXPECT_TRUE(allWalls->levelsAsked.empty());
    world.builtWalls.reset();
    EXPECT_EQ(sim::objectsInView(world, *looker, 3), (std::vector<std::int16_t>{seen.id, behindWall.id}));
}

TEST_F(ObjectsInView, SkipsTilesOffTheLot) {
    moveLooker(0, 10);
    face(6); // toward x < 0
    // In the looker's own row, x = 0 with y 9 to 11. The next two rows would be x = -1 and x = -2.
    sim::SimObject& beside = at(0, 9);
    EXPECT_EQ(sim::objectsInView(world, *looker, 3), (std::vector<std::int16_t>{beside.id}));
}

} // namespace
} // namespace wrn::test
