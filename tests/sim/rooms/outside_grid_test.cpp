/*
 * Builds small lots, room maps and fake roofs in memory and checks the OutsideGrid made from them.
 * A tile's byte has bit q set when its quarter q is open, and 0x10 set as well once a quarter is
 * covered; a tile that lies in a room stays 0. Most tests go through gridOf, while the floor
 * height cases construct the grid themselves to read what the fake roofs recorded, and the point
 * lookup test fills the grid's fields by hand. Builder calls count levels from the lot's lowest
 * one but the grid counts from the ground, so with a basement builder level 1 is grid level 0.
 */
#include "sim/rooms/outside_grid.h"

#include "support/fake_roof_surfaces.h"
#include "support/placement_lot.h"
#include "support/room_map_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace wrn::sim {
namespace {

using test::FakeRoofSurfaces;
using test::PlacementLotBuilder;

constexpr std::uint8_t kAllOpen = 0x0F;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The fake roofs end with this call, so a test that needs their recorded bases has to construct
// the OutsideGrid itself. Without a room map, no quarter is in a room.
OutsideGrid gridOf(const content::Lot& lot, const RoomMap& rooms = {}) {
    FakeRoofSurfaces roofs;
    return OutsideGrid(lot, rooms, roofs);
}

// The tile bytes of one level, a outer and b inner.
std::vector<std::uint8_t> levelTiles(const OutsideGrid& grid, int level) {
    std::vector<std::uint8_t> bytes;
    for (int a = 0; a < grid.firstCount; ++a)
        for (int b = 0; b < grid.secondCount; ++b)
            bytes.push_back(grid.tile(level, a, b));
    return bytes;
}

TEST(OutsideGrid, opensEveryGroundQuarterOfAnEmptyLot) {
    OutsideGrid grid = gridOf(PlacementLotBuilder(4, 3, 1).nothingLaid().build());
    EXPECT_EQ(grid.firstCount, 4);
    EXPECT_EQ(grid.secondCount, 3);
    EXPECT_EQ(grid.levelCount, 1);
    EXPECT_EQ(levelTiles(grid, 0), std::vector<std::uint8_t>(12, kAllOpen));
    for (int q = 0; q < 4; ++q)
        EXPECT_FALSE(grid.pool(0, 1, 1, q));
}

TEST(OutsideGrid, leavesQuartersInARoomAlone) {
    // The room map takes a point as (a, b); room 0 is no room.
    RoomMap rooms = test::RoomMapBuilder(4, 4).tile(0, 1, 2, 5).tile(0, 2, 1, 0).build();
    // The numbered tile (1, 2) and the tile with room 0 at (2, 1) mirror each other, so swapped
    // axes would fail both checks below.
    OutsideGrid grid = gridOf(PlacementLotBuilder(4, 4, 1).nothingLaid().build(), rooms);
    EXPECT_EQ(grid.tile(0, 1, 2), 0);
    EXPECT_EQ(grid.tile(0, 2, 1), kAllOpen);
    EXPECT_EQ(grid.tile(0, 0, 0), kAllOpen);
}

// One roof over a 4 by 4 lot and the byte it must leave in tile (1, 1). The first case has its
// edge at a = 1.5, exactly on the sample points of quarters 1 and 3, and counts them as covered:
// quarter 2 alone stays open, giving 0x10 | 0x04. The second gives its corners in descending
// order, so the box must not depend on their order.
struct RoofCase {
    const char* name;
    float a1, b1, a2, b2; // the roof's corners
    std::uint32_t shape;
    std::uint8_t tile; // tile (1, 1)
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RoofCase; failures then show the name instead of raw bytes.
void PrintTo(const RoofCase& row, std::ostream* out) { *out << row.name; }

// Quarter sample points of tile (1, 1): 0 at (1.17, 1.5), 1 at (1.5, 1.83), 2 at (1.83, 1.5), 3 at (1.5, 1.17).
const RoofCase kRoofCases[] = {
    {"coversAllButQuarter2", 0, 0, 1.5f, 4, 1, 0x10 | 0x04},
    {"coversOnlyQuarter2", 4, 4, 1.7f, 0, 1, 0x10 | 0x0B},
    {"coversTheWholeTile", 0, 0, 4, 4, 1, 0x10},
    {"missesTheTile", 2, 2, 4, 4, 1, kAllOpen},
    {"withoutASurfaceIsEndlesslyHigh", 0, 0, 4, 4, FakeRoofSurfaces::kNoSurface, 0x10},
    {"notSensible", 0, 0, kNaN, 4, 1, kAllOpen},
};

class OutsideGridRoofs : public testing::TestWithParam<RoofCase> {};

TEST_P(OutsideGridRoofs, coverTheQuartersInTheirBox) {
    const RoofCase& row = GetParam();
    content::Lot lot =
        PlacementLotBuilder(4, 4, 1).nothingLaid().roof(0, row.a1, row.b1, row.a2, row.b2, row.shape).build();
    EXPECT_EQ(gridOf(lot).tile(0, 1, 1), row.tile);
}

// Test names are built from the row names, which therefore have to be unique and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(Roofs, OutsideGridRoofs, testing::ValuesIn(kRoofCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OutsideGrid, opensAGroundQuarterOverABasementPool) {
    for (std::uint32_t kind : {3u, 5u, 4u}) {
        // Grid level 0 is the basement, 1 the ground.
        PlacementLotBuilder builder(4, 4, 2);
        builder.nothingLaid().wallLevels(-1, 2).quarterKind(0, 1, 1, 2, kind);
        const content::Lot lot = builder.build();
        OutsideGrid grid = gridOf(lot);
        // The lot has two levels, but the basement gets none in the grid.
        ASSERT_EQ(grid.levelCount, 1);
        EXPECT_EQ(grid.tile(0, 1, 1), kAllOpen) << kind;
        // Pool water of the ground storey is read from its own grid level.
        EXPECT_FALSE(grid.pool(0, 1, 1, 2)) << kind;
    }
}

TEST(OutsideGrid, coversAGroundQuarterUnderAFloorButNotOverAPool) {
    for (std::uint32_t kind : {0u, 3u}) {
        PlacementLotBuilder builder(4, 4, 3);
        // Grid level 0 is the basement, 1 the ground, 2 the floor above it.
        builder.wallLevels(-1, 3).floorTile(2, 1, 1).laid(2, 1, 1);
        // All four quarters get the kind, so the whole tile is either covered by the floor or open
        // over the pool.
        for (int q = 0; q < 4; ++q)
            builder.quarterKind(0, 1, 1, q, kind);
        OutsideGrid grid = gridOf(builder.build());
        EXPECT_EQ(grid.tile(0, 1, 1), kind == 3 ? kAllOpen : 0x10) << kind;
        EXPECT_EQ(grid.tile(0, 2, 2), kAllOpen) << kind;
    }
}

TEST(OutsideGrid, opensUpperQuartersWithNothingOverThem) {
    PlacementLotBuilder builder(4, 4, 4);
    // This floor covers tile (1, 1) on level 0, yet on level 1 the tile is open, since a floor
    // does not cover its own level.
    builder.floorTile(1, 1, 1).laid(1, 1, 1); // a floor with nothing over it
    builder.floorTile(3, 2, 2).laid(3, 2, 2); // a floor two levels over level 1
    OutsideGrid grid = gridOf(builder.build());
    ASSERT_EQ(grid.levelCount, 4);
    EXPECT_EQ(grid.tile(1, 0, 0), kAllOpen) << "no floor, nothing over it";
    EXPECT_EQ(grid.tile(1, 1, 1), kAllOpen) << "a floor level with what lies over it";
    EXPECT_EQ(grid.tile(2, 1, 1), kAllOpen) << "over a lower floor";
    EXPECT_EQ(grid.tile(1, 2, 2), 0x10) << "a floor two levels up";
    EXPECT_EQ(grid.tile(2, 2, 2), 0x10);
    EXPECT_EQ(grid.tile(3, 2, 2), kAllOpen);
    EXPECT_EQ(grid.tile(0, 2, 2), 0x10);
    EXPECT_EQ(grid.tile(0, 1, 1), 0x10);
}

TEST(OutsideGrid, coversFilledTilesWithoutThePoolException) {
    PlacementLotBuilder builder(4, 4, 2);
    builder.nothingLaid().wallLevels(-1, 2).quarterKind(0, 1, 1, 0, 3);
    // A filled tile is covered even over the basement pool in its quarter 0. The value 0xFFFFFFFF
    // counts as not filled, so (2, 2) stays open.
    builder.filled(1, 1, 1).filled(1, 2, 2, 0xFFFFFFFF);
    OutsideGrid grid = gridOf(builder.build());
    EXPECT_EQ(grid.tile(0, 1, 1), 0x10);
    EXPECT_EQ(grid.tile(0, 2, 2), kAllOpen);
}

TEST(OutsideGrid, marksPoolQuartersOfKinds3And5) {
    PlacementLotBuilder builder(4, 4, 1);
    builder.nothingLaid().quarterKind(0, 1, 2, 0, 3).quarterKind(0, 1, 2, 1, 5).quarterKind(0, 1, 2, 2, 4);
    OutsideGrid grid = gridOf(builder.build());
    EXPECT_TRUE(grid.pool(0, 1, 2, 0));
    EXPECT_TRUE(grid.pool(0, 1, 2, 1));
    EXPECT_FALSE(grid.pool(0, 1, 2, 2));
    EXPECT_FALSE(grid.pool(0, 1, 2, 3));
    EXPECT_FALSE(grid.pool(0, 2, 1, 0));
    // Bytes are stored with b running fastest, so (1, 2) on a lot 4 wide in b is at 1 * 4 + 2 = 6.
    // Quarters 0 and 1 give bits 0x01 | 0x02.
    EXPECT_EQ(grid.pools[std::size_t(1 * 4 + 2)], 0x03);
}

// Moves up by `count` neighbouring floats. Zero takes one step: from -16 times the smallest
// denormal, 16 steps reach zero and 32 reach +16 times it.
float steps(float from, int count) {
    for (int i = 0; i < count; ++i)
        from = std::nextafter(from, std::numeric_limits<float>::infinity());
    return from;
}

TEST(OutsideGrid, takesWhatLiesFewerThan33StepsAboveAsFlush) {
    struct Case {
        float ground;
        int stepsAbove;
        bool open;
    };
    const float tiny = std::numeric_limits<float>::denorm_min();
    const Case cases[] = {
        {1.0f, 32, true},
        {1.0f, 33, false},
        {-16 * tiny, 32, true}, // counted through zero
        {-16 * tiny, 33, false},
    };
    for (const Case& row : cases) {
        PlacementLotBuilder builder(2, 2, 1);
        builder.nothingLaid();
        // Two tiles have three corners a side. All get the same height, so the ground is level
        // under every sample point.
        for (int a = 0; a <= 2; ++a)
            for (int b = 0; b <= 2; ++b)
                builder.height(0, a, b, row.ground);
        // The fake roof's surface lies its slope above the floor height at its first corner.
        builder.roof(0, 0, 0, 2, 2, 1, steps(row.ground, row.stepsAbove) - row.ground);
        EXPECT_EQ(gridOf(builder.build()).tile(0, 0, 0), row.open ? kAllOpen : 0x10)
            << row.ground << " and " << row.stepsAbove << " steps";
    }
}

// The floor heights that roofs stand on: roofs are made over the floor height at their first corner on their storey.
struct BaseCase {
    const char* name;
    std::function<void(PlacementLotBuilder&)> change;
    std::int32_t storey;
    float a, b;
    float base;
};

void PrintTo(const BaseCase& row, std::ostream* out) { *out << row.name; }

// Grid 1 holds the floor heights. Without it the OutsideGrid comes out empty, but the roof must
// still be given a base, at 3 per storey.
void withoutHeights(PlacementLotBuilder& lot) { lot.lot().grids.erase(1); }
void slopedCorners(PlacementLotBuilder& lot) {
    lot.height(0, 1, 0, 0).height(0, 2, 0, 4).height(0, 1, 1, 8).height(0, 2, 1, 12);
}
// Shrinks the heights to one corner along x, which leaves no second corner to interpolate towards.
// The cells, 4 bytes each, are cut to match the new size.
void tinyHeights(PlacementLotBuilder& lot) {
    array3d::Array3D& heights = lot.lot().grids[1];
    heights.sizeX = 1;
    heights.cells.resize(std::size_t(heights.sizeY) * heights.levels * 4);
}

// In the bilinear row, a = 1.25 lies a quarter of the way from corner 1 to 2: 0 to 4 gives 1 at b
// = 0, 8 to 12 gives 9 at b = 1, and b = 0.5 halves that to 5. Above the top level, 3 is added per
// storey: level 1 at 3 plus three more storeys is 12. Points off the lot take the nearest corner's
// height, so (-3, 100) reads corner (0, 4).
const BaseCase kBaseCases[] = {
    {"withoutHeights", withoutHeights, 2, 1, 1, 6},
    {"withHeights", [](PlacementLotBuilder&) {}, 1, 1, 1, 3},
    {"aboveTheTop", [](PlacementLotBuilder&) {}, 4, 1, 1, 3 + 3 * 3},
    {"belowTheLowest", [](PlacementLotBuilder&) {}, -2, 1, 1, -6},
    {"bilinear", slopedCorners, 0, 1.25f, 0.5f, 5},
    {"clampedToTheGrid", [](PlacementLotBuilder& lot) { lot.height(0, 0, 4, 7); }, 0, -3, 100, 7},
    {"clampedAtTheLastCorner", [](PlacementLotBuilder& lot) { lot.height(0, 4, 4, 9); }, 0, 4, 4, 9},
    {"heightsOfOneCornerRow", tinyHeights, 2, 0, 0, 6},
};

class OutsideGridFloorHeights : public testing::TestWithParam<BaseCase> {};

TEST_P(OutsideGridFloorHeights, holdTheRoofs) {
    const BaseCase& row = GetParam();
    PlacementLotBuilder builder(4, 4, 2);
    builder.nothingLaid().roof(row.storey, row.a, row.b, 3, 3, 1);
    row.change(builder);
    FakeRoofSurfaces roofs;
    // The grid itself is dropped; constructing it is what makes the fake record the base.
    OutsideGrid(builder.build(), RoomMap{}, roofs);
    // Stops here on a wrong count, because bases[0] must exist for the next line.
    ASSERT_EQ(roofs.bases.size(), 1u);
    EXPECT_FLOAT_EQ(roofs.bases[0], row.base);
}

INSTANTIATE_TEST_SUITE_P(Heights, OutsideGridFloorHeights, testing::ValuesIn(kBaseCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OutsideGrid, opensByTheQuarterThatHoldsThePoint) {
    OutsideGrid grid;
    grid.firstCount = 5;
    grid.secondCount = 4;
    grid.levelCount = 2;
    grid.tiles.assign(40, 0);
    grid.pools.assign(40, 0);
    grid.tiles[(1 * 5 + 3) * 4 + 3] = 0x08; // level 1, tile (3, 3): quarter 3 only
    // The quarter is that of the nearest tile edge: 0.05 from the low b edge beats 0.1 from the
    // high a edge, so this is quarter 3.
    EXPECT_EQ(grid.open(1, 3.9f, 3.05f), true);
    EXPECT_EQ(grid.open(1, 3.05f, 3.9f), false); // quarter 0
    EXPECT_EQ(grid.open(1, 3.5f, 3.6f), false);  // quarter 1
    EXPECT_EQ(grid.open(1, 3.6f, 3.5f), false);  // quarter 2
    EXPECT_EQ(grid.open(1, 3.2f, 3.5f), false);  // quarter 0
    EXPECT_EQ(grid.open(0, 3.9f, 3.05f), false);
    // Off the grid the answer is nullopt, distinct from false for a covered point. The upper
    // bounds are exclusive: a = 5 on a grid 5 wide is already off.
    EXPECT_EQ(grid.open(0, -0.1f, 2), std::nullopt);
    EXPECT_EQ(grid.open(0, 2, -0.1f), std::nullopt);
    EXPECT_EQ(grid.open(0, 5, 2), std::nullopt);
    EXPECT_EQ(grid.open(0, 2, 4), std::nullopt);
    EXPECT_EQ(grid.open(2, 2, 2), std::nullopt);
    EXPECT_EQ(grid.open(-1, 2, 2), std::nullopt);
    EXPECT_EQ(grid.open(0, kNaN, 2), std::nullopt);
    EXPECT_EQ(grid.tile(1, 3, 3), 0x08);
    // Unlike open, tile and pool give plain 0 and false off the grid.
    EXPECT_EQ(grid.tile(1, 5, 3), 0);
    EXPECT_EQ(grid.tile(2, 3, 3), 0);
    grid.pools[(1 * 5 + 3) * 4 + 3] = 0x0F;
    EXPECT_TRUE(grid.pool(1, 3, 3, 3));
    EXPECT_FALSE(grid.pool(1, 3, 3, 4));
    EXPECT_FALSE(grid.pool(1, 3, 3, -1));
    EXPECT_FALSE(grid.pool(1, 3, 4, 0));
}

TEST(OutsideGrid, cutsALargeLotWithOneWarning) {
    // Capturing spans both constructions, since the two cut lots together may log the warning
    // once.
    testing::internal::CaptureStderr();
    OutsideGrid wide = gridOf(PlacementLotBuilder(300, 2, 1).nothingLaid().build());
    OutsideGrid tall = gridOf(PlacementLotBuilder(2, 2, 18).nothingLaid().build());
    std::string log = testing::internal::GetCapturedStderr();
    const std::string warning = "outside grid: tiles past 256 and levels past 16 are left out";
    std::size_t first = log.find(warning);
    EXPECT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(warning, first + 1), std::string::npos) << log;
    EXPECT_EQ(wide.firstCount, 256);
    EXPECT_EQ(wide.secondCount, 2);
    EXPECT_EQ(wide.tiles.size(), 512u);
    EXPECT_EQ(wide.tile(0, 255, 1), kAllOpen);
    EXPECT_EQ(tall.levelCount, 16);
    // 16 kept levels of 2 by 2 tiles.
    EXPECT_EQ(tall.tiles.size(), 16u * 4);
}

// Either grid missing, or present with an unexpected cell size, gives a grid without tiles, on
// which lookups must still answer.
TEST(OutsideGrid, isEmptyWithoutTheLaidFloorOrTheHeights) {
    const std::function<void(content::Lot&)> changes[] = {
        [](content::Lot& lot) { lot.grids.erase(21); },
        [](content::Lot& lot) { lot.grids.erase(1); },
        [](content::Lot& lot) { lot.grids[1].cellSize = 8; },
        [](content::Lot& lot) { lot.grids[21].cellSize = 2; },
    };
    for (const auto& change : changes) {
        // Built anew each time, so that one change does not carry over into the next.
        content::Lot lot = PlacementLotBuilder(4, 4, 1).nothingLaid().build();
        change(lot);
        OutsideGrid grid = gridOf(lot);
        EXPECT_EQ(grid.firstCount, 0);
        EXPECT_TRUE(grid.tiles.empty());
        EXPECT_EQ(grid.tile(0, 1, 1), 0);
        EXPECT_EQ(grid.open(0, 1.5f, 1.5f), std::nullopt);
    }
}

} // namespace
} // namespace wrn::sim
