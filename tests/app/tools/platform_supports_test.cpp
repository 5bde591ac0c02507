/*
 * Checks how support columns are laid under a platform, first as plain geometry and then in a
 * running lot. The geometry tests paint ids into a small grid, let regionOutline walk the border
 * of one region from a given edge, and let outlineTiles reduce the steps to edge tiles and corner
 * tiles. The game tests go through buildPlatform, or call relayColumns directly, and read the
 * outcome from a SmashedPlatform record: columns placed and objects sold. They share the fixture's
 * live lot and its build scripts, so a test that varies a script entry does so before laying the
 * platform.
 */
#include "app/tools/platform_supports.h"
#include "platform_game.h"

#include "sim/core/object_type.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <vector>

namespace app {
namespace {

using Tile = PlatformArea::Corner;
using wrn::content::WallSegment;

// A platform grid of one grid index, -1 everywhere but the rectangles of ids given.
wrn::array3d::Array3D gridWith(int sizeX, int sizeY, const std::vector<std::array<int, 5>>& rectangles) {
    wrn::array3d::Array3D grid;
    grid.sizeX = static_cast<std::uint32_t>(sizeX);
    grid.sizeY = static_cast<std::uint32_t>(sizeY);
    grid.levels = 1;
    grid.cellSize = kPlatformCellSize;
    // Filling with 0xFF bytes makes every quarter read as -1, the value for no platform. The size
    // leaves out the level count because there is just one level.
    grid.cells.assign(std::size_t{grid.sizeX} * grid.sizeY * kPlatformCellSize, 0xFF);
    // Upper bounds are exclusive, so {2, 2, 3, 3, 7} paints the single tile (2, 2). All four
    // quarters of a tile get the id, and a later rectangle overwrites an earlier one where they
    // overlap.
    for (const auto& [x0, y0, x1, y1, id] : rectangles)
        for (int x = x0; x < x1; ++x)
            for (int y = y0; y < y1; ++y)
                for (int q = 0; q < 4; ++q)
                    setPlatformAt(grid, 0, x, y, q, id);
    return grid;
}

WallSegment segment(float x1, float y1, float x2, float y2) { return {x1, y1, x2, y2, 0}; }

// One walk and its expected result. A step is the corner it leaves followed by its unit direction,
// so {2, 2, 1, 0} runs from (2, 2) to (3, 2). The tile lists are compared in order, with a
// repeated tile listed only where it is first met.
struct OutlineRow {
    const char* name;
    std::vector<std::array<int, 5>> rectangles;
    Tile from;
    WallSegment edge;
    std::vector<OutlineStep> steps;
    std::vector<Tile> edgeTiles;
    std::vector<Tile> cornerTiles;
};

// The starting edge fixes where the walk begins but not its direction. In the second row the edge
// is given from (1, 2) to (1, 3), yet the first step is {1, 3, 0, -1}, because only that way round
// keeps tile (1, 2) on the left.
TEST(RegionOutline, walksTheBorderWithTheRegionOnItsLeftFromTheWallsEdge) {
    const OutlineRow rows[] = {
        {"oneTile",
         {{2, 2, 3, 3, 7}},
         {2, 2},
         segment(3, 2, 2, 2), // either way round
         {{2, 2, 1, 0}, {3, 2, 0, 1}, {3, 3, -1, 0}, {2, 3, 0, -1}},
         {{2, 2}},
         {{2, 2}}},
        {"threeByTwoFromItsLeftSide",
         {{1, 1, 4, 3, 7}},
         {1, 2},
         segment(1, 2, 1, 3),
         {{1, 3, 0, -1},
          {1, 2, 0, -1},
          {1, 1, 1, 0},
          {2, 1, 1, 0},
          {3, 1, 1, 0},
          {4, 1, 0, 1},
          {4, 2, 0, 1},
          {4, 3, -1, 0},
          {3, 3, -1, 0},
          {2, 3, -1, 0}},
         {{1, 2}, {1, 1}, {2, 1}, {3, 1}, {3, 2}, {2, 2}},
         {{1, 1}, {3, 1}, {3, 2}, {1, 2}}},
        // An L: the right turn into its notch names the tile diagonally across the notch's corner.
        {"anL",
         {{0, 0, 2, 1, 7}, {0, 1, 1, 2, 7}},
         {0, 0},
         segment(0, 0, 1, 0),
         {{0, 0, 1, 0},
          {1, 0, 1, 0},
          {2, 0, 0, 1},
          {2, 1, -1, 0},
          {1, 1, 0, 1},
          {1, 2, -1, 0},
          {0, 2, 0, -1},
          {0, 1, 0, -1}},
         {{0, 0}, {1, 0}, {0, 1}},
         {{1, 0}, {0, 0}, {0, 1}}},
    };
    for (const OutlineRow& row : rows) {
        SCOPED_TRACE(row.name);
        const wrn::array3d::Array3D grid = gridWith(6, 6, row.rectangles);
        const RegionOutline outline = regionOutline(grid, 0, row.from[0], row.from[1], 7, row.edge);
        EXPECT_EQ(outline.steps, row.steps);
        // Corner tiles come from changes of direction, including the one between the last step and
        // the first. In the 3 x 2 row the walk turns at (1, 1), (4, 1) and (4, 3), then at (1, 3)
        // where it closes, which is why (1, 2) ends the list. A single tile turns four times on
        // itself and is still named once.
        const OutlineTiles tiles = outlineTiles(outline.steps);
        EXPECT_EQ(tiles.edges, row.edgeTiles);
        EXPECT_EQ(tiles.corners, row.cornerTiles);
    }
}

TEST(RegionOutline, findsNothingOffTheBorderOrOutsideTheRegion) {
    const wrn::array3d::Array3D grid = gridWith(6, 6, {{1, 1, 4, 3, 7}});
    // This edge has tile (1, 1) on one side and (2, 1) on the other, both with id 7, so it borders
    // nothing.
    EXPECT_TRUE(regionOutline(grid, 0, 1, 1, 7, segment(2, 1, 2, 2)).steps.empty());  // inside the region
    EXPECT_TRUE(regionOutline(grid, 0, 5, 5, 7, segment(5, 5, 6, 5)).steps.empty());  // not of the id
    EXPECT_TRUE(regionOutline(grid, 0, 9, 9, 7, segment(9, 9, 10, 9)).steps.empty()); // outside the grid
    EXPECT_TRUE(regionOutline(grid, 1, 1, 1, 7, segment(1, 1, 2, 1)).steps.empty());  // no such grid index
}

TEST(RegionOutline, theFloodStopsAfterItsTileLimit) {
    // The region has 90,000 tiles, more than the flood may visit, so the count must stop exactly
    // at the limit. The starting edge lies at the grid's far corner, away from the flood's seed in
    // the middle. The steps are only held to their upper bound.
    const wrn::array3d::Array3D grid = gridWith(300, 300, {{0, 0, 300, 300, 7}});
    const RegionOutline outline = regionOutline(grid, 0, 150, 150, 7, segment(0, 0, 1, 0));
    EXPECT_EQ(outline.visitedTiles, kMaxRegionTiles);
    EXPECT_LE(outline.steps.size(), kMaxOutlineSteps);
}

} // namespace
} // namespace app

