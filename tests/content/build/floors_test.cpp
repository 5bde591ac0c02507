/*
 * Checks laying floor patterns on quarter tiles and levelling the corner heights around new
 * floors. Grid 0 holds four 16-bit pattern ids per tile, grid 32 four 4-bit turns and grid 1 one
 * float height per corner, while a table in the lot maps each id to a name and a count of uses.
 * Grid and table must change together, so most floor tests compare both. The laying and levelling
 * calls return what was there before, and writing that record back undoes them.
 */
#include "content/build/floors.h"

#include "support/lot_package_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace wrn::content {
namespace {

// The sample grid supplies the shape; its contents are cleared because id 0 has to mean "no floor"
// in a new lot.
array3d::Array3D zeroGrid(std::uint32_t sizeX, std::uint32_t sizeY, std::uint32_t levels, std::size_t cellSize) {
    array3d::Array3D grid = test::sampleGrid(sizeX, sizeY, levels, cellSize);
    std::fill(grid.cells.begin(), grid.cells.end(), 0);
    return grid;
}

// A lot of 4 x 4 tiles on two levels with a floor pattern grid, and a turn grid when asked.
Lot floorLot(bool turns = true) {
    Lot lot;
    lot.grids[0] = zeroGrid(4, 4, 2, 8);
    if (turns) lot.grids[32] = zeroGrid(4, 4, 2, 2);
    return lot;
}

// Joins the two bytes of a quarter's id, low byte first: 0x03 and 0x02 give 0x0203. The shift
// binds tighter than the or, so just the high byte moves.
std::uint16_t idAt(const Lot& lot, int level, int x, int y, int quarter) {
    const auto cell = lot.grids.at(0).at(level, x, y);
    return static_cast<std::uint16_t>(cell[2 * quarter] | cell[2 * quarter + 1] << 8);
}

// Writes the grid alone and leaves the use counts as they are, so a test can set up ids that the
// pattern table does not know or counts differently.
void putId(Lot& lot, int level, int x, int y, int quarter, std::uint16_t id) {
    const auto cell = lot.grids.at(0).at(level, x, y);
    cell[2 * quarter] = static_cast<std::uint8_t>(id);
    cell[2 * quarter + 1] = static_cast<std::uint8_t>(id >> 8);
}

std::map<std::uint16_t, std::pair<std::string, std::uint32_t>> patternsOf(const Lot& lot) {
    std::map<std::uint16_t, std::pair<std::string, std::uint32_t>> patterns;
    for (const auto& [id, entry] : lot.floorPatterns)
        patterns[id] = {entry.name, entry.value};
    return patterns;
}

using Patterns = std::map<std::uint16_t, std::pair<std::string, std::uint32_t>>;

TEST(Floors, readsAQuartersPatternByItsIdBytes) {
    Lot lot = floorLot();
    lot.floorPatterns[0x0203] = {"Marble", 1};
    putId(lot, 1, 2, 3, 1, 0x0203);
    EXPECT_EQ(lot.grids.at(0).at(1, 2, 3)[2], 0x03) << "little-endian at bytes 2q and 2q + 1";
    EXPECT_EQ(floorPatternAt(lot, 1, 2, 3, 1), "Marble");

    struct Case {
        const char* name;
        int level, x, y, quarter;
    };
    // Each row changes one coordinate of the quarter laid above. The grid has 4 x 4 tiles on two
    // levels, so x = 4 and level 2 are the first values outside it.
    const Case empty[] = {
        {"another quarter of the tile", 1, 2, 3, 0},
        {"quarter 4", 1, 2, 3, 4},
        {"quarter -1", 1, 2, 3, -1},
        {"a tile outside the grid", 1, 4, 3, 1},
        {"a level outside the grid", 2, 2, 3, 1},
    };
    for (const Case& c : empty)
        EXPECT_EQ(floorPatternAt(lot, c.level, c.x, c.y, c.quarter), "") << c.name;

    putId(lot, 0, 0, 0, 0, 9);
    EXPECT_EQ(floorPatternAt(lot, 0, 0, 0, 0), "") << "an id without an entry";
    Lot other = lot;
    // Just the declared cell size changes and the bytes stay, so the reader has to check the size
    // before it picks out an id.
    other.grids[0].cellSize = 4;
    EXPECT_EQ(floorPatternAt(other, 1, 2, 3, 1), "") << "a grid of another cell size";
    other.grids.erase(0);
    EXPECT_EQ(floorPatternAt(other, 1, 2, 3, 1), "") << "no grid";
}

TEST(Floors, laysNewNamesAtTheLowestFreeIdInTheCallersCase) {
    Lot lot = floorLot();
    const std::vector<FloorQuarter> before = setFloors(lot, {{1, 0, 0, 2, "WoodOak", 3}});
    EXPECT_EQ(before, (std::vector<FloorQuarter>{{1, 0, 0, 2, "", 0}}));
    EXPECT_EQ(idAt(lot, 1, 0, 0, 2), 1);
    EXPECT_EQ(patternsOf(lot), (Patterns{{1, {"WoodOak", 1}}}));

    Lot gaps = floorLot();
    gaps.floorPatterns = {{1, {"a", 1}}, {2, {"b", 1}}, {4, {"d", 1}}};
    // Ids 1, 2 and 4 are taken, so "Tile" gets 3. "tile" matches it without regard to case and
    // raises its count to 2, and the stored name keeps the case laid first. "More" then finds 5 as
    // the lowest free id.
    setFloors(gaps, {{0, 1, 1, 0, "Tile", 0}, {0, 1, 1, 1, "tile", 0}, {0, 1, 2, 0, "More", 0}});
    EXPECT_EQ(idAt(gaps, 0, 1, 1, 0), 3);
    EXPECT_EQ(idAt(gaps, 0, 1, 1, 1), 3) << "found again case-free";
    EXPECT_EQ(idAt(gaps, 0, 1, 2, 0), 5);
    EXPECT_EQ(patternsOf(gaps),
              (Patterns{{1, {"a", 1}}, {2, {"b", 1}}, {3, {"Tile", 2}}, {4, {"d", 1}}, {5, {"More", 1}}}));
}

TEST(Floors, findsNamesCaseFreeInIdOrder) {
    Lot lot = floorLot();
    // Both names match "STONE", and the lower id wins although it is listed second. Its count goes
    // from 4 to 5, and its spelling stays.
    lot.floorPatterns = {{7, {"stone", 0}}, {2, {"Stone", 4}}};
    setFloors(lot, {{0, 3, 3, 3, "STONE", 0}});
    EXPECT_EQ(idAt(lot, 0, 3, 3, 3), 2);
    EXPECT_EQ(patternsOf(lot), (Patterns{{2, {"Stone", 5}}, {7, {"stone", 0}}}));
}

TEST(Floors, countsUsesAndErasesAPatternNoLongerUsed) {
    Lot lot = floorLot();
    setFloors(lot, {{0, 0, 0, 0, "Wood", 0}, {0, 0, 0, 1, "Wood", 0}, {0, 1, 0, 0, "Tile", 0}});
    EXPECT_EQ(patternsOf(lot), (Patterns{{1, {"Wood", 2}}, {2, {"Tile", 1}}}));

    // Each quarter gives up its old pattern and takes the new one. Wood falls from 2 to 1, while
    // Tile gains one use and loses another and so stays at 1. An empty name clears the quarter to
    // id 0.
    const std::vector<FloorQuarter> before = setFloors(lot, {{0, 0, 0, 0, "Tile", 0}, {0, 1, 0, 0, "", 0}});
    EXPECT_EQ(before, (std::vector<FloorQuarter>{{0, 0, 0, 0, "Wood", 0}, {0, 1, 0, 0, "Tile", 0}}));
    EXPECT_EQ(patternsOf(lot), (Patterns{{1, {"Wood", 1}}, {2, {"Tile", 1}}}));
    EXPECT_EQ(idAt(lot, 0, 1, 0, 0), 0);

    setFloors(lot, {{0, 0, 0, 1, "", 0}});
    EXPECT_EQ(patternsOf(lot), (Patterns{{2, {"Tile", 1}}})) << "the last use of Wood is gone";
    setFloors(lot, {{0, 2, 2, 2, "Carpet", 0}});
    EXPECT_EQ(idAt(lot, 0, 2, 2, 2), 1) << "the freed id is taken again";

    // Undo: the before list laid again brings the stroke back.
    Lot undone = floorLot();
    const auto stroke = setFloors(undone, {{0, 0, 0, 0, "Wood", 5}, {0, 0, 0, 1, "Tile", 6}});
    // The record holds empty names for both quarters, so laying it takes away the last use of each
    // pattern and erases both entries.
    setFloors(undone, stroke);
    EXPECT_TRUE(undone.floorPatterns.empty());
    EXPECT_EQ(idAt(undone, 0, 0, 0, 0) + idAt(undone, 0, 0, 0, 1), 0);
}

TEST(Floors, leavesACountOfZeroAndAnUnknownOldIdAlone) {
    Lot lot = floorLot();
    // Lowering a count of 0 would wrap an unsigned number round to its maximum, so the entry has
    // to stay at 0. Id 40 has no entry, and replacing it must not create one.
    lot.floorPatterns = {{3, {"Odd", 0}}};
    putId(lot, 0, 0, 0, 0, 3);
    putId(lot, 0, 0, 0, 1, 40);
    setFloors(lot, {{0, 0, 0, 0, "Wood", 0}, {0, 0, 0, 1, "Wood", 0}});
    EXPECT_EQ(patternsOf(lot), (Patterns{{1, {"Wood", 2}}, {3, {"Odd", 0}}}));
}

TEST(Floors, keepsTheIdForANameEqualButForCaseAndStillStoresTheTurn) {
    Lot lot = floorLot();
    setFloors(lot, {{1, 2, 2, 3, "Wood", 3}});
    // A name equal but for case is the same pattern, so id, count and spelling stay. The turn is
    // still written, and the record has the old turn 3 for undoing it.
    const std::vector<FloorQuarter> before = setFloors(lot, {{1, 2, 2, 3, "WOOD", 5}});
    EXPECT_EQ(before, (std::vector<FloorQuarter>{{1, 2, 2, 3, "Wood", 3}}));
    EXPECT_EQ(patternsOf(lot), (Patterns{{1, {"Wood", 1}}}));
    EXPECT_EQ(lot.grids.at(32).at(1, 2, 2)[1], 0x50) << "quarter 3: the high nibble of byte 1";
}

TEST(Floors, givesNoFloorWhenEveryIdIsTaken) {
    Lot lot = floorLot();
    // The counter is wider than an id on purpose: a 16-bit one would wrap from 0xFFFF to 0 and the
    // loop would never end.
    for (std::uint32_t id = 1; id <= 0xFFFF; ++id)
        lot.floorPatterns[static_cast<std::uint16_t>(id)] = {"p" + std::to_string(id), 1};
    putId(lot, 0, 0, 0, 0, 7);
    // The search for a free id fails before id 7 is released; otherwise the new name could have
    // taken 7. The quarter still loses its old floor, so it counts as changed and appears in the
    // record.
    const std::vector<FloorQuarter> before = setFloors(lot, {{0, 0, 0, 0, "Brand new", 0}});
    EXPECT_EQ(before.size(), 1u);
    EXPECT_EQ(idAt(lot, 0, 0, 0, 0), 0);
    EXPECT_EQ(lot.floorPatterns.size(), 0xFFFEu) << "p7's only use went and no entry was added";
}

TEST(Floors, skipsQuartersItCannotLay) {
    struct Case {
        const char* name;
        FloorQuarter quarter;
    };
    const Case cases[] = {
        {"quarter 4", {0, 0, 0, 4, "Wood", 0}},
        {"quarter -1", {0, 0, 0, -1, "Wood", 0}},
        {"a tile outside the grid", {0, 0, 4, 0, "Wood", 0}},
        {"a level outside the grid", {-1, 0, 0, 0, "Wood", 0}},
    };
    // A skipped quarter leaves no entry in the record, so the record can be shorter than the list
    // passed in.
    for (const Case& c : cases) {
        Lot lot = floorLot();
        const Lot unchanged = lot;
        EXPECT_TRUE(setFloors(lot, {c.quarter}).empty()) << c.name;
        EXPECT_TRUE(lot.floorPatterns.empty()) << c.name;
        EXPECT_EQ(lot.grids.at(0).cells, unchanged.grids.at(0).cells) << c.name;
    }

    Lot noGrid;
    EXPECT_TRUE(setFloors(noGrid, {{0, 0, 0, 0, "Wood", 0}}).empty());
    EXPECT_TRUE(noGrid.floorPatterns.empty());
    Lot wrongSize = floorLot();
    wrongSize.grids[0].cellSize = 4;
    EXPECT_TRUE(setFloors(wrongSize, {{0, 0, 0, 0, "Wood", 0}}).empty());
}

TEST(Floors, storesTurnNibblesByQuarter) {
    Lot lot = floorLot();
    lot.grids[32].at(0, 1, 1)[0] = 0xAB;
    // Quarter q has its turn in byte q / 2, the low nibble for even q and the high one for odd q.
    // Writing 1 to quarter 0 turns 0xAB into 0xA1. On tile (1, 2) turns 1 and 2 give 0x21, and 3
    // with 0x1F cut to 0xF gives 0xF3.
    const std::vector<FloorQuarter> before = setFloors(lot, {{0, 1, 1, 0, "Wood", 1},
                                                             {0, 1, 2, 0, "Wood", 1},
                                                             {0, 1, 2, 1, "Wood", 2},
                                                             {0, 1, 2, 2, "Wood", 3},
                                                             {0, 1, 2, 3, "Wood", 0x1F}});
    EXPECT_EQ(before[0].turn, 0xB) << "the old low nibble of quarter 0";
    EXPECT_EQ(lot.grids.at(32).at(0, 1, 1)[0], 0xA1) << "quarter 1's nibble kept";
    EXPECT_EQ(lot.grids.at(32).at(0, 1, 2)[0], 0x21);
    EXPECT_EQ(lot.grids.at(32).at(0, 1, 2)[1], 0xF3) << "only the low 4 bits of a turn";

    Lot plain = floorLot(false);
    EXPECT_EQ(setFloors(plain, {{0, 1, 1, 0, "Wood", 9}}), (std::vector<FloorQuarter>{{0, 1, 1, 0, "", 9}}))
        << "without a turn grid the input's turn stands";
}

// Corner heights of a lot 8 x 6 corners on three levels: the ground at 0, level 1 at 3 and level 2 at 6.
Lot heightLot() {
    Lot lot;
    lot.grids[1] = zeroGrid(8, 6, 3, 4);
    for (int level = 0; level < 3; ++level)
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 6; ++y) {
                const auto cell = lot.grids[1].at(level, x, y);
                // Cells are raw bytes, so the height goes in by its bit pattern: 0, 3 or 6 by
                // level.
                const std::uint32_t bits = std::bit_cast<std::uint32_t>(3.0f * level);
                std::memcpy(cell.data(), &bits, 4);
            }
    return lot;
}

