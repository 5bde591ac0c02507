/*
 * Builds small lots, runs the terrain stage over them and checks the scene that comes out:
 * vertices, triangles, materials, light maps and the record of the ground. A LotBuilder is filled
 * first, stages() takes its lot, and drawTerrain() writes the scene, so options on the builder
 * have to be set before that last call. A tile is cut into 4 by 4 sub-cells and vertex (i, j) has
 * the index i * pointsY + j, so y runs fastest; many expected numbers rest on that. Vertices added
 * along a curved pool corner follow after the grid's own.
 */
#include "scene/lot/ground_fixture.h"
#include "scene/lot/lot_helpers.h"
#include "scene/water/curved_pool.h"
#include "support/cpu_raster.h"
#include "support/stb_pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <set>

namespace wrn::test {
namespace {

using scene::Part;

class TerrainDrawing : public GroundScene {};

// Sloped corners that tell every corner apart: 2 x 1 tiles, 3 x 2 corners.
LotBuilder slopedLot() {
    // The arguments are level, corner x, corner y and height. Neither tile is a plane, because the
    // sums across its two diagonals differ: 0 + 1 against 0.5 + 0.25 in tile (0, 0), and 0.5 + 1.5
    // against 2 + 1 in tile (1, 0). A mix-up of corners or axes therefore shows in the heights.
    LotBuilder lot(2, 1);
    lot.height(0, 0, 0, 0).height(0, 1, 0, 0.5f).height(0, 2, 0, 2).height(0, 0, 1, 0.25f).height(0, 1, 1, 1);
    lot.height(0, 2, 1, 1.5f);
    return lot;
}

// Takes the height difference between the neighbours on both sides, which lie two sub-cells or
// half a tile apart, so the slope per tile is twice the difference. Ground rising 0.5 a tile
// differs by 0.25 there, which gives the slope 0.5 and a normal along (-0.5, 0, 1).
std::array<float, 3> normalOf(const std::vector<float>& h, int px, int py, int i, int j) {
    auto at = [&](int a, int b) { return h[std::size_t(a * py + b)]; };
    // At the border the missing neighbour is replaced by the point itself. The difference then
    // spans one sub-cell while the factor of 2 stays, so an edge normal leans by half the slope.
    // The drawn normals are expected to do the same.
    const float dx = at(std::min(i + 1, px - 1), j) - at(std::max(i - 1, 0), j);
    const float dy = at(i, std::min(j + 1, py - 1)) - at(i, std::max(j - 1, 0));
    const float length = std::sqrt(4 * dx * dx + 4 * dy * dy + 1);
    return {-2 * dx / length, -2 * dy / length, 1 / length};
}

// Four sub-cells each way need 4 + 1 = 5 points a side, and 4 * 4 sub-cells of two triangles make
// 32. Positions hold three floats a vertex and indices three entries a triangle, hence the factors
// of 3.
TEST_F(TerrainDrawing, OneTileGivesFiveByFivePointsAndThirtyTwoTriangles) {
    LotBuilder lot(1, 1);
    stages(lot.lot()).drawTerrain();
    const scene::Mesh* terrain = meshOf("terrain");
    ASSERT_NE(terrain, nullptr);
    EXPECT_EQ(terrain->primitives.front().positions.size(), 25u * 3);
    EXPECT_EQ(terrain->primitives.front().indices.size(), 32u * 3);
    ASSERT_TRUE(scene().lotGround);
    EXPECT_EQ(scene().lotGround->pointsX, 5u);
    EXPECT_EQ(scene().lotGround->pointsY, 5u);
}

TEST_F(TerrainDrawing, PlacesEveryGridPointWithItsSlopeAndTextureCoordinates) {
    LotBuilder lot = slopedLot();
    stages(lot.lot()).drawTerrain();
    const scene::Primitive& base = meshOf("terrain")->primitives.front();
    // 2 tiles * 4 sub-cells + 1 points along x, and 1 * 4 + 1 along y.
    const int px = 9;
    const int py = 5;
    const std::vector<float> h = bilinearGrid(scene::Heights(lot.lot()), 0, 3, 2);
    ASSERT_EQ(base.positions.size(), std::size_t(px * py * 3));
    for (int i = 0; i < px; ++i)
        for (int j = 0; j < py; ++j) {
            const std::size_t v = std::size_t(i * py + j);
            const float x = float(i) / 4;
            const float y = float(j) / 4;
            EXPECT_FLOAT_EQ(base.positions[3 * v], x);
            EXPECT_FLOAT_EQ(base.positions[3 * v + 1], y);
            EXPECT_NEAR(base.positions[3 * v + 2], h[v], 1e-6f) << i << ' ' << j;
            const std::array<float, 3> n = normalOf(h, px, py, i, j);
            for (std::size_t c = 0; c < 3; ++c)
                EXPECT_NEAR(base.normals[3 * v + c], n[c], 1e-5f) << i << ' ' << j;
            // The first texture set repeats once in 20 tiles, whatever the lot's size; the second
            // runs from 0 to 1 over the whole lot. At the far edge x = 2 they are 0.1 and 1.
            EXPECT_FLOAT_EQ(base.uvs[2 * v], x / 20);
            EXPECT_FLOAT_EQ(base.uvs[2 * v + 1], y / 20);
            EXPECT_FLOAT_EQ(base.uvs2[2 * v], x / 2);
            EXPECT_FLOAT_EQ(base.uvs2[2 * v + 1], y / 1);
        }
    EXPECT_EQ(base.indices.size(), 8u * 4 * 2 * 3);
    // The first sub-cell's two triangles, in the stated winding.
    EXPECT_EQ(std::vector<std::uint32_t>(base.indices.begin(), base.indices.begin() + 6),
              (std::vector<std::uint32_t>{0, 5, 6, 0, 6, 1}));
    EXPECT_EQ(scene().lotSize, (std::array<float, 2>{2, 1}));
}

// The sub-cells lose their triangles but the vertices stay in place, so the indices that remain
// still follow the full grid. One closed tile leaves 4 * 4 sub-cells.
TEST_F(TerrainDrawing, OpenGroundLeavesItsSubCellsOut) {
    LotBuilder lot = slopedLot();
    for (int quarter = 0; quarter < 4; ++quarter)
        lot.quarterFlag(0, 1, 0, quarter, 1); // tile (1, 0) closed, tile (0, 0) open
    stages(lot.lot()).drawTerrain();
    const scene::Primitive& base = meshOf("terrain")->primitives.front();
    EXPECT_EQ(base.indices.size(), 4u * 4 * 2 * 3);
    // Vertices at exactly x = 1 belong to both tiles and are still used by the closed one, so the
    // bound includes 1.
    for (std::uint32_t index : base.indices)
        EXPECT_GE(base.positions[3 * index], 1.0f);
}

// A single row or column of corners encloses no tile, so it has to end like a lot without a height
// grid: no mesh, no instance and no ground record, rather than an empty mesh.
TEST_F(TerrainDrawing, DrawsNoTerrainWithoutTwoCornersEachWay) {
    struct Case {
        const char* name;
        std::optional<array3d::Array3D> grid; // none: no height grid at all
    };
    const std::vector<Case> cases{{"noHeightGrid", std::nullopt},
                                  {"oneCornerAlongY", emptyGrid(1, 3, 1, 4)},
                                  {"oneCornerAlongX", emptyGrid(1, 1, 3, 4)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        LotBuilder lot(2, 2);
        // The builder's own height grid has to go first; otherwise the case without a grid would
        // draw ordinary ground.
        lot.lot().grids.erase(LotBuilder::kHeightGrid);
        if (c.grid) lot.lot().grids[LotBuilder::kHeightGrid] = *c.grid;
        stages(lot.lot()).drawTerrain();
        EXPECT_TRUE(scene().meshes.empty());
        EXPECT_TRUE(scene().instances.empty());
        EXPECT_FALSE(scene().lotGround);
    }
}

TEST_F(TerrainDrawing, PlacesTheTerrainWithTheGroundStoreysLightMap) {
    // Two levels starting at -1 put the ground at index 1 of the grids. The instance counts
    // storeys from the ground and says 0, while the light map and the ground record go by the grid
    // index 1; the checks below keep the two numberings apart.
    LotBuilder lot(2, 2, 2, -1); // the ground is grid level 1
    lot.floor(1, 0, 0, 0, 3);
    stages(lot.lot()).drawTerrain();
    const scene::Instance* terrain = instance("terrain");
    ASSERT_NE(terrain, nullptr);
    EXPECT_EQ(terrain->part, Part::kScenery);
    EXPECT_EQ(terrain->level, 0);
    // Element 11 is the shift along z. The terrain sits 0.01 below its stored heights, and the
    // stored positions themselves don't include that shift.
    EXPECT_FLOAT_EQ(terrain->transform.m[11], -0.01f);
    EXPECT_TRUE(terrain->drawFlags[0]);
    ASSERT_TRUE(scene().lightMaps);
    EXPECT_EQ(terrain->lightMap, scene().lightMaps->floorImages.at(1));
    EXPECT_FLOAT_EQ(terrain->lightMapScale, 1.8f);
    EXPECT_EQ(terrain->lightMapOn, (std::array<bool, 2>{true, true}));
    EXPECT_EQ(scene().lotGround->level, 1);
}

// No floor is placed here, in contrast to the test above. The index -1 stands for no light map,
// both switches are off, and the scale is 2 instead of 1.8.
TEST_F(TerrainDrawing, WithoutFloorPicturesTheTerrainKeepsNoLightMap) {
    LotBuilder lot(1, 1);
    stages(lot.lot()).drawTerrain();
    const scene::Instance* terrain = instance("terrain");
    EXPECT_EQ(terrain->lightMap, -1);
    EXPECT_FLOAT_EQ(terrain->lightMapScale, 2.0f);
    EXPECT_EQ(terrain->lightMapOn, (std::array<bool, 2>{false, false}));
}

// A texture that is named but can't be found has to end in the same plain colour as no name at
// all, so a valid material index comes out in all three cases.
TEST_F(TerrainDrawing, TakesTheLotTextureOrFallsBackToTheGroundColour) {
    struct Case {
        const char* name;
        std::optional<std::string> lotTexture;
        bool colour;
    };
    for (const Case& c : {Case{"lotTexture", kLotBase, false}, Case{"noLotTexture", std::nullopt, true},
                          Case{"missingTexture", std::string("nosuchtexture"), true}}) {
        SCOPED_TRACE(c.name);
        open();
        // The fakes record the colours asked for. Clearing the list for each case lets the checks
        // count on exactly one request, or none for the textured case.
        fakes.asked->colors.clear();
        LotBuilder lot(1, 1);
        if (c.lotTexture) lot.terrainTexture(*c.lotTexture);
        stages(lot.lot()).drawTerrain();
        const int material = meshOf("terrain")->primitives.front().material;
        ASSERT_GE(material, 0);
        if (c.colour) {
            ASSERT_EQ(fakes.asked->colors.size(), 1u);
            EXPECT_EQ(fakes.asked->colors[0].name, "terrain");
            EXPECT_EQ(fakes.asked->colors[0].rgb, (std::array<float, 3>{0.32f, 0.45f, 0.25f}));
            EXPECT_TRUE(fakes.asked->colors[0].bothSides);
            EXPECT_EQ(materialName(material), "terrain");
            EXPECT_TRUE(scene().materials[std::size_t(material)].lotGround);
        } else {
            EXPECT_TRUE(fakes.asked->colors.empty());
            // Asking again with the same arguments must give back the index already in use, so
            // this compares materials without looking into them. The last argument is false for
            // the base; the paint layers are looked up with true.
            EXPECT_EQ(material, builder->terrainMaterial(kLotBase, 5, 0.9f, false));
        }
    }
}

TEST_F(TerrainDrawing, DrawsTheGroundGridOverTheSameTrianglesATileARepeat) {
    LotBuilder lot = slopedLot();
    stages(lot.lot()).drawTerrain();
    const scene::Primitive& base = meshOf("terrain")->primitives.front();
    const scene::Mesh* gridMesh = meshOf("ground grid");
    ASSERT_NE(gridMesh, nullptr);
    const scene::Primitive& grid = gridMesh->primitives.at(0);
    // The overlay copies the base's arrays exactly, so both lie on the same surface. Comparing
    // without a tolerance would catch a grid computed separately with other rounding.
    EXPECT_EQ(grid.positions, base.positions);
    EXPECT_EQ(grid.normals, base.normals);
    EXPECT_EQ(grid.indices, base.indices);
    EXPECT_EQ(grid.material, builder->groundGridMaterial());
    ASSERT_EQ(grid.uvs.size(), base.positions.size() / 3 * 2);
    for (std::size_t v = 0; v < base.positions.size() / 3; ++v) {
        // Texture coordinates equal the position in tiles, so the picture repeats once a tile: the
        // vertex at x = 1.25 gets 1.25.
        EXPECT_EQ(grid.uvs[2 * v], base.positions[3 * v]);
        EXPECT_EQ(grid.uvs[2 * v + 1], base.positions[3 * v + 1]);
    }
    const scene::Instance* gridInstance = instance("ground grid");
    EXPECT_EQ(gridInstance->part, Part::kGroundGrid);
    EXPECT_EQ(gridInstance->level, instance("terrain")->level);
    EXPECT_FLOAT_EQ(gridInstance->transform.m[11], -0.01f);
    const scene::LotGround& ground = *scene().lotGround;
    // The record lists the terrain's mesh first and the grid's second. These are indices into the
    // scene's meshes, and later moves of the ground find their meshes through them.
    EXPECT_EQ(ground.meshes, (std::vector<int>{instance("terrain")->mesh, gridInstance->mesh}));
    EXPECT_EQ(ground.subdivisions, 4u);
    EXPECT_EQ(ground.pointsX, 9u);
    EXPECT_EQ(ground.pointsY, 5u);
    EXPECT_EQ(ground.level, 0);
    EXPECT_FALSE(ground.seaLevel);
    EXPECT_TRUE(ground.between.empty());
}

// The grid is optional: without its texture there is neither a mesh nor an entry for it in the
// ground record, and the terrain is drawn all the same.
TEST_F(TerrainDrawing, WithoutTheGridTextureTheGroundIsTheTerrainAlone) {
    open(groundResources({"floor-grid"}));
    LotBuilder lot(1, 1);
    stages(lot.lot()).drawTerrain();
    EXPECT_EQ(meshOf("ground grid"), nullptr);
    EXPECT_EQ(scene().lotGround->meshes, (std::vector<int>{instance("terrain")->mesh}));
}

// The sub-cells (i, j) a primitive's triangles cover, by the grid vertices they use.
std::set<std::pair<unsigned, unsigned>> coveredCells(const scene::Primitive& p, unsigned pointsY) {
    std::set<std::pair<unsigned, unsigned>> cells;
    for (std::size_t t = 0; t + 2 < p.indices.size(); t += 3) {
        unsigned i = std::numeric_limits<unsigned>::max();
        unsigned j = std::numeric_limits<unsigned>::max();
        for (std::size_t k = 0; k < 3; ++k) {
            // Both triangles of a sub-cell touch its lowest row and its lowest column, so the two
            // minima name the sub-cell. With 5 points along y, {5, 10, 11} gives i = 1 and j = 0.
            // This holds for grid vertices only; the index of an added vertex has no row or
            // column.
            i = std::min(i, p.indices[t + k] / pointsY);
            j = std::min(j, p.indices[t + k] % pointsY);
        }
        cells.insert({i, j});
    }
    return cells;
}

// The limit lies between the strengths 10 and 11: a layer that nowhere exceeds 10 gets no
// primitive and isn't counted. A layer that does is cut down to the sub-cells touching a strong
// enough point, while its vertex arrays stay as long as the base's.
TEST_F(TerrainDrawing, DrawsPaintsOnlyWhereTheyShowAndCountsThem) {
    LotBuilder lot = slopedLot();
    lot.terrainTexture(kLotBase);
    lot.paint(kGrass, 10);                       // faint everywhere: not drawn
    lot.paint(kSand, 0).paintAlpha(1, 4, 2, 11); // one point just strong enough
    lot.paint(kGrass, 200);                      // an array of another size: skipped
    // The ground has 9 points along x, so a width of 8 no longer fits. The layer's strength of 200
    // would otherwise show, which leaves the size as the reason for skipping it.
    lot.lot().flatGrids[LotBuilder::kFirstPaintGrid + 2].width = 8;
    stages(lot.lot()).drawTerrain();
    EXPECT_EQ(lotScene->stats.terrainPaints, 1u);
    const scene::Mesh& terrain = *meshOf("terrain");
    ASSERT_EQ(terrain.primitives.size(), 2u);
    const scene::Primitive& sand = terrain.primitives[1];
    EXPECT_EQ(sand.material, builder->terrainMaterial(kSand, 5, 0.9f, true));
    EXPECT_EQ(sand.positions, terrain.primitives[0].positions);
    EXPECT_EQ(sand.normals, terrain.primitives[0].normals);
    EXPECT_EQ(sand.uvs, terrain.primitives[0].uvs);
    EXPECT_EQ(sand.uvs2, terrain.primitives[0].uvs2);
    // Point (4, 2) is a corner of four sub-cells, those with i of 3 or 4 and j of 1 or 2. All four
    // are needed for the paint to fade out on each side.
    EXPECT_EQ(coveredCells(sand, 5), (std::set<std::pair<unsigned, unsigned>>{{3, 1}, {3, 2}, {4, 1}, {4, 2}}));
    ASSERT_EQ(sand.alphas.size(), 45u);
    for (std::size_t v = 0; v < 45; ++v)
        EXPECT_FLOAT_EQ(sand.alphas[v], v == 4 * 5 + 2 ? 11.0f / 255 : 0.0f) << v;
}

TEST_F(TerrainDrawing, LeavesOutPaintAndCausticsLayersPastTheVertexBudget) {
    open().poolStylePonds = true;
    LotBuilder lot(1, 1); // 25 vertices a layer
    lot.terrainTexture(kLotBase).paint(kSand, 200).paint(kGrass, 200).pond(0, 0, 2);
    scene::lotscene::LotSceneBuilder& s = stages(lot.lot());
    // The base and the sand take 25 + 25 = 50 of the 60 vertices. The grass would bring them to
    // 75, so it is dropped, and so are the pond's caustics. The budget belongs to the builder that
    // stages() returns, and drawTerrain() reads it, so it is set between the two.
    s.terrainVertexBudget = 60; // the base and one paint
    s.drawTerrain();
    const scene::Mesh& terrain = *meshOf("terrain");
    ASSERT_EQ(terrain.primitives.size(), 2u);
    EXPECT_EQ(terrain.primitives[1].material, builder->terrainMaterial(kSand, 5, 0.9f, true));
    EXPECT_EQ(s.stats.terrainPaints, 1u);
}

// Each strength is 100 + 10 * i + j, so a value tells which point it was read from. Row 4 and
// column 4 are the far edge of the one tile.
TEST_F(TerrainDrawing, SmoothSkirtsRepeatThePaintOfTheRowAndColumnBeforeTheEdge) {
    open().smoothLotSkirts = true;
    LotBuilder lot(1, 1);
    lot.terrainTexture(kLotBase).paint(kSand, 0);
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j)
            lot.paintAlpha(0, i, j, std::uint8_t(100 + 10 * i + j));
    stages(lot.lot()).drawTerrain();
    const scene::Primitive& sand = meshOf("terrain")->primitives.at(1);
    auto alpha = [&](int i, int j) { return sand.alphas[std::size_t(i * 5 + j)] * 255; };
    EXPECT_FLOAT_EQ(alpha(1, 1), 111);
    // 131 is the strength of point (3, 1), where (4, 1) itself holds 141. In the same way (1, 4)
    // takes 113 from (1, 3), and the far corner takes 133 from (3, 3), one step back along both
    // axes.
    EXPECT_FLOAT_EQ(alpha(4, 1), 131);
    EXPECT_FLOAT_EQ(alpha(1, 4), 113);
    EXPECT_FLOAT_EQ(alpha(4, 4), 133);
}

TEST_F(TerrainDrawing, PondCausticsFollowTheDepthOfTheWaterWithPoolStylePonds) {
    for (bool poolStyle : {false, true}) {
        SCOPED_TRACE(poolStyle);
        open().poolStylePonds = poolStyle;
        LotBuilder lot(2, 1);
        lot.pond(0, 0, 1.5f).pond(0, 1, 1.5f).pond(1, 0, 1.5f).pond(1, 1, 1.5f);
        // One corner that isn't a number is enough to leave the whole tile dry, even though tile
        // (1, 0) shares the two corners at x = 1 with the wet tile.
        lot.pond(2, 0, std::numeric_limits<float>::quiet_NaN()); // no water over tile (1, 0)
        stages(lot.lot()).drawTerrain();
        const scene::Mesh& terrain = *meshOf("terrain");
        if (!poolStyle) {
            EXPECT_EQ(terrain.primitives.size(), 1u);
            continue;
        }
        ASSERT_EQ(terrain.primitives.size(), 2u);
        const scene::Primitive& caustics = terrain.primitives[1];
        EXPECT_EQ(caustics.material, builder->causticsOverlayMaterial("pond caustics"));
        // This alpha carries depth, not opacity: the water level less the lowered ground, in units
        // of 0.75. Here it is 1.51 / 0.75, about 2.01, so it mustn't be clamped to 1.
        EXPECT_FLOAT_EQ(caustics.alphas[0], (1.5f - (0.0f - 0.01f)) / 0.75f);
        // A point without water gets -1, which no depth at or above zero can give.
        EXPECT_FLOAT_EQ(caustics.alphas[6 * 5 + 2], -1.0f); // (1.5, 0.5)
        for (const auto& [i, j] : coveredCells(caustics, 5))
            EXPECT_LT(i, 4u);
        // The 16 sub-cells are the whole of tile (0, 0); together with i < 4 above, none of the
        // dry tile is covered.
        EXPECT_EQ(coveredCells(caustics, 5).size(), 16u);
    }
}

TEST_F(TerrainDrawing, CurvedPoolCornersCutHolesAndAddBlendedVertices) {
    LotBuilder lot(3, 3);
    // The slope is even along x but grows along y, from 0.125 to 0.375 to 0.625 a tile. The
    // normals therefore differ between rows, and the blend check has something to tell apart.
    for (int x = 0; x <= 3; ++x)
        for (int y = 0; y <= 3; ++y)
            lot.height(0, x, y, 0.25f * float(x) + 0.125f * float(y * y));
    lot.terrainTexture(kLotBase).paint(kSand, 0);
    // 13 is 3 tiles * 4 sub-cells + 1. The strengths run from 20 to 20 + 12 * 13 + 12 = 188, so
    // they fit a byte, differ at each point and lie above the limit for drawing paint.
    for (int i = 0; i < 13; ++i)
        for (int j = 0; j < 13; ++j)
            lot.paintAlpha(0, i, j, std::uint8_t(20 + i * 13 + j));
    const content::CurvedPoolCorner corner{1, 1, 4};
    lot.poolCorner(corner.x, corner.y, corner.direction);
    stages(lot.lot()).drawTerrain();
    const scene::Mesh& terrain = *meshOf("terrain");
    const scene::Primitive& base = terrain.primitives.front();
    const scene::LotGround& ground = *scene().lotGround;
    const unsigned points = 13 * 13;
    ASSERT_FALSE(ground.between.empty());
    ASSERT_EQ(base.positions.size(), 3 * (points + ground.between.size()));

    // Every added vertex is the blend of its sub-cell's corners, in heights, normals and paint.
    auto blend = [&](const std::vector<float>& values, std::size_t stride, std::size_t c,
                     const scene::LotGround::Between& at) {
        // The same blend serves all arrays: stride is the number of floats a vertex and c the one
        // wanted, so heights use 3 and 2, paint 1 and 0.
        auto v = [&](unsigned i, unsigned j) { return values[(i * 13 + j) * stride + c]; };
        const float a = at.fractionX;
        const float b = at.fractionY;
        return (1 - b) * ((1 - a) * v(at.cellX, at.cellY) + a * v(at.cellX + 1, at.cellY)) +
               b * ((1 - a) * v(at.cellX, at.cellY + 1) + a * v(at.cellX + 1, at.cellY + 1));
    };
    const scene::Primitive& sand = terrain.primitives.at(1);
    for (std::size_t k = 0; k < ground.between.size(); ++k) {
        const scene::LotGround::Between& at = ground.between[k];
        // Added vertex k comes right after the 169 grid vertices, in the order of the ground
        // record. Code that moves the ground later depends on this pairing.
        const std::size_t v = points + k;
        EXPECT_NEAR(base.positions[3 * v], (float(at.cellX) + at.fractionX) / 4, 1e-5f);
        EXPECT_NEAR(base.positions[3 * v + 2], blend(base.positions, 3, 2, at), 1e-5f);
        std::array<float, 3> n{blend(base.normals, 3, 0, at), blend(base.normals, 3, 1, at),
                               blend(base.normals, 3, 2, at)};
        // Blending unit normals gives a shorter vector, so the result is brought back to length 1.
        // Heights and paint are compared as blended.
        const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        for (std::size_t c = 0; c < 3; ++c)
            EXPECT_NEAR(base.normals[3 * v + c], n[c] / length, 1e-5f);
        EXPECT_NEAR(sand.alphas[v], blend(sand.alphas, 1, 0, at), 1e-5f);
    }

    // Around the corner's point, a sub-cell wholly inside the circle draws nothing and adds nothing; one the circle
    // crosses is fanned from added vertices only.
    const scene::curvedpool::Point centre = scene::curvedpool::centre(corner);
    // 1.9 keeps a margin inside the circle's radius of 2, so a sub-cell the outline just touches
    // isn't taken for one wholly inside.
    auto inside = [&](float x, float y) { return std::hypot(x - centre[0], y - centre[1]) < 1.9f; };
    bool sawHole = false;
    bool sawCut = false;
    for (unsigned i = 0; i < 8; ++i)
        for (unsigned j = 0; j < 8; ++j) {
            const float x0 = float(i) / 4;
            const float y0 = float(j) / 4;
            // A circle bulges outwards, so four corners inside mean the whole sub-cell is. With
            // the centre at (2, 2), sub-cell (7, 7) has its farthest corner (1.75, 1.75) about
            // 0.35 away and counts as a hole.
            const bool allIn =
                inside(x0, y0) && inside(x0 + 0.25f, y0) && inside(x0, y0 + 0.25f) && inside(x0 + 0.25f, y0 + 0.25f);
            const auto added = std::count_if(ground.between.begin(), ground.between.end(),
                                             [&](const auto& b) { return b.cellX == i && b.cellY == j; });
            if (allIn) {
                sawHole = true;
                EXPECT_EQ(added, 0) << i << ' ' << j;
            }
            if (added > 0) sawCut = true;
        }
    EXPECT_TRUE(sawHole);
    EXPECT_TRUE(sawCut);
    // The four tiles around the corner's point draw added vertices only; past them the pool's open ground rules.
    for (std::uint32_t index : base.indices) {
        if (index >= points) continue;
        // The four tiles cover sub-cells 0 to 7 each way. A vertex at 8 lies on their far edge and
        // may still serve a triangle of the next tile, so only pairs with both numbers below 8 are
        // ruled out.
        EXPECT_FALSE(index / 13 < 8 && index % 13 < 8) << index;
    }
    // A triangle uses either three added vertices or three grid vertices, never a mix, so the
    // first one decides what the other two must be.
    for (std::size_t t = 0; t < base.indices.size(); t += 3) {
        const bool added = base.indices[t] >= points;
        EXPECT_EQ(base.indices[t + 1] >= points, added);
        EXPECT_EQ(base.indices[t + 2] >= points, added);
    }
}

// The base primitive seen from straight above, lot x to the right and y up, shaded by its normals' tilt.
CpuRaster topView(const scene::Primitive& base, float lotSide, int pixels) {
    CpuRaster raster(pixels, pixels, {0, 0, 0, 1});
    // Maps 0 to lotSide onto -1 to 1 on both axes and drops the height; the fixed depth is enough
    // because the ground doesn't overlap itself from above.
    auto clip = [&](std::uint32_t v) {
        return CpuRaster::Clip{2 * base.positions[3 * v] / lotSide - 1, 2 * base.positions[3 * v + 1] / lotSide - 1,
                               0.5f, 1};
    };
    for (std::size_t t = 0; t + 2 < base.indices.size(); t += 3) {
        const std::uint32_t a = base.indices[t];
        // One normal shades the whole triangle. Its z is above zero for any height field, so drawn
        // ground has some green while the background stays at 0, and the picture test tells them
        // apart by that.
        const float light = base.normals[3 * a + 2];
        raster.triangle({clip(a), clip(base.indices[t + 1]), clip(base.indices[t + 2])},
                        {0.3f * light, 0.8f * light, 0.2f * light, 1}, 0, true);
    }
    return raster;
}

TEST_F(TerrainDrawing, ACurvedPoolCornerLeavesAQuarterCircleOfGroundOpenAroundItsPoint) {
    LotBuilder lot(4, 4);
    for (int x = 0; x <= 4; ++x)
        for (int y = 0; y <= 4; ++y)
            lot.height(0, x, y, 0.2f * float(x));
    lot.poolCorner(2, 2, 4); // the circle's centre at (3, 3)
    stages(lot.lot()).drawTerrain();
    constexpr int kPixels = 128; // 32 a tile
    const CpuRaster raster = topView(meshOf("terrain")->primitives.front(), 4, kPixels);
    tga::Pixels picture{.width = kPixels, .height = kPixels};
    for (int y = 0; y < kPixels; ++y)
        for (int x = 0; x < kPixels; ++x) {
            const std::array<std::uint8_t, 4> c = raster.at(x, y);
            picture.rgba.insert(picture.rgba.end(), c.begin(), c.end());
        }
    // Kept in the test run's temporary folder for a look.
    const std::vector<std::uint8_t> png = stbPng(picture);
    // The stream's state isn't checked, so a folder that can't be written doesn't fail the test.
    std::ofstream(testing::TempDir() + "terrain_curved_corner.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));

    // Around the corner's point (tiles 1 to 2), ground stands outside the circle and none within it.
    auto drawn = [&](float lotX, float lotY) {
        // Raster rows count from the top while lot y points up, so y is flipped. The lot point
        // (0.5, 0.5) falls on column 16 and row 127 - 16 = 111.
        const int px = int(lotX / 4 * kPixels);
        const int py = kPixels - 1 - int(lotY / 4 * kPixels);
        return raster.at(px, py)[1] > 0;
    };
    for (float x = 1.05f; x < 2.98f; x += 0.1f)
        for (float y = 1.05f; y < 2.98f; y += 0.1f) {
            // Points between 1.95 and 2.05 from the centre are left unjudged, because a pixel is
            // 1/32 or about 0.03 of a tile wide and may fall on either side of the outline. (1.05,
            // 1.05) is 2.76 away and must be drawn; (2.05, 2.05) is 1.34 away and must be open.
            const float distance = std::hypot(x - 3, y - 3);
            if (distance < 1.95f) {
                EXPECT_FALSE(drawn(x, y)) << x << ' ' << y;
            }
            if (distance > 2.05f) {
                EXPECT_TRUE(drawn(x, y)) << x << ' ' << y;
            }
        }
    EXPECT_TRUE(drawn(0.5f, 0.5f));
    // The point is only about 0.71 from the centre, well within the radius, so it shows that the
    // cut stops at the four tiles.
    EXPECT_TRUE(drawn(3.5f, 3.5f)); // past the corner's tiles the pool's open ground decides, not the circle
}

} // namespace
} // namespace wrn::test
