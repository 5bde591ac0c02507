/*
 * Checks the items made for the floor of one storey: passable tiles with their costs, strips along
 * open edges, and blocked tiles under water or a low floor. Table rows pair a small built lot with
 * the items expected for it, written with the rectangle helpers below. The builder holds the grids
 * that floorRouteItems reads, so a row can also damage them once they are filled. The remaining
 * tests cover empty sizes, the cut at 256 tiles, and grids whose sizes and cells disagree.
 */
#include "sim/routing/lot_route_items.h"

#include "sim/routing/route_items.h"
#include "support/route_lot_builder.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace wrn::sim {
namespace {

using namespace wrn::sim::test_routes;
using wrn::test::RouteLotBuilder;

// Everything but the level comes from the builder, including the lowest storey, so a level counts
// from the ground even in a lot with a basement.
std::vector<RouteItem> itemsOf(const RouteLotBuilder& lot, int level) {
    return floorRouteItems(lot.floors(), lot.heights(), lot.coveredQuarters(), lot.patterns(), level,
                           lot.lowestStorey(), lot.columns(), lot.rows(), lot.waterLevels());
}

RouteItem floorPart(RouteRect rect, float cost, std::int32_t block) {
    RouteItem item = routeItemOf(RouteItemKind::Floor, rect, cost, block, 0);
    item.floor = true;
    return item;
}

// A tile costs 4 under the pattern road_asphalt, while the pattern named just road counts as an
// ordinary floor, as the second row of the first table shows.
constexpr float kBare = 1.3f;
constexpr float kFloored = 1.0f;
constexpr float kRoad = 4.0f;

RouteItem tile(float x, float y, float cost) { return floorPart({x, y, x + 1, y + 1}, cost, 0); }
// The strips are an eighth of a tile deep and lie inside their tile, so the right strip of tile
// (0, 0) runs from x 0.875 to 1.
RouteItem leftEdge(float x, float y) { return floorPart({x, y, x + 0.125f, y + 1}, 1.0f, 2); }
RouteItem rightEdge(float x, float y) { return floorPart({x + 0.875f, y, x + 1, y + 1}, 1.0f, 2); }
RouteItem lowEdge(float x, float y) { return floorPart({x, y, x + 1, y + 0.125f}, 1.0f, 2); }
RouteItem highEdge(float x, float y) { return floorPart({x, y + 0.875f, x + 1, y + 1}, 1.0f, 2); }
// Takes the square's own low point, not the tile's: the corner at the high end of tile (0, 0) is
// corner(0.875f, 0.875f).
RouteItem corner(float x0, float y0) { return floorPart({x0, y0, x0 + 0.125f, y0 + 0.125f}, 1.0f, 2); }

// A single tile and the strips all round it.
std::vector<RouteItem> island(float x, float y, float cost) {
    return {tile(x, y, cost), leftEdge(x, y), rightEdge(x, y), lowEdge(x, y), highEdge(x, y)};
}

// body and ring are block values, not costs. The ring of tile (0, 0) runs from -0.125 to 1.125 and
// so lies partly off the lot; it costs 1, and only the body costs FLT_MAX.
std::vector<RouteItem> blockedTile(float x, float y, std::int32_t body, std::int32_t ring) {
    const RouteRect whole{x, y, x + 1, y + 1};
    return {floorPart(whole, FLT_MAX, body), floorPart(grown(whole, 0.125f), 1.0f, ring)};
}

struct FloorRow {
    std::string name;
    RouteLotBuilder lot;
    int level = 0;
    std::vector<RouteItem> items;
};

// Tiles come first, x outermost, then the strips of each tile in that same order. A strip lies
// where the tile has no neighbour on that side: in the bare 2 x 2 lot, tile (0, 0) has neighbours
// at higher x and higher y, so it gets only its left and low strips.
TEST(FloorRouteItems, makeTilesColumnByColumnThenTheirEdges) {
    // In the first L, tile (0, 0) has both neighbours but nothing at (1, 1), so a corner square is
    // added there; with a floor at (1, 1), as in the square block, it goes. In the last two rows
    // the lowest storey is -1, so level 0 reads grid level 0 - (-1) = 1 and level -1 reads grid
    // level 0.
    const FloorRow rows[] = {
        {"bare ground runs to the lot's border",
         RouteLotBuilder(2, 2),
         0,
         {tile(0, 0, kBare), tile(0, 1, kBare), tile(1, 0, kBare), tile(1, 1, kBare), leftEdge(0, 0), lowEdge(0, 0),
          leftEdge(0, 1), highEdge(0, 1), rightEdge(1, 0), lowEdge(1, 0), rightEdge(1, 1), highEdge(1, 1)}},
        {"floors and roads on the ground",
         RouteLotBuilder(3, 1)
             .pattern(1, "tile")
             .pattern(5, "road_asphalt")
             .pattern(6, "road")
             .floor(0, 0, 0, 1)
             .quarter(0, 1, 0, 2, 5)
             .floor(0, 2, 0, 6),
         0,
         {tile(0, 0, kFloored), tile(1, 0, kRoad), tile(2, 0, kFloored), leftEdge(0, 0), lowEdge(0, 0), highEdge(0, 0),
          lowEdge(1, 0), highEdge(1, 0), rightEdge(2, 0), lowEdge(2, 0), highEdge(2, 0)}},
        {"a quarter of an unnamed pattern floors the tile", RouteLotBuilder(1, 1).quarter(0, 0, 0, 3, 77), 0,
         island(0, 0, kFloored)},
        {"a single upper floor has four edges and no corner", RouteLotBuilder(3, 3, 2).floor(1, 1, 1), 1,
         island(1, 1, kFloored)},
        {"an upper L has one corner",
         RouteLotBuilder(3, 3, 2).floor(1, 0, 0).floor(1, 1, 0).floor(1, 0, 1),
         1,
         {tile(0, 0, kFloored), tile(0, 1, kFloored), tile(1, 0, kFloored), leftEdge(0, 0), lowEdge(0, 0),
          corner(0.875f, 0.875f), leftEdge(0, 1), rightEdge(0, 1), highEdge(0, 1), rightEdge(1, 0), lowEdge(1, 0),
          highEdge(1, 0)}},
        {"an upper L the other way has its corner at the low end",
         RouteLotBuilder(3, 3, 2).floor(1, 1, 1).floor(1, 2, 1).floor(1, 2, 2),
         1,
         {tile(1, 1, kFloored), tile(2, 1, kFloored), tile(2, 2, kFloored), leftEdge(1, 1), lowEdge(1, 1),
          highEdge(1, 1), rightEdge(2, 1), lowEdge(2, 1), corner(2, 1.875f), leftEdge(2, 2), rightEdge(2, 2),
          highEdge(2, 2)}},
        {"an upper square block has no corners",
         RouteLotBuilder(2, 2, 2).floor(1, 0, 0).floor(1, 0, 1).floor(1, 1, 0).floor(1, 1, 1),
         1,
         {tile(0, 0, kFloored), tile(0, 1, kFloored), tile(1, 0, kFloored), tile(1, 1, kFloored), leftEdge(0, 0),
          lowEdge(0, 0), leftEdge(0, 1), highEdge(0, 1), rightEdge(1, 0), lowEdge(1, 0), rightEdge(1, 1),
          highEdge(1, 1)}},
        {"an upper storey without floors", RouteLotBuilder(2, 2, 2), 1, {}},
        {"a storey past the grid", RouteLotBuilder(2, 2, 2).floor(1, 0, 0), 2, {}},
        {"a basement's ground storey is grid level 1", RouteLotBuilder(1, 1, 2, -1).floor(0, 0, 0), 0,
         island(0, 0, kFloored)},
        {"and its basement grid level 0", RouteLotBuilder(1, 1, 2, -1).floor(-1, 0, 0), -1, island(0, 0, kFloored)},
    };
    for (const FloorRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(sameItems(itemsOf(row.lot, row.level), row.items));
    }
}

// A count of zero or below gives an empty result although the lot's own grids hold 2 x 2 tiles.
// INT_MIN is the count that overflows if it is negated or lowered by one.
TEST(FloorRouteItems, makeNothingWithoutColumnsOrRows) {
    const RouteLotBuilder lot(2, 2);
    for (const auto& [columns, rows] : {std::pair{0, 2}, {2, 0}, {-1, 2}, {2, INT_MIN}})
        EXPECT_TRUE(floorRouteItems(lot.floors(), lot.heights(), nullptr, lot.patterns(), 0, 0, columns, rows, nullptr)
                        .empty());
}

// A ground tile is blocked when the water at any of its four corners stands above the ground
// there, or when the floor above is less than 3 higher at any corner. Both comparisons are strict,
// so water at 0 over ground at 0 leaves the tile open. Water gives blocks 15 and 14, a low floor 7
// and 6, and water wins when both apply. A bare tile is replaced by the blocked pair; a floored
// one keeps its tile and strips after it.
TEST(FloorRouteItems, blockTheGroundUnderWaterOrUnderALowFloor) {
    // The floor above counts only when all four of its quarters are floored and covered, so both
    // are set here. Rows further down spoil a single quarter, and the ground opens again.
    const auto lowFloor = [](float height) {
        return RouteLotBuilder(1, 1, 2).floor(1, 0, 0).covered(1, 0, 0).storeyHeight(1, height);
    };
    const auto withLot = [](RouteLotBuilder lot, const std::function<void(RouteLotBuilder&)>& change) {
        change(lot);
        return lot;
    };
    // A blocked tile still counts as a neighbour: in the 2 x 1 lot, tile (0, 0) gets no right
    // strip toward the blocked tile (1, 0). Grids that are absent, have the wrong cell size or
    // lack the upper storey's heights block nothing, and the tile stays plain ground.
    const FloorRow rows[] = {
        {"water above the first corner", RouteLotBuilder(1, 1).water(0, 0, 0.5f), 0, blockedTile(0, 0, 15, 14)},
        {"water above the second corner", RouteLotBuilder(1, 1).water(1, 0, 0.5f), 0, blockedTile(0, 0, 15, 14)},
        {"water above the third corner", RouteLotBuilder(1, 1).water(0, 1, 0.5f), 0, blockedTile(0, 0, 15, 14)},
        {"water above the last corner", RouteLotBuilder(1, 1).water(1, 1, 0.5f), 0, blockedTile(0, 0, 15, 14)},
        {"water above a neighbour's corner only", RouteLotBuilder(2, 1).water(2, 1, 0.5f), 0,
         joined({{tile(0, 0, kBare)}, blockedTile(1, 0, 15, 14), {leftEdge(0, 0), lowEdge(0, 0), highEdge(0, 0)}})},
        {"a floored tile under water keeps its floor", RouteLotBuilder(1, 1).floor(0, 0, 0).water(1, 1, 0.5f), 0,
         joined({blockedTile(0, 0, 15, 14), island(0, 0, kFloored)})},
        {"water level with the ground", RouteLotBuilder(1, 1).water(0, 0, 0.0f), 0, island(0, 0, kBare)},
        {"ground above the water", RouteLotBuilder(1, 1).storeyHeight(0, 1.0f).water(0, 0, 0.5f), 0,
         island(0, 0, kBare)},
        {"water without corner heights",
         withLot(RouteLotBuilder(1, 1).water(0, 0, 0.5f),
                 [](RouteLotBuilder& lot) { lot.lot().grids.erase(RouteLotBuilder::kHeightGrid); }),
         0, island(0, 0, kBare)},
        {"water in cells of two bytes",
         withLot(RouteLotBuilder(1, 1).water(0, 0, 0.5f),
                 [](RouteLotBuilder& lot) { lot.lot().flatGrids.at(RouteLotBuilder::kWaterGrid).cellSize = 2; }),
         0, island(0, 0, kBare)},
        {"water on an upper storey", RouteLotBuilder(1, 1, 2).floor(1, 0, 0).water(0, 0, 0.5f), 1,
         island(0, 0, kFloored)},
        {"a covered floor 2.9985 above", lowFloor(2.9985f), 0, blockedTile(0, 0, 7, 6)},
        {"a covered floor exactly 3 above", lowFloor(3.0f), 0, island(0, 0, kBare)},
        {"one low corner is enough", lowFloor(3.0f).height(1, 1, 1, 2.5f), 0, blockedTile(0, 0, 7, 6)},
        {"a floored tile under a low floor keeps its floor", lowFloor(2.0f).floor(0, 0, 0), 0,
         joined({blockedTile(0, 0, 7, 6), island(0, 0, kFloored)})},
        {"water comes before the low floor", lowFloor(2.0f).water(0, 0, 0.5f), 0, blockedTile(0, 0, 15, 14)},
        {"a quarter not covered",
         withLot(lowFloor(2.0f),
                 [](RouteLotBuilder& lot) { lot.lot().grids.at(RouteLotBuilder::kCoveredGrid).at(1, 0, 0)[2] = 0; }),
         0, island(0, 0, kBare)},
        {"a quarter above without floor", lowFloor(2.0f).quarter(1, 0, 0, 3, 0), 0, island(0, 0, kBare)},
        {"covered cells of three bytes",
         withLot(lowFloor(2.0f),
                 [](RouteLotBuilder& lot) { lot.lot().grids.at(RouteLotBuilder::kCoveredGrid).cellSize = 3; }),
         0, island(0, 0, kBare)},
        {"no covered grid",
         withLot(lowFloor(2.0f), [](RouteLotBuilder& lot) { lot.lot().grids.erase(RouteLotBuilder::kCoveredGrid); }), 0,
         island(0, 0, kBare)},
        {"heights of one storey only",
         withLot(lowFloor(2.0f),
                 [](RouteLotBuilder& lot) { lot.lot().grids.at(RouteLotBuilder::kHeightGrid).levels = 1; }),
         0, island(0, 0, kBare)},
        {"a low floor over a basement lot's ground",
         RouteLotBuilder(1, 1, 3, -1).floor(1, 0, 0).covered(1, 0, 0).storeyHeight(1, 2.0f), 0,
         blockedTile(0, 0, 7, 6)},
    };
    for (const FloorRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(sameItems(itemsOf(row.lot, row.level), row.items));
    }
}

// Column 255 is treated as the last one although the ground goes on to column 299, so it gets
// right strips as it would at the lot's border.
TEST(FloorRouteItems, routeAtMost256ColumnsAndRowsWithAWarning) {
    const RouteLotBuilder lot(300, 2);
    testing::internal::CaptureStderr();
    const std::vector<RouteItem> items = itemsOf(lot, 0);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("routing: a floor grid larger than 256 tiles is routed only up to 256"), std::string::npos)
        << log;
    // 512 tiles, then a low or high strip under every one and a side strip at both ends of each row.
    ASSERT_EQ(items.size(), 512u + 512 + 4);
    // Tiles are stored by column with two rows each, so tile (255, 1) is at 255 * 2 + 1 = 511,
    // just before the first strip. The strips keep that order, so the list ends with those of the
    // same tile.
    EXPECT_TRUE(sameItems({items[511]}, {tile(255, 1, kBare)}));
    EXPECT_TRUE(sameItems({items.back()}, {highEdge(255, 1)}));
    EXPECT_TRUE(sameItems({items[items.size() - 2]}, {rightEdge(255, 1)}));
}

