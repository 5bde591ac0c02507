/*
 * Checks what the skirt adds on top of its ground: the sea sheet, the caustics over the sea bed
 * and the road quads. Each test opens a builder, sets its flags and the fixture's members, calls
 * build() and then looks the parts up by instance name, where a missing instance means that the
 * part was left out. The builder has to be opened before build(), and again for each case of a
 * loop so that no earlier instances are found. The other members keep their values from one case
 * to the next unless the loop sets them.
 */
#include "scene/skirt/lot_skirt.h"

#include "scene/skirt/skirt_fixture.h"

#include "support/stb_pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <utility>

namespace wrn::test {
namespace {

using Corner = std::pair<int, int>;

// A 14 x 14 terrain, water at 10, corners at 100 unless set; the lot covers tile (6, 6) and the margin of 6
// takes the skirt to corners 0 and 13.
class LotSkirtWater : public SkirtScene {
protected:
    // Corners without an entry stand 90 above the water, so a test lists just the ones that matter
    // to it.
    std::map<Corner, float> heights{};
    std::optional<content::WorldBounds> bounds{};
    std::optional<std::uint8_t> beachSide{};
    std::string terrainType = "Temperate";
    // Maps a key made of the terrain type and the road id, in eight hex digits, to the name of a
    // texture.
    std::map<std::string, std::string> roadTextures{};
    std::vector<scene::PaintedTerrain::RoadQuad> roads{};
    // Borrowed: the heights it points to have to live until build() returns.
    const scene::Heights* lot = nullptr;
    std::optional<scene::LotGroundLook> look{};

    // Makes the terrain and the footprint anew from the members, so a change to them counts from
    // the next call on. It does not open a builder.
    void build() {
        terrain = skirtTerrain(14, 14, [&](int x, int y) {
            const auto found = heights.find({x, y});
            return found == heights.end() ? 100.0f : found->second;
        });
        terrain.waterLevel = 10;
        terrain.roadQuads = roads;
        scene::LotFootprint f = skirtFootprint(60, 60, 70, 70);
        f.beachSide = beachSide;
        scene::addLotSkirt(*builder, terrain, f, 6, terrainType, roadTextures, lot, 0, bounds, look);
    }
    // For tests that expect a sea: the check records a failure but does not stop the test before
    // the mesh is read.
    const scene::Primitive& seaPrimitive() const {
        const scene::Instance* sea = instance("lot skirt sea");
        EXPECT_NE(sea, nullptr);
        return meshOf(*sea).primitives.at(0);
    }

