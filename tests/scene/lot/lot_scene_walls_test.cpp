/*
 * Checks how a lot's wall graphs and layers become thick walls, wall records, fence rails, posts
 * and arches. Each test describes a small lot through the builder, sometimes damages it by hand,
 * then runs the stages and compares walls, placed models and counters. Walls are mostly found by
 * their start point and models by instance name and position. The main graph, the stage graph, the
 * posts and the arches are separate inputs, so several tests take one away and check what the
 * others still give.
 */
#include "scene/lot/lot_walls_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace wrn::test {
namespace {

using scene::ThickWall;

class CollectWalls : public LotWallScene {
protected:
    // Changes to `lot` belong before this call. A test that has to alter the opened assets or the
    // stage itself calls `open()` and `collectWalls()` on its own instead.
    void collect() {
        open();
        lotScene->collectWalls();
        lotScene->placeFencePosts();
        lotScene->placeArches();
    }
    // Compares the start point exactly and returns the first match, so it suits tests in which the
    // walls of interest start at different points. The pointer holds only while `walls` isn't
    // changed.
    const ThickWall* wallFrom(scene::WallPoint start) const {
        for (const ThickWall& wall : lotScene->walls)
            if (wall.start == start) return &wall;
        return nullptr;
    }
    // Elements 3 and 7 of the transform are its x and y shift. The places keep the order of the
    // instances, so comparing the lists also checks the order of placing.
    std::vector<std::array<float, 2>> placesOf(const std::string& name) const {
        std::vector<std::array<float, 2>> places;
        for (const scene::Instance* instance : named(name))
            places.push_back({instance->transform.m[3], instance->transform.m[7]});
        return places;
    }
};

TEST_F(CollectWalls, WithoutAMainGraphOnlyPostsAndArchesArePlaced) {
    lot.wall(1, 0, {1, 1}, {2, 1}, kPlainStyle, kBrick, kBrick)
        .wall(2, 0, {1, 2}, {2, 2}, kFence)
        .stageWall(3, 0, {1, 3}, {2, 3}, kStageStyle)
        .fencePost(0, {1, 2}, kFence);
    archWall(4, {3, 3}, {4, 3});
    // Only the main graph goes. The fence rail and the stage side vanish with it, although the
    // stage wall has a graph of its own, while posts and arches don't depend on it.
    lot.lot().wallGraph.reset();
    collect();
    EXPECT_TRUE(lotScene->walls.empty());
    EXPECT_TRUE(builder->scene.walls.empty());
    EXPECT_TRUE(named("rail rail").empty());
    EXPECT_EQ(lotScene->stats.walls, 0u);
    EXPECT_EQ(lotScene->stats.fenceRails, 0u);
    EXPECT_EQ(named("post post").size(), 1u);
    EXPECT_EQ(named("arch archcentre").size(), 1u);
    EXPECT_EQ(lotScene->stats.fencePosts, 1u);
    // A single arch counts as three pieces: its centre and an end piece at either end.
    EXPECT_EQ(lotScene->stats.arches, 3u);
}

TEST_F(CollectWalls, LeavesOutWallsOutOfReachWithoutPointsOrEntriesAndOnTheBorder) {
    // Only walls 7 and 8 may remain. The coordinate -1 is still within reach, as wall 7 shows, but
    // -1.5 and 257.5 aren't.
    lot.wall(1, 0, {1, 1}, {-1.5f, 1}, kPlainStyle) // past -1
        .wall(2, 0, {1, 2}, {257.5f, 2}, kPlainStyle)
        .wall(3, 0, {1, 3}, {2, 3}, kPlainStyle)  // its point is taken away below
        .wall(4, 0, {0, 0}, {8, 0}, kPlainStyle)  // along the border
        .wall(5, 0, {8, 8}, {9, 9}, kPlainStyle)  // on and past it
        .wall(6, 0, {0, 8}, {0, 0}, kHalfFence)   // its rail stands all the same
        .wall(7, 0, {-1, 4}, {1, 4}, kPlainStyle) // one end inside
        .wall(8, 0, {4, 4}, {5, 4}, kPlainStyle);
    // No point has the number 99, so the wall must be dropped without a lookup that fails.
    lot.lot().wallGraph->walls[2].to = 99;
    // The copy has the same ends as wall 8 and differs only in its id. Were it taken, there would
    // be three walls, which the count below rules out.
    wallgraph::Wall unlisted = lot.lot().wallGraph->walls[7]; // no layer entry
    unlisted.id = 9;
    lot.lot().wallGraph->walls.push_back(unlisted);
    collect();
    ASSERT_EQ(lotScene->walls.size(), 2u);
    EXPECT_TRUE(wallFrom({-1, 4}));
    EXPECT_TRUE(wallFrom({4, 4}));
    // This rail belongs to wall 6: the border rule drops the wall of a half-wall fence but not its
    // rail.
    EXPECT_EQ(named("rail lowrail").size(), 1u);
    EXPECT_EQ(lotScene->stats.graphWalls, 2u);
    EXPECT_EQ(lotScene->stats.walls, 2u);
}

TEST_F(CollectWalls, GiveEachWallARecordAndTheLaterOfTwoWallsItsSpot) {
    lot.wall(1, 0, {1, 1}, {2, 1}, kPlainStyle)
        .wall(2, 0, {2, 1}, {1, 1}, kPlainStyle)
        .wall(3, 1, {3, 1}, {3, 2}, kRoofStyle);
    // A value of 5 here sets `cutFromFront` alone, as the checks on the first record show.
    lot.lot().wallGraph->walls[0].fromValue = 5; // the first wall may be cut from its front
    collect();
    ASSERT_EQ(lotScene->walls.size(), 3u);
    EXPECT_EQ(lotScene->firstWallRecord, 0);
    ASSERT_EQ(builder->scene.walls.size(), 3u);
    const scene::WallInfo& first = builder->scene.walls[0];
    EXPECT_EQ(first.start, (std::array<float, 2>{1, 1}));
    EXPECT_EQ(first.end, (std::array<float, 2>{2, 1}));
    EXPECT_TRUE(first.cutFromFront);
    EXPECT_FALSE(first.cutFromBack);
    EXPECT_TRUE(first.cuttable);
    const scene::WallInfo& third = builder->scene.walls[2];
    // Records hold the grid's index, not the lot's own level number, so the level is converted
    // before comparing.
    EXPECT_EQ(third.level, content::gridIndex(lot.lot(), 1));
    EXPECT_FALSE(third.cuttable);
    EXPECT_TRUE(third.notAStorey);
    // The key is the sum of both ends and the level: (1 + 2, 1 + 1, 0) gives {3, 2, 0}. Sums stay
    // whole for any whole-numbered edge and are the same in both directions, so walls 1 and 2
    // share one key and the later index, 1, replaces 0.
    EXPECT_EQ(lotScene->wallSpots.at({3, 2, 0}), 1);
    EXPECT_EQ(lotScene->wallSpots.at({6, 3, third.level}), 2);
    EXPECT_EQ(lotScene->wallSpots.size(), 2u);
}

TEST_F(CollectWalls, RailsLeanWithTheGroundTakeTheDiagonalModelAndBelongToTheWalls) {
    lot.height(0, 1, 1, 0.5f);
    lot.wall(1, 0, {3, 1}, {1, 1}, kFence).wall(2, 0, {4, 4}, {5, 5}, kFence);
    collect();
    EXPECT_TRUE(lotScene->walls.empty()); // fences make no walls
    const std::vector<const scene::Instance*> rails = named("rail rail");
    ASSERT_EQ(rails.size(), 1u);
    // The fence runs from (3, 1) down to x = 1, where the ground is raised, so the slope counts
    // along the fence and not along +x.
    EXPECT_FLOAT_EQ(rails[0]->transform.m[8], 0.25f); // 0.5 up over 2 tiles
    // The rail's height is that of the ground at its start, (3, 1), which is 0.
    EXPECT_FLOAT_EQ(rails[0]->transform.m[11], 0);
    EXPECT_EQ(rails[0]->part, scene::Part::kObject);
    EXPECT_EQ(rails[0]->sunTest, scene::SunTest::top);
    const std::vector<const scene::Instance*> diagonal = named("rail diagrail");
    ASSERT_EQ(diagonal.size(), 1u);
    EXPECT_FLOAT_EQ(diagonal[0]->transform.m[8], 0);
    EXPECT_EQ(lotScene->stats.fenceRails, 2u);
    EXPECT_EQ(lotScene->wallInstances.size(), 2u);
    // Rails are listed with the wall instances, so whatever is done to that list reaches them too.
    // `rfind` with position 0 tests for the prefix.
    for (std::size_t instance : lotScene->wallInstances)
        EXPECT_EQ(builder->scene.instances.at(instance).name.rfind("rail ", 0), 0u);
}

TEST_F(CollectWalls, ATwoTileGateDrawsNoRailOnItsSegmentsAndNoPostBetweenThem) {
    // Four fence segments from x 1 to 5 with a post at each of the five points. The x value also
    // serves as the wall's id.
    for (float x : {1.0f, 2.0f, 3.0f, 4.0f}) {
        lot.wall(std::uint32_t(x), 0, {x, 4}, {x + 1, 4}, kFence);
        lot.fencePost(0, {x, 4}, kFence);
    }
    lot.fencePost(0, {5, 4}, kFence);
    // The gate's two tiles stand north of the fence, their south edges on it; the second tile names the first.
    door(10, 2.5f, 4.5f, 2, 4);
    door(11, 3.5f, 4.5f, 2, 4, 10);
    collect();
    // The gate's tiles cover the segments 2 to 3 and 3 to 4, which leaves the rails starting at 1
    // and 4.
    EXPECT_EQ(placesOf("rail rail"), (std::vector<std::array<float, 2>>{{1, 4}, {4, 4}}));
    // The two segments of the gate meet at (3, 4) on level 0. A post there would stand in the
    // middle of the opening, so four of the five posts remain.
    EXPECT_EQ(lotScene->fenceJoins, (std::set<scene::lotscene::LotSceneBuilder::FenceJoin>{{0, 3, 4}}));
    EXPECT_EQ(placesOf("post post"), (std::vector<std::array<float, 2>>{{1, 4}, {2, 4}, {4, 4}, {5, 4}}));
    EXPECT_EQ(lotScene->stats.fencePosts, 4u);
}

TEST_F(CollectWalls, GivenDoorwaysStandInForTheLotsObjects) {
    lot.wall(1, 0, {2, 4}, {3, 4}, kFence).wall(2, 0, {3, 4}, {4, 4}, kFence);
    door(10, 2.5f, 4.5f, 2, 4);
    // Doorways far off or no number are left out.
    const std::vector<scene::Doorway> doorways{{3.5f, 4, 0, 12}, {NAN, 4, 0, 13}, {1e30f, -1e30f, 0, 14}};
    open();
    // Set between opening and collecting, which is why `collect` isn't used. The stage holds only
    // a pointer, so the vector must outlive the collecting.
    lotScene->doorways = &doorways;
    lotScene->collectWalls();
    // The first doorway lies on the second segment, whose rail goes. The rail at (2, 4) stays
    // although the lot's own door is there, so the list replaces the lot's objects and doesn't add
    // to them.
    EXPECT_EQ(placesOf("rail rail"), (std::vector<std::array<float, 2>>{{2, 4}}));
    EXPECT_TRUE(lotScene->fenceJoins.empty()); // one tile of the gate alone
}

TEST_F(CollectWalls, AHalfWallFenceIsALowThickWallWithItsRail) {
    lot.wall(1, 0, {2, 2}, {2, 3}, kHalfFence, kBrick, kTiles);
    collect();
    ASSERT_EQ(lotScene->walls.size(), 1u);
    const ThickWall& wall = lotScene->walls[0];
    EXPECT_FLOAT_EQ(wall.startBottom, -0.01f);
    EXPECT_FLOAT_EQ(wall.endBottom, -0.01f);
    // A half wall has its own fixed height over the ground instead of reaching up to the next
    // storey.
    EXPECT_FLOAT_EQ(wall.startTop, 1.015f);
    EXPECT_FLOAT_EQ(wall.endTop, 1.015f);
    EXPECT_TRUE(wall.lowWall && wall.halfWall && wall.thick && wall.cuttable && wall.fromWallGraph);
    EXPECT_FALSE(wall.notAStorey || wall.letsLightThrough);
    EXPECT_FLOAT_EQ(wall.halfThickness, 0.075f);
    EXPECT_EQ(wall.sideMaterials, (std::array<std::string, 2>{"wall_brick", "wall_tiles"}));
    EXPECT_EQ(named("rail lowrail").size(), 1u);
    EXPECT_EQ(lotScene->stats.graphWalls, 1u);
}

TEST_F(CollectWalls, StylesSetHeightsAndSwitches) {
    // Raises the corner (2, 2) on both storeys by different amounts, so the end of the first wall
    // shows which storey gives the bottom and which the top.
    lot.height(0, 2, 2, 0.5f).height(1, 2, 2, 3.7f);
    // Wall 6 has the hidden style and must be missing, which leaves five walls. `kNoCovering` and
    // -1 both end as an empty material name.
    lot.wall(1, 0, {1, 2}, {2, 2}, kPlainStyle, kBrick, kNoCovering)
        .wall(2, 0, {1, 3}, {2, 3}, kCeilingStyle, -1, kTiles)
        .wall(3, 0, {1, 4}, {2, 4}, kRoofStyle)
        .wall(4, 0, {1, 5}, {2, 5}, kPoolStyle, kBrick, kBrick)
        .wall(5, 0, {1, 6}, {2, 6}, 77) // no such style
        .wall(6, 0, {1, 7}, {2, 7}, kHiddenStyle);
    collect();
    ASSERT_EQ(lotScene->walls.size(), 5u);
    struct Row {
        scene::WallPoint start;
        std::array<float, 4> heights; // start bottom and top, end bottom and top
        bool thick, cuttable, letsLightThrough, notAStorey;
        std::array<std::string, 2> sides;
    };
    // Both ends of a wall sink by 0.01: the raised corner gives 0.5 - 0.01 = 0.49 and 3.7 - 0.01 =
    // 3.69. The ceiling style stops another 0.15 lower, at 2.84. The unknown style 77 falls back
    // to the values of a plain wall.
    const Row rows[] = {
        {{1, 2}, {-0.01f, 2.99f, 0.49f, 3.69f}, true, true, false, false, {"wall_brick", ""}},
        {{1, 3}, {-0.01f, 2.84f, -0.01f, 2.84f}, false, true, false, false, {"", "wall_tiles"}},
        {{1, 4}, {-0.01f, 2.99f, -0.01f, 2.99f}, true, false, true, true, {"", ""}},
        {{1, 5},
         {-0.01f, 2.99f, -0.01f, 2.99f},
         true,
         true,
         false,
         false,
         {"wall_brick|pool wall", "wall_brick|pool wall"}},
        {{1, 6}, {-0.01f, 2.99f, -0.01f, 2.99f}, true, true, false, false, {"", ""}},
    };
    // The rows differ in the y of their start, from 2 to 6, so printing it names the failing row.
    for (const Row& row : rows) {
        const ThickWall* wall = wallFrom(row.start);
        ASSERT_TRUE(wall) << row.start[1];
        EXPECT_NEAR(wall->startBottom, row.heights[0], 1e-5f) << row.start[1];
        EXPECT_NEAR(wall->startTop, row.heights[1], 1e-5f) << row.start[1];
        EXPECT_NEAR(wall->endBottom, row.heights[2], 1e-5f) << row.start[1];
        EXPECT_NEAR(wall->endTop, row.heights[3], 1e-5f) << row.start[1];
        EXPECT_EQ(wall->thick, row.thick) << row.start[1];
        EXPECT_EQ(wall->cuttable, row.cuttable) << row.start[1];
        EXPECT_EQ(wall->letsLightThrough, row.letsLightThrough) << row.start[1];
        EXPECT_EQ(wall->notAStorey, row.notAStorey) << row.start[1];
        EXPECT_FALSE(wall->lowWall || wall->halfWall) << row.start[1];
        EXPECT_EQ(wall->sideMaterials, row.sides) << row.start[1];
        EXPECT_EQ(wall->plainMaterials, row.sides) << row.start[1];
        EXPECT_EQ(wall->masks, (std::array<std::string, 2>{})) << row.start[1];
    }
    // Coverings on a pool wall get a material of their own with this suffix, and `at` throws if it
    // was named but not made.
    EXPECT_GE(builder->materialIndex.at("wall_brick|pool wall"), 0);
}

TEST_F(CollectWalls, StageSidesComeOnlyWithTheStageStyle) {
    lot.stagePattern(5, "tiles");
    lot.wall(1, 0, {1, 1}, {2, 1}, kPlainStyle)
        .stageWall(2, 0, {3, 3}, {4, 3}, kStageStyle, 5, 0)
        .stageWall(3, 0, {4, 3}, {4, 4}, kStageStyle, 5, 5);
    // Without its entry the second side loses pattern 5 and falls back to "wall_boards" on both
    // faces, but it is still collected.
    lot.lot().stageWallLayer.pop_back(); // the second side has no entry
    lot.height(0, 4, 3, 0.25f);
    collect();
    ASSERT_EQ(lotScene->walls.size(), 3u);
    // Stage sides count as walls and get records, but only walls from the main graph count here.
    EXPECT_EQ(lotScene->stats.graphWalls, 1u);
    EXPECT_EQ(lotScene->stats.walls, 3u);
    EXPECT_EQ(builder->scene.walls.size(), 3u);
    const ThickWall& side = lotScene->walls[1];
    const std::uint32_t first = std::uint32_t(lot.lot().stageWallGraph->walls[0].from);
    // Inverting the number and setting the two top bits keeps stage points apart from ordinary
    // small point numbers: point 0 becomes 0xFFFFFFFF and point 1 becomes 0xFFFFFFFE. Without
    // this, equal numbers from the two graphs would seem to be one point.
    EXPECT_EQ(side.startPoint, ~first | 0xC0000000u);
    EXPECT_FLOAT_EQ(side.startBottom, -0.01f);
    // A stage side is 0.75 high and follows the ground: 0.75 - 0.01 = 0.74 at the start and 0.25 +
    // 0.74 = 0.99 at the raised end.
    EXPECT_FLOAT_EQ(side.startTop, 0.74f);
    EXPECT_FLOAT_EQ(side.endBottom, 0.24f);
    EXPECT_FLOAT_EQ(side.endTop, 0.99f);
    EXPECT_FLOAT_EQ(side.halfThickness, 0.05f);
    EXPECT_TRUE(side.lowWall && side.thick && side.cuttable && side.letsLightThrough);
    EXPECT_TRUE(side.cutFromFront && side.cutFromBack);
    EXPECT_FALSE(side.fromWallGraph || side.halfWall || side.notAStorey);
    EXPECT_EQ(side.sideMaterials, (std::array<std::string, 2>{"wall_tiles", "wall_boards"}));
    EXPECT_EQ(lotScene->walls[2].sideMaterials, (std::array<std::string, 2>{"wall_boards", "wall_boards"}));
}

TEST_F(CollectWalls, NoStageSidesWithoutTheStageStyle) {
    lot.stageWall(2, 0, {3, 3}, {4, 3}, kStageStyle);
    open();
    // The styles are there to erase only once `open()` has run. Unlike style 77 on the main graph,
    // a missing stage style has no fallback.
    assets->buildScripts.wallStyles.erase(kStageStyle);
    lotScene->collectWalls();
    EXPECT_TRUE(lotScene->walls.empty());
}

TEST_F(CollectWalls, AnArchRunGetsACentreEachAndItsEndsTheEndPieces) {
    // Three arches in a row share their inner points, so end pieces belong only at (1, 1) and (4,
    // 1). The fourth touches no other and gets both ends.
    archWall(1, {1, 1}, {2, 1});
    archWall(2, {2, 1}, {3, 1});
    archWall(3, {3, 1}, {4, 1});
    archWall(4, {6, 6}, {6, 7}); // an arch alone
    lot.fencePost(0, {1, 1}, kArch);
    collect();
    EXPECT_EQ(placesOf("arch archcentre"), (std::vector<std::array<float, 2>>{{1, 1}, {2, 1}, {3, 1}, {6, 6}}));
    EXPECT_EQ(placesOf("arch archwest"), (std::vector<std::array<float, 2>>{{1, 1}, {6, 6}}));
    EXPECT_EQ(placesOf("arch archeast"), (std::vector<std::array<float, 2>>{{4, 1}, {6, 7}}));
    EXPECT_EQ(placesOf("post archpost"), (std::vector<std::array<float, 2>>{{1, 1}}));
    // Index 3 is the lone arch, the last one placed. Elements 0 and 4 are the cosine and sine of
    // its turn.
    const scene::Instance& turned = *named("arch archcentre")[3];
    EXPECT_NEAR(turned.transform.m[0], 0, 1e-6f); // a quarter turn for the wall running +y
    EXPECT_NEAR(turned.transform.m[4], 1, 1e-6f);
    // Four centres, two west ends and two east ends make 8. The post is counted apart but is also
    // a wall instance, hence 9 below.
    EXPECT_EQ(lotScene->stats.arches, 8u);
    EXPECT_EQ(lotScene->stats.fencePosts, 1u);
    EXPECT_EQ(lotScene->wallInstances.size(), 9u);
}

} // namespace
} // namespace wrn::test
