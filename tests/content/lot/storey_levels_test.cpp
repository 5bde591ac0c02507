/*
 * Checks the arithmetic between storeys, which may be negative, and grid levels, which count from
 * 0 at the lowest storey. The lowest storey comes from the wall graph's header[2], and grid 0 is
 * the reference for how many levels exist. fromGroundStorey uses the same offset to cut basement
 * levels from a copy of a lot, and the checks on its result read the offset back through gridIndex
 * and groundGridLevel. isBeachLocation is separate and works on world bounds alone. lotWith builds
 * small lots for the arithmetic, basementLot a fuller one for the cutting.
 */
#include "content/lot/storey_levels.h"

#include "support/lot_package_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace wrn::content {
namespace {

using test::sampleGrid;
using test::sampleWallGraph;

// An argument left empty leaves that part out of the lot, which is how the cases reach the
// fallbacks for a missing graph, grid or bounds.
Lot lotWith(std::optional<std::int32_t> lowestStorey, std::optional<std::uint32_t> grid0Levels,
            std::optional<std::int32_t> maxLevel = std::nullopt) {
    Lot lot;
    if (lowestStorey) lot.wallGraph = sampleWallGraph(*lowestStorey, 3);
    if (grid0Levels) lot.grids[0] = sampleGrid(2, 2, *grid0Levels, 1);
    // With seven levels it would accept a ground level of 1 in the "no grid 0" case, where 0 is
    // expected, so reading the wrong grid shows up.
    lot.grids[1] = sampleGrid(2, 2, 7, 1); // never the reference
    if (maxLevel) lot.worldBounds = WorldBounds{0, 0, 0, 9, 9, *maxLevel};
    return lot;
}

constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();
constexpr std::int32_t kMax32 = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin32 = std::numeric_limits<std::int32_t>::min();

// The storey is 64 bits wide while the index is 32, so the clamp also keeps the result in range.
struct IndexCase {
    const char* name;
    std::optional<std::int32_t> lowest;
    std::int64_t storey;
    std::int32_t index;
};

TEST(StoreyLevels, gridIndexSubtractsTheLowestStoreyAndClamps) {
    // The index is storey minus lowest storey, held to -1000..1000: storey 0 over a lowest storey
    // of -1 gives 1. kMax64 - kMin32 and kMin64 - kMax32 don't fit in 64 bits, so a plain
    // subtraction before the clamp would overflow. The result may be negative or past the grid.
    const IndexCase cases[] = {
        {"no wall graph", std::nullopt, 3, 3},
        {"basement", -1, 0, 1},
        {"positive offset", 2, 0, -2},
        {"far up", 0, 5000, 1000},
        {"far down", 0, -5000, -1000},
        {"largest storey, lowest offset", kMin32, kMax64, 1000},
        {"smallest storey, highest offset", kMax32, kMin64, -1000},
        {"smallest storey, lowest offset", kMin32, kMin64, -1000},
        {"offset alone reaches the clamp", kMin32, 0, 1000},
    };
    for (const IndexCase& c : cases)
        EXPECT_EQ(gridIndex(lotWith(c.lowest, 3), c.storey), c.index) << c.name;
}

// Level 1 stands for storey 0, so the result is the index of storey level - 1: with lowest storey
// -1, level 3 gives 2 + 1 = 3.
TEST(StoreyLevels, gridLevelCountsTheGroundAsLevelOne) {
    EXPECT_EQ(gridLevel(lotWith(std::nullopt, 3), 1), 0);
    EXPECT_EQ(gridLevel(lotWith(-1, 3), 1), 1);
    EXPECT_EQ(gridLevel(lotWith(-1, 3), 3), 3); // past the grid: callers check
    // Taking 1 from kMin32 does not fit in 32 bits, so the level has to be widened first.
    EXPECT_EQ(gridLevel(lotWith(kMax32, 3), kMin32), -1000);
    EXPECT_EQ(gridLevel(lotWith(kMin32, 3), kMax32), 1000);
    EXPECT_EQ(gridLevel(lotWith(0, 3), 2000), 1000);
}

// The fallbacks differ: an unusable ground gives 0, an unusable top gives -1. A ground of 0 can
// therefore also be a real answer.
struct GroundCase {
    const char* name;
    std::optional<std::int32_t> lowest;
    std::optional<std::uint32_t> levels;
    std::optional<std::int32_t> maxLevel;
    std::int32_t ground;
    std::int32_t top;
};

TEST(StoreyLevels, groundAndTopLevelsCheckTheReferenceGrid) {
    // Grid 0 with 3 levels accepts indices 0 to 2. With lowest storey -1 the ground is at 1, top
    // storey 1 is at 2, and top storey 2 would be at 3, so it gives -1. With lowest storey -3 the
    // ground itself would be at 3 and falls back to 0. At the kMin32 offset the index clamps to
    // 1000, still past 64 levels.
    const GroundCase cases[] = {
        {"no wall graph", std::nullopt, 3, 1, 0, 1},
        {"basement, top storey 1", -1, 3, 1, 1, 2},
        {"basement, top storey 2 past the grid", -1, 3, 2, 1, -1},
        {"positive offset", 1, 3, 2, 0, 1},
        {"no grid 0", -1, std::nullopt, 1, 0, -1},
        {"grid 0 too short for the ground", -3, 3, 0, 0, -1},
        {"no bounds", -1, 3, std::nullopt, 1, -1},
        {"top storey below the lowest", -1, 3, -2, 1, -1},
        {"offset at the extreme", kMin32, 64, kMax32, 0, -1},
        {"top storey clamped, offset at the other extreme", kMax32, 3, kMin32, 0, -1},
    };
    for (const GroundCase& c : cases) {
        Lot lot = lotWith(c.lowest, c.levels, c.maxLevel);
        EXPECT_EQ(groundGridLevel(lot), c.ground) << c.name;
        EXPECT_EQ(topGridLevel(lot), c.top) << c.name;
    }
}

Lot basementLot() {
    Lot lot;
    lot.wallGraph = sampleWallGraph(-1, 3);
    // A basement point 10 and a wall from it up to the ground corner 1.
    lot.wallGraph->points.push_back({10, 2, 2, -1});
    lot.wallGraph->walls.push_back({9, 10, 0, 1, 0});
    // These copies must come after the basement point and wall are added, or they would have
    // nothing to lose. Layer graph 6 is built afresh and has no basement wall.
    lot.layerGraphs[7] = *lot.wallGraph;
    lot.layerGraphs[6] = sampleWallGraph(-1, 3);
    lot.stageWallGraph = *lot.wallGraph;
    lot.wallGraphs[5] = *lot.wallGraph;
    lot.grids[0] = sampleGrid(2, 3, 3, 2);
    lot.grids[1] = sampleGrid(3, 3, 3, 4);
    lot.grids[9] = sampleGrid(2, 2, 2, 1); // another level count
    // Four lists per level, so {5, 5} is the first list of level 1. The next grid has two levels
    // instead of three.
    lot.listGrids[0x0C] = {2, 2, 3, {{1}, {2}, {3}, {4}, {5, 5}, {6}, {7}, {8}, {9}, {10}, {11}, {12}}};
    lot.listGrids[0x0D] = {1, 1, 2, {{1}, {2}}};
    // The first number is the storey; the last tells the posts apart after some are dropped.
    lot.fencePosts = {{-1, 1, 1, 5}, {0, 2, 2, 6}, {1, 3, 3, 7}, {-2, 4, 4, 8}};
    lot.roofs = {roofs::Roof{}};
    lot.worldBounds = WorldBounds{0, 0, -1, 9, 9, 1};
    return lot;
}

TEST(StoreyLevels, fromGroundStoreyDropsTheLevelsBelowGround) {
    Lot lot = basementLot();
    Lot result = fromGroundStorey(lot);

    EXPECT_EQ(result.grids.at(0).levels, 2u);
    // 2 levels of 2 by 3 cells with 2 bytes each. One level takes 12 bytes, so the first byte kept
    // is number 12; for grid 1 a level is 3 * 3 * 4 = 36 bytes.
    ASSERT_EQ(result.grids.at(0).cells.size(), 2u * 3 * 2 * 2);
    EXPECT_EQ(result.grids.at(0).cells[0], 12); // the first byte of level 1
    EXPECT_EQ(result.grids.at(1).levels, 2u);
    EXPECT_EQ(result.grids.at(1).cells[0], 36);
    // A grid whose level count differs from that of grid 0 is kept whole, since its levels can't
    // be matched to storeys. List grid 0x0D below follows the same rule.
    EXPECT_EQ(result.grids.at(9).levels, 2u);
    EXPECT_EQ(result.grids.at(9).cells, lot.grids.at(9).cells);
    EXPECT_EQ(result.listGrids.at(0x0C).levels, 2u);
    ASSERT_EQ(result.listGrids.at(0x0C).lists.size(), 8u);
    EXPECT_EQ(result.listGrids.at(0x0C).lists[0], (std::vector<std::uint32_t>{5, 5}));
    EXPECT_EQ(result.listGrids.at(0x0D).lists.size(), 2u);

    // Wall 9 goes although its other end, point 1, is on the ground: both ends must survive. The
    // lowest storey moves from -1 to 0 and the storey count from 3 to 2.
    for (const wallgraph::WallGraph* graph : {&*result.wallGraph, &result.layerGraphs.at(7), &*result.stageWallGraph}) {
        EXPECT_EQ(static_cast<std::int32_t>(graph->header[2]), 0);
        EXPECT_EQ(graph->header[5], 2u);
        EXPECT_EQ(graph->points.size(), 3u);
        ASSERT_EQ(graph->walls.size(), 2u);
        EXPECT_EQ(graph->walls[0].id, 1u);
        EXPECT_EQ(graph->walls[1].id, 2u);
    }
    EXPECT_EQ(result.layerGraphs.at(6).header[5], 2u);
    EXPECT_EQ(result.wallGraphs.at(5).points.size(), 4u); // left as copied
    EXPECT_EQ(result.wallGraphs.at(5).walls.size(), 3u);
    // The header and the grids have to change together, so that storey 0 now finds level 0 in the
    // shortened grids.
    EXPECT_EQ(gridIndex(result, 0), 0);
    EXPECT_EQ(groundGridLevel(result), 0);

    // The posts on storeys -1 and -2 are dropped, and the others keep their order.
    ASSERT_EQ(result.fencePosts.size(), 2u);
    EXPECT_EQ(result.fencePosts[0].value, 6u);
    EXPECT_EQ(result.fencePosts[1].value, 7u);
    EXPECT_EQ(result.roofs.size(), 1u);
    // The bounds are not adjusted and still name the basement level.
    EXPECT_EQ(result.worldBounds->minLevel, -1);

    EXPECT_EQ(lot.grids.at(0).levels, 3u); // the source is untouched
    EXPECT_EQ(lot.wallGraph->points.size(), 4u);
}

// One storey is dropped, and taking it from a count of 0 must not go below 0.
TEST(StoreyLevels, fromGroundStoreyClampsTheStoreyCountAtZero) {
    Lot lot = basementLot();
    lot.wallGraph->header[5] = 0;
    EXPECT_EQ(fromGroundStorey(lot).wallGraph->header[5], 0u);
}

// Nothing is dropped when the ground is already at level 0 or can't be placed in grid 0. A lowest
// storey of 1 puts the ground at index -1, and with a single level index 1 is past the end. The
// whole lot must then stay as it was, not just some of its parts.
TEST(StoreyLevels, fromGroundStoreyKeepsTheLotWhenItCannotTell) {
    struct Case {
        const char* name;
        void (*change)(Lot&);
    } cases[] = {
        {"positive offset", [](Lot& lot) { lot.wallGraph->header[2] = 1; }},
        {"offset 0", [](Lot& lot) { lot.wallGraph->header[2] = 0; }},
        {"no grid 0", [](Lot& lot) { lot.grids.erase(0); }},
        {"grid 0 too short", [](Lot& lot) { lot.grids.at(0).levels = 1; }},
    };
    for (const Case& c : cases) {
        Lot lot = basementLot();
        c.change(lot);
        Lot result = fromGroundStorey(lot);
        EXPECT_EQ(wallgraph::write(*result.wallGraph), wallgraph::write(*lot.wallGraph)) << c.name;
        EXPECT_EQ(result.grids.at(1).cells, lot.grids.at(1).cells) << c.name;
        EXPECT_EQ(result.listGrids.at(0x0C).lists.size(), 12u) << c.name;
        EXPECT_EQ(result.fencePosts.size(), 4u) << c.name;
    }
}

// The flags are bits that choose bands: 1, 2 and 4 can be combined, and 0 asks for the edge line
// itself.
struct BeachCase {
    const char* name;
    std::optional<std::uint8_t> side;
    double x;
    double y;
    int flags;
    bool beach;
};

TEST(StoreyLevels, beachBandsLieAlongTheBeachSide) {
    // The high edge lies one past the stored maximum, at 40. Distance is measured from low x for
    // side 2, high x for side 0, low y for side 1 and high y for side 3. Flag 1 covers distances 0
    // to 8, flag 2 covers 8 to 12 and flag 4 covers 12 to 20, ends included, so 8 and 12 belong to
    // two bands. On side 0, x 22 is 18 from the edge and falls in band 4.
    const WorldBounds bounds{0, 0, 0, 39, 39, 1};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const BeachCase cases[] = {
        {"side 2 band 1 at the edge", 2, 0, 5, 1, true},
        {"side 2 band 1 far end", 2, 8, 5, 1, true},
        {"side 2 band 1 past it", 2, 8.5, 5, 1, false},
        {"side 2 band 4 near end", 2, 12, 5, 4, true},
        {"side 2 band 4 far end", 2, 20, 5, 4, true},
        {"side 2 band 4 before it", 2, 11.5, 5, 4, false},
        {"side 2 band 4 past it", 2, 20.5, 5, 4, false},
        {"side 2 band 2 near end", 2, 8, 5, 2, true},
        {"side 2 band 2 far end", 2, 12, 5, 2, true},
        {"side 2 band 2 past it", 2, 12.5, 5, 2, false},
        {"side 2 all bands", 2, 15, 5, 7, true},
        {"side 2 flags 4 and 2 miss, 1 holds", 2, 3, 5, 7, true},
        {"side 0 band 1 near end", 0, 32, 5, 1, true},
        {"side 0 band 1 far end", 0, 40, 5, 1, true},
        {"side 0 band 1 before it", 0, 31.5, 5, 1, false},
        {"side 0 band 4", 0, 22, 5, 4, true},
        {"side 1 band 1", 1, 30, 8, 1, true},
        {"side 1 band 1 past it", 1, 30, 8.5, 1, false},
        {"side 3 band 1", 3, 30, 32, 1, true},
        {"side 3 band 2 far end", 3, 30, 28, 2, true},
        {"side 3 band 2 nearer the edge", 3, 30, 33, 2, false},
        {"side 4 is no side", 4, 0, 0, 7, false},
        {"high x bound inclusive", 0, 40, 40, 1, true},
        {"past the high x bound", 0, 40.5, 5, 1, false},
        {"below the low bound", 2, -0.5, 5, 1, false},
        {"absent side", std::nullopt, 0, 5, 1, false},
        {"NaN x", 2, nan, 5, 1, false},
        {"infinite y", 1, 5, inf, 1, false},
        {"flags 0 on the edge line", 2, 0, 5, 0, true},
        {"flags 0 off the edge line", 2, 0.5, 5, 0, false},
        {"flags 0 side 0 edge line", 0, 40, 5, 0, true},
    };
    for (const BeachCase& c : cases)
        EXPECT_EQ(isBeachLocation(bounds, c.side, c.x, c.y, c.flags), c.beach) << c.name;
}

} // namespace
} // namespace wrn::content