    scene::PaintedTerrain terrain{};
};

TEST_F(LotSkirtWater, ADrySkirtOffTheBeachGetsNoSea) {
    // With the sea's resources present, a missing sea can only come from the dry ground.
    openSkirt({}, seaResources());
    build();
    EXPECT_EQ(instance("lot skirt sea"), nullptr);
    EXPECT_EQ(instance("lot skirt sea depth"), nullptr);
}

TEST_F(LotSkirtWater, OnABeachLotADryTileCountsOnlyWhollyOnTheStrip) {
    struct Case {
        const char* what;
        std::optional<content::WorldBounds> bounds;
        bool sea;
    };
    // The ground is dry and the beach side is set in all three cases, so the bounds alone decide.
    // Lowering the maximum in x from 9 to 8 is enough to drop the tile.
    const std::vector<Case> cases{
        {"lot tile on the strip", content::WorldBounds{.maxX = 9, .maxY = 9}, true},
        {"a corner past the lot", content::WorldBounds{.maxX = 8, .maxY = 9}, false},
        {"no bounds", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openSkirt({}, seaResources());
        bounds = c.bounds;
        beachSide = 1;
        build();
        if (!c.sea) {
            EXPECT_EQ(instance("lot skirt sea"), nullptr);
            continue;
        }
        const scene::Primitive& p = seaPrimitive();
        ASSERT_EQ(p.positions.size(), 4u * 3); // the lot's own tile only, a flat sheet in lot space
        // Lot space starts at the lot's corner (60, 60). The sheet lies at the water level of 10
        // although the ground under it is at 100.
        EXPECT_EQ(p.positions, (std::vector<float>{0, 0, 10, 10, 0, 10, 10, 10, 10, 0, 10, 10}));
        EXPECT_TRUE(materialOf(p).skirtSea);
        // -1 means no texture; this sea is not built in the pool style.
        EXPECT_EQ(materialOf(p).causticsTexture, -1);
    }
}

TEST_F(LotSkirtWater, PoolStyleSeaIsAQuadForDeepTilesAndAGridForShallowOnes) {
    openSkirt({}, seaResources());
    // The flag belongs to the builder, so it is set after openSkirt().
    builder->poolStyleSea = true;
    for (const Corner& c : {Corner{2, 2}, Corner{3, 2}, Corner{3, 3}, Corner{2, 3}})
        heights[c] = 5; // tile (2, 2) 5 deep; its eight neighbours each have a dry corner
    build();
    const scene::Instance* sea = instance("lot skirt sea");
    ASSERT_NE(sea, nullptr);
    const scene::Primitive& p = seaPrimitive();
    // The deep tile is a single quad with 4 vertices. Each neighbour is a grid of 8 x 8 cells,
    // which has 9 x 9 = 81 vertices and 8 * 8 * 2 = 128 triangles.
    EXPECT_EQ(p.positions.size(), (4u + 8u * 81u) * 3);
    EXPECT_EQ(p.indices.size(), (2u + 8u * 128u) * 3);
    EXPECT_TRUE(sea->noMerge);
    // The least x, y and z, then the greatest. The wet tiles 1 to 3 span 10 to 40 in the world,
    // which is -50 to -20 from the lot's corner; 5 and 100 are the lowest and highest ground under
    // them.
    EXPECT_EQ(sea->poolBox, (std::array<float, 6>{-50, -50, 5, -20, -20, 100}));
    // The shift by (60, 60) takes the sheet from lot space back to the world.
    EXPECT_FLOAT_EQ(sea->transform.m[3], 60);
    EXPECT_FLOAT_EQ(sea->transform.m[7], 60);
    EXPECT_FLOAT_EQ(sea->transform.m[11], -0.01f);
    EXPECT_NE(materialOf(p).causticsTexture, -1);
    EXPECT_NE(instance("lot skirt sea depth"), nullptr);
}

TEST_F(LotSkirtWater, TheSheetsCoordinatesCodeTheDepthUpToFifteenUnits) {
    openSkirt({}, seaResources());
    // A tile joins the sheet if one of its corners is below the water. Corner (3, 3) brings in
    // tiles 2 and 3 of both rows and (4, 3) adds tile 4; (4, 4) stands 2 above the water and
    // brings in none.
    heights = {{{3, 3}, -10}, {{4, 3}, 5}, {{4, 4}, 12}};
    build();
    const scene::Instance* sea = instance("lot skirt sea");
    ASSERT_NE(sea, nullptr);
    EXPECT_FALSE(sea->noMerge);
    EXPECT_FLOAT_EQ(sea->transform.m[11], -0.01f);
    const scene::Primitive& p = seaPrimitive();
    EXPECT_EQ(materialOf(p).name, "lotSkirtSeaNoReflection");
    ASSERT_EQ(p.positions.size(), 6u * 4 * 3); // tiles (2..4, 2..3)
    // Tile (3, 3) is the fifth: corners 20 deep, 5 deep, 2 above and 90 above.
    const std::size_t k = 16;
    // Both coordinates hold the depth, capped at 15, divided by 25: 20 deep gives 15 / 25 = 0.6
    // and 5 deep gives 0.2. Corners above the water give 0.
    const std::array<float, 8> uvs{0.6f, 0.6f, 0.2f, 0.2f, 0, 0, 0, 0};
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(p.uvs.at(2 * k + i), uvs[i]) << i;
    EXPECT_EQ(std::vector<float>(p.positions.begin() + 3 * k, p.positions.begin() + 3 * k + 3),
              (std::vector<float>{-30, -30, 10}));
    // Six indices a tile put the fifth tile's at 24.
    EXPECT_EQ(std::vector<std::uint32_t>(p.indices.begin() + 24, p.indices.begin() + 30),
              (std::vector<std::uint32_t>{16, 17, 18, 16, 18, 19}));
}

TEST_F(LotSkirtWater, AFailedSeaMaterialLeavesOutTheSeaAndItsCaustics) {
    // Opened without the sea's resources, so its material cannot be made. The corner set below is
    // 10 under the water, so a sea would otherwise be due.
    openSkirt();
    builder->poolStyleSea = true;
    heights[{2, 2}] = 0;
    build();
    EXPECT_EQ(instance("lot skirt sea"), nullptr);
    EXPECT_EQ(instance("lot skirt sea depth"), nullptr);
    // The ground does not depend on the sea and is still built.
    EXPECT_NE(instance("lot skirt"), nullptr);
}

// The caustics seen from above, a pixel a unit: blue is their alpha.
tga::Pixels causticsView(const scene::Instance& instance, const scene::Mesh& mesh, int side) {
    // A side of 140 holds the whole skirt, which ends at 130.
    tga::Pixels picture{.width = std::uint32_t(side), .height = std::uint32_t(side)};
    picture.rgba.assign(std::size_t(side) * std::size_t(side) * 4, 0);
    for (std::size_t a = 3; a < picture.rgba.size(); a += 4)
        picture.rgba[a] = 255;
    for (const scene::Primitive& p : mesh.primitives)
        for (std::size_t t = 0; t + 2 < p.indices.size(); t += 3) {
            std::array<std::array<float, 3>, 3> v{}; // pixel x, pixel y, alpha
            for (std::size_t k = 0; k < 3; ++k) {
                const std::uint32_t i = p.indices[t + k];
                std::array<float, 3> w{p.positions[3 * i], p.positions[3 * i + 1], p.positions[3 * i + 2]};
                // Brings the vertex into world space, where one unit is one pixel.
                instance.transform.apply(w.data(), true);
                v[k] = {w[0], float(side) - w[1], p.alphas[i]};
            }
            test::coverTriangle({{{v[0][0], v[0][1]}, {v[1][0], v[1][1]}, {v[2][0], v[2][1]}}}, side,
                                [&](int x, int y, const std::array<float, 3>& w) {
                                    const float alpha = w[0] * v[0][2] + w[1] * v[1][2] + w[2] * v[2][2];
                                    std::uint8_t* out =
                                        &picture.rgba[(std::size_t(y) * std::size_t(side) + std::size_t(x)) * 4];
                                    // Marks each covered pixel, so that caustics of alpha 0 can be
                                    // told from bare background in the saved picture.
                                    out[1] = 40;
                                    // Converting a float outside the byte's range is undefined, so
                                    // the mixed alpha is clamped first.
                                    out[2] = std::uint8_t(std::clamp(alpha, 0.0f, 1.0f) * 255);
                                });
        }
    return picture;
}

TEST_F(LotSkirtWater, TopViewOfTheCausticsFadesUpTheShoreAndNearTheLot) {
    openSkirt({}, seaResources());
    builder->poolStyleSea = true;
    // The height is the same along y and reaches the water level at x = 7, as 7 * 0.2 + 8.6 = 10.
    // West of that the water deepens to 1.4 at corner 0.
    for (int x = 0; x < 14; ++x)
        for (int y = 0; y < 14; ++y)
            heights[{x, y}] = float(x) * 0.2f + 8.6f; // the shore runs north-south at corner 7
    build();
    const scene::Instance* depth = instance("lot skirt sea depth");
    ASSERT_NE(depth, nullptr);
    const tga::Pixels picture = causticsView(*depth, meshOf(*depth), 140);
    // Kept in the test run's temporary folder for a look.
    const std::vector<std::uint8_t> png = stbPng(picture);
    std::ofstream(testing::TempDir() + "lot_skirt_caustics.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    auto blue = [&](int x, int y) { return picture.rgba[(std::size_t(140 - y - 1) * 140 + std::size_t(x)) * 4 + 2]; };
    EXPECT_GT(blue(20, 30), 0);
    EXPECT_EQ(blue(100, 30), 0);           // dry ground gets none
    // The water is 0.5 deep at x = 45 and 1 deep at x = 20.
    EXPECT_LT(blue(45, 30), blue(20, 30)); // shallower up the shore
    // Both points have the same depth, since x is the same; only the distance to the lot differs,
    // 2 units against about 30.
    EXPECT_LT(blue(58, 65), blue(58, 30)); // weaker next to the lot
}

// A road quad around (cx, cy), 10 units a side.
scene::PaintedTerrain::RoadQuad road(float cx, float cy, std::uint32_t id) {
    // A corner holds x, y, z, u and v. Its u and v are i and 2i, different at each corner, so a
    // mix-up in the order would show.
    scene::PaintedTerrain::RoadQuad q;
    q.roadId = id;
    const std::array<std::array<float, 2>, 4> at{{{-5, -5}, {5, -5}, {5, 5}, {-5, 5}}};
    for (std::size_t i = 0; i < 4; ++i)
        q.corners[i] = {cx + at[i][0], cy + at[i][1], 0, float(i), float(i) * 2};
    return q;
}

TEST_F(LotSkirtWater, RoadsOnTheLotsEdgeOrTheSkirtsEdgeAreDrawnAndOthersNot) {
    struct Case {
        const char* what;
        scene::PaintedTerrain::RoadQuad quad;
        bool drawn;
    };
    // Overlap is not what decides. The quad at 130.5 still reaches in to 125.5 and is left out,
    // while the one centred on the edge at 130 is drawn. The last case lies well within the skirt
    // and fails only because its id has no entry.
    const std::vector<Case> cases{
        {"on the lot's edge", road(65, 60, 0xabcd), true},          {"inside the lot", road(65, 65, 0xabcd), false},
        {"on the skirt's outer edge", road(130, 50, 0xabcd), true}, {"past the skirt", road(130.5f, 50, 0xabcd), false},
        {"no texture for its key", road(40, 40, 0xabce), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openSkirt();
        roadTextures = {{"lotSkirtRoad_Temperate_0000abcd", "road-a"}};
        roads = {c.quad};
        build();
        EXPECT_EQ(instance("lot skirt roads") != nullptr, c.drawn);
    }
}

TEST_F(LotSkirtWater, RoadCornersTakeTheSkirtsHeightAndBorderAlpha) {
    openSkirt();
    // Four different heights, none of them the 0 stored in the quad, show which terrain corner
    // each road corner takes its height from.
    heights = {{{12, 5}, 7}, {{13, 5}, 8}, {{13, 6}, 9}, {{12, 6}, 11}};
    roadTextures = {{"lotSkirtRoad_Temperate_00000001", "road-a"}};
    roads = {road(125, 55, 1)}; // corners at x 120 and 130, y 50 and 60 (rounded from 5.0 and 6.0)
    build();
    const scene::Instance* i = instance("lot skirt roads");
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(i->part, scene::Part::kLotSkirt);
    EXPECT_FLOAT_EQ(i->lightMapHigh, 4.0f);
    EXPECT_TRUE(i->coolNightTint);
    const scene::Primitive& p = meshOf(*i).primitives.at(0);
    // Unlike the sea sheet, the road's positions are in world coordinates.
    EXPECT_EQ(p.positions, (std::vector<float>{120, 50, 7, 130, 50, 8, 130, 60, 9, 120, 60, 11}));
    // Corner 13 is the skirt's border with alpha 0, and corner 12 is one ring in with 0.5. The y
    // corners 5 and 6 are too far inside to fade.
    EXPECT_EQ(p.alphas, (std::vector<float>{0.5f, 0, 0, 0.5f}));
    EXPECT_EQ(p.uvs, (std::vector<float>{0, 0, 1, 2, 2, 4, 3, 6}));
    // The triangles wind the opposite way from the sea sheet's 0, 1, 2.
    EXPECT_EQ(p.indices, (std::vector<std::uint32_t>{0, 2, 1, 0, 3, 2}));
    const scene::Material& m = materialOf(p);
    EXPECT_EQ(m.alphaMode, scene::AlphaMode::kBlend);
    EXPECT_EQ(m.layer, -48);
    EXPECT_TRUE(m.roadSurface);
}

// Both conditions are needed for the late layer of -8. With either one missing, the roads stay on
// -48, the layer of the skirt's own ground.
TEST_F(LotSkirtWater, RoadsDrawAfterTheLotGroundOnlyWithSmoothEdgesAndALook) {
    struct Case {
        bool smooth;
        bool withLook;
        int order;
    };
    // Level with the surrounding terrain at 100. It is declared outside the loop because the
    // fixture keeps only a pointer to it.
    const scene::Heights lotGround = lotHeights(11, 11, [](int, int) { return 100.0f; });
    for (const Case& c : {Case{true, true, -8}, Case{true, false, -48}, Case{false, true, -48}}) {
        // Traces as 3, 2 and 1 for the three cases.
        SCOPED_TRACE(c.smooth * 2 + c.withLook);
        openSkirt();
        builder->smoothLotSkirts = c.smooth;
        lot = &lotGround;
        look = c.withLook ? std::optional<scene::LotGroundLook>(scene::LotGroundLook{}) : std::nullopt;
        roadTextures = {{"lotSkirtRoad_Temperate_00000001", "road-a"}};
        roads = {road(40, 40, 1)};
        build();
        const scene::Instance* i = instance("lot skirt roads");
        ASSERT_NE(i, nullptr);
        EXPECT_EQ(materialOf(meshOf(*i).primitives.at(0)).layer, c.order);
    }
}

TEST_F(LotSkirtWater, ALongTerrainTypeCutsTheKeyAtNinetyFiveCharacters) {
    openSkirt();
    terrainType = std::string(200, 'a');
    // The prefix is 13 characters long, which leaves 82 of the 200 letters. The underscore and the
    // road id fall beyond the cut, so the key in the table has neither.
    roadTextures = {{"lotSkirtRoad_" + std::string(95 - 13, 'a'), "road-a"}};
    roads = {road(40, 40, 1)};
    build();
    EXPECT_NE(instance("lot skirt roads"), nullptr);
}

} // namespace
} // namespace wrn::test
