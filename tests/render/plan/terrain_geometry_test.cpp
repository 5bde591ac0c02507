/*
 * Checks how painted terrain turns into vertex and index lists for the ground, water, roads and
 * imposters. Small hand-made terrains go in and the float lists are compared in full or in part,
 * which pins down the vertex layouts and the index order. Lists that are too short and images that
 * do not exist are tried too, since the builders have to check sizes before they read.
 */
#include "render/plan/terrain_geometry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace wrn::render {
namespace {

using Indices = std::vector<std::uint32_t>;

// A flat grid of `columns` x `rows` points whose heights count up and whose normals are (0, 0, 1).
scene::PaintedTerrain grid(std::uint32_t columns, std::uint32_t rows) {
    scene::PaintedTerrain terrain;
    terrain.width = columns;
    terrain.height = rows;
    // Points are numbered row by row, and heights of p + 0.5 show in the output which point a
    // vertex came from.
    for (std::uint32_t p = 0; p < columns * rows; ++p) {
        terrain.heights.push_back(float(p) + 0.5f);
        terrain.normals.insert(terrain.normals.end(), {0, 0, 1});
    }
    return terrain;
}

scene::Image onePixel() {
    scene::Image image;
    image.width = image.height = 1;
    image.pixels = {1, 2, 3, 4};
    return image;
}

TEST(TerrainGrid, twoByTwoGivesFourPointsAndTwoTriangles) {
    const IndexedMesh mesh = terrainGrid(grid(2, 2));
    // A vertex is position, normal and grid coordinates, with points 10 apart. Both triangles
    // start at point 0 and share the diagonal from 0 to 3.
    const std::vector<float> expected{0, 0,  0.5f, 0, 0, 1, 0, 0, 10, 0,  1.5f, 0, 0, 1, 1, 0,
                                      0, 10, 2.5f, 0, 0, 1, 0, 1, 10, 10, 3.5f, 0, 0, 1, 1, 1};
    EXPECT_EQ(mesh.vertices, expected);
    EXPECT_EQ(mesh.indices, (Indices{0, 1, 3, 0, 3, 2}));
}

TEST(TerrainGrid, cutOutCellsAndSingleRowsHaveNoTriangles) {
    scene::PaintedTerrain cut = grid(2, 2);
    // A 2 x 2 grid has one cell and the 1 cuts it out. Its points are still written, so vertex
    // numbers do not depend on the cuts.
    cut.hiddenCells = {1};
    EXPECT_EQ(terrainGrid(cut).vertices.size(), 4u * kTerrainVertexFloats);
    EXPECT_TRUE(terrainGrid(cut).indices.empty());
    // A single row has points but no cells between them.
    const IndexedMesh row = terrainGrid(grid(5, 1));
    EXPECT_EQ(row.vertices.size(), 5u * kTerrainVertexFloats);
    EXPECT_TRUE(row.indices.empty());
}

TEST(TerrainGrid, shortListsAreReadSafely) {
    // Too few heights or normals give nothing; cells past a short cut-out list are kept.
    scene::PaintedTerrain fewHeights = grid(3, 3);
    fewHeights.heights.pop_back();
    EXPECT_TRUE(terrainGrid(fewHeights).vertices.empty());
    scene::PaintedTerrain fewNormals = grid(3, 3);
    // One float is missing out of 27, which is enough to refuse the whole grid.
    fewNormals.normals.resize(fewNormals.normals.size() - 1);
    EXPECT_TRUE(terrainGrid(fewNormals).vertices.empty());
    scene::PaintedTerrain shortCut = grid(3, 2);
    shortCut.hiddenCells = {1};
    // Cell 0 is cut out. Cell 1 has no entry and is kept, with points 1 and 2 above 4 and 5 in the
    // numbering.
    EXPECT_EQ(terrainGrid(shortCut).indices, (Indices{1, 2, 5, 1, 5, 4}));
}

TEST(WaterSheet, wetCellsBecomeQuadsAtTheWaterLevel) {
    scene::PaintedTerrain terrain = grid(3, 3);
    terrain.waterLevel = 7;
    // Of the 3 x 3 points' four cells, 1 and 2 are wet, and 2 is cut out below. Cell 1 remains,
    // spanning x from 10 to 20 and y from 0 to 10.
    terrain.waterCells = {0, 1, 1, 0};
    terrain.hiddenCells = {0, 0, 1}; // the third cell is wet but cut out; the fourth is past the list
    const IndexedMesh mesh = waterSheet(terrain);
    // A vertex is position and grid coordinates, five floats, with z at the water level whatever
    // the ground's height. The corners go round the cell, unlike the row order of the ground.
    EXPECT_EQ(mesh.vertices, (std::vector<float>{10, 0, 7, 1, 0, 20, 0, 7, 2, 0, 20, 10, 7, 2, 1, 10, 10, 7, 1, 1}));
    EXPECT_EQ(mesh.indices, (Indices{0, 1, 2, 0, 2, 3}));
    terrain.hiddenCells = {};
    // The two wet cells touch at one point but do not share it: each quad brings four vertices, so
    // the second starts at index 4.
    terrain.waterCells = {1, 0, 0, 1};
    EXPECT_EQ(waterSheet(terrain).indices, (Indices{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    terrain.waterCells = {};
    EXPECT_TRUE(waterSheet(terrain).vertices.empty());
}

TEST(RoadQuads, quadsOfOnePictureShareARun) {
    scene::PaintedTerrain terrain;
    for (const std::uint32_t layer : {3u, 3u, 5u}) {
        scene::PaintedTerrain::RoadQuad quad;
        quad.layer = layer;
        for (int c = 0; c < 4; ++c)
            quad.corners[static_cast<std::size_t>(c)] = {float(c), 1, 2, 0.5f, 0.25f};
        terrain.roadQuads.push_back(quad);
    }
    const RoadMesh mesh = roadQuads(terrain);
    ASSERT_EQ(mesh.vertices.size(), 12u * kRoadVertexFloats);
    // The second corner: its five floats followed by the quad's layer.
    EXPECT_EQ(std::vector<float>(mesh.vertices.begin() + 6, mesh.vertices.begin() + 12),
              (std::vector<float>{1, 1, 2, 0.5f, 0.25f, 3}));
    EXPECT_EQ(mesh.vertices.back(), 5);
    // Each quad uses the pattern 0 2 1, 0 3 2, moved on by four vertices per quad.
    EXPECT_EQ(Indices(mesh.indices.begin() + 6, mesh.indices.begin() + 12), (Indices{4, 6, 5, 4, 7, 6}));
    // A run is layer, first index and index count. Two quads of layer 3 join into 12 indices, and
    // layer 5 starts behind them with 6.
    EXPECT_EQ(mesh.runs, (std::vector<RoadMesh::Run>{{3, 0, 12}, {5, 12, 6}}));
}

TEST(ImposterParts, partsOutsideTheSharedImagesAreLeftOut) {
    scene::PaintedTerrain terrain;
    terrain.imposterImages.push_back(onePixel());
    terrain.imposterImages.push_back(onePixel());
    scene::PaintedTerrain::ImposterPart first;
    first.kind = 2;
    first.lot = 9;
    first.image = 1;
    first.secondImage = 2; // past the two images
    first.secondScale = {2, 3};
    first.secondWeight = 0.5f;
    // A vertex has seven floats, so ten make one whole vertex; the remaining three are dropped and
    // must not widen the box.
    first.vertices = {1, 2, 3, 0, 0, 0, 0, 4, 5, 6}; // a vertex and a partial one
    first.indices = {0, 0, 0};
    scene::PaintedTerrain::ImposterPart outside = first;
    // With two images the valid numbers are 0 and 1, so this part goes. Its three vertices must
    // not move the offsets of the part after it.
    outside.image = 2;
    outside.vertices.assign(21, 1);
    scene::PaintedTerrain::ImposterPart last = first;
    last.secondImage = 0;
    last.vertices = {-1, 5, 2, 0, 0, 0, 0, 3, -4, 8, 0, 0, 0, 0};
    last.indices = {1, 0, 1};
    terrain.imposterParts = {first, outside, last};

    const ImposterMesh mesh = imposterParts(terrain);
    ASSERT_EQ(mesh.parts.size(), 2u);
    const ImposterMesh::Part& a = mesh.parts[0];
    EXPECT_EQ(a.kind, 2);
    EXPECT_EQ(a.lot, 9u);
    // A missing second image does not cost the part its place; it is just marked with -1.
    EXPECT_EQ(a.secondImage, -1);
    EXPECT_EQ(a.secondScale, (std::array<float, 2>{2, 3}));
    EXPECT_EQ(a.secondWeight, 0.5f);
    EXPECT_EQ(a.boxLow, (std::array<float, 3>{1, 2, 3}));
    EXPECT_EQ(a.boxHigh, (std::array<float, 3>{1, 2, 3}));
    const ImposterMesh::Part& b = mesh.parts[1];
    EXPECT_EQ(b.secondImage, 0);
    // One vertex and three indices were kept before this part, so it begins at 1 and 3.
    EXPECT_EQ(b.firstVertex, 1u);
    EXPECT_EQ(b.firstIndex, 3u);
    EXPECT_EQ(b.indexCount, 3u);
    EXPECT_EQ(b.boxLow, (std::array<float, 3>{-1, -4, 2}));
    EXPECT_EQ(b.boxHigh, (std::array<float, 3>{3, 5, 8}));
    EXPECT_EQ(mesh.vertices.size(), 3u * kImposterVertexFloats);
    // Indices stay relative to their own part, so whoever draws one has to add its first vertex.
    EXPECT_EQ(mesh.indices, (Indices{0, 0, 0, 1, 0, 1}));
}

TEST(ImposterParts, noSharedImagesGiveNothing) {
    scene::PaintedTerrain terrain;
    terrain.imposterParts.resize(1);
    // One complete vertex, so the lack of images is reason enough for the part to be left out.
    terrain.imposterParts[0].vertices.assign(7, 1);
    EXPECT_TRUE(imposterParts(terrain).parts.empty());
}

} // namespace
} // namespace wrn::render
