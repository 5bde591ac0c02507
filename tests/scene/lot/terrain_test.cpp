/*
 * Checks the helpers behind the drawn ground: turning floor patterns, renumbering the ground's
 * meshes, pressing terrain below floors, and moving an already drawn ground to changed heights.
 * The first groups call plain functions on small inputs. The move tests draw a lot, change its
 * heights, call moveLotGround() and compare the scene with one built anew from the same lot. That
 * comparison is exact, so a move has to compute its numbers just as a build does.
 */
#include "scene/lot/terrain.h"

#include "scene/lot/ground_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace wrn::test {
namespace {

// The codes are compared as whole values, not as bits: 3 contains the bit of 2 and still gives no
// turn. Codes outside 2, 4 and 8, negative ones included, count as unturned.
TEST(FloorTurnSteps, CountsQuarterTurnsOfTheThreeTurnCodes) {
    const std::vector<std::pair<int, int>> cases{{2, 3}, {4, 2}, {8, 1}, {0, 0}, {1, 0}, {3, 0}, {16, 0}, {-2, 0}};
    for (auto [code, steps] : cases)
        EXPECT_EQ(scene::floorTurnSteps(code), steps) << code;
}

// A step turns the offset (dx, dy) from the centre into (dy, -dx). For (2.5, 1) about (2, 1) the
// offset (0.5, 0) becomes (0, -0.5), which lands on (2, 0.5). Four steps come back to the start,
// and -1 leaves the point alone instead of turning it the other way.
TEST(TurnedFloorPoint, TurnsTheOffsetAQuarterClockwiseAStep) {
    struct Case {
        std::array<float, 2> point;
        std::array<float, 2> centre;
        int steps;
        std::array<float, 2> turned;
    };
    const std::vector<Case> cases{{{1, 0}, {0, 0}, 1, {0, -1}},
                                  {{1, 0}, {0, 0}, 2, {-1, 0}},
                                  {{1, 0}, {0, 0}, 3, {0, 1}},
                                  {{2.5f, 1}, {2, 1}, 1, {2, 0.5f}},
                                  {{3, 4}, {1, 1}, 0, {3, 4}},
                                  {{3, 4}, {1, 1}, -1, {3, 4}},
                                  {{1.25f, 0.5f}, {0.5f, 0.5f}, 4, {1.25f, 0.5f}}};
    for (const Case& c : cases) {
        const std::array<float, 2> got = scene::turnedFloorPoint(c.point, c.centre, c.steps);
        EXPECT_FLOAT_EQ(got[0], c.turned[0]) << c.steps;
        EXPECT_FLOAT_EQ(got[1], c.turned[1]) << c.steps;
    }
}

TEST(LotGround, RemappedRenumbersItsMeshesAndDropsThoseThatAreGone) {
    const scene::LotGround ground{
        .meshes = {0, 2, 5, -1}, .pointsX = 9, .pointsY = 5, .between = {{1, 2, 0.5f, 0.25f}}};
    // The list gives the new index for each old one. Mesh 0 becomes 3; 2 maps to -1, 5 lies past
    // the end of the list and -1 was no mesh to begin with, so all three are dropped.
    const scene::LotGround moved = ground.remapped({3, 4, -1});
    EXPECT_EQ(moved.meshes, (std::vector<int>{3}));
    EXPECT_EQ(moved.pointsX, 9u);
    EXPECT_EQ(moved.between.size(), 1u);
    // The first call returned a copy, so this one starts from the old numbers again: 0 becomes 7
    // and 2 becomes 6.
    EXPECT_EQ(ground.remapped({7, 8, 6}).meshes, (std::vector<int>{7, 6}));
}

class KeepUnderFloors : public testing::Test {
protected:
    // The 5 by 5 points fit a lot of one tile only. With a larger lot the stated size wouldn't
    // match the grid, the call would leave it alone, and a test expecting no change would pass
    // without testing anything.
    std::vector<float> kept(LotBuilder& lot) {
        const scene::Heights heights(lot.lot());
        std::vector<float> grid = heights.drawnGrid(0, 4, std::nullopt);
        scene::keepUnderFloors(lot.lot(), heights, 0, 4, 5, 5, grid);
        return grid;
    }
};

TEST_F(KeepUnderFloors, LeavesAFlatFlooredTileAsItIs) {
    LotBuilder lot(1, 1);
    // A plane tilted along x is flat by the diagonal rule.
    lot.height(0, 1, 0, 1).height(0, 1, 1, 1);
    for (int q = 0; q < 4; ++q)
        lot.floor(0, 0, 0, q, 7);
    EXPECT_EQ(kept(lot), scene::Heights(lot.lot()).drawnGrid(0, 4, std::nullopt));
}

TEST_F(KeepUnderFloors, LeavesATiltedTileWithoutAFloorAsItIs) {
    LotBuilder lot(1, 1);
    // Pattern 0 means no floor. The corners aren't in one plane here, so the missing floor is what
    // keeps the grid unchanged.
    lot.height(0, 1, 1, 1).floor(0, 0, 0, 0, 0);
    EXPECT_EQ(kept(lot), scene::Heights(lot.lot()).drawnGrid(0, 4, std::nullopt));
}

// A floor on such a tile is four planes, each through two neighbouring corners and the centre at
// the mean height. The points are first put on these planes. Then sub-cells whose own diagonal
// crosses a crease of the floor are lowered, since their straight edge would pass above the floor
// between its ends.
TEST_F(KeepUnderFloors, PutsATiltedTilesPointsOnItsFloorPlanesAndItsDiagonalsUnderThem) {
    LotBuilder lot(1, 1);
    lot.height(0, 1, 1, 1); // corners 0, 0, 0 and 1 at (1, 1): the tile's mean is 0.25
    for (int q = 0; q < 4; ++q)
        lot.floor(0, 0, 0, q, 7);
    const std::vector<float> grid = kept(lot);
    auto at = [&](int i, int j) { return grid[std::size_t(i * 5 + j)]; };
    EXPECT_FLOAT_EQ(at(4, 4), 1.0f);
    EXPECT_FLOAT_EQ(at(2, 2), 0.25f);
    EXPECT_FLOAT_EQ(at(3, 3), 0.625f); // on quarters 1 and 2: z = x + y/2 - 1/2, above the bilinear 0.5625
    EXPECT_FLOAT_EQ(at(1, 1), 0.125f); // on quarters 0 and 3: z = x/2
    EXPECT_FLOAT_EQ(at(0, 0), 0.0f);
    // Sub-cell (2, 1)'s diagonal ran from 0.125 to 0.375 over a floor of 0.1875 at its centre: both ends drop by
    // the excess of 0.0625.
    EXPECT_FLOAT_EQ(at(2, 1), 0.0625f);
    EXPECT_FLOAT_EQ(at(3, 2), 0.3125f);
}

TEST_F(KeepUnderFloors, ActsOnlyOverTheFloorGridAndAGridOfTheStatedSize) {
    LotBuilder lot(1, 1);
    lot.height(0, 1, 1, 1).floor(0, 0, 0, 0, 7);
    const scene::Heights heights(lot.lot());
    const std::vector<float> plain = heights.drawnGrid(0, 4, std::nullopt);
    // The same grid goes through all three calls, which works because each has to leave it as it
    // was.
    std::vector<float> grid = plain;
    scene::keepUnderFloors(lot.lot(), heights, 0, 4, 5, 4, grid); // the wrong size
    EXPECT_EQ(grid, plain);
    scene::keepUnderFloors(lot.lot(), heights, 0, 0, 5, 5, grid); // no subdivisions
    EXPECT_EQ(grid, plain);
    // Changed last, so the two calls above still see an intact floor grid. The next call states
    // the right size and subdivisions, and the cell size is the one thing left to stop it.
    lot.lot().grids.at(LotBuilder::kFloorGrid).cellSize = 4;
    scene::keepUnderFloors(lot.lot(), heights, 0, 4, 5, 5, grid);
    EXPECT_EQ(grid, plain);
}

class MoveLotGround : public GroundScene {
protected:
    // A painted 3 x 3 lot with a curved pool corner.
    static LotBuilder paintedLot() {
        LotBuilder lot(3, 3);
        // These heights form a single plane, so raising one corner later changes the ground near
        // it and nothing further off.
        for (int x = 0; x <= 3; ++x)
            for (int y = 0; y <= 3; ++y)
                lot.height(0, x, y, 0.1f * float(x + 2 * y));
        // A strength of 40 is enough for the sand to be drawn, so the terrain mesh has a second
        // primitive that must move along with the base.
        lot.terrainTexture(kLotBase).paint(kSand, 40).poolCorner(1, 1, 0);
        return lot;
    }

