/*
 * Checks the callbacks through which the stairs model reads and changes a lot: floors, stage and
 * pool quarters, water, heights, walls, blocked pieces and terrain corners. The fixture fills a
 * small lot and builds the callbacks over it; they go on reading that lot, so a test can alter it
 * afterwards and ask again. The model names the lot's y before its x, which is why many cases pair
 * a place with its swapped twin that must answer differently.
 */
#include "app/tools/stair_world.h"

#include "app/live_lot/lot_life.h"
#include "content/build/floors.h"
#include "content/terrain/terrain_fixture.h"
#include "support/hand_lot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace wrn::test {
namespace {

using content::StairPoint;
using content::StairTile;
using content::TerrainCorner;
using content::TerrainEdit;

constexpr std::uint32_t kStepGuid = 0x00005301;
constexpr std::int32_t kStage = 4;

// A stair tile from the lot's own x and y: the stairs model takes the lot's y first.
StairTile tileAt(int x, int y, int storey) { return {y, x, storey}; }

// The terrain editor's small lot (8 x 8 tiles, storeys 0 and 1, every corner of storey s at 3s) with floors, stage
// and pool quarters, pond water and a wall, seen through the stairs model's callbacks.
struct StairWorldLot {
    StairWorldLot() {
        terrain.addGrid(0, 8);
        std::vector<content::FloorQuarter> floors;
        for (int quarter = 0; quarter < 4; ++quarter) {
            floors.push_back({1, 2, 5, quarter, "tile"}); // floored whole
            floors.push_back({1, 4, 5, quarter, "tile"}); // one quarter without a surface
            // Tile (3, 5) lacks quarter 1. Tile (4, 5) has all four and fails for another reason:
            // the surface callback below turns down its quarter 2.
            if (quarter != 1) floors.push_back({1, 3, 5, quarter, "tile"});
        }
        content::setFloors(lot(), floors);
        // Quarter 3 lies on the low-y side of tile (4, 1) and quarter 0 on the low-x side of (6,
        // 1), so each side question has a tile that matches and one that does not.
        terrain.setRegion(4, 1, 1, 3, kStage);
        terrain.setRegion(6, 1, 1, 0, kStage);
        // These ground tiles are looked at from storey 1: two pools of one kind each, one with
        // three quarters of kind 3 and one of kind 5, and a tile of stage, which is no pool.
        for (int quarter = 0; quarter < 4; ++quarter) {
            terrain.setRegion(2, 6, 0, quarter, 3);
            terrain.setRegion(3, 6, 0, quarter, 5);
            terrain.setRegion(6, 2, 0, quarter, quarter == 3 ? 5 : 3);
            terrain.setRegion(5, 6, 0, quarter, kStage);
        }
        terrain.setHeight(2, 3, 0, 1);
        terrain.setHeight(3, 3, 0, 2);
        terrain.setHeight(2, 4, 0, 3);
        terrain.setHeight(3, 4, 0, 5);
        // The corners at y 0 and y 8 serve the points beyond the lot's edges.
        terrain.setHeight(2, 0, 0, 4);
        terrain.setHeight(2, 8, 0, 6);
        // The water lies far below the ground except at corner (5, 1), where it stands half a unit
        // above the ground's 0.
        terrain.addWater(-10);
        terrain.setWater(5, 1, 0.5f);
        hand.addStandingType(kStepGuid, {{5, 0x0100}});
        TerrainEdit& edit = terrain.make();
        world = app::stairWorld({.lot = lot(),
                                 .edit = edit,
                                 .walls = *terrain.walls.manager,
                                 .life = *hand.life,
                                 .floorSurface = [](const app::FloorSpot& spot) {
                                     return !(spot.x == 4 && spot.y == 5 && spot.quarter == 2);
                                 }});
    }
    content::Lot& lot() { return terrain.lot(); }