float heightAt(const Lot& lot, int level, int x, int y) { return lot.grids.at(1).f32(level, x, y, 0); }

void setHeight(Lot& lot, int level, int x, int y, float height) { setCornerHeights(lot, {{level, x, y, height}}); }

// The ring is the tile's four corners and those one step around them, x and y from 1 to 4, and
// corner (2, 2) sets the height, 3.5. Each corner above moves by the same amount as the one below
// it: 0.25 over (1, 1), 0.5 elsewhere and 0 over (2, 2), which is why 15 of the 16 corners count
// as changed.
TEST(FloorLevelling, bringsTheRingAroundANewFloorToTheTilesCorner) {
    Lot lot = heightLot();
    setHeight(lot, 1, 2, 2, 3.5f);
    setHeight(lot, 1, 1, 1, 3.25f);
    const std::vector<CornerHeight> previous = levelAroundFloors(lot, {{1, 2, 2, 0, "Wood", 0}}, 0);
    for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 6; ++y) {
            const bool ring = x >= 1 && x <= 4 && y >= 1 && y <= 4;
            const float shift = !ring ? 0 : x == 1 && y == 1 ? 0.25f : x == 2 && y == 2 ? 0 : 0.5f;
            EXPECT_EQ(heightAt(lot, 1, x, y), ring ? 3.5f : 3.0f) << x << ", " << y;
            EXPECT_EQ(heightAt(lot, 2, x, y), 6 + shift) << x << ", " << y << ": the level above moves alike";
            EXPECT_EQ(heightAt(lot, 0, x, y), 0) << "the level below stays";
        }
    }
    ASSERT_EQ(previous.size(), 30u) << "15 changed corners on two levels";
    // A changed corner is recorded together with the one above it before the walk goes on to the
    // next y.
    EXPECT_EQ(previous[0], (CornerHeight{1, 1, 1, 3.25f}));
    EXPECT_EQ(previous[1], (CornerHeight{2, 1, 1, 6}));
    EXPECT_EQ(previous[2], (CornerHeight{1, 1, 2, 3}));
}

