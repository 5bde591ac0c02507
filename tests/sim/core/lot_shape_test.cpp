/*
 * Checks how a lot's walls, floors, rooms, roofs and ground heights become the lists and queries
 * that a World answers from. Each test builds a small lot, takes it into the fixture's World
 * through takeLotShape or lotChanged, and reads the World back. Several tests take a second lot,
 * or put a marker into the World first, to tell apart what a take replaces, empties or leaves
 * alone. Where a lot is cleared after the take, the queries must answer from data of their own.
 */
#include "sim/core/lot_shape.h"

#include "sim/core/world.h"
#include "sim/placement/placement_ground.h"
#include "sim/placement/placement_roofs.h"
#include "sim/placement/placement_walls.h"
#include "sim/rooms/outside_grid.h"
#include "sim/rooms/wall_outline.h"
#include "sim/rooms/wall_tiles.h"
#include "support/fake_roof_surfaces.h"
#include "support/placement_lot.h"
#include "support/room_map_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <set>

namespace wrn::sim {
namespace {

using test::PlacementLotBuilder;

// Takes lots' shapes into one World, with wall style 7 drawn floor to floor, 12 a fence arch, and fence styles 7
// and 12 walked over.
class LotShape : public testing::Test {
protected:
    LotShape() {
        scripts.wallStyles[7] = {};
        scripts.fenceArchIds = {12};
    }

    void take(const content::Lot& lot) { takeLotShape(world, lot, sources()); }
    // Put together anew for each call, so a test can change one of the sets between two takes and
    // have the second take use it.
    LotShapeSources sources() const { return {scripts, greenhouse, walkOver, roofs}; }

