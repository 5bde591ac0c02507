/*
 * Checks the mesh built for terrain water and the lookups into its height grid. build() compares a
 * grid of water heights with a ground function, makes four triangles round a centre point for each
 * wet tile, and turns depth into alpha through a curve. cornerHeight() and heightAt() read the
 * same grid at a corner and at any point between corners. Grid sizes count corners, so a grid of 3
 * by 2 has two tiles.
 */
#include "scene/water/terrain_water.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace wrn::scene::terrainwater {
namespace {

// Runs in a straight line from alpha 0 at depth 0 to 255 at depth 2, so a depth of 1 gives 127.5,
// which becomes 127 once floored.
const AlphaCurve kCurve{{{0, 0}, {2, 255}}};

// Stores the float as four bytes, lowest first, in rows along x. Nothing checks x and y, so they
// must lie inside the grid.
void setCorner(terrain::Array2D& grid, int x, int y, float value) {
    std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    std::size_t at = (std::size_t(y) * grid.width + std::size_t(x)) * 4;
    for (std::size_t i = 0; i < 4; ++i)
        grid.cells[at + i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

terrain::Array2D waterGrid(int width, int height, float level) {
    terrain::Array2D grid{
        .version = 1, .width = std::uint32_t(width), .height = std::uint32_t(height), .cellSize = 4, .cells = {}};
    // The cells must have their full size before setCorner() writes into them.
    grid.cells.resize(std::size_t(width) * std::size_t(height) * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            setCorner(grid, x, y, level);
    return grid;
}

float flatGround(int, int) { return 0; }

TEST(TerrainWaterMesh, IsEmptyWithoutACurveOrForAGridOutOfRange) {
    EXPECT_TRUE(build(waterGrid(3, 3, 1), flatGround, AlphaCurve{}).alphas.empty());
    EXPECT_TRUE(build(waterGrid(1, 3, 1), flatGround, kCurve).alphas.empty());
    EXPECT_TRUE(build(waterGrid(3, 1, 1), flatGround, kCurve).alphas.empty());
    // The limit along x is 1025 corners, or 1024 tiles; one corner more gives an empty mesh
    // instead of a partial one.
    EXPECT_TRUE(build(waterGrid(1026, 2, 1), flatGround, kCurve).alphas.empty());
    EXPECT_FALSE(build(waterGrid(1025, 2, 1), flatGround, kCurve).alphas.empty());
}

TEST(TerrainWaterMesh, NeighbouringWetTilesShareTheirCommonCorners) {
    // Three corners along x, two along y: a 2 by 1 patch, every corner under water.
    const Mesh mesh = build(waterGrid(3, 2, 1), flatGround, kCurve);
    // Six corners and two centres. Without sharing, two tiles of five points would give 10.
    ASSERT_EQ(mesh.alphas.size(), 8u);
    EXPECT_EQ(mesh.positions.size(), 24u);
    EXPECT_EQ(mesh.uvs.size(), 16u);
    ASSERT_EQ(mesh.indices.size(), 8u * 3u);
    // Tile (0, 0) makes corners 0 to 3 in winding order, then its centre 4; tile (1, 0) adds two corners and its
    // own centre.
    const std::vector<std::uint32_t> first{4, 0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0};
    // Vertices 1 and 2 are the first tile's corners at (1, 0) and (1, 1), used again here.
    const std::vector<std::uint32_t> second{7, 1, 5, 7, 5, 6, 7, 6, 2, 7, 2, 1};
    EXPECT_EQ(std::vector<std::uint32_t>(mesh.indices.begin(), mesh.indices.begin() + 12), first);
    EXPECT_EQ(std::vector<std::uint32_t>(mesh.indices.begin() + 12, mesh.indices.end()), second);
    const std::vector<float> centre(mesh.positions.begin() + 12, mesh.positions.begin() + 15);
    EXPECT_EQ(centre, (std::vector<float>{0.5f, 0.5f, 1}));
    // Vertex 5 is the corner at (2, 0): texture coordinates follow the grid position and run past
    // 1.
    const std::vector<float> corner(mesh.uvs.begin() + 10, mesh.uvs.begin() + 12);
    EXPECT_EQ(corner, (std::vector<float>{2, 0}));
    EXPECT_FLOAT_EQ(mesh.alphas[0], std::floor(127.5f) / 255);
}

TEST(TerrainWaterMesh, OnlyATileWithACornerBelowTheWaterIsWet) {
    struct Row {
        const char* name;
        float lowCorner; // the ground at (1, 0); the others lie level with the water at 1
        std::size_t triangles;
    };
    for (const Row& row : {Row{"level", 1, 0}, Row{"oneCornerUnder", 0.5f, 4}, Row{"allAbove", 1.5f, 0}}) {
        // max() keeps the other three corners at 1 when the low one is under water, and lifts them
        // along with it in the last row.
        auto ground = [&](int x, int y) { return x == 1 && y == 0 ? row.lowCorner : std::max(1.0f, row.lowCorner); };
        const Mesh mesh = build(waterGrid(2, 2, 1), ground, kCurve);
        EXPECT_EQ(mesh.indices.size(), row.triangles * 3) << row.name;
        EXPECT_EQ(mesh.alphas.size(), row.triangles == 0 ? 0u : 5u) << row.name;
    }
}

TEST(TerrainWaterMesh, ATileWithANonFiniteCornerIsLeftOut) {
    terrain::Array2D water = waterGrid(3, 2, 1);
    // Corner (0, 0) belongs to the first tile only, so the second keeps its four triangles. The
    // infinite ground at x = 2 below spoils only the second tile in the same way.
    setCorner(water, 0, 0, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(build(water, flatGround, kCurve).indices.size(), 4u * 3u);
    auto infiniteGround = [](int x, int) { return x == 2 ? INFINITY : 0.0f; };
    EXPECT_EQ(build(waterGrid(3, 2, 1), infiniteGround, kCurve).indices.size(), 4u * 3u);
}

TEST(TerrainWaterMesh, AlphasAreTheCurvesFlooredAndClampedOver255) {
    // A curve with a single point gives the same alpha at every depth. Flooring comes before the
    // division: 127.9 yields 127 / 255.
    for (auto [curveAlpha, alpha] : {std::pair{300.0f, 1.0f}, {-5.0f, 0.0f}, {127.9f, 127.0f / 255}}) {
        const Mesh mesh = build(waterGrid(2, 2, 1), flatGround, AlphaCurve{{{0, curveAlpha}}});
        ASSERT_EQ(mesh.alphas.size(), 5u);
        for (float vertexAlpha : mesh.alphas)
            EXPECT_FLOAT_EQ(vertexAlpha, alpha) << curveAlpha;
    }
}

TEST(TerrainWaterMesh, TheCentreTakesTheMeanDepth) {
    auto ground = [](int x, int) { return x == 0 ? 0.0f : 1.0f; };
    const Mesh mesh = build(waterGrid(2, 2, 2), ground, kCurve);
    ASSERT_EQ(mesh.alphas.size(), 5u);
    EXPECT_FLOAT_EQ(mesh.alphas[0], 255.0f / 255);
    EXPECT_FLOAT_EQ(mesh.alphas[1], std::floor(127.5f) / 255);
    // The corner depths are 2, 1, 1 and 2, with a mean of 1.5; 1.5 / 2 * 255 = 191.25, floored to
    // 191.
    EXPECT_FLOAT_EQ(mesh.alphas[4], std::floor(1.5f / 2 * 255) / 255);
}

TEST(TerrainWaterHeights, CornerHeightIsTheFiniteCornerInsideTheGrid) {
    terrain::Array2D grid = waterGrid(2, 2, 3);
    setCorner(grid, 1, 1, INFINITY);
    EXPECT_EQ(cornerHeight(grid, 0, 1), 3.0f);
    EXPECT_EQ(cornerHeight(grid, 1, 1), std::nullopt);
    EXPECT_EQ(cornerHeight(grid, 2, 0), std::nullopt);
    EXPECT_EQ(cornerHeight(grid, -1, 0), std::nullopt);
    // The corner lies inside the grid, but one-byte cells hold no float heights, so there is
    // nothing to return.
    terrain::Array2D bytes{.width = 2, .height = 2, .cellSize = 1, .cells = {1, 2, 3, 4}};
    EXPECT_EQ(cornerHeight(bytes, 0, 0), std::nullopt);
}

// P (0, 0) = 0, Q (1, 0) = 1, R (0, 1) = 2, S (1, 1) = 4, and one more tile along x.
terrain::Array2D slopedGrid() {
    terrain::Array2D grid = waterGrid(3, 2, 0);
    setCorner(grid, 1, 0, 1);
    setCorner(grid, 0, 1, 2);
    setCorner(grid, 1, 1, 4);
    setCorner(grid, 2, 0, 5);
    setCorner(grid, 2, 1, 6);
    return grid;
}

TEST(TerrainWaterHeights, HeightAtSplitsTheTileAlongItsDiagonal) {
    const terrain::Array2D grid = slopedGrid();
    struct Row {
        float x, y;
        float height;
    };
    // Where y is at least x, the height climbs from P to R and then over to S; otherwise it goes
    // by way of Q. On the diagonal both ways agree: at (0.5, 0.5) each gives 2, half of S. No tile
    // starts at the corner (2, 1), so the last tile must answer for its own far edge.
    for (const Row& row : {
             Row{0.25f, 0.75f, 0 + 0.75f * 2 + 0.25f * 2}, // in P, R, S
             Row{0.5f, 0.5f, 0.5f * 2 + 0.5f * 2},         // on the diagonal, still P, R, S
             Row{0.75f, 0.25f, 0.75f * 1 + 0.25f * 3},     // in P, Q, S
             Row{2, 1, 6},                                 // the far corner, from the last tile
             Row{1, 0, 1},
         })
        EXPECT_FLOAT_EQ(heightAt(grid, row.x, row.y).value_or(-99), row.height) << row.x << " " << row.y;
}

TEST(TerrainWaterHeights, HeightAtGivesNothingOffTheGridOrOverAMissingCorner) {
    terrain::Array2D grid = slopedGrid();
    // NaN compares false with every bound, so a test that only looks for values beyond the edges
    // would let it through.
    for (auto [x, y] : {std::pair{-0.1f, 0.5f}, {0.5f, -0.1f}, {NAN, 0.5f}, {0.5f, NAN}, {2.01f, 0.5f}, {0.5f, 1.01f}})
        EXPECT_EQ(heightAt(grid, x, y), std::nullopt) << x << " " << y;
    // A grid one corner wide has no tiles, so even a point exactly on a corner has no height.
    EXPECT_EQ(heightAt(waterGrid(1, 4, 0), 0, 1), std::nullopt);
    // Only the second tile uses this corner, so the first must still give a height.
    setCorner(grid, 2, 1, NAN);
    EXPECT_EQ(heightAt(grid, 1.5f, 0.5f), std::nullopt);
    EXPECT_TRUE(heightAt(grid, 0.5f, 0.5f));
}

} // namespace
} // namespace wrn::scene::terrainwater