namespace app::handtest {
namespace {

using Segment = wrn::content::WallSegment;

// Covers x 4 to 6 and y 10 to 11. That gives four corner tiles, two edge tiles between them at x =
// 5, and an outline of 2 * (3 + 2) = 10 wall edges.
const PlatformArea kThreeByTwo = PlatformArea::square(4, 10, 7, 12);

class PlatformColumns : public PlatformGame {
protected:
    // Gives null once the column has been sold, which the tests use to tell sold columns from
    // standing ones.
    wrn::sim::SimObject* column(std::uint32_t id) { return life->lotObject(id); }
    // Dereferences the lookup unchecked, so the id must belong to an object still on the lot.
    std::uint32_t guidOfColumn(std::uint32_t id) { return wrn::sim::guidOf(*column(id)); }
    // The scan starts one tile before the low bound and includes the high one, so a column that
    // landed just off the low sides is counted too.
    std::vector<std::uint32_t> allColumns(const PlatformArea& area, int storey) {
        std::vector<std::uint32_t> found;
        const auto [low, high] = area.bounds();
        for (int x = low[0] - 1; x <= high[0]; ++x)
            for (int y = low[1] - 1; y <= high[1]; ++y)
                for (const std::uint32_t id : columnsOn(x, y, storey))
                    found.push_back(id);
        return found;
    }
};

// All four turns of a one-tile outline name the same tile, so one column must result and not four.
// It must also be queued in postsToStretch.
TEST_F(PlatformColumns, aOneTileDeckGetsOneColumnOnItsOnlyTile) {
    game->buildPlatform(kDeck, PlatformArea::square(5, 10, 6, 11), 0, kDeckRise, 0);
    ASSERT_EQ(records().size(), 1u);
    const Game::SmashedPlatform& r = records()[0];
    ASSERT_EQ(r.columns.size(), 1u);
    EXPECT_EQ(columnsOn(5, 10, 0), r.columns);
    EXPECT_EQ(game->columnOn(5, 10, 0), r.columns[0]);
    EXPECT_EQ(guidOfColumn(r.columns[0]), kColumnGuid);
    const std::vector<std::uint32_t>& posts = life->postsToStretch;
    EXPECT_NE(std::find(posts.begin(), posts.end(), r.columns[0]), posts.end());
}

TEST_F(PlatformColumns, aThreeByTwoDeckStandsOnItsCornerTilesAndTheEdgeColumnsBeforeAreSold) {
    // Tile (5, 10) is on the deck's edge but is no corner, so its column has to go. Tile (8, 10)
    // is past the last deck tile at x = 6, so its column must stay.
    const std::uint32_t onEdge = standColumn(5, 10);
    const std::uint32_t outside = standColumn(8, 10);
    game->buildPlatform(kDeck, kThreeByTwo, 0, kDeckRise, 50);
    ASSERT_EQ(records().size(), 1u);
    const Game::SmashedPlatform& r = records()[0];
    EXPECT_EQ(column(onEdge), nullptr);
    ASSERT_EQ(r.soldObjects.size(), 1u);
    EXPECT_EQ(r.soldObjects[0].first, onEdge);
    EXPECT_NE(column(outside), nullptr);
    ASSERT_EQ(r.columns.size(), 4u);
    std::set<Tile> tiles;
    for (const std::uint32_t id : r.columns) {
        const wrn::sim::SimObject* c = column(id);
        ASSERT_NE(c, nullptr);
        // Objects keep their position in route order as 16.16 fixed point: the lot's x is in the
        // object's y, and the shift drops the fraction.
        tiles.insert({c->y >> 16, c->x >> 16});
    }
    EXPECT_EQ(tiles, (std::set<Tile>{{4, 10}, {6, 10}, {4, 11}, {6, 11}}));
    EXPECT_TRUE(columnsOn(5, 10, 0).empty());
    EXPECT_TRUE(columnsOn(5, 11, 0).empty());
    // The sold column isn't paid: it was put up for nothing.
    EXPECT_EQ(funds(), kFunds - 50);
}

TEST_F(PlatformColumns, aRegionReachedFromEachOfItsTenWallsIsRelaidOnce) {
    // Every edge of the outline holds a wall once the deck stands: one walk lays the columns, the other nine
    // find the region done and make, sell and place nothing.
    const std::int16_t before = life->simulation->world().highestId;
    game->buildPlatform(kDeck, kThreeByTwo, 0, kDeckRise, 0);
    const Game::SmashedPlatform& r = records()[0];
    for (const Segment& s : kThreeByTwo.outline(0))
        ASSERT_TRUE(walls().has(s));
    EXPECT_EQ(r.columns.size(), 4u);
    EXPECT_TRUE(r.soldObjects.empty());
    // Counting ids as well as standing columns catches a walk that makes columns and drops them
    // again, since those use up ids without showing on the lot.
    EXPECT_EQ(life->simulation->world().highestId - before, 4);
    EXPECT_EQ(allColumns(kThreeByTwo, 0).size(), 4u);
}

TEST_F(PlatformColumns, aDeckWithoutCornerSupportsSellsAndPlacesNothing) {
    // The fixture's layout is 4, which does place corner columns. With 3 the column already on
    // edge tile (5, 10) must survive, because selling goes with the corner supports.
    life->assets.buildScripts.platforms[kDeck].supportLayout = 3; // flood and edge fill only
    const std::uint32_t onEdge = standColumn(5, 10);
    game->buildPlatform(kDeck, kThreeByTwo, 0, kDeckRise, 0);
    EXPECT_TRUE(records()[0].columns.empty());
    EXPECT_TRUE(records()[0].soldObjects.empty());
    EXPECT_NE(column(onEdge), nullptr);
}

TEST_F(PlatformColumns, withoutEdgesOrAPlatformGridNothingHappens) {
    // Writes ids into the grid only and raises no walls, so the second call below has a region and
    // edges but nothing to start from.
    setPlatforms(0, 4, 10, 7, 12, kDeck);
    Game::SmashedPlatform record;
    game->relayColumns({}, ground, record);
    EXPECT_TRUE(record.columns.empty());
    // An edge without a wall starts no walk either.
    game->relayColumns(kThreeByTwo.outline(0), ground, record);
    EXPECT_TRUE(record.columns.empty());
    EXPECT_TRUE(allColumns(kThreeByTwo, 0).empty());
}

// An upperObject of 0 means the script names none for upper storeys, and the ordinary support
// object is expected in its place.
struct UpperRow {
    const char* name;
    std::uint32_t upperObject;
    std::uint32_t placed;
};

// One deck tile on the west room's upper floor, walled round on its storey, its supports laid.
class UpperDeck : public PlatformColumns {
protected:
    // Calls relayColumns without building a deck, so it must supply what the walk needs: the id in
    // the grid and a wall on each of the tile's four edges. setPlatform adds the ground offset
    // itself, while relayColumns takes the grid level, hence ground + 1.
    Game::SmashedPlatform relayOn(int x, int y) {
        setPlatform(1, x, y, kDeck);
        const PlatformArea tile = PlatformArea::square(x, y, x + 1, y + 1);
        for (const Segment& s : tile.outline(1))
            EXPECT_TRUE(walls().add(kDeckStyle, "deckside", "deckside", s));
        Game::SmashedPlatform record;
        game->relayColumns(tile.outline(1), ground + 1, record);
        return record;
    }
};

// No spot of the sample's upper floor takes these columns (the placement refuses each), so the one made for the
// tile is dropped again; what was made shows which support object was chosen.
TEST_F(UpperDeck, upstairsTheUpperStoreysSupportIsMadeWhenThereIsOneAndARefusedColumnIsDropped) {
    const UpperRow rows[] = {{"upperObject", kUpperColumnGuid, kUpperColumnGuid}, {"none", 0, kColumnGuid}};
    int x = 10;
    for (const UpperRow& row : rows) {
        SCOPED_TRACE(row.name);
        life->assets.buildScripts.platforms[kDeck].supportObjectUpperLevel = row.upperObject;
        // Route order again: 5.5 is the middle of lot y 5, and level 2 is storey 1. The probe
        // confirms that placement refuses this very spot, without which the checks below would
        // prove nothing.
        const LotLife::HandSpot spot{5.5f, static_cast<float>(x) + 0.5f, 2, 0, 0, -1};
        const std::optional<std::uint32_t> probe = life->handCreate(row.placed);
        ASSERT_TRUE(probe);
        life->handMove(*probe, spot);
        ASSERT_TRUE(life->handPlaceRefusal(*probe, spot, false));
        life->handDrop(*probe);

        // Read after the probe is dropped, so the difference counts only what relayOn makes.
        const std::int16_t before = life->simulation->world().highestId;
        const Game::SmashedPlatform record = relayOn(x, 5);
        EXPECT_TRUE(record.columns.empty());
        EXPECT_EQ(game->columnOn(x, 5, 1), std::nullopt);
        ASSERT_EQ(life->simulation->world().highestId - before, 1);
        const auto made = static_cast<std::int16_t>(before + 1);
        // A dropped object is hidden from find but still reachable through findIncludingRemoved,
        // and its guid tells which support was chosen.
        EXPECT_EQ(life->simulation->world().find(made), nullptr);
        const wrn::sim::SimObject* dropped = life->simulation->world().findIncludingRemoved(made);
        ASSERT_NE(dropped, nullptr);
        EXPECT_EQ(wrn::sim::guidOf(*dropped), row.placed);
        EXPECT_TRUE(life->postsToStretch.empty());
        // Leaves an untouched tile between the two decks, so the second region doesn't join the
        // first.
        x += 2;
    }
}

TEST_F(PlatformColumns, columnOnFindsTheFirstLivePlacedColumnOnTheTileAtTheStorey) {
    EXPECT_EQ(game->columnOn(5, 10, 0), std::nullopt);
    const std::uint32_t first = standColumn(5, 10);
    // The second column is moved onto the same tile without asking placement, so two share it and
    // the lower id must win.
    const std::optional<std::uint32_t> second = life->handCreate(kColumnGuid);
    ASSERT_TRUE(second);
    life->handMove(*second, {10.5f, 5.5f, 1, 0, 0, -1});
    ASSERT_LT(first, *second);
    EXPECT_EQ(game->columnOn(5, 10, 0), first);
    EXPECT_EQ(game->columnOn(5, 10, 1), std::nullopt);
    EXPECT_EQ(game->columnOn(10, 5, 0), std::nullopt); // the lot's axes, not the route's
    // handKeep takes the first column off the lot, so the search has to pass over it and give the
    // second.
    ASSERT_TRUE(life->handKeep(first, 0));
    EXPECT_EQ(game->columnOn(5, 10, 0), *second);
    // An object that is not a column doesn't count.
    column(*second)->definition.words[9] = 0;
    EXPECT_EQ(game->columnOn(5, 10, 0), std::nullopt);
}

} // namespace
} // namespace app::handtest
