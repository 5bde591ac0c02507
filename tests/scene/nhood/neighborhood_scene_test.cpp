/*
 * Builds neighborhood scenes from small hand-made folders and checks what reaches the painted
 * terrain and the returned statistics. A test first writes terrain, lot, object or camera records
 * into the fixture's folder and sets the light and lift where they matter. It then calls build(),
 * or failure() when the terrain must be refused, so later changes to those inputs would not be
 * seen. Results are read back through terrain(), the stats and the builder's scene. Terrain sizes
 * count vertices, so n vertices along a side make n - 1 cells.
 */
#include "scene/nhood/neighborhood_scene.h"

#include "formats/nhood/nhood_lot.h"
#include "scene/nhood/neighborhood_fixture.h"
#include "scene/nhood/nhood_light_map.h"
#include "scene/nhood/terrain_paint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace wrn::test {
namespace {

// Steps 0.5 along x and 1 along y from -1 at the origin, so vertex (2, 3) is at 3 and swapping the
// axes gives different heights.
float rampHeight(int x, int y) { return float(x + 2 * y) * 0.5f - 1; }

class NeighborhoodTerrain : public NeighborhoodScene {};

TEST_F(NeighborhoodTerrain, theSmallestAndLargestTerrainsBuild) {
    for (std::uint32_t side : {2u, 1025u}) {
        SCOPED_TRACE(side);
        NeighborhoodFolder sized(temp.path(), "N" + std::to_string(side));
        // Two rows are the fewest that form a cell, which keeps even the 1025-wide terrain down to
        // one row of cells.
        sized.terrain(terrainRecord(side, 2, [](int, int) { return kFlat; }));
        folder = sized;
        build();
        EXPECT_EQ(terrain().width, side);
        EXPECT_EQ(terrain().height, 2u);
        // One byte per cell: (side - 1) x (2 - 1), so 1 for the smallest terrain and 1024 for the
        // largest.
        EXPECT_EQ(terrain().waterCells.size(), std::size_t(side - 1));
    }
}

TEST_F(NeighborhoodTerrain, aMissingThinOrOversizedTerrainThrowsAndAddsNothing) {
    struct Case {
        const char* name;
        std::optional<std::array<std::uint32_t, 2>> size; // none: no terrain record
        const char* message;
    };
    // A single row or column has vertices but no cell, so it gets the same message as a missing
    // record. The size cases sit just outside the limits, 1 below the minimum of 2 and 1026 above
    // the maximum of 1025, and are tried on both axes.
    const Case cases[] = {
        {"none", std::nullopt, "the neighborhood has no terrain"},
        {"one column", std::array<std::uint32_t, 2>{1, 5}, "the neighborhood has no terrain"},
        {"one row", std::array<std::uint32_t, 2>{5, 1}, "the neighborhood has no terrain"},
        {"1026 wide", std::array<std::uint32_t, 2>{1026, 2}, "the neighborhood's terrain is too large"},
        {"1026 deep", std::array<std::uint32_t, 2>{2, 1026}, "the neighborhood's terrain is too large"},
    };
    openInstall();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NeighborhoodFolder shaped(temp.path(), c.name);
        if (c.size) shaped.terrain(terrainRecord((*c.size)[0], (*c.size)[1], [](int, int) { return kFlat; }));
        // The lot gives the build something it could add, so the empty instance and mesh lists
        // below show that the terrain is refused before anything goes into the scene.
        shaped.lot({.number = 3});
        folder = shaped;
        EXPECT_EQ(failure(), c.message);
        EXPECT_FALSE(builder->scene.paintedTerrain.has_value());
        EXPECT_TRUE(builder->scene.instances.empty());
        EXPECT_TRUE(builder->scene.meshes.empty());
        // The flag has to stay unset too: a refused terrain must not leave the builder's settings
        // changed.
        EXPECT_FALSE(builder->keepWallShadowGroups);
    }
}

TEST_F(NeighborhoodTerrain, theFirstTerrainAndTheLastObjectsRecordAreUsed) {
    // The two terrains differ in size, so the width and height alone tell which one was used. Type
    // name and water level are given only on the first.
    folder.terrain(terrainRecord(3, 4, rampHeight, -0.25f, "Desert")).terrain(terrainRecord(5, 5, rampHeight));
    nhood::ObjectsRecord first;
    first.plants = {placedRecord({1, 1, 0}, 9)};
    nhood::ObjectsRecord last;
    // The last record lists two plants and one decoration against the first's single plant, so
    // neither using the first record nor adding both together (three plants) would pass.
    last.plants = {placedRecord({1, 1, 0}, 9), placedRecord({2, 2, 0}, 9)};
    last.decorations = {placedRecord({3, 3, 0}, 9)};
    folder.objects(first).objects(last);
    const scene::NeighborhoodSceneStats stats = build();
    EXPECT_EQ(terrain().width, 3u);
    EXPECT_EQ(terrain().height, 4u);
    EXPECT_EQ(stats.terrainType, "Desert");
    EXPECT_EQ(stats.waterLevel, -0.25f);
    // This size is in cells, unlike the width and height above: 3 x 4 vertices give 2 x 3.
    EXPECT_EQ(stats.terrainSize, (std::array<std::uint32_t, 2>{2, 3}));
    EXPECT_EQ(stats.plantsListed, 2u);
    EXPECT_EQ(stats.decorationsListed, 1u);
}