    // The scene a fresh build of the lot draws.
    scene::Scene fresh(const content::Lot& lot, bool smooth = false) {
        // A second set of stages keeps the scene under test untouched. The scene is returned by
        // value, so it outlives them. The sea level of -5 has to equal the one set in the test
        // that compares smooth skirts.
        GroundStages other;
        other.open().smoothLotSkirts = smooth;
        if (smooth) other.builder->seaLevel = -5.0f;
        other.stages(lot).drawTerrain();
        return other.builder->scene;
    }
};

TEST_F(MoveLotGround, DoesNothingForASceneWithoutGround) {
    LotBuilder lot(2, 2);
    scene::Scene empty;
    scene::VertexRuns runs{{1, 2}};
    EXPECT_TRUE(scene::moveLotGround(empty, lot.lot(), &runs).empty());
}

TEST_F(MoveLotGround, AnUnchangedLotReportsNoRunsButEveryGroundMesh) {
    LotBuilder lot = paintedLot();
    stages(lot.lot()).drawTerrain();
    const std::vector<scene::Mesh> before = scene().meshes;
    // The list starts with a stale entry to show that the call empties it. The returned meshes are
    // those belonging to the ground, not those that changed; only the runs tell whether anything
    // moved.
    scene::VertexRuns runs{{1, 2}};
    const std::vector<std::size_t> meshes = scene::moveLotGround(scene(), lot.lot(), &runs);
    EXPECT_TRUE(runs.empty());
    ASSERT_EQ(scene().lotGround->meshes.size(), 2u);
    EXPECT_EQ(meshes, (std::vector<std::size_t>{std::size_t(scene().lotGround->meshes[0]),
                                                std::size_t(scene().lotGround->meshes[1])}));
    for (std::size_t m = 0; m < before.size(); ++m)
        for (std::size_t p = 0; p < before[m].primitives.size(); ++p) {
            EXPECT_EQ(scene().meshes[m].primitives[p].positions, before[m].primitives[p].positions);
            EXPECT_EQ(scene().meshes[m].primitives[p].normals, before[m].primitives[p].normals);
        }
}

TEST_F(MoveLotGround, RaisingACornerReportsExactlyTheChangedVerticesAndMatchesAFreshBuild) {
    LotBuilder lot = paintedLot();
    stages(lot.lot()).drawTerrain();
    // A copy, because the move overwrites the scene's vertices in place.
    const scene::Primitive old = scene().meshes[0].primitives[0];
    // Corner (3, 2) goes from 0.7 to 2. It is grid point (12, 8), index 12 * 13 + 8 = 164.
    lot.height(0, 3, 2, 2.0f);
    scene::VertexRuns runs;
    ASSERT_EQ(scene::moveLotGround(scene(), lot.lot(), &runs).size(), 2u);

    const scene::Scene rebuilt = fresh(lot.lot());
    const scene::Primitive& want = rebuilt.meshes[0].primitives[0];
    ASSERT_EQ(want.positions.size(), old.positions.size());
    scene::VertexRuns expected;
    for (std::size_t v = 0; v < want.positions.size() / 3; ++v) {
        // Only the height and the normal count as a change; x and y stay put. A vertex whose own
        // height is the same can still be listed, since its normal depends on its neighbours.
        bool changed = want.positions[3 * v + 2] != old.positions[3 * v + 2];
        for (std::size_t c = 0; c < 3; ++c)
            changed = changed || want.normals[3 * v + c] != old.normals[3 * v + c];
        if (!changed) continue;
        // A run is a first vertex and a count. Changed vertices 7, 8, 9 and 20 give {7, 3} and
        // {20, 1}. Indices run along y, so each step along x starts a new run as long as unchanged
        // vertices lie between.
        if (!expected.empty() && expected.back().first + expected.back().second == v)
            ++expected.back().second;
        else
            expected.emplace_back(unsigned(v), 1u);
    }
    EXPECT_FALSE(expected.empty());
    EXPECT_GT(expected.size(), 1u); // the raised corner touches several separate rows
    EXPECT_EQ(runs, expected);
    // The paint and the grid overlay carry their own copies of the base's vertices, so the same
    // runs hold for all of them and each copy has to end up equal.
    for (std::size_t m : std::vector<std::size_t>{0, 1})
        for (const scene::Primitive& p : scene().meshes[m].primitives) {
            EXPECT_EQ(p.positions, want.positions);
            EXPECT_EQ(p.normals, want.normals);
        }
    EXPECT_EQ(scene().meshes[0].primitives[1].alphas, rebuilt.meshes[0].primitives[1].alphas);
    EXPECT_EQ(scene().meshes[0].primitives[1].uvs, old.uvs);
}

TEST_F(MoveLotGround, LeavesAMeshWhoseCountsNoLongerMatchAlone) {
    LotBuilder lot = paintedLot();
    stages(lot.lot()).drawTerrain();
    scene::Primitive& grid = scene().meshes[1].primitives[0];
    // One vertex less than the ground record calls for. The mesh keeps its vertices as they are,
    // yet it is still returned, and the terrain mesh still moves and reports its runs.
    grid.positions.resize(grid.positions.size() - 3);
    const scene::Primitive shortened = grid;
    lot.height(0, 0, 0, 1.5f);
    scene::VertexRuns runs;
    EXPECT_EQ(scene::moveLotGround(scene(), lot.lot(), &runs).size(), 2u);
    EXPECT_FALSE(runs.empty());
    EXPECT_EQ(scene().meshes[1].primitives[0].positions, shortened.positions);
    EXPECT_EQ(scene().meshes[1].primitives[0].normals, shortened.normals);
}

TEST_F(MoveLotGround, ALotOfAnotherSizeMovesNothing) {
    LotBuilder lot = paintedLot();
    stages(lot.lot()).drawTerrain();
    const std::vector<scene::Mesh> before = scene().meshes;
    LotBuilder wider(4, 3);
    // The ground was drawn for 3 by 3 tiles, so heights of a 4 by 3 lot don't fit its points. The
    // empty result tells the caller that nothing was moved. Passing no list of runs is allowed.
    EXPECT_TRUE(scene::moveLotGround(scene(), wider.lot(), nullptr).empty());
    EXPECT_EQ(scene().meshes[0].primitives[0].positions, before[0].primitives[0].positions);
}

TEST_F(MoveLotGround, TheDrawnGroundFollowsWhenItsPointCountsMatch) {
    // The skirts and the sea level are set before stages() and drawTerrain(). The build stores the
    // level in the ground record, and the move has only that scene and the lot to work from.
    open().smoothLotSkirts = true;
    builder->seaLevel = -5.0f;
    LotBuilder lot = paintedLot();
    stages(lot.lot()).drawTerrain();
    ASSERT_EQ(scene().drawnGround.pointsX, 13u);
    EXPECT_EQ(scene().drawnGround.seaLevel, -5.0f);
    EXPECT_EQ(scene().lotGround->seaLevel, std::optional<float>(-5.0f));
    lot.height(0, 2, 2, 3.0f);
    scene::moveLotGround(scene(), lot.lot(), nullptr);
    const scene::Scene rebuilt = fresh(lot.lot(), true);
    EXPECT_EQ(scene().drawnGround.heights, rebuilt.drawnGround.heights);
    EXPECT_EQ(scene().meshes[0].primitives[0].positions, rebuilt.meshes[0].primitives[0].positions);

    // Point counts that no longer match leave the drawn ground as it was.
    scene().drawnGround.pointsX = 7;
    const std::vector<float> kept = scene().drawnGround.heights;
    lot.height(0, 1, 1, -1.0f);
    scene::moveLotGround(scene(), lot.lot(), nullptr);
    EXPECT_EQ(scene().drawnGround.heights, kept);
}

} // namespace
} // namespace wrn::test
