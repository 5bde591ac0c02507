/*
 * Checks the record that undoes and redoes terrain edits. Notes about the same cell merge into one
 * entry with a before and an after value, and toggle writes the before values into the lot and
 * swaps each pair, so that the next toggle goes the other way. The tests note changes by hand,
 * toggle a small zeroed lot and read its height and water arrays back. They also cover how world
 * coordinates and storeys map to grid cells, and what happens to entries whose cell or grid isn't
 * there.
 */
#include "content/terrain/terrain_changes.h"

#include "support/lot_package_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace wrn::content {
namespace {

// A lot of 4 x 3 corners on two storeys, heights all 0, and a water array 14 x 2 of zeros.
Lot terrainLot() {
    Lot lot;
    lot.grids[1] = test::sampleGrid(4, 3, 2, 4);
    lot.flatGrids[15222] = test::sampleFlatGrid(14, 2);
    // With the arrays zeroed, any other value found later was written by toggle.
    std::fill(lot.grids[1].cells.begin(), lot.grids[1].cells.end(), 0);
    std::fill(lot.flatGrids[15222].cells.begin(), lot.flatGrids[15222].cells.end(), 0);
    return lot;
}

float heightAt(const Lot& lot, int level, int x, int y) { return lot.grids.at(1).f32(level, x, y, 0); }

// The result is dereferenced unchecked, so callers must keep to columns 0 to 13 and rows 0 to 1.
float waterAt(const Lot& lot, int x, int y) { return *lot.flatGrids.at(15222).f32(x, y); }

// Writes the entries as text, heights first and then water, so that one comparison covers cells,
// order and direction. std::to_string gives six decimals, hence 0.500000 in the expected strings.
std::string listed(const TerrainChanges& changes) {
    std::string text;
    for (const TerrainChanges::Height& entry : changes.heights())
        text += "h " + std::to_string(entry.corner.x) + " " + std::to_string(entry.corner.y) + " " +
                std::to_string(entry.corner.level) + " " + std::to_string(entry.before) + " " +
                std::to_string(entry.after) + "\n";
    for (const TerrainChanges::Water& entry : changes.water())
        text += "w " + std::to_string(entry.x) + " " + std::to_string(entry.y) + " " + std::to_string(entry.before) +
                " " + std::to_string(entry.after) + "\n";
    return text;
}

TEST(TerrainChanges, keepsTheFirstBeforeAndTheLatestAfterOfACell) {
    TerrainChanges changes;
    // 0 to 1, 1 to 2 and 2 to 3 must end as a single 0 to 3. An entry that kept the last before
    // value would undo only the final stroke.
    changes.noteHeight({1, 2, 1}, 0, 1);
    changes.noteHeight({1, 2, 1}, 1, 2);
    changes.noteHeight({1, 2, 1}, 2, 3);
    changes.noteWater(5, 1, 0.5f, 0.75f);
    changes.noteWater(5, 1, 0.75f, 1.25f);
    ASSERT_EQ(changes.heights().size(), 1u);
    EXPECT_EQ(changes.heights()[0].corner, (TerrainCorner{1, 2, 1}));
    EXPECT_EQ(changes.heights()[0].before, 0);
    EXPECT_EQ(changes.heights()[0].after, 3);
    ASSERT_EQ(changes.water().size(), 1u);
    EXPECT_EQ(changes.water()[0].before, 0.5f);
    EXPECT_EQ(changes.water()[0].after, 1.25f);
}

TEST(TerrainChanges, undoesAndRedoesInTurn) {
    Lot lot = terrainLot();
    TerrainChanges changes;
    changes.noteHeight({1, 2, 1}, 0, 1);
    changes.noteHeight({1, 2, 1}, 1, 2);
    changes.noteHeight({1, 2, 1}, 2, 3);
    // The lot's water is 0 while the entry says 0.5 before. Finding 0.5 after the undo shows that
    // the value comes from the entry, not from what the lot held.
    changes.noteWater(5, 1, 0.5f, 1.25f);
    // The second round shows that a pair survives being swapped back and forth.
    for (int round = 0; round < 2; ++round) {
        changes.toggle(lot);
        EXPECT_EQ(heightAt(lot, 1, 1, 2), 0) << "undo";
        EXPECT_EQ(waterAt(lot, 5, 1), 0.5f) << "undo";
        changes.toggle(lot);
        EXPECT_EQ(heightAt(lot, 1, 1, 2), 3) << "redo";
        EXPECT_EQ(waterAt(lot, 5, 1), 1.25f) << "redo";
    }
}

TEST(TerrainChanges, listsCellsInKeyOrder) {
    TerrainChanges changes;
    // Noted out of order on purpose. The lists come back sorted by x, then y, then storey for
    // heights, and by x, then y for water.
    changes.noteHeight({2, 1, 0}, 0, 1);
    changes.noteHeight({1, 5, 1}, 0, 1);
    changes.noteHeight({1, 5, 0}, 0, 1);
    changes.noteHeight({1, 2, 3}, 0, 1);
    changes.noteWater(3, 0, 0, 1);
    changes.noteWater(1, 9, 0, 1);
    changes.noteWater(1, 2, 0, 1);
    std::vector<TerrainCorner> corners;
    for (const TerrainChanges::Height& entry : changes.heights())
        corners.push_back(entry.corner);
    EXPECT_EQ(corners, (std::vector<TerrainCorner>{{1, 2, 3}, {1, 5, 0}, {1, 5, 1}, {2, 1, 0}}));
    std::vector<std::pair<int, int>> cells;
    for (const TerrainChanges::Water& entry : changes.water())
        cells.push_back({entry.x, entry.y});
    EXPECT_EQ(cells, (std::vector<std::pair<int, int>>{{1, 2}, {1, 9}, {3, 0}}));
}

TEST(TerrainChanges, offsetsHeightsByTheWorldBoundsButNotWater) {
    Lot lot = terrainLot();
    // The bounds start at column 10 and row 20, so corner (12, 21) is grid cell (2, 1). The water
    // array is 14 wide and has both a column 12 and a column 2, so a wrongly shifted write would
    // show up in the last check.
    lot.worldBounds = WorldBounds{10, 20, 0, 13, 22, 1};
    TerrainChanges changes;
    changes.noteHeight({12, 21, 0}, 0.25f, 1);
    changes.noteWater(12, 1, 0.75f, 1);
    changes.toggle(lot);
    EXPECT_EQ(heightAt(lot, 0, 2, 1), 0.25f) << "column 12 - 10";
    EXPECT_EQ(waterAt(lot, 12, 1), 0.75f) << "water at its own column";
    EXPECT_EQ(waterAt(lot, 2, 1), 0);
}

TEST(TerrainChanges, findsTheGridLevelOfAStoreyBelowTheOffset) {
    Lot lot = terrainLot();
    // The lowest storey is -1 here, and a grid level is the storey minus the lowest one: storey 0
    // goes to level 1 and storey -1 to level 0.
    lot.wallGraph = test::sampleWallGraph(-1, 2);
    TerrainChanges changes;
    changes.noteHeight({1, 1, 0}, 0.5f, 1);
    changes.noteHeight({2, 1, -1}, -2.5f, 1);
    changes.toggle(lot);
    EXPECT_EQ(heightAt(lot, 1, 1, 1), 0.5f) << "the ground is grid level 1 above a basement";
    EXPECT_EQ(heightAt(lot, 0, 2, 1), -2.5f);
}

TEST(TerrainChanges, swapsButNeverWritesCellsOutsideTheGrids) {
    const int big = std::numeric_limits<int>::max();
    const int small = std::numeric_limits<int>::min();
    struct Case {
        const char* name;
        WorldBounds bounds;
        TerrainCorner corner;
    };
    // The last two cases are about overflow. Highest minus lowest int wraps to -1 in 32 bits, and
    // lowest minus highest wraps to 1, which would be the real cell (1, 1). The subtraction has to
    // be done without wrapping for these corners to count as outside.
    const Case cases[] = {
        {"past the grid's side", {0, 0, 0, 3, 2, 1}, {4, 0, 0}},
        {"below the bounds", {10, 10, 0, 13, 12, 1}, {9, 10, 0}},
        {"on a storey the grid lacks", {0, 0, 0, 3, 2, 1}, {0, 0, 2}},
        {"a far corner of the lowest bounds", {small, small, 0, 0, 0, 0}, {big, big, 0}},
        {"a far corner of the highest bounds", {big, big, 0, big, big, 0}, {small, small, 0}},
    };
    for (const Case& c : cases) {
        Lot lot = terrainLot();
        lot.worldBounds = c.bounds;
        const Lot untouched = lot;
        TerrainChanges changes;
        changes.noteHeight(c.corner, 7, 8);
        // One water cell past the last column, one before the first and one past the last row of
        // the 14 x 2 array.
        changes.noteWater(14, 0, 7, 8);
        changes.noteWater(-1, 0, 7, 8);
        changes.noteWater(0, 2, 7, 8);
        changes.toggle(lot);
        EXPECT_EQ(lot.grids.at(1).cells, untouched.grids.at(1).cells) << c.name;
        EXPECT_EQ(lot.flatGrids.at(15222).cells, untouched.flatGrids.at(15222).cells) << c.name;
        // Noted as 7 before and 8 after. Swapped, the pair reads 8 and 7, so 8 * 10 + 7 = 87; left
        // alone it would give 78.
        for (const TerrainChanges::Height& entry : changes.heights())
            EXPECT_EQ(entry.before * 10 + entry.after, 87) << c.name << ": swapped all the same";
        for (const TerrainChanges::Water& entry : changes.water())
            EXPECT_EQ(entry.before * 10 + entry.after, 87) << c.name << ": swapped all the same";
    }
}

// A cell outside an existing grid is still swapped, as the test above shows. When the whole grid
// is missing or unusable, its entries keep their direction, while those of the other grid are
// written and swapped as usual.
TEST(TerrainChanges, leavesTheEntriesOfAMissingGridUnswapped) {
    TerrainChanges changes;
    changes.noteHeight({1, 1, 0}, 0.5f, 1);
    changes.noteWater(1, 1, 0.25f, 1);

    Lot noWater = terrainLot();
    noWater.flatGrids.clear();
    // Works on a copy, so that the second half starts from the same untoggled entries.
    TerrainChanges first = changes;
    first.toggle(noWater);
    EXPECT_EQ(heightAt(noWater, 0, 1, 1), 0.5f);
    EXPECT_EQ(listed(first), "h 1 1 0 1.000000 0.500000\nw 1 1 0.250000 1.000000\n");

    Lot noHeights = terrainLot();
    noHeights.grids[1].cellSize = 2; // not a height grid
    const Lot heightsBefore = noHeights;
    TerrainChanges second = changes;
    second.toggle(noHeights);
    // The cells are compared as raw data, because a grid with 2-byte cells can't be read as
    // floats.
    EXPECT_EQ(noHeights.grids.at(1).cells, heightsBefore.grids.at(1).cells);
    EXPECT_EQ(waterAt(noHeights, 1, 1), 0.25f);
    EXPECT_EQ(listed(second), "h 1 1 0 0.500000 1.000000\nw 1 1 1.000000 0.250000\n");

    TerrainChanges moved;
    // The entries and their current direction must survive a move assignment.
    moved = std::move(second);
    EXPECT_EQ(listed(moved), "h 1 1 0 0.500000 1.000000\nw 1 1 1.000000 0.250000\n");
}

} // namespace
} // namespace wrn::content
