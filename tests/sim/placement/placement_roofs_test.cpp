/*
 * Tests the roof rules of placement against a fake that supplies roof surfaces and records the
 * base height it was given for each. PlacementRoofs reads the lot once, in its constructor,
 * keeping a copy of the corner heights and an entry for each roof, and then answers floorHeight
 * and tooLow from those. The tests check what is kept, that moving carries the surfaces along, and
 * both answers through tables of rows. The last test feeds in values that are not finite or lie at
 * the ends of their range.
 */
#include "sim/placement/placement_roofs.h"

#include "support/fake_roof_surfaces.h"
#include "support/placement_lot.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <limits>
#include <ostream>
#include <type_traits>
#include <vector>

namespace wrn::sim {
namespace {

using test::FakeRoofSurfaces;
using test::PlacementLotBuilder;
using LotEdit = std::function<void(PlacementLotBuilder&)>;

constexpr std::uint32_t kGabled = 1, kFlat = 15;
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInfinity = std::numeric_limits<float>::infinity();

// Checked at build time: an object can be moved without throwing but not copied.
// movesItsSurfacesAlong then shows that a move passes on the very same surface.
static_assert(!std::is_copy_constructible_v<PlacementRoofs> && !std::is_copy_assignable_v<PlacementRoofs>);
static_assert(std::is_nothrow_move_constructible_v<PlacementRoofs> &&
              std::is_nothrow_move_assignable_v<PlacementRoofs>);

TEST(PlacementRoofs, keepsEachRoofInOrderWithASurfaceOverTheCornerUnderIt) {
    PlacementLotBuilder lot(8, 8, 3);
    // Storeys start at 1, so a roof on level 1 stands on grid level 0. Each of the three heights
    // lies at the first corner of one roof.
    lot.wallLevels(1, 3).height(0, 2, 3, 0.25f).height(1, 4, 1, 3.5f).height(2, 6, 6, 7.0f);
    // The second roof starts at (4.7, 1.2) and takes its base from corner (4, 1), which holds 3.5.
    // The third is asked for like the others but gets no surface.
    lot.roof(1, 2, 3, 5, 6, kGabled).roof(2, 4.7f, 1.2f, 7, 4, 7).roof(3, 6, 6, 7, 7, FakeRoofSurfaces::kNoSurface);
    FakeRoofSurfaces surfaces;
    PlacementRoofs roofs(lot.build(), surfaces);

    EXPECT_EQ(surfaces.bases, (std::vector<float>{0.25f, 3.5f, 7.0f}));
    ASSERT_EQ(roofs.roofs.size(), 3u);
    EXPECT_EQ(roofs.roofs[0].level, 1);
    EXPECT_EQ(roofs.roofs[0].style, 1);
    EXPECT_EQ(roofs.roofs[1].level, 2);
    EXPECT_EQ(roofs.roofs[1].style, 7);
    EXPECT_EQ(roofs.roofs[2].level, 3);
    ASSERT_TRUE(roofs.roofs[0].grid && roofs.roofs[1].grid);
    // A roof without a surface keeps its entry with a null grid, so the entries still match the
    // order of the lot's roofs and users must check the grid.
    EXPECT_FALSE(roofs.roofs[2].grid);
    // The surface stands on the base it was given, corner height 3.5, and is 0.5 higher at this
    // point.
    EXPECT_EQ(roofs.roofs[1].grid->heightFrom(5, 2, 2), 3.5f + 0.5f);
    EXPECT_EQ(roofs.baseLevel, 1);
}

TEST(PlacementRoofs, sharesACopyOfTheCornerHeights) {
    PlacementLotBuilder lot(8, 8, 2);
    // The lot stays in a variable so that the addresses of its cells can be compared with those of
    // the copy.
    content::Lot built = lot.height(1, 2, 2, 4.5f).build();
    FakeRoofSurfaces surfaces;
    PlacementRoofs roofs(built, surfaces);
    ASSERT_TRUE(roofs.heights);
    EXPECT_EQ(roofs.heights->cells, built.grids.at(1).cells);
    // Equal contents at another address show that the heights do not refer back into the lot.
    EXPECT_NE(roofs.heights->cells.data(), built.grids.at(1).cells.data());
    EXPECT_EQ(roofs.baseLevel, 0);
    EXPECT_TRUE(roofs.roofs.empty());

    // A grid with another cell size is treated like an absent one: heights stays null, just as
    // after the erase below.
    built.grids.at(1).cellSize = 8;
    EXPECT_FALSE(PlacementRoofs(built, surfaces).heights);
    built.grids.erase(1);
    EXPECT_FALSE(PlacementRoofs(built, surfaces).heights);
}

TEST(PlacementRoofs, movesItsSurfacesAlong) {
    PlacementLotBuilder lot(8, 8, 2);
    FakeRoofSurfaces surfaces;
    PlacementRoofs roofs(lot.roof(0, 1, 1, 4, 4, kGabled, 1.0f).build(), surfaces);
    // Remembered before the move, since the moved object is compared with this address.
    const RoofSurface* surface = roofs.roofs[0].grid.get();
    PlacementRoofs moved(std::move(roofs));
    EXPECT_EQ(moved.roofs[0].grid.get(), surface);
    EXPECT_TRUE(moved.tooLow(2, 2, 0));
    // This target has no roofs of its own, so the true answer after the assignment must come from
    // the roof moved into it.
    PlacementRoofs assigned(PlacementLotBuilder(4, 4, 1).build(), surfaces);
    assigned = std::move(moved);
    EXPECT_TRUE(assigned.tooLow(2, 2, 0));
}

// A point, a storey and the height expected there; points or storeys off the grid expect 0.
struct FloorCase {
    const char* name;
    float x, y;
    int level;
    float height;
};
// gtest finds this through the argument's namespace and prints the row's name in place of its raw
// bytes.
void PrintTo(const FloorCase& row, std::ostream* out) { *out << row.name; }

// Corner (x, y) of grid level g holds 100 g + 10 x + y; the lowest storey is 1.
const FloorCase kFloors[] = {
    {"insideATile", 2.9f, 3.2f, 1, 23},
    {"aTieRoundsToEven", 3.0f, 4.0f, 1, 24},
    {"theOtherTieRoundsUp", 4.0f, 5.0f, 2, 144},
    {"lowCornerOfTheTile", 3.1f, 0.9f, 1, 30},
    {"firstCorner", 0.2f, 0.2f, 2, 100},
    {"beforeTheFirstCorner", -0.2f, 1.0f, 2, 0},
    {"pastTheLastCorner", 9.6f, 1.0f, 2, 0},
    {"lastCorner", 8.5f, 8.5f, 2, 188},
    {"belowTheLowestStorey", 2.5f, 2.5f, 0, 0},
    {"aboveTheGrid", 2.5f, 2.5f, 3, 0},
    {"notANumber", kNaN, 2.5f, 2, 0},
    {"infinite", 2.5f, kInfinity, 2, 0},
};

class PlacementRoofsFloors : public testing::TestWithParam<FloorCase> {};

// The rows fit taking half a tile off each coordinate and rounding ties to even. For (3.0, 4.0)
// that is 2.5 and 3.5, so corner (2, 4) with height 24; for (4.0, 5.0) on storey 2 it is 3.5 and
// 4.5, so corner (4, 4) with 144.
TEST_P(PlacementRoofsFloors, readsTheCornerRoundedBelowThePoint) {
    PlacementLotBuilder lot(8, 8, 2);
    // Storey 1 reads grid level 0 and storey 2 reads level 1, which leaves storeys 0 and 3 outside
    // the grid.
    lot.wallLevels(1, 2);
    // Eight tiles have nine corners a side, hence the inclusive bounds. Each corner gets its own
    // height, but corner (0, 0) of level 0 holds 0, the same as the answer off the grid, so the
    // row for the first corner asks on storey 2.
    for (int g = 0; g < 2; ++g)
        for (int x = 0; x <= 8; ++x)
            for (int y = 0; y <= 8; ++y)
                lot.height(g, x, y, float(100 * g + 10 * x + y));
    FakeRoofSurfaces surfaces;
    const FloorCase& row = GetParam();
    EXPECT_EQ(PlacementRoofs(lot.build(), surfaces).floorHeight(row.x, row.y, row.level), row.height);
}

// The rows' names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Rows, PlacementRoofsFloors, testing::ValuesIn(kFloors),
                         [](const auto& info) { return std::string(info.param.name); });

// A default lot has no corner heights at all, and the lookup has to answer 0 instead of reading
// through the null pointer.
TEST(PlacementRoofs, floorHeightWithoutTheGridIsZero) {
    content::Lot lot;
    FakeRoofSurfaces surfaces;
    EXPECT_EQ(PlacementRoofs(lot, surfaces).floorHeight(1.5f, 1.5f, 0), 0.0f);
}

// The edit adds the roofs to an empty lot; the default point (2.5, 2.5) lies under the roof that
// roofOver builds.
struct LowCase {
    const char* name;
    LotEdit roofs;
    int level;
    bool tooLow;
    float x = 2.5f;
    float y = 2.5f;
};
void PrintTo(const LowCase& row, std::ostream* out) { *out << row.name; }

// A roof over tiles 1 to 4 on a storey whose surface lies `above` over the floor of `storey` (3 a storey).
LotEdit roofOver(std::int32_t level, float above, std::int32_t storey, std::uint32_t style = kGabled) {
    // The offset counts from the roof's own storey. For a roof on level 3 that is 1 above storey 1
    // it is 3 * (1 - 3) + 1 = -5, and from the floor at 9 this gives 4, which is 1 above the floor
    // at 3.
    return [=](PlacementLotBuilder& lot) { lot.roof(level, 1, 1, 4, 4, style, 3.0f * float(storey - level) + above); };
}
// Applies a before b, so the roofs enter the lot in that order.
LotEdit both(LotEdit a, LotEdit b) {
    return [=](PlacementLotBuilder& lot) {
        a(lot);
        b(lot);
    };
}

// Storeys 0 to 3 with floors at 0, 3, 6 and 9.
const LowCase kLow[] = {
    {"noRoofs", [](auto&) {}, 0, false},
    {"lowRoof", roofOver(0, 2.99f, 0), 0, true},
    {"roofThreeAbove", roofOver(0, 3.0f, 0), 0, false},
    {"surfaceTouchingTheFloor", roofOver(0, 0.1f, 0), 0, false},
    {"surfaceJustOffTheFloor", roofOver(0, 0.11f, 0), 0, true},
    {"negativeLevel", roofOver(0, 1.0f, 0), -1, false},
    {"pointBesideTheRoofs", both(roofOver(0, 1.0f, 0), roofOver(1, 1.0f, 0, kFlat)), 0, false, 4.5f, 2.5f},
    {"pointNotANumber", roofOver(0, 1.0f, 0), 0, false, kNaN, 2.5f},
    {"roofWithoutASurface", roofOver(0, 1.0f, 0, FakeRoofSurfaces::kNoSurface), 0, false},
    {"roofOneStoreyBelowCounts", roofOver(0, 1.0f, 1), 1, true},
    {"roofTwoStoreysBelowDoesNot", roofOver(0, 1.0f, 2), 2, false},
    {"roofTwoStoreysAboveCounts", roofOver(3, 1.0f, 1), 1, true},
    {"roofThreeStoreysAboveDoesNot", roofOver(3, 1.0f, 0), 0, false},
    {"aRoofElsewhereDecidesNothing",
     [](auto& lot) { lot.roof(0, 1, 1, 4, 4, kGabled, 5.0f).roof(0, 6, 6, 7, 7, kGabled, 1.0f); }, 0, false},
    {"theHighestRoofCounts", both(roofOver(0, 1.0f, 0), roofOver(1, 3.5f, 0)), 0, false},
    {"flatStyleIsLow", roofOver(0, 5.0f, 0, kFlat), 0, true},
    {"flatStyleOutsideTheWindow", roofOver(3, 5.0f, 0, kFlat), 0, false},
    {"flatStyleUnderAHighRoof", both(roofOver(0, 5.0f, 0, kFlat), roofOver(1, 3.0f, 0)), 0, false},
    {"flatStyleUnderAnotherLowRoof", both(roofOver(0, 5.0f, 0, kFlat), roofOver(1, 2.5f, 0)), 0, true},
    {"flatStyleCountsAwayFromThePoint",
     both(roofOver(0, 0.05f, 0, kGabled), [](auto& lot) { lot.roof(0, 6, 6, 7, 7, kFlat); }), 0, true},
};

class PlacementRoofsTooLow : public testing::TestWithParam<LowCase> {};

TEST_P(PlacementRoofsTooLow, refusesARoofLowOverTheFloor) {
    const LowCase& row = GetParam();
    // No wall levels are set, so storeys start at 0 and storey n has its floor at 3 n.
    PlacementLotBuilder lot(8, 8, 4);
    row.roofs(lot);
    FakeRoofSurfaces surfaces;
    EXPECT_EQ(PlacementRoofs(lot.build(), surfaces).tooLow(row.x, row.y, row.level), row.tooLow);
}

INSTANTIATE_TEST_SUITE_P(Rows, PlacementRoofsTooLow, testing::ValuesIn(kLow),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace wrn::sim

namespace wrn::sim {
namespace {

TEST(PlacementRoofs, hostileLotsBuildAndAnswer) {
    PlacementLotBuilder lot(8, 8, 2);
    // With the lowest storey at INT_MIN, subtracting it from a level of 0 or more no longer fits
    // in an int.
    lot.wallLevels(INT_MIN, 17);
    lot.roof(0, kNaN, 1, 4, 4, kGabled).roof(0, 1, kNaN, 4, 4, kFlat).roof(0, 1, 1, kNaN, kNaN, kGabled, kNaN);
    // 1e30 is finite yet far outside the range of int, where a plain float to int conversion is
    // undefined; the style 0xFFFFFFFF reads back as -1.
    lot.roof(INT_MAX, 1e30f, -1e30f, 2, 2, 0xFFFFFFFF).roof(INT_MIN, -kInfinity, 1, 2, 2, kGabled);
    lot.roof(0, 2, 2, 3, 3, kGabled, kInfinity);
    FakeRoofSurfaces surfaces;
    PlacementRoofs roofs(lot.build(), surfaces);

    // Roofs with unusable corners keep their entries, so the indices below follow the order in
    // which they were added.
    ASSERT_EQ(roofs.roofs.size(), 6u);
    EXPECT_FALSE(roofs.roofs[0].grid);
    EXPECT_FALSE(roofs.roofs[1].grid);
    EXPECT_EQ(roofs.roofs[3].style, -1);
    EXPECT_FALSE(roofs.roofs[4].grid);
    // Only the roofs with a finite first corner were asked for a surface, each over the corner the grid has there.
    EXPECT_EQ(surfaces.bases.size(), 3u);
    for (float x : {kNaN, -kInfinity, -1e30f, -1.0f, 0.0f, 2.5f, 8.5f, 1e30f})
        for (int level : {INT_MIN, -1, 0, 1, INT_MAX}) {
            EXPECT_EQ(roofs.floorHeight(x, 2.5f, level), 0.0f) << x << " " << level; // no storey reaches the grid
            // The answer is not compared; the call only has to return for each point and level.
            roofs.tooLow(x, x, level);
        }
}

} // namespace
} // namespace wrn::sim
