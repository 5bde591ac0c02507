#include "content/terrain/terrain_edit.h"

#include "content/terrain/terrain_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace wrn::content {
namespace {

using namespace testing;
using Refusals = std::vector<TerrainRefusal>;

constexpr std::uint32_t kFlat = 20;   // needs flat ground and a flat top
constexpr std::uint32_t kBottom = 21; // needs flat ground only
constexpr std::uint32_t kLoose = 22;  // needs neither

// Every height of the lot's corner grid and water array, to compare whole states.
std::vector<std::uint8_t> terrainBytes(const Lot& lot) {
    std::vector<std::uint8_t> bytes = lot.grids.at(1).cells;
    if (auto water = lot.flatGrids.find(15222); water != lot.flatGrids.end())
        bytes.insert(bytes.end(), water->second.cells.begin(), water->second.cells.end());
    return bytes;
}

int cornersAt(const TerrainLot& terrain, int storey, float h) {
    int count = 0;
    for (int x = 0; x <= terrain.tiles; ++x)
        for (int y = 0; y <= terrain.tiles; ++y)
            count += terrain.heightAt(x, y, storey) == h;
    return count;
}

TEST(TerrainEditMoves, writeNotesTheFirstValueAndPutSkipsCornersOutside) {
    TerrainLot terrain;
    TerrainEdit& edit = terrain.make();
    edit.write({3, 3, 0}, 1);
    edit.write({3, 3, 0}, 2);
    EXPECT_EQ(terrain.heightAt(3, 3, 0), 2);
    ASSERT_EQ(terrain.changes.heights().size(), 1u);
    EXPECT_EQ(terrain.changes.heights()[0].before, 0);
    EXPECT_EQ(terrain.changes.heights()[0].after, 2);
    const std::vector<std::uint8_t> before = terrainBytes(terrain.lot());
    edit.put({9, 3, 0}, 5);
    edit.put({3, 3, 2}, 5);
    edit.put({INT32_MAX, INT32_MIN, 0}, 5);
    EXPECT_EQ(terrainBytes(terrain.lot()), before);
    EXPECT_EQ(terrain.changes.heights().size(), 1u) << "put keeps no record";
}

// The grid may hold cells past the lot's bounds; a write there changes nothing, so its redo must not either.
TEST(TerrainEditMoves, writeOffTheLotNotesNoChangeThatARedoWouldMake) {
    TerrainLot terrain;
    terrain.lot().worldBounds->maxX = 5; // corners 0 to 6 of the grid's 9 along x are the lot's
    TerrainEdit& edit = terrain.make();
    const std::vector<std::uint8_t> before = terrainBytes(terrain.lot());
    edit.write({8, 3, 0}, 5);
    EXPECT_EQ(terrainBytes(terrain.lot()), before);
    terrain.changes.toggle(terrain.lot());
    terrain.changes.toggle(terrain.lot());
    EXPECT_EQ(terrainBytes(terrain.lot()), before);
}

TEST(TerrainEditMoves, pushKeepsNeighbouringStoreysThreeQuartersApart) {
    struct Row {
        const char* name;
        int storey;
        float height;
        float belowBelow;            // storey -1 before
        float above;                 // storey 1 before
        std::vector<float> expected; // storeys -1, 0, 1, 2 after
    };
    const Row rows[] = {
        {"raising into the storey above", 0, 2.5f, -3, 3, {-3, 2.5f, 3.25f, 6}},
        {"raising through two storeys", 0, 5.5f, -3, 3, {-3, 5.5f, 6.25f, 7}},
        {"the tolerance: 3.2 is close enough", 0, 2.5f, -3, 3.2f, {-3, 2.5f, 3.25f, 6}},
        {"the tolerance: 3.21 is not", 0, 2.5f, -3, 3.21f, {-3, 2.5f, 3.21f, 6}},
        {"lowering storey 1 over the ground", 1, 0.5f, -3, 3, {-3, -0.25f, 0.5f, 6}},
        {"and on down", 1, 0.5f, -0.9f, 3, {-1.0f, -0.25f, 0.5f, 6}},
    };
    for (const Row& row : rows) {
        TerrainLot terrain(-1, 2);
        terrain.setHeight(4, 4, -1, row.belowBelow);
        terrain.setHeight(4, 4, 1, row.above);
        TerrainEdit& edit = terrain.make();
        edit.write({4, 4, row.storey}, row.height);
        edit.push({4, 4, row.storey}, row.height);
        for (int storey = -1; storey <= 2; ++storey)
            EXPECT_FLOAT_EQ(terrain.heightAt(4, 4, storey), row.expected[std::size_t(storey + 1)])
                << row.name << ", storey " << storey;
    }
}

// A caller that skips the check may name any storey; one off the lot's storeys has none to push, however far off.
TEST(TerrainEditMoves, pushFromACornerOffTheLotsStoreysMovesAndNotesNothing) {
    for (std::int32_t storey : {-2, 3, -1000, 1000, INT32_MIN, INT32_MAX}) {
        TerrainLot terrain(-1, 2);
        const std::vector<std::uint8_t> before = terrainBytes(terrain.lot());
        TerrainEdit& edit = terrain.make();
        edit.push({4, 4, storey}, 1);
        EXPECT_EQ(terrainBytes(terrain.lot()), before) << storey;
        EXPECT_TRUE(terrain.changes.heights().empty()) << storey;
    }
}

TEST(TerrainEditMoves, setHeightMovesTheBasementAndShiftsUpperStoreysUntilOneIsRefused) {
    struct Row {
        const char* name;
        int minLevel;
        TerrainCorner corner;
        float height;
        int lockedStorey; // a tile round the corner is locked there; 9 for none
        bool withFloorHeld;
        std::vector<float> expected; // storeys minLevel..3 after
    };
    const Row rows[] = {
        {"every storey follows", 0, {4, 4, 0}, 1, 9, false, {1, 4, 7, 10}},
        {"the basement goes to h - 3", -1, {4, 4, 0}, 1, 9, false, {-2, 1, 4, 7, 10}},
        {"a refused storey stops the shift", 0, {4, 4, 0}, 1, 2, false, {1, 4, 6, 9}},
        {"from storey 1", 0, {4, 4, 1}, 2, 9, false, {0, 2, 5, 8}},
        {"lowering storey 1 to 0.5", -1, {4, 4, 1}, 0.5f, 9, false, {-3, -0.25f, 0.5f, 3.5f, 6.5f}},
        {"a basement corner moves alone", -1, {4, 4, -1}, -2.5f, 9, false, {-2.5f, 0, 3, 6, 9}},
        {"a held floor above, not asked", 0, {4, 4, 0}, 1, 9, false, {1, 4, 7, 10}},
        {"a held floor above, asked", 0, {4, 4, 0}, 1, 9, true, {1, 3, 6, 9}},
    };
    for (const Row& row : rows) {
        TerrainLot terrain(row.minLevel, 3);
        if (row.lockedStorey != 9) terrain.lockTile(4, 4, row.lockedStorey);
        TerrainEdit& edit = terrain.make();
        edit.floorHeld = [](const TerrainCorner& tile) { return tile.level == 1; };
        edit.setHeight(row.corner, row.height, row.withFloorHeld);
        for (int storey = row.minLevel; storey <= 3; ++storey)
            EXPECT_FLOAT_EQ(terrain.heightAt(4, 4, storey), row.expected[std::size_t(storey - row.minLevel)])
                << row.name << ", storey " << storey;
    }
    TerrainLot same;
    same.make().setHeight({4, 4, 0}, 0, false);
    EXPECT_TRUE(same.changes.heights().empty());
}

struct HeightCell {
    int x, y, storey; // in the grid
    float height;
    friend bool operator==(const HeightCell&, const HeightCell&) = default;
};

// Bounds read from a hostile lot file: the storeys pushed apart stop at storey 64 and -64, coordinates at the ends
// of the int32 range reach their grid cells and no others, and the record still undoes the move.
TEST(TerrainEditMoves, movesOnHostileBoundsWriteOnlyTheirCellsAndNoteNoStoreyBeyond64) {
    constexpr std::int32_t kMax = INT32_MAX;
    constexpr std::int32_t kMin = INT32_MIN;
    struct Row {
        const char* name;
        WorldBounds bounds;
        TerrainCorner corner;
        float height;
        std::vector<HeightCell> changed;
        int lowestNoted, highestNoted;
    };
    const Row rows[] = {
        // Storeys the grids lack read 0, so each one above is pushed up; the shift of storey 2 is refused.
        {"a hundred storeys up", {0, 0, 0, 7, 7, 100}, {4, 4, 1}, 3.5f, {{4, 4, 1, 3.5f}}, 1, 64},
        {"the whole range up", {0, 0, 0, 7, 7, kMax}, {4, 4, 1}, 3.5f, {{4, 4, 1, 3.5f}}, 1, 64},
        // Those below are pushed down; storey 1, the top, shifts by the change.
        {"a hundred storeys down", {0, 0, -100, 7, 7, 1}, {4, 4, 0}, -1, {{4, 4, 0, -1}, {4, 4, 1, 2}}, -64, 1},
        {"the whole range both ways", {0, 0, kMin, 7, 7, kMax}, {4, 4, 0}, -1, {{4, 4, 0, -1}}, -64, 0},
        {"the last corner at the top",
         {kMax - 7, kMax - 7, 0, kMax, kMax, 1},
         {kMax, kMax - 3, 0},
         1,
         {{7, 4, 0, 1}, {7, 4, 1, 4}},
         0,
         1},
        {"a corner of a lot at the bottom",
         {kMin, kMin, 0, kMin + 7, kMin + 7, 1},
         {kMin + 2, kMin + 3, 0},
         1,
         {{2, 3, 0, 1}, {2, 3, 1, 4}},
         0,
         1},
        {"far off a lot at the bottom", {kMin, kMin, 0, kMin + 7, kMin + 7, 1}, {kMax, kMax, 0}, 1, {}, 0, 1},
    };
    for (const Row& row : rows) {
        TerrainLot terrain(0, 1);
        terrain.lot().worldBounds = row.bounds;
        const std::vector<std::uint8_t> before = terrainBytes(terrain.lot());
        TerrainEdit& edit = terrain.make();
        edit.putCorner(row.corner, row.height, false);
        std::vector<HeightCell> changed;
        for (int storey = 0; storey <= 1; ++storey)
            for (int x = 0; x <= terrain.tiles; ++x)
                for (int y = 0; y <= terrain.tiles; ++y)
                    if (const float h = terrain.heightAt(x, y, storey); h != 3.0f * float(storey))
                        changed.push_back({x, y, storey, h});
        EXPECT_EQ(changed, row.changed) << row.name;
        const std::vector<TerrainChanges::Height> noted = terrain.changes.heights();
        ASSERT_FALSE(noted.empty()) << row.name;
        const auto [lowest, highest] = std::minmax_element(
            noted.begin(), noted.end(), [](const auto& a, const auto& b) { return a.corner.level < b.corner.level; });
        EXPECT_EQ(lowest->corner.level, row.lowestNoted) << row.name;
        EXPECT_EQ(highest->corner.level, row.highestNoted) << row.name;
        terrain.changes.toggle(terrain.lot());
        EXPECT_EQ(terrainBytes(terrain.lot()), before) << row.name;
    }
}

// A pond of corners 3..5 x 3..5 on ground -1 with its water at -0.2; the shore around on ground 0 with water 0.5
// below, one shore corner lower at -0.2; and one wet corner (7, 4) apart from the pond at -0.1.
struct Pond : TerrainLot {
    Pond() : TerrainLot(0, 1) {
        addWater(-0.5f);
        for (int x = 3; x <= 5; ++x)
            for (int y = 3; y <= 5; ++y) {
                setHeight(x, y, 0, -1);
                setWater(x, y, -0.2f);
            }
        setHeight(2, 4, 0, -0.2f);
        setWater(2, 4, -0.7f);
        setHeight(7, 4, 0, -1);
        setWater(7, 4, -0.1f);
    }
};

TEST(TerrainEditMoves, refloodSettlesAPondBelowItsLowestShoreAndStepsItsShoresDown) {
    Pond pond;
    TerrainEdit& edit = pond.make();
    edit.putGround({4, 4, 0}, 0.4f);
    EXPECT_FLOAT_EQ(pond.heightAt(4, 4, 0), 0.4f);
    EXPECT_FLOAT_EQ(pond.heightAt(4, 4, 1), 3) << "putGround moves no other storey";
    for (auto [x, y] : {std::pair{3, 3}, {5, 4}, {3, 5}, {5, 5}})
        EXPECT_FLOAT_EQ(pond.waterAt(x, y), -0.5f) << x << "," << y; // 0.3 below the shore at -0.2
    EXPECT_FLOAT_EQ(pond.waterAt(4, 4), -0.6f); // now dry: its first wet neighbour's water less 0.1
    EXPECT_FLOAT_EQ(pond.waterAt(2, 4), -0.6f);
    EXPECT_FLOAT_EQ(pond.waterAt(6, 3), -0.6f);
    EXPECT_FLOAT_EQ(pond.waterAt(6, 4), -0.2f) << "the corner apart comes first in the neighbour order";
    EXPECT_FLOAT_EQ(pond.waterAt(6, 5), -0.2f);
    EXPECT_FLOAT_EQ(pond.waterAt(7, 4), -0.1f) << "not part of the pond";
    EXPECT_FLOAT_EQ(pond.waterAt(0, 0), -0.5f);
    // The pond, the raised corner and the 16 shore corners changed, and each is in the record.
    const std::vector<TerrainChanges::Water> water = pond.changes.water();
    EXPECT_EQ(water.size(), 25u);
    for (const TerrainChanges::Water& cell : water) {
        EXPECT_FLOAT_EQ(cell.after, pond.waterAt(cell.x, cell.y));
        EXPECT_NE(cell.before, cell.after);
    }
}

TEST(TerrainEditMoves, refloodGivesACornerThatWasDryWaterHalfAUnitBelowIt) {
    TerrainLot terrain(0, 0);
    terrain.addWater(-0.5f);
    TerrainEdit& edit = terrain.make();
    edit.putGround({7, 7, 0}, -1);
    EXPECT_FLOAT_EQ(terrain.waterAt(7, 7), -1.5f);
    ASSERT_EQ(terrain.changes.water().size(), 1u);
    EXPECT_FLOAT_EQ(terrain.changes.water()[0].before, -0.5f);
    // Moving a corner by its own height changes nothing at all.
    edit.putGround({7, 7, 0}, -1);
    EXPECT_EQ(terrain.changes.water().size(), 1u);
}

TEST(TerrainEditMoves, refloodLeavesAWaterBodyWithoutADryShoreAsItWas) {
    TerrainLot terrain(0, 0);
    terrain.addWater(1);
    TerrainEdit& edit = terrain.make();
    edit.putGround({4, 4, 0}, 0.1f);
    for (int x = 0; x <= 8; ++x)
        for (int y = 0; y <= 8; ++y)
            ASSERT_EQ(terrain.waterAt(x, y), 1) << x << "," << y;
    EXPECT_TRUE(terrain.changes.water().empty());
    // Without a water array the ground still moves.
    TerrainLot dry(0, 0);
    dry.make().putGround({4, 4, 0}, 2);
    EXPECT_FLOAT_EQ(dry.heightAt(4, 4, 0), 2);
}

TEST(TerrainEditMoves, putCornerMovesTheStoreysAndRefloodsFromTheGroundAsItWas) {
    Pond pond;
    TerrainEdit& edit = pond.make();
    edit.putCorner({4, 4, 0}, 0.4f, false);
    EXPECT_FLOAT_EQ(pond.heightAt(4, 4, 1), 4.4f) << "the storey above follows the change";
    EXPECT_FLOAT_EQ(pond.waterAt(4, 4), -0.6f);
    EXPECT_FLOAT_EQ(pond.waterAt(5, 5), -0.5f);
}

TEST(TerrainEditMoves, flattenOneRefusesACornerUnderWaterWith71AndChangesNothing) {
    Pond pond;
    pond.lockTile(3, 3, 0);
    TerrainEdit& edit = pond.make();
    const std::vector<std::uint8_t> before = terrainBytes(pond.lot());
    Refusals refusals;
    EXPECT_FALSE(edit.flattenOne({4, 4, 0}, 0, refusals));
    EXPECT_EQ(refusals, (Refusals{{71, 4, 4, 0}, {99, 3.5f, 3.5f, 0}}));
    EXPECT_EQ(terrainBytes(pond.lot()), before);
    EXPECT_TRUE(pond.changes.heights().empty());
    // On dry ground it moves the corner with its storeys and refloods.
    refusals.clear();
    EXPECT_TRUE(edit.flattenOne({1, 1, 0}, 0.5f, refusals));
    EXPECT_TRUE(refusals.empty());
    EXPECT_FLOAT_EQ(pond.heightAt(1, 1, 0), 0.5f);
    EXPECT_FLOAT_EQ(pond.heightAt(1, 1, 1), 3.5f);
    EXPECT_FLOAT_EQ(pond.waterAt(1, 1), 0.0f);
    // A refused move changes nothing.
    EXPECT_FALSE(edit.flattenOne({1, 2, 0}, 40, refusals));
    EXPECT_EQ(refusals, (Refusals{{103, 1, 2, 0}, {106, 1, 2, 1}}));
    EXPECT_FLOAT_EQ(pond.heightAt(1, 2, 0), 0);
}

TEST(TerrainEditMoves, flattenCornerFlattensTheStoreyAboveForStylesNeedingAFlatTop) {
    struct Row {
        std::uint32_t style;
        bool passes;
        float ground, above; // after
    };
    for (const Row& row : {Row{kFlat, true, 1, 4}, Row{kBottom, true, 1, 6}, Row{kLoose, true, 0, 5}}) {
        TerrainLot terrain(0, 1);
        terrain.style(kFlat, true, true);
        terrain.style(kBottom, true, false);
        terrain.style(kLoose, false, true);
        terrain.setHeight(4, 4, 1, 5);
        TerrainEdit& edit = terrain.make();
        Refusals refusals;
        EXPECT_EQ(edit.flattenCorner({4, 4, 0}, 1, row.style, refusals), row.passes) << row.style;
        EXPECT_FLOAT_EQ(terrain.heightAt(4, 4, 0), row.ground) << row.style;
        EXPECT_FLOAT_EQ(terrain.heightAt(4, 4, 1), row.above) << row.style;
    }
    // On the top storey there is nothing above to flatten.
    TerrainLot top(0, 1);
    top.style(kFlat, true, true);
    Refusals refusals;
    EXPECT_TRUE(top.make().flattenCorner({4, 4, 1}, 3.5f, kFlat, refusals));
    EXPECT_FLOAT_EQ(top.heightAt(4, 4, 1), 3.5f);
}

TEST(TerrainEditMoves, flattenSectionTakesAWallsEndsOrADiagonalsWholeTile) {
    struct Row {
        const char* name;
        WallSegment segment;
        int moved;
    };
    for (const Row& row :
         {Row{"along x", {3, 3, 4, 3, 0}, 2}, Row{"a diagonal", {4, 4, 3, 3, 0}, 4},
          Row{"the other diagonal", {3, 4, 4, 3, 0}, 4}, Row{"two tiles along y", {3, 3, 3, 5, 0}, 2}}) {
        TerrainLot terrain(0, 0);
        terrain.style(kFlat, true, true);
        TerrainEdit& edit = terrain.make();
        Refusals refusals;
        EXPECT_TRUE(edit.flattenSection(row.segment, 1, kFlat, refusals)) << row.name;
        EXPECT_EQ(cornersAt(terrain, 0, 1), row.moved) << row.name;
    }
    // The second end first; every corner is tried.
    TerrainLot terrain(0, 0);
    terrain.style(kFlat, true, true);
    TerrainEdit& edit = terrain.make();
    Refusals refusals;
    EXPECT_FALSE(edit.flattenSection({3, 3, 4, 3, 0}, 30, kFlat, refusals));
    EXPECT_EQ(refusals, (Refusals{{103, 4, 3, 0}, {103, 3, 3, 0}}));
    refusals.clear();
    EXPECT_FALSE(edit.flattenSection({3, 3, 4, 4, 0}, 30, kFlat, refusals));
    EXPECT_EQ(refusals, (Refusals{{103, 3, 3, 0}, {103, 3, 4, 0}, {103, 4, 3, 0}, {103, 4, 4, 0}}));
    refusals.clear();
    EXPECT_TRUE(edit.flattenSection({3, 3, 4, 3, 0}, 30, kLoose, refusals)) << "nothing to flatten";
    EXPECT_FALSE(edit.flattenSection({NAN, 3, 4, 3, 0}, 1, kFlat, refusals));
}

TEST(TerrainEditMoves, flattenBoxAndFloorBoxTakeEveryCornerOfTheBox) {
    TerrainLot terrain(0, 0);
    terrain.style(kFlat, true, true);
    terrain.lockTile(0, 0, 0);
    TerrainEdit& edit = terrain.make();
    Refusals refusals;
    EXPECT_TRUE(edit.flattenBox({4, 4, 0}, {2, 3, 0}, 1, kFlat, refusals));
    EXPECT_EQ(cornersAt(terrain, 0, 1), 6);
    EXPECT_FALSE(edit.flattenBox({0, 0, 0}, {1, 1, 0}, 1, kFlat, refusals));
    EXPECT_FALSE(refusals.empty());
    edit.flattenFloorBox({6, 6, 0}, {7, 7, 0}, 2);
    EXPECT_EQ(cornersAt(terrain, 0, 2), 4);
    // A box reaching far beyond the lot fails without walking its outside corners one by one.
    refusals.clear();
    EXPECT_FALSE(edit.flattenBox({INT32_MIN, INT32_MIN, 0}, {INT32_MAX, INT32_MAX, 0}, 1, kFlat, refusals));
    EXPECT_LT(refusals.size(), 400u);
    edit.flattenFloorBox({INT32_MIN, 0, 0}, {INT32_MAX, 0, 0}, 1);
}

TEST(TerrainEditMoves, flattenDiamondTakesTheTurnedSquareAndOneStepAround) {
    struct Row {
        TerrainCorner first, second;
        int moved;
    };
    for (const Row& row : {Row{{10, 10, 0}, {12, 14, 0}, 35}, Row{{10, 10, 0}, {12, 12, 0}, 0},
                           Row{{12, 14, 0}, {10, 10, 0}, 35}, Row{{10, 12, 0}, {14, 12, 0}, 37}}) {
        TerrainLot terrain(0, 0, 24);
        terrain.style(kFlat, true, true);
        TerrainEdit& edit = terrain.make();
        Refusals refusals;
        EXPECT_TRUE(edit.flattenDiamond(row.first, row.second, 1, kFlat, refusals));
        EXPECT_EQ(cornersAt(terrain, 0, 1), row.moved);
        if (row.moved == 35) {
            EXPECT_EQ(terrain.heightAt(11, 12, 0), 1); // the centre
            EXPECT_EQ(terrain.heightAt(7, 11, 0), 0) << "an end of both widened ranges is left out";
            EXPECT_EQ(terrain.heightAt(8, 12, 0), 1);
            EXPECT_EQ(terrain.heightAt(7, 12, 0), 0) << "beyond the widened ranges";
        }
    }
}

TEST(TerrainEditMoves, platformsRaiseAndRestoreTheTerrainUnderTheirCorners) {
    Pond pond;
    TerrainEdit& edit = pond.make();
    edit.platformAdded({1, 1, 1}, 2);
    EXPECT_FLOAT_EQ(pond.heightAt(1, 1, 1), 2);
    EXPECT_FLOAT_EQ(pond.heightAt(1, 1, 0), 0);
    edit.platformAdded({1, 2, 1}, 0.5f); // the ground has to give way
    EXPECT_FLOAT_EQ(pond.heightAt(1, 2, 1), 0.5f);
    EXPECT_FLOAT_EQ(pond.heightAt(1, 2, 0), -0.25f);
    EXPECT_FLOAT_EQ(pond.waterAt(1, 2), -0.75f) << "the ground water refilled";
    edit.platformAdded({0, 2, 1}, 0.5f); // on the lot's edge
    EXPECT_FLOAT_EQ(pond.heightAt(0, 2, 1), 3);

    edit.platformRemoved({1, 1, 1});
    EXPECT_FLOAT_EQ(pond.heightAt(1, 1, 1), 3);
    edit.platformRemoved({1, 2, 1});
    EXPECT_FLOAT_EQ(pond.heightAt(1, 2, 1), 2.75f);
}

TEST(TerrainEditMoves, removingAPlatformNearAnotherAsksTheHeldFloors) {
    for (bool near : {false, true}) {
        TerrainLot terrain(0, 1);
        terrain.setHeight(4, 4, 1, 2);
        terrain.addGrid(20, 16, 0xFF);
        if (near) { // the quarters of tile (5, 5) at corner (5, 5), a corner of a tile round (4, 4)
            terrain.setRegion(5, 5, 0, 0, 1);
            terrain.setRegion(5, 5, 0, 3, 1);
        }
        TerrainEdit& edit = terrain.make();
        edit.floorHeld = [](const TerrainCorner&) { return true; };
        EXPECT_EQ(edit.platformNear({4, 4, 1}), near);
        edit.platformRemoved({4, 4, 1});
        EXPECT_FLOAT_EQ(terrain.heightAt(4, 4, 1), near ? 2 : 3);
    }
    TerrainLot far(0, 1);
    far.addGrid(20, 16, 0xFF);
    far.setRegion(6, 6, 0, 0, 1); // out of reach
    far.setRegion(5, 5, 0, 0, 1); // its other quarter at corner (5, 5) holds none
    TerrainEdit& edit = far.make();
    EXPECT_FALSE(edit.platformNear({4, 4, 1}));
    EXPECT_FALSE(edit.platformNear({4, 4, 0})) << "nothing below the lowest storey";
}

// Whatever a tool action did, one toggle of its record gives back the terrain from before and a second the result.
TEST(TerrainEditMoves, oneToggleUndoesAnySequenceOfMovesAndTheNextRedoesIt) {
    std::mt19937 random(77);
    auto pick = [&](int low, int high) { return low + int(random() % unsigned(high - low + 1)); };
    for (int round = 0; round < 20; ++round) {
        Pond pond;
        pond.style(kFlat, true, true);
        pond.addGrid(20, 16, 0xFF);
        pond.setRegion(2, 2, 0, 0, 3);
        const std::vector<std::uint8_t> before = terrainBytes(pond.lot());
        TerrainEdit& edit = pond.make();
        Refusals refusals;
        for (int step = 0; step < 12; ++step) {
            const TerrainCorner corner{pick(0, 8), pick(0, 8), pick(0, 1)};
            const float h = float(corner.level) * 3 + float(pick(-8, 8)) * 0.25f;
            switch (pick(0, 7)) {
            case 0:
                edit.putGround({corner.x, corner.y, 0}, h);
                break;
            case 1:
                edit.putCorner(corner, h, pick(0, 1) == 1);
                break;
            case 2:
                edit.flattenOne(corner, h, refusals);
                break;
            case 3:
                edit.flattenBox(corner, {pick(0, 8), pick(0, 8), 0}, h, kFlat, refusals);
                break;
            case 4:
                edit.flattenDiamond(corner, {pick(0, 8), pick(0, 8), 0}, h, kFlat, refusals);
                break;
            case 5:
                edit.platformAdded({corner.x, corner.y, 1}, h);
                break;
            case 6:
                edit.platformRemoved({corner.x, corner.y, 1});
                break;
            default:
                edit.setHeight(corner, h, false);
                break;
            }
        }
        const std::vector<std::uint8_t> after = terrainBytes(pond.lot());
        EXPECT_NE(after, before) << "round " << round << " changed nothing";
        pond.changes.toggle(pond.lot());
        ASSERT_EQ(terrainBytes(pond.lot()), before) << "round " << round;
        pond.changes.toggle(pond.lot());
        ASSERT_EQ(terrainBytes(pond.lot()), after) << "round " << round;
    }
}

} // namespace
} // namespace wrn::content