TEST(FloorLevelling, recordsEachCellOnceWithItsHeightFromBeforeTheCall) {
    Lot lot = heightLot();
    const Lot original = lot;
    setHeight(lot, 1, 2, 2, 3.5f);
    setHeight(lot, 1, 5, 2, 2.0f);
    const Lot start = lot;
    // The second tile's ring takes in the column x = 4 that the first tile raised.
    const std::vector<CornerHeight> previous =
        levelAroundFloors(lot, {{1, 2, 2, 0, "Wood", 0}, {1, 2, 2, 1, "Wood", 0}, {1, 5, 2, 0, "Tile", 0}}, 0);
    // The first tile raises (4, 3) from 3 to 3.5, and the second, whose ring is x 4 to 7, lowers
    // it to 2. The record must still say 3, or writing it back would stop at the height in
    // between.
    EXPECT_EQ(heightAt(lot, 1, 4, 3), 2.0f);
    EXPECT_EQ(heightAt(lot, 2, 4, 3), 5.0f) << "6 + 0.5 - 1.5";
    EXPECT_EQ(heightAt(lot, 1, 3, 3), 3.5f);

    std::map<std::tuple<int, int, int>, float> byCell;
    for (const CornerHeight& entry : previous)
        EXPECT_TRUE(byCell.emplace(std::tuple{entry.level, entry.x, entry.y}, entry.height).second)
            << "recorded twice: " << entry.level << " " << entry.x << " " << entry.y;
    EXPECT_EQ(byCell.at({1, 4, 3}), 3.0f);
    EXPECT_EQ(byCell.at({2, 4, 3}), 6.0f);

    setCornerHeights(lot, previous);
    EXPECT_EQ(lot.grids.at(1).cells, start.grids.at(1).cells) << "the record undoes the whole call";
    // The starting lot was already uneven, so the undo is shown to return to that state and not to
    // flat levels.
    EXPECT_NE(start.grids.at(1).cells, original.grids.at(1).cells);
}