TEST(FloorRouteItems, readNothingOutsideHostileGrids) {
    struct Row {
        std::string name;
        std::function<void(RouteLotBuilder&)> change;
        // Both levels go straight to floorRouteItems. INT_MIN with a first level of INT_MAX, and
        // the reverse, have a difference that does not fit in an int.
        int level = 0;
        int firstLevel = 0;
    };
    const Row rows[] = {
        {"floor cells of two bytes", [](RouteLotBuilder& lot) { lot.lot().grids.at(0).cellSize = 2; }},
        {"floor cells of one byte", [](RouteLotBuilder& lot) { lot.lot().grids.at(0).cellSize = 1; }},
        {"floor cells of no byte", [](RouteLotBuilder& lot) { lot.lot().grids.at(0).cellSize = 0; }},
        {"floor cells fewer than the sizes say", [](RouteLotBuilder& lot) { lot.lot().grids.at(0).cells.resize(9); }},
        {"a floor grid smaller than the lot", [](RouteLotBuilder& lot) { lot.lot().grids.at(0).sizeY = 1; }},
        {"height cells of two bytes", [](RouteLotBuilder& lot) { lot.lot().grids.at(1).cellSize = 2; }},
        {"heights fewer than the sizes say", [](RouteLotBuilder& lot) { lot.lot().grids.at(1).cells.resize(6); }},
        {"a height grid smaller than the floors", [](RouteLotBuilder& lot) { lot.lot().grids.at(1).sizeX = 1; }},
        {"a water grid smaller than the floors", [](RouteLotBuilder& lot) { lot.lot().flatGrids.at(15222).width = 1; }},
        {"water cells fewer than the sizes say",
         [](RouteLotBuilder& lot) { lot.lot().flatGrids.at(15222).cells.resize(5); }},
        {"covered cells fewer than the sizes say",
         [](RouteLotBuilder& lot) { lot.lot().grids.at(21).cells.resize(3); }},
        {"the lowest storey", [](RouteLotBuilder&) {}, INT_MIN, INT_MAX},
        {"the highest storey", [](RouteLotBuilder&) {}, INT_MAX, INT_MIN},
        {"a first level above the ground", [](RouteLotBuilder&) {}, 0, INT_MAX},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RouteLotBuilder lot(3, 3, 2);
        // Gives the grids something to be read for before the row damages one: a covered floor 2
        // above tile (1, 1), and water at (3, 3), the outermost corner of the lot.
        lot.floor(1, 1, 1).covered(1, 1, 1).storeyHeight(1, 2.0f).water(3, 3, 0.5f);
        row.change(lot);
        const std::vector<RouteItem> items =
            floorRouteItems(lot.floors(), lot.heights(), lot.coveredQuarters(), lot.patterns(), row.level,
                            row.firstLevel, lot.columns(), lot.rows(), lot.waterLevels());
        for (const RouteItem& item : items) {
            // An eighth of a tile past the 3 x 3 lot is allowed for the ring of a blocked border
            // tile. A NaN coordinate fails these comparisons too.
            EXPECT_TRUE(item.rect.x0 >= -0.125f && item.rect.y0 >= -0.125f && item.rect.x1 <= 3.125f &&
                        item.rect.y1 <= 3.125f)
                << describe(item);
            EXPECT_TRUE(item.floor && item.kind == RouteItemKind::Floor) << describe(item);
        }
    }
}

} // namespace
} // namespace wrn::sim