    // The order matters: members are destroyed in reverse, so the callbacks in world go before the
    // lot and the life they work on.
    content::testing::TerrainLot terrain;
    HandLot hand;
    content::StairWorld world;
};

TEST(StairWorld, answersTheStairsModelFromTheLotsGrids) {
    StairWorldLot stairs;
    const content::StairWorld& world = stairs.world;
    struct Row {
        const char* name;
        bool answer;
        bool expected;
    };
    // Tiles run from 0 to 7 and corners from 0 to 8, so (8, 8) is a corner but (8, 7) is no tile.
    // In the side questions 1 names the low-y edge and 8 the low-x edge. The stage quarter of tile
    // (4, 1) touches corners (4, 1) and (5, 1), but not (4, 2).
    const Row rows[] = {
        {"the ground storey is floored everywhere", world.hasFloor(tileAt(5, 2, 0)), true},
        {"an upper tile floored on all four quarters", world.hasFloor(tileAt(2, 5, 1)), true},
        {"the same tile with x and y swapped has no floor", world.hasFloor(tileAt(5, 2, 1)), false},
        {"an upper tile with a quarter unfloored", world.hasFloor(tileAt(3, 5, 1)), false},
        {"an upper tile with a quarter that takes no floor", world.hasFloor(tileAt(4, 5, 1)), false},
        {"a tile of the last column", world.tileInLot(tileAt(7, 7, 1)), true},
        {"a tile past the last column", world.tileInLot(tileAt(8, 7, 0)), false},
        {"a corner past the last tile column", world.cornerInLot(tileAt(8, 8, 0)), true},
        {"a corner two past it", world.cornerInLot(tileAt(9, 0, 0)), false},
        {"a tile above the top storey", world.tileInLot(tileAt(1, 1, 2)), false},
        {"a corner below the lowest storey", world.cornerInLot(tileAt(1, 1, -1)), false},
        {"pond water above the ground, y first", world.cornerUnderWater(1, 5), true},
        {"pond water below the ground", world.cornerUnderWater(5, 1), false},
        {"the low-y edge reads quarter 3", world.stageSide(tileAt(4, 1, 1), 1), true},
        {"the low-x edge reads quarter 0", world.stageSide(tileAt(6, 1, 1), 8), true},
        {"quarter 3 is not on the low-x edge", world.stageSide(tileAt(4, 1, 1), 8), false},
        {"quarter 0 is not on the low-y edge", world.stageSide(tileAt(6, 1, 1), 1), false},
        {"a quarter on stage puts the tile on stage", world.onStage(tileAt(4, 1, 1)), true},
        {"the swapped tile is not on stage", world.onStage(tileAt(1, 4, 1)), false},
        {"a corner whose tile holds stage at its low y", world.stageCorner(tileAt(4, 1, 1)), true},
        {"the next corner along x reaches that quarter too", world.stageCorner(tileAt(5, 1, 1)), true},
        {"the corner beyond the quarter's far edge", world.stageCorner(tileAt(4, 2, 1)), false},
        {"a tile over a whole pool of kind 3", world.poolBelow(tileAt(2, 6, 1)), true},
        {"a tile over a whole pool of kind 5", world.poolBelow(tileAt(3, 6, 1)), true},
        {"a tile over pool quarters of two kinds", world.poolBelow(tileAt(6, 2, 1)), false},
        {"a tile over stage", world.poolBelow(tileAt(5, 6, 1)), false},
        {"nothing lies below the lowest storey", world.poolBelow(tileAt(2, 6, 0)), false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.answer, row.expected) << row.name;
    EXPECT_EQ(world.lowestLevel, 0);
}

TEST(StairWorld, blendsHeightsInsideTheBoundsAndStepsThreePerStoreyBeyondThem) {
    StairWorldLot stairs;
    const content::StairWorld& world = stairs.world;
    // Corners (2, 3) 1, (2, 4) 3, (3, 3) 2, (3, 4) 5: at y 3.25 between 1 and 3 (1.5) and between 2 and 5 (2.75),
    // then halfway along x.
    struct Row {
        const char* name;
        StairPoint point;
        float height;
    };
    // Points hold y, x and storey. Two storeys above the top one's 3 add 6, giving 9. Past an edge
    // nothing is blended: x 2.5 takes corner 2 and gives 4, where a blend with corner 3 at height
    // 0 would give 2.
    const Row rows[] = {
        {"inside the bounds", {3.25f, 2.5f, 0}, 2.125f},
        {"a corner", {3, 2, 0}, 1},
        {"an upper storey", {3.25f, 2.5f, 1}, 3},
        {"below the lowest storey", {3.25f, 2.5f, -1}, 2.125f - 3},
        {"two above the top storey", {3.25f, 2.5f, 3}, 9},
        {"before the low y edge: the nearest corner", {-2, 2.5f, 0}, 4},
        {"past the high y edge: the nearest corner", {20, 2.5f, 0}, 6},
    };
    for (const Row& row : rows)
        EXPECT_FLOAT_EQ(world.heightAt(row.point), row.height) << row.name;
    EXPECT_FLOAT_EQ(world.cornerHeight(tileAt(3, 4, 0)), 5);
    EXPECT_FLOAT_EQ(world.cornerHeight(tileAt(4, 3, 0)), 0);
}

TEST(StairWorld, endsItsStoreyStepsWhenTheLotsBoundsAreUpsideDown) {
    StairWorldLot stairs;
    // The lowest storey now lies above the highest, and the search for a storey must still end.
    // Storey 0 is three below the lowest, so three steps of 3 under a base of 0 give -9.
    stairs.lot().worldBounds->minLevel = 3;
    stairs.lot().worldBounds->maxLevel = 1;
    const content::StairWorld world = app::stairWorld({.lot = stairs.lot(),
                                                       .edit = *stairs.terrain.edit,
                                                       .walls = *stairs.terrain.walls.manager,
                                                       .life = *stairs.hand.life,
                                                       .floorSurface = [](const app::FloorSpot&) { return true; }});
    // Held at the lowest storey, where no corner lies inside the bounds, and three lower per storey from there.
    EXPECT_FLOAT_EQ(world.heightAt({3.25f, 2.5f, 0}), -9);
}

TEST(StairWorld, testsAPieceAtTheTilesCentreTurnedHalfAround) {
    StairWorldLot stairs;
    struct Asked {
        float x;
        float y;
        int level;
        std::int16_t facing;
        bool operator==(const Asked&) const = default;
    };
    std::vector<Asked> asked;
    stairs.hand.life->simulation->stairPieceTest = [&asked](const sim::SimObject&, float x, float y, int level,
                                                            std::int16_t facing) {
        asked.push_back({x, y, level, facing});
        return level == 2;
    };
    EXPECT_TRUE(stairs.world.pieceBlocked(kStepGuid, {3, 5, 1}, 2));
    EXPECT_FALSE(stairs.world.pieceBlocked(kStepGuid, {6, 0, 0}, 6));
    // Half a tile is added to each coordinate, and the level is one more than the storey. Half a
    // turn adds 4 to the facing and wraps at 8: 2 becomes 6, and 6 becomes 10, which is 2 again.
    EXPECT_EQ(asked, (std::vector<Asked>{{3.5f, 5.5f, 2, 6}, {6.5f, 0.5f, 1, 2}}));
    stairs.hand.life->dropStairTesters();
}

TEST(StairWorld, asksTheWallManagerAndListsTheWallGraphYFirst) {
    StairWorldLot stairs;
    // Runs from (2, 1) to (2, 2) with x first; the callback names the same ends (1, 2) and (2, 2).
    const content::WallSegment wall{2, 1, 2, 2, 0};
    ASSERT_TRUE(stairs.terrain.walls.manager->add(content::testing::kWall, "", "", wall));
    EXPECT_TRUE(stairs.world.hasWall(1, 2, 2, 2, 0));
    EXPECT_FALSE(stairs.world.hasWall(2, 1, 2, 2, 0)) << "x first names another segment";
    EXPECT_FALSE(stairs.world.hasWall(1, 2, 2, 2, 1));

    // The list comes from the lot's wall graph, not from the manager asked above. The ends are (2,
    // 1) on level 0 and (6, 1) on level 1; their levels differ so that the answer tells which end
    // was read.
    stairs.lot().wallGraph = content::testing::wallGraph({{1, 2, 1, 0}, {2, 6, 1, 1}}, {0}, {{9, 1, 0, 2, 0}});
    const std::vector<content::StairWorld::Wall> walls = stairs.world.walls();
    ASSERT_EQ(walls.size(), 1u);
    EXPECT_EQ((std::vector<float>{walls[0].x0, walls[0].y0, walls[0].x1, walls[0].y1}),
              (std::vector<float>{1, 2, 1, 6}));
    EXPECT_EQ(walls[0].level, 0) << "the level of the first end";
    stairs.lot().wallGraph.reset();
    EXPECT_TRUE(stairs.world.walls().empty());
}

TEST(StairWorld, checksAndMovesTheTerrainCornerOfTheTile) {
    StairWorldLot stairs;
    TerrainEdit& edit = *stairs.terrain.edit;
    stairs.terrain.lockTile(5, 2, 0);
    const TerrainCorner locked{5, 2, 0};
    // This is the locked corner with x and y swapped, so mixing up the axes would turn both
    // answers around.
    const TerrainCorner open{2, 5, 0};
    // The editor is asked directly first, to make sure that it really tells these two corners
    // apart.
    ASSERT_FALSE(edit.check(locked, 0.5f, TerrainEdit::kMoveFlags));
    ASSERT_TRUE(edit.check(open, 0.5f, TerrainEdit::kMoveFlags));
    EXPECT_FALSE(stairs.world.mayMoveCorner(tileAt(5, 2, 0), 0.5f));
    EXPECT_TRUE(stairs.world.mayMoveCorner(tileAt(2, 5, 0), 0.5f));

    stairs.world.moveCorner(tileAt(6, 3, 0), 1.25f);
    EXPECT_FLOAT_EQ(stairs.terrain.heightAt(6, 3, 0), 1.25f);
    EXPECT_FLOAT_EQ(stairs.terrain.heightAt(3, 6, 0), 0);
    const std::vector<content::TerrainChanges::Height> changes = stairs.terrain.changes.heights();
    const auto moved = std::find_if(changes.begin(), changes.end(), [](const content::TerrainChanges::Height& change) {
        return change.corner == TerrainCorner{6, 3, 0};
    });
    // Reading through the end iterator is undefined, so the test stops here if the corner has no
    // record.
    ASSERT_NE(moved, changes.end()) << "the editor records the move";
    EXPECT_FLOAT_EQ(moved->before, 0);
    EXPECT_FLOAT_EQ(moved->after, 1.25f);
}

} // namespace
} // namespace wrn::test