    World world;
    content::BuildScripts scripts;
    std::set<std::uint32_t> greenhouse{4, 5};
    std::set<std::uint32_t> walkOver{7, 12};
    test::FakeRoofSurfaces roofs;
};

// Gives the concrete table behind the World's interface. A null or another kind of table fails the
// expectation and yields an empty static table, so the test goes on to its comparison without
// following a null pointer.
const WallTiles& tilesOf(const std::shared_ptr<const WallQueries>& walls) {
    const auto* tiles = dynamic_cast<const WallTiles*>(walls.get());
    EXPECT_NE(tiles, nullptr);
    static const WallTiles kNone;
    return tiles ? *tiles : kNone;
}

// The 16-bit value number `index` of a floor cell.
void floorValue(content::Lot& lot, int gridLevel, int x, int y, int index, std::uint16_t value) {
    array3d::Array3D& floors = lot.grids[0];
    // Cells run along y first, then x, then level, at 8 bytes each, so `index` runs from 0 to 3.
    // With both sizes 4, value 1 of level 1 at (2, 3) is in cell (1 * 4 + 2) * 4 + 3 = 27, at byte
    // 27 * 8 + 2 = 218. Nothing is range checked, so the caller must stay inside the grid.
    std::size_t cell = (std::size_t(gridLevel) * floors.sizeX + std::size_t(x)) * floors.sizeY + std::size_t(y);
    std::memcpy(floors.cells.data() + cell * 8 + std::size_t(index) * 2, &value, 2);
}

TEST_F(LotShape, takesTheWallsOfTheLot) {
    PlacementLotBuilder builder(8, 8, 1);
    builder.roomWall(1, 1, 1, 3, 7).roomWall(4, 1, 4, 3, 0x00030012).bareWall(6, 1, 6, 3).roomWall(2, 5, 3, 5, 12);
    const content::Lot lot = builder.build();
    take(lot);
    EXPECT_EQ(tilesOf(world.walls).tiles(), WallTiles::fromLot(lot).tiles());
    EXPECT_EQ(tilesOf(world.builtWalls).tiles(), WallTiles::builtWalls(lot).tiles());
    EXPECT_EQ(tilesOf(world.coveredWalls).tiles(), WallTiles::coveredWalls(lot).tiles());
    // Shows that this lot tells the two tables apart; if they were equal, the comparisons above
    // would pass even with the tables swapped.
    EXPECT_NE(WallTiles::builtWalls(lot).tiles(), WallTiles::coveredWalls(lot).tiles());

    ASSERT_TRUE(world.fullHeightWalls);
    ASSERT_EQ(world.fullHeightWalls->size(), 1u);
    EXPECT_TRUE((*world.fullHeightWalls)[0].valid);
    // One piece covers both tiles of the wall, from y 1 to y 3, instead of one piece for each
    // tile.
    EXPECT_EQ((*world.fullHeightWalls)[0].to.y, 3);
    // The arch is left out of the pieces, and so of the walls walked over.
    ASSERT_EQ(world.walkOverWalls.size(), 1u);
    EXPECT_EQ(world.walkOverWalls[0].style, 7u);
    EXPECT_EQ(world.walkOverWalls[0].from.x, 1);
    EXPECT_EQ(world.greenhouseFences, greenhouse);
    // The outline is made of the same pieces.
    ASSERT_TRUE(world.wallOutline);
    const WallOutline& outline = *world.wallOutline;
    auto from = outline.vertex(1, 1, 0), to = outline.vertex(1, 3, 0);
    ASSERT_TRUE(from && to);
    EXPECT_TRUE(outline.edge(*from, *to));
    // (2, 5) is where the arch starts; as the arch is no piece, the outline has no corner there.
    EXPECT_FALSE(outline.vertex(2, 5, 0));
}

TEST_F(LotShape, replacesWhatAnEarlierShapeLeft) {
    take(PlacementLotBuilder(8, 8, 1).roomWall(1, 1, 1, 3, 7).build());
    ASSERT_EQ(world.walkOverWalls.size(), 1u);
    // Changed between the takes, so a fence set kept from the first take would show as {4, 5}.
    greenhouse = {9};
    take(PlacementLotBuilder(8, 8, 1).build());
    EXPECT_TRUE(tilesOf(world.walls).tiles().empty());
    // A lot without walls leaves a list that is there but empty, which is different from having no
    // list.
    ASSERT_TRUE(world.fullHeightWalls);
    EXPECT_TRUE(world.fullHeightWalls->empty());
    EXPECT_TRUE(world.walkOverWalls.empty());
    EXPECT_EQ(world.greenhouseFences, std::set<std::uint32_t>{9});
}

TEST_F(LotShape, rebuildsTheLoadBearingRoomsOnlyFromTheirGraph) {
    // Room 3 is put into the World by hand, away from where the later lot has its room, so its
    // survival or loss shows whether the map was rebuilt.
    world.loadBearingRoomMap = test::RoomMapBuilder(8, 8).tile(0, 6, 6, 3).build();
    take(PlacementLotBuilder(8, 8, 1).nothingLaid().build());
    // This lot has no load bearing room, so the map already in the World stays. The .5 coordinates
    // are tile middles.
    EXPECT_EQ(world.loadBearingRoomMap.roomAt(0, 6.5f, 6.5f), 3u);

    take(PlacementLotBuilder(8, 8, 1).nothingLaid().loadBearingRoom(1, 1, 3, 3, 9).build());
    EXPECT_EQ(world.loadBearingRoomMap.roomAt(0, 2.5f, 2.5f), 9u);
    // The rebuilt map replaces the old one as a whole; room 3 is not merged into it.
    EXPECT_NE(world.loadBearingRoomMap.roomAt(0, 6.5f, 6.5f), 3u);
    // The outside grid leaves the rooms' quarters alone.
    const auto* grid = dynamic_cast<const OutsideGrid*>(world.outsidePools.get());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->tile(0, 2, 2), 0);
    // All four quarter bits are set for a tile outside the rooms, while tile (2, 2) inside room 9
    // has none.
    EXPECT_EQ(grid->tile(0, 6, 6), 0x0F);
}

TEST_F(LotShape, buildsTheOutsideGridWithTheRoofs) {
    take(PlacementLotBuilder(4, 4, 1).nothingLaid().roof(0, 0, 0, 4, 4, 1).build());
    ASSERT_NE(world.outsidePools, nullptr);
    EXPECT_EQ(world.outsidePools->width(), 4);
    const auto* grid = dynamic_cast<const OutsideGrid*>(world.outsidePools.get());
    ASSERT_NE(grid, nullptr);
    // Under the roof, which covers the whole lot, the tile has bit 0x10 and none of the four
    // quarter bits.
    EXPECT_EQ(grid->tile(0, 1, 1), 0x10);
    EXPECT_EQ(roofs.bases.size(), 2u); // one surface for the outside grid, one for the roof rules of placing
}

TEST_F(LotShape, answersFloorsFromTheLowestGrid) {
    PlacementLotBuilder builder(4, 4, 2);
    builder.wallLevels(-1, 2); // the ground is grid level 1
    content::Lot lot = builder.build();
    // Different values on the two levels, in different places of the cell, so that an answer from
    // the wrong level or index can't match.
    floorValue(lot, 1, 2, 3, 1, 0xBEEF);
    floorValue(lot, 0, 2, 3, 0, 0x0042);
    take(lot);
    lot = {}; // the query keeps its own copy
    ASSERT_TRUE(world.solidFloorAt);
    EXPECT_EQ(world.solidFloorAt(0, 2, 3, 1), 0xBEEF);
    // A value inside the grid that was not written is 0, which is an answer; nullopt is kept for
    // questions outside the grid.
    EXPECT_EQ(world.solidFloorAt(0, 2, 3, 0), 0);
    // Level -1 is grid level 0, because the lot's lowest level is added to the front: grid level =
    // level + 1.
    EXPECT_EQ(world.solidFloorAt(-1, 2, 3, 0), 0x0042);
    EXPECT_EQ(world.solidFloorAt(0, 2, 3, 4), std::nullopt);
    EXPECT_EQ(world.solidFloorAt(0, 2, 3, -1), std::nullopt);
    EXPECT_EQ(world.solidFloorAt(-2, 2, 3, 0), std::nullopt);
    EXPECT_EQ(world.solidFloorAt(1, 2, 3, 0), std::nullopt);
    EXPECT_EQ(world.solidFloorAt(0, 4, 3, 0), std::nullopt);
    // Adding the one level below ground to the greatest int would overflow, so such a level has to
    // be refused without wrapping round to a valid one.
    EXPECT_EQ(world.solidFloorAt(0x7FFFFFFF, 2, 3, 0), std::nullopt);
}

TEST_F(LotShape, keepsTheFloorAndLockedQueriesWithoutTheirGrids) {
    // Both queries are markers. The lot locks just tile (1, 1), so true for (0, 0) can come from
    // this lambda alone, and a floor value of 5 likewise.
    world.solidFloorAt = [](int, int, int, int) { return std::optional<std::uint16_t>(5); };
    world.lockedTileAt = [](int, int, int) { return std::optional<bool>(true); };
    content::Lot lot = PlacementLotBuilder(4, 4, 1).locked(0, 1, 1).build();
    lot.grids.erase(0);
    take(lot); // grid 3 without bounds
    EXPECT_EQ(world.solidFloorAt(0, 0, 0, 0), 5);
    EXPECT_EQ(world.lockedTileAt(0, 0, 0), true);
}

TEST_F(LotShape, answersLockedTilesFromTheBoundsCorner) {
    PlacementLotBuilder builder(4, 4, 2);
    // The lot's corner is (10, 20) and its lowest level 1, while locked() counts from 0. Cell (1,
    // 2, 3) is therefore asked for as level 1 + 1 = 2, x 10 + 2 = 12, y 20 + 3 = 23.
    builder.bounds(10, 20, 13, 23, 1, 2).locked(1, 2, 3);
    content::Lot lot = builder.build();
    take(lot);
    lot = {};
    ASSERT_TRUE(world.lockedTileAt);
    EXPECT_EQ(world.lockedTileAt(2, 12, 23), true);
    EXPECT_EQ(world.lockedTileAt(2, 12, 22), false);
    EXPECT_EQ(world.lockedTileAt(1, 12, 23), false);
    EXPECT_EQ(world.lockedTileAt(0, 12, 23), std::nullopt);
    EXPECT_EQ(world.lockedTileAt(2, 9, 23), std::nullopt);
    EXPECT_EQ(world.lockedTileAt(2, 14, 23), std::nullopt);
    // Subtracting the lowest level from the least int would overflow. It is written as a
    // difference because 2147483648 is no int literal where int has 32 bits.
    EXPECT_EQ(world.lockedTileAt(-2147483647 - 1, 12, 23), std::nullopt);

    content::Lot empty = PlacementLotBuilder(4, 4, 1).bounds(0, 0, 3, 3).build();
    // A grid without cells has no tile to answer from, even for (0, 0), which lies within the
    // bounds.
    empty.grids[3] = {};
    take(empty);
    EXPECT_EQ(world.lockedTileAt(0, 0, 0), std::nullopt);
}

TEST_F(LotShape, clampsTheGroundElevationToTheLotsEdges) {
    PlacementLotBuilder builder(4, 4, 2);
    builder.wallLevels(-1, 2).bounds(0, 0, 3, 3);
    // Heights belong to corners, so a lot 4 tiles wide has corners 0 to 4. Level 1 is the ground
    // here, and the 99 on level 0 would give away a query that read the basement.
    builder.height(1, 4, 2, 1.5f).height(1, 0, 0, -2.0f).height(1, 2, 4, 0.75f).height(0, 2, 2, 99.0f);
    content::Lot lot = builder.build();
    take(lot);
    lot = {};
    ASSERT_TRUE(world.terrainElevationAt);
    // x 10 is drawn back to the last corner, 4, which gives the height set at (4, 2).
    EXPECT_EQ(world.terrainElevationAt(10, 2), 1.5f);
    // The position is cut down to a corner and not blended: y 2.9 becomes 2, so the answer is
    // exactly 1.5.
    EXPECT_EQ(world.terrainElevationAt(4, 2.9f), 1.5f);
    EXPECT_EQ(world.terrainElevationAt(-5, -5), -2.0f);
    EXPECT_EQ(world.terrainElevationAt(2.5f, 100), 0.75f);
    EXPECT_EQ(world.terrainElevationAt(2, 2), 3.0f); // the ground's grid level, not the basement's
    // NaN has no nearest corner, and converting it to an int is undefined, so it has to be caught
    // before that.
    EXPECT_EQ(world.terrainElevationAt(std::nanf(""), 2), std::nullopt);
}

TEST_F(LotShape, emptiesTheGroundElevationWithoutItsGridOrBounds) {
    // Each change takes away one thing the query needs: the bounds, the height grid, its cell
    // size, or its key. In the last one the same heights stand under key 2, where they must not be
    // picked up.
    const std::function<void(content::Lot&)> changes[] = {
        [](content::Lot& lot) { lot.worldBounds.reset(); },
        [](content::Lot& lot) { lot.grids.erase(1); },
        [](content::Lot& lot) { lot.grids[1].cellSize = 8; },
        [](content::Lot& lot) {
            lot.grids[2] = lot.grids[1];
            lot.grids.erase(1);
        },
    };
    for (const auto& change : changes) {
        // Set anew for each change, so an empty query afterwards is the work of that take. Unlike
        // the floor and locked queries above, this one must not outlive its data.
        world.terrainElevationAt = [](float, float) { return std::optional<float>(1.0f); };
        content::Lot lot = PlacementLotBuilder(4, 4, 1).bounds(0, 0, 3, 3).build();
        change(lot);
        take(lot);
        EXPECT_FALSE(world.terrainElevationAt);
    }
}

TEST_F(LotShape, keepsACopyOfAChangedLotUntilTheRouteWorldIsBuilt) {
    auto kept = std::make_unique<content::Lot>(PlacementLotBuilder(8, 8, 1).build());
    content::Lot changed = PlacementLotBuilder(8, 8, 1).roomWall(1, 1, 1, 3, 7).build();
    lotChanged(world, changed, sources(), kept, false);
    ASSERT_NE(kept, nullptr);
    ASSERT_TRUE(kept->wallGraph);
    EXPECT_EQ(kept->wallGraph->walls.size(), 1u);
    EXPECT_FALSE(tilesOf(world.walls).tiles().empty());

    const content::Lot* before = kept.get();
    // With the last argument true the kept lot stays as it was, the same object with its one wall,
    // yet the World still takes the new lot, which has no walls.
    lotChanged(world, PlacementLotBuilder(8, 8, 1).build(), sources(), kept, true);
    EXPECT_EQ(kept.get(), before);
    EXPECT_EQ(kept->wallGraph->walls.size(), 1u);
    EXPECT_TRUE(tilesOf(world.walls).tiles().empty());
}

// The rules of placing an object follow the lot: a wall built under a needed side and a low roof change the answers.
TEST_F(LotShape, makesThePlacementRulesAnewWhenTheLotChanges) {
    constexpr unsigned short kNeedsWallAtFirstSide = 0x1; // at facing 2: the side from (1, 1) to (1, 2)
    constexpr std::uint32_t kGabled = 1;
    std::unique_ptr<content::Lot> kept;
    PlacementLotBuilder bare(8, 8, 2);
    lotChanged(world, bare.wallLevels(0, 2).build(), sources(), kept, false);
    ASSERT_TRUE(world.placementGround && world.placementWalls && world.placementRoofs);
    const PlacementGround* firstGround = world.placementGround.get();
    // The sides check answers with a refusal or with nothing, so an answer here means that the
    // object may not stand at (1, 1).
    const auto refusal = world.placementWalls->sides(kNeedsWallAtFirstSide, 1, 1, 0, 2, false, false, {});
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->reason, 7);
    EXPECT_FALSE(world.placementRoofs->tooLow(2.5f, 2.5f, 0));

    PlacementLotBuilder grown(8, 8, 2);
    // The wall runs from (1, 1) to (1, 2), just the side that was missing, and the roof covers
    // tile (2, 2), whose middle is asked about below.
    grown.wallLevels(0, 2).roomWall(1, 1, 1, 2, 7).roof(0, 1, 1, 4, 4, kGabled, 1.0f);
    lotChanged(world, grown.build(), sources(), kept, false);
    EXPECT_NE(world.placementGround.get(), firstGround);
    EXPECT_FALSE(world.placementWalls->sides(kNeedsWallAtFirstSide, 1, 1, 0, 2, false, false, {}));
    EXPECT_TRUE(world.placementRoofs->tooLow(2.5f, 2.5f, 0));
}

} // namespace
} // namespace wrn::sim