TEST_F(NeighborhoodTerrain, aBrokenLotDescriptionIsNotedAndTheOthersAreRead) {
    const std::vector<std::uint8_t> broken = {7, 0, 5, 0, 1};
    // The expected text comes from the parser itself, so the test holds even if the wording
    // changes. The assertion after it makes sure there is a message to look for.
    const std::string error = messageOf([&] { nhood::parseLotDescription(broken); });
    ASSERT_FALSE(error.empty());
    // The broken lot is written between two good ones, so finding lot 3 shows that reading goes on
    // after the failure.
    folder.terrain(terrainRecord(2, 2, rampHeight)).lot({.number = 1}).raw(nhood::kLotDescriptionType, 2, broken);
    folder.lot({.number = 3});
    const scene::NeighborhoodSceneStats stats = build();
    EXPECT_EQ(problemsWith("lot description: " + error), 1u);
    EXPECT_EQ(stats.lotCount, 2u);
    ASSERT_EQ(stats.lotFootprints.size(), 2u);
    EXPECT_EQ(stats.lotFootprints[1].lotId, 3u);
}

TEST_F(NeighborhoodTerrain, theTerrainCarriesItsHeightsWaterSkyAndLightMap) {
    // Corner heights of 3 x 3 vertices; the water level 0.5 wets every cell touching a corner below it.
    const std::vector<float> heights = {1, 1, 1, 1, 1, 0.25f, 1, 1, 1};
    // Heights are stored row by row, so the low value at index 5 is vertex (2, 1). It touches
    // cells (1, 0) and (1, 1), which are entries 1 and 3 of the 2 x 2 water cells.
    folder.terrain(terrainRecord(
        3, 3, [&](int x, int y) { return heights[std::size_t(y * 3 + x)]; }, 0.5f));
    folder.camera({.distance = 40, .yaw = 1, .x = 2, .y = 3, .z = 4}).camera({.distance = 9});
    // Four bytes a texel: 2 x 2 x 4 = 16. A lookup of another length would give no light map at
    // all.
    light.lookup = {.width = 2, .height = 2, .pixels = std::vector<std::uint8_t>(16, 200)};
    light.sunDirection = {0.6f, 0, 0.8f};
    lift = 1.5f;
    const scene::NeighborhoodSceneStats stats = build();
    const scene::PaintedTerrain& t = terrain();
    EXPECT_EQ(t.heights, heights);
    EXPECT_EQ(t.cellSize, 10);
    EXPECT_EQ(t.waterLevel, 0.5f);
    EXPECT_EQ(t.waterCells, (std::vector<std::uint8_t>{0, 1, 0, 1})); // the cells right of the low corner
    EXPECT_EQ(t.imposterLift, 1.5f);
    EXPECT_EQ(stats.imposterLift, 1.5f);

    // The same terrain is put together by hand, so the expected normals and light map come from
    // direct calls and not from the builder's own result.
    nhood::Terrain source;
    source.width = 3;
    source.height = 3;
    source.heights = heights;
    source.seaLevel = 0.5f;
    source.typeName = "Temperate";
    EXPECT_EQ(t.normals, scene::terrainNormals(source, 10));
    // No shadow boxes are passed because the folder has no lots.
    const scene::Image expectedLight = scene::neighborhoodLightMap(3, 3, heights, t.normals, 10, light, {});
    ASSERT_EQ(t.lightMap.width, 2u);
    EXPECT_EQ(t.lightMap.pixels, expectedLight.pixels);

    // Stops the test here if the count is wrong, since the loop below indexes six faces.
    ASSERT_EQ(t.skyFaces.size(), 6u);
    const std::vector<scene::Image> faces = assets->textureFaces(kSkyCube);
    for (std::size_t f = 0; f < 6; ++f)
        EXPECT_EQ(t.skyFaces[f].pixels, faces[f].pixels) << f;
    EXPECT_EQ(t.waterTexture.pixels, assets->texture(kWaterTexture)->pixels);
    EXPECT_EQ(t.underwaterGradient.height, 8u);
    EXPECT_FALSE(t.hasSea);
    EXPECT_EQ(t.seaLight, 1);
    EXPECT_EQ(t.paintScale, 13);
    EXPECT_EQ(t.lightMapFactor, 128);

    ASSERT_TRUE(stats.savedCamera.has_value());
    EXPECT_EQ(stats.savedCamera->distance, 40); // the first camera that reads ends the search
    EXPECT_EQ(stats.savedCamera->z, 4);
}

TEST_F(NeighborhoodTerrain, missingWaterAndSkyTexturesLeaveThemEmpty) {
    folder.terrain(terrainRecord(2, 2, rampHeight));
    // Textures that can't be found must not stop the build: it still returns a terrain, with those
    // pictures left empty.
    openModels({});
    build();
    EXPECT_TRUE(terrain().skyFaces.empty());
    EXPECT_TRUE(terrain().waterTexture.pixels.empty());
    EXPECT_TRUE(terrain().underwaterGradient.pixels.empty());
    EXPECT_TRUE(terrain().lightMap.pixels.empty()); // the light has no lookup picture
}

} // namespace
} // namespace wrn::test
