#include "scene/nhood/ground_decal.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace wrn::scene {
namespace {

// Four by four vertices 10 units apart; vertex (x, y) stands at height x + 10 y.
PaintedTerrain smallTerrain() {
    PaintedTerrain terrain{};
    terrain.width = 4;
    terrain.height = 4;
    terrain.cellSize = 10;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            terrain.heights.push_back(static_cast<float>(x + 10 * y));
    return terrain;
}

std::array<float, 3> position(const Primitive& mesh, std::size_t vertex) {
    return {mesh.positions[vertex * 3], mesh.positions[vertex * 3 + 1], mesh.positions[vertex * 3 + 2]};
}

// The lowest corners of the cells a mesh holds, in order.
std::vector<std::array<float, 2>> cellsOf(const Primitive& mesh) {
    std::vector<std::array<float, 2>> cells;
    for (std::size_t vertex = 0; vertex < mesh.positions.size() / 3; vertex += 6)
        cells.push_back({mesh.positions[vertex * 3], mesh.positions[vertex * 3 + 1]});
    return cells;
}

struct Refused {
    const char* what;
    std::array<float, 2> centre;
    float size, turn, aspect;
};

TEST(GroundDecalTest, refusesSizesAspectsTurnsAndCentresItCantUse) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Refused> cases{
        {"tiny", {15, 15}, 0.005f, 0, 1}, {"huge", {15, 15}, 1300, 0, 1},      {"flat", {15, 15}, 4, 0, 0.005f},
        {"long", {15, 15}, 4, 0, 150},    {"long side", {15, 15}, 20, 0, 70},  {"no turn", {15, 15}, 4, nan, 1},
        {"far in x", {81, 15}, 4, 0, 1},  {"far in y", {15, -80.5f}, 4, 0, 1},
    };
    const PaintedTerrain terrain = smallTerrain();
    for (const Refused& c : cases) {
        const Primitive mesh = groundDecal(terrain, c.centre, c.size, c.turn, 7, c.aspect);
        EXPECT_TRUE(mesh.positions.empty()) << c.what;
        EXPECT_TRUE(mesh.indices.empty()) << c.what;
        EXPECT_EQ(mesh.material, 7) << c.what;
    }
    PaintedTerrain oneRow = smallTerrain();
    oneRow.height = 1;
    EXPECT_TRUE(groundDecal(oneRow, {15, 5}, 4, 0, 0, 1).positions.empty());
    PaintedTerrain shortHeights = smallTerrain();
    shortHeights.heights.pop_back();
    EXPECT_TRUE(groundDecal(shortHeights, {15, 15}, 4, 0, 0, 1).positions.empty());
}

TEST(GroundDecalTest, aDecalInsideOneCellGivesThatCellsTwoWholeTriangles) {
    const Primitive mesh = groundDecal(smallTerrain(), {14, 23}, 2, 0, 3, 1);
    EXPECT_EQ(mesh.material, 3);
    ASSERT_EQ(mesh.positions.size(), 18u);
    EXPECT_EQ(mesh.indices, (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5}));
    // Cell (1, 2): p0 (1, 2), p1 (2, 2), p2 (2, 3), p3 (1, 3), laid p0 p1 p2 p0 p2 p3.
    const std::vector<std::array<float, 3>> expected{{10, 20, 21}, {20, 20, 22}, {20, 30, 32},
                                                     {10, 20, 21}, {20, 30, 32}, {10, 30, 31}};
    for (std::size_t vertex = 0; vertex < 6; ++vertex) {
        EXPECT_EQ(position(mesh, vertex), expected[vertex]) << vertex;
        EXPECT_EQ(mesh.normals[vertex * 3], 0);
        EXPECT_EQ(mesh.normals[vertex * 3 + 1], 0);
        EXPECT_EQ(mesh.normals[vertex * 3 + 2], 1);
    }
    // The picture is 2 units wide, so the cell's corners lie well outside 0 ... 1 and stand as computed.
    EXPECT_FLOAT_EQ(mesh.uvs[0], (10 - 14) / 2.0f + 0.5f);
    EXPECT_FLOAT_EQ(mesh.uvs[1], (20 - 23) / 2.0f + 0.5f);
    EXPECT_FLOAT_EQ(mesh.uvs[4], (20 - 14) / 2.0f + 0.5f);
    EXPECT_FLOAT_EQ(mesh.uvs[5], (30 - 23) / 2.0f + 0.5f);
}

TEST(GroundDecalTest, aQuarterTurnLaysTheUAxisAlongY) {
    // 4 along u, 2 along v: turned, it spans 2 in x and 4 in y.
    const Primitive mesh = groundDecal(smallTerrain(), {15, 15}, 4, 0.25f, 0, 0.5f);
    ASSERT_EQ(mesh.positions.size(), 18u);
    for (std::size_t vertex = 0; vertex < 6; ++vertex) {
        const std::array<float, 3> p = position(mesh, vertex);
        EXPECT_NEAR(mesh.uvs[vertex * 2], (p[1] - 15) / 4 + 0.5f, 1e-5f) << vertex;
        EXPECT_NEAR(mesh.uvs[vertex * 2 + 1], -(p[0] - 15) / 2 + 0.5f, 1e-5f) << vertex;
    }
}

TEST(GroundDecalTest, cellsTouchedOnlyAlongAnEdgeOrACornerAreLeftOut) {
    // Exactly cell (1, 1): its eight neighbours share an edge or a corner with it.
    EXPECT_EQ(cellsOf(groundDecal(smallTerrain(), {15, 15}, 10, 0, 0, 1)),
              (std::vector<std::array<float, 2>>{{10, 10}}));
    // Exactly cells (0, 1) and (1, 1), rows outer and columns inner.
    EXPECT_EQ(cellsOf(groundDecal(smallTerrain(), {10, 20}, 20, 0, 0, 0.5f)),
              (std::vector<std::array<float, 2>>{{0, 10}, {10, 10}, {0, 20}, {10, 20}}));
}

TEST(GroundDecalTest, aCentreJustPastTheEdgeGivesTheEdgeCellsItReaches) {
    EXPECT_EQ(cellsOf(groundDecal(smallTerrain(), {-2, 15}, 6, 0, 0, 1)), (std::vector<std::array<float, 2>>{{0, 10}}));
    EXPECT_EQ(cellsOf(groundDecal(smallTerrain(), {32, 32}, 6, 0, 0, 1)),
              (std::vector<std::array<float, 2>>{{20, 20}}));
    EXPECT_TRUE(groundDecal(smallTerrain(), {-5, 15}, 6, 0, 0, 1).positions.empty());
}

TEST(GroundDecalTest, aTurnedDecalTakesTheCellsItCrosses) {
    // A long thin strip along the diagonal crosses the three diagonal cells and the cells either side of it.
    const Primitive mesh = groundDecal(smallTerrain(), {15, 15}, 40, 0.125f, 0, 0.05f);
    const std::vector<std::array<float, 2>> cells = cellsOf(mesh);
    EXPECT_EQ(cells.size(), 7u);
    for (const std::array<float, 2>& cell : cells)
        EXPECT_LE(std::fabs(cell[0] - cell[1]), 10) << cell[0];
}

} // namespace
} // namespace wrn::scene