TEST(FloorLevelling, changesNothingForGroundEmptyOrUnknownQuarters) {
    struct Case {
        const char* name;
        FloorQuarter quarter;
    };
    const Case cases[] = {
        {"on the ground level", {1, 2, 2, 0, "Wood", 0}},
        {"below the ground level", {0, 2, 2, 0, "Wood", 0}},
        {"an empty pattern", {2, 2, 2, 0, "", 0}},
        {"a tile outside the grid", {2, 8, 2, 0, "Wood", 0}},
    };
    // Ground is level 1 here, and both levels have a raised corner, so a levelling that did run
    // would show up in the cells.
    for (const Case& c : cases) {
        Lot lot = heightLot();
        setHeight(lot, 1, 2, 2, 3.5f);
        setHeight(lot, 2, 2, 2, 6.5f);
        const Lot before = lot;
        EXPECT_TRUE(levelAroundFloors(lot, {c.quarter}, 1).empty()) << c.name;
        EXPECT_EQ(lot.grids.at(1).cells, before.grids.at(1).cells) << c.name;
    }
    Lot noHeights = floorLot();
    EXPECT_TRUE(levelAroundFloors(noHeights, {{1, 1, 1, 0, "Wood", 0}}, 0).empty());
}

TEST(FloorLevelling, writesBackOnlyCellsInsideTheGrid) {
    Lot lot = heightLot();
    // One entry lies on the last corner and the others are outside by level, x or y. Comparing all
    // the bytes also shows that no bad index ended up in some other cell.
    setCornerHeights(lot, {{1, 7, 5, 4.5f}, {1, 8, 5, 9}, {3, 0, 0, 9}, {-1, 0, 0, 9}, {0, 0, -1, 9}});
    EXPECT_EQ(heightAt(lot, 1, 7, 5), 4.5f);
    Lot expected = heightLot();
    setHeight(expected, 1, 7, 5, 4.5f);
    EXPECT_EQ(lot.grids.at(1).cells, expected.grids.at(1).cells);
}

} // namespace
} // namespace wrn::content
