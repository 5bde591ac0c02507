/*
 * Builds the ground of a lot's skirt over a small sloping terrain and checks the mesh that
 * results: which tiles are drawn, how they split into an opaque and a blended primitive, and the
 * heights, normals and border alphas of their vertices. A test changes the terrain, footprint or
 * lot heights first and then calls build(), since the skirt is made from their state at that
 * moment. The mesh is then read back through the instance named "lot skirt". The last test also
 * paints the mesh into a picture, so that gaps and fading can be checked by pixel.
 */
#include "scene/skirt/lot_skirt.h"

#include "scene/lighting/lot_light_maps.h"
#include "scene/skirt/skirt_fixture.h"
#include "scene/skirt/skirt_ground.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>

#include "support/stb_pictures.h"

namespace wrn::test {
namespace {

using scene::Part;

// The first vertex of the primitive at world (x, y), or -1.
int vertexAt(const scene::Primitive& p, float x, float y) {
    // Height is not compared. Tiles do not share vertices, so up to four can lie at one corner,
    // and the one stored first is returned.
    for (std::size_t v = 0; v < p.positions.size() / 3; ++v)
        if (std::fabs(p.positions[3 * v] - x) < 1e-4f && std::fabs(p.positions[3 * v + 1] - y) < 1e-4f) return int(v);
    return -1;
}

// Opens a builder on the first build() unless the test has already opened one, so a test that
// needs a second, empty scene calls openSkirt() again itself.
class LotSkirtGround : public SkirtScene {
protected:
    // Terrain 12 x 12 at height x + 2 y, a 20 x 20 lot over cells 3 to 5; area 0 .. 8 with margin 3.
    scene::PaintedTerrain terrain = skirtTerrain(12, 12, [](int x, int y) { return float(x + 2 * y); });
    // At 10 units a tile the lot covers tiles 3 and 4 on both axes; a margin of 3 then reaches
    // tiles 0 to 7, which is corners 0 to 8.
    scene::LotFootprint footprint = skirtFootprint(30, 30, 50, 50, 5);
    // 21 samples a side put one at each unit of the 20-unit lot, both edges included. The product
    // is 0 along the west and south edges and rises to 40 at the north-east corner.
    scene::Heights heights = lotHeights(21, 21, [](int x, int y) { return 0.1f * float(x * y); });

    void build(int margin, const scene::Heights* h, bool smooth = false) {
        if (!builder) openSkirt();
        builder->smoothLotSkirts = smooth;
        scene::addLotSkirt(*builder, terrain, footprint, margin, "Temperate", {}, h, 0, std::nullopt, std::nullopt);
    }
};

TEST_F(LotSkirtGround, FadingRingsGoToTheBlendedCopyWithTheirBorderAlphas) {
    build(3, nullptr);
    const scene::Instance* skirt = instance("lot skirt");
    ASSERT_NE(skirt, nullptr);
    EXPECT_EQ(skirt->part, Part::kLotSkirt);
    EXPECT_TRUE(skirt->onGround);
    // Element 11 is the shift along z: the whole skirt is lowered by 0.01 while its vertices keep
    // the terrain's heights.
    EXPECT_FLOAT_EQ(skirt->transform.m[11], -0.01f);
    const scene::Mesh& mesh = meshOf(*skirt);
    ASSERT_EQ(mesh.primitives.size(), 2u);
    const scene::Primitive& plain = mesh.primitives[0];
    const scene::Primitive& fading = mesh.primitives[1];
    EXPECT_EQ(materialOf(plain).name, kSkirtGrass);
    EXPECT_EQ(materialOf(plain).layer, -48);
    EXPECT_EQ(materialOf(plain).alphaMode, scene::AlphaMode::kOpaque);
    EXPECT_EQ(materialOf(fading).name, std::string(kSkirtGrass) + " (fading)");
    EXPECT_EQ(materialOf(fading).layer, -48);
    EXPECT_EQ(materialOf(fading).alphaMode, scene::AlphaMode::kBlend);
    // 64 tiles less the lot's 4: the inner 4 x 4 less those 4 are plain, the other 48 fade; one quad each.
    EXPECT_EQ(plain.positions.size(), 12u * 4 * 3);
    EXPECT_EQ(fading.positions.size(), 48u * 4 * 3);
    // An empty list stands for full opacity, which is also how topView reads it.
    EXPECT_TRUE(plain.alphas.empty());
    ASSERT_EQ(fading.alphas.size(), 48u * 4);
    for (std::size_t v = 0; v < fading.alphas.size(); ++v) {
        // Corners are 10 units apart, so this turns a position back into corner numbers; rounding
        // absorbs float error.
        const int x = int(std::lround(fading.positions[3 * v] / 10));
        const int y = int(std::lround(fading.positions[3 * v + 1] / 10));
        const bool outer = x == 0 || x == 8 || y == 0 || y == 8;
        const bool second = x == 1 || x == 7 || y == 1 || y == 7;
        // Alpha depends on the corner's ring, not on the tile. Tile 1 has corners 1 and 2, so it
        // runs from 0.5 to 1 and still belongs to the fading primitive; tile 2 has 1 at all its
        // corners and is plain.
        EXPECT_FLOAT_EQ(fading.alphas[v], outer ? 0.0f : (second ? 0.5f : 1.0f)) << x << ' ' << y;
        // No lot heights were passed, so nothing bends the ground and the terrain's formula holds
        // exactly.
        EXPECT_FLOAT_EQ(fading.positions[3 * v + 2], float(x + 2 * y));
        EXPECT_FLOAT_EQ(fading.uvs[2 * v], float(x));
        EXPECT_FLOAT_EQ(fading.uvs[2 * v + 1], float(y));
    }
    for (std::size_t v = 0; v < plain.positions.size() / 3; ++v) {
        const float x = plain.positions[3 * v], y = plain.positions[3 * v + 1];
        // The four lot tiles all share the corner (40, 40), so drawing even one of them would put
        // a vertex strictly inside. Vertices on the lot's edge belong to its neighbours and are
        // allowed.
        EXPECT_FALSE(x > 30 && x < 50 && y > 30 && y < 50) << "a lot tile was drawn";
    }
}

TEST_F(LotSkirtGround, CornerNormalsMixUnrenormalisedAndZeroOnesPointUp) {
    terrain.normals[(4 * 12 + 2) * 3 + 2] = 0; // corner (2, 4) stored as (0, 0, 0)
    terrain.normals[(6 * 12 + 6) * 3 + 2] = 2; // corner (6, 6) stored long
    build(3, nullptr);
    const scene::Primitive& plain = meshOf(*instance("lot skirt")).primitives[0];
    // World x, world y and the expected z of the normal. The zero normal becomes (0, 0, 1), the
    // long one keeps its 2, and the third corner is an untouched one for comparison.
    for (const auto& [x, y, z] : std::vector<std::array<float, 3>>{{20, 40, 1}, {60, 60, 2}, {20, 30, 1}}) {
        const int v = vertexAt(plain, x, y);
        ASSERT_GE(v, 0);
        EXPECT_FLOAT_EQ(plain.normals[3 * std::size_t(v)], 0);
        EXPECT_FLOAT_EQ(plain.normals[3 * std::size_t(v) + 2], z) << x << ' ' << y;
    }
}

TEST_F(LotSkirtGround, EdgeRingTilesAreFortyByFortyWithSlopeNormalsTurnedUpUnderWater) {
    terrain.waterLevel = 14.5f; // under water at the east edge's lower end only
    build(3, &heights, true);
    const scene::Primitive& plain = meshOf(*instance("lot skirt")).primitives[0];
    // 8 edge tiles of 6400 vertices and the 4 diagonal tiles of 4.
    EXPECT_EQ(plain.positions.size(), (8u * 6400 + 4 * 4) * 3);
    // Built from the same inputs as the skirt, this gives the expected heights without going
    // through the mesh.
    const scene::skirt::SkirtGround ground(terrain, footprint, scene::lotSkirtArea(terrain, footprint, 3), &heights, 0,
                                           true);
    // All coordinates are multiples of 0.25, or no vertex would be found there. The first point
    // lies on the lot's edge itself.
    for (const auto& [x, y] : std::vector<std::array<float, 2>>{{50, 30.25f}, {52.5f, 37.5f}, {41.25f, 27.5f}}) {
        const int v = vertexAt(plain, x, y);
        ASSERT_GE(v, 0) << x << ' ' << y;
        // The two samples are 0.5 apart, so doubling their difference gives the slope per unit.
        const float gx = 2 * (ground.groundHeight(x + 0.25f, y) - ground.groundHeight(x - 0.25f, y));
        const float gy = 2 * (ground.groundHeight(x, y + 0.25f) - ground.groundHeight(x, y - 0.25f));
        const float length = std::sqrt(gx * gx + gy * gy + 1);
        // A point on x = 50 borders both a lot tile and a skirt tile, so the tile is named
        // explicitly: (5, 3) to the east, (4, 2) to the south.
        const int tx = x >= 50 ? 5 : 4, ty = x >= 50 ? 3 : 2;
        const float h = ground.tileGround(tx, ty, x, y);
        EXPECT_NEAR(plain.positions[3 * std::size_t(v) + 2], h, 1e-5f);
        // The second argument is the depth, positive where the water covers the point and negative
        // above it.
        const std::array<float, 3> expected =
            scene::lotlightmaps::underwaterNormal({-gx / length, -gy / length, 1 / length}, 14.5f - h);
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_NEAR(plain.normals[3 * std::size_t(v) + k], expected[k], 1e-5f) << x << ' ' << y << ' ' << k;
    }
}

TEST_F(LotSkirtGround, LotTouchingTheBorderFadesAtTheClampedBorder) {
    // The margin would start at tile -3 in x and is cut off at the terrain's edge. The fade counts
    // from that clamped border, so corner 0 has alpha 0 although the lot itself touches it.
    footprint = skirtFootprint(0, 30, 20, 50);
    build(3, nullptr); // area 0 .. 5 along x, 0 .. 8 along y
    const scene::Primitive& fading = meshOf(*instance("lot skirt")).primitives[1];
    const int atBorder = vertexAt(fading, 0, 20);
    const int oneIn = vertexAt(fading, 40, 20);
    ASSERT_GE(atBorder, 0);
    ASSERT_GE(oneIn, 0);
    EXPECT_FLOAT_EQ(fading.alphas[std::size_t(atBorder)], 0);
    EXPECT_FLOAT_EQ(fading.alphas[std::size_t(oneIn)], 0.5f);
    // x = 60 is past the area, whose last corner in x is 5.
    EXPECT_LT(vertexAt(fading, 60, 20), 0);
}

TEST_F(LotSkirtGround, AddsNothingForATinyTerrainOrAZeroMargin) {
    build(0, &heights, true);
    EXPECT_TRUE(builder->scene.instances.empty()); // every tile is the lot's, for the sand too
    EXPECT_TRUE(builder->scene.meshes.empty());

    openSkirt();
    // One corner along x leaves no tile at all. Here not even a material may be created.
    terrain = skirtTerrain(1, 12, [](int, int) { return 0.0f; });
    build(3, nullptr);
    EXPECT_TRUE(builder->scene.instances.empty());
    EXPECT_TRUE(builder->scene.meshes.empty());
    EXPECT_TRUE(builder->scene.materials.empty());
}

// The skirt's ground seen from above, 2 pixels a unit over world 0 to 80, north up: green by height, dimmed by the
// vertex alpha; each triangle filled over its own box, so the 40 x 40 edge tiles stay cheap.
tga::Pixels topView(const scene::Mesh& mesh, float low, float high) {
    // 80 units at 2 pixels each.
    constexpr int kSide = 160;
    tga::Pixels picture{.width = kSide, .height = kSide, .rgba = std::vector<std::uint8_t>(kSide * kSide * 4, 0)};
    for (std::size_t i = 3; i < picture.rgba.size(); i += 4)
        picture.rgba[i] = 255;
    for (const scene::Primitive& p : mesh.primitives)
        for (std::size_t t = 0; t + 2 < p.indices.size(); t += 3) {
            std::array<std::array<float, 4>, 3> v{}; // pixel x, pixel y, height, alpha
            for (std::size_t k = 0; k < 3; ++k) {
                const std::uint32_t i = p.indices[t + k];
                // World y grows northwards and picture rows grow downwards, hence the flip.
                v[k] = {p.positions[3 * i] * 2, float(kSide) - p.positions[3 * i + 1] * 2, p.positions[3 * i + 2],
                        p.alphas.empty() ? 1.0f : p.alphas[i]};
            }
            test::coverTriangle({{{v[0][0], v[0][1]}, {v[1][0], v[1][1]}, {v[2][0], v[2][1]}}}, kSide,
                                [&](int x, int y, const std::array<float, 3>& w) {
                                    const float h = w[0] * v[0][2] + w[1] * v[1][2] + w[2] * v[2][2];
                                    const float alpha = w[0] * v[0][3] + w[1] * v[1][3] + w[2] * v[2][3];
                                    const float shade = std::clamp((h - low) / (high - low), 0.0f, 1.0f);
                                    std::uint8_t* out = &picture.rgba[(std::size_t(y) * kSide + std::size_t(x)) * 4];
                                    out[0] = std::uint8_t(255 * alpha * shade * 0.6f);
                                    // The 0.3 keeps the lowest opaque ground at 76, apart from
                                    // undrawn pixels at 0. With a range of 0 to 30, height 15 at
                                    // full alpha gives 255 * 0.65, stored as 165.
                                    out[1] = std::uint8_t(255 * alpha * (0.3f + 0.7f * shade));
                                    out[2] = std::uint8_t(255 * alpha * shade * 0.3f);
                                });
        }
    return picture;
}

TEST_F(LotSkirtGround, TopViewLeavesTheLotOpenAndFadesAtTheBorder) {
    heights = lotHeights(21, 21, [](int x, int y) { return 0.4f * float(x + y); }); // the lot slopes up north-east
    build(3, &heights, true);
    const tga::Pixels picture = topView(meshOf(*instance("lot skirt")), 0, 30);
    // Kept in the test run's temporary folder for a look.
    const std::vector<std::uint8_t> png = stbPng(picture);
    std::ofstream(testing::TempDir() + "lot_skirt_top.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    auto green = [&](float x, float y) {
        // The pixel above y = 40 is row 79, since row 80 lies just south of it; hence the extra 1.
        return picture.rgba[(std::size_t(160 - int(y * 2) - 1) * 160 + std::size_t(x * 2)) * 4 + 1];
    };
    EXPECT_EQ(green(40, 40), 0); // the lot's own ground is not the skirt's
    EXPECT_GT(green(55, 40), 0);
    EXPECT_LT(green(1, 40), green(25, 40));        // fading out at the outer border
    // Both points lie half a unit east of the lot. Its own samples on that edge rise from 0.4 * 22
    // = 8.8 at y = 32 to 0.4 * 38 = 15.2 at y = 48.
    EXPECT_GT(green(50.5f, 48), green(50.5f, 32)); // bent onto the lot's rising east edge
}

} // namespace
} // namespace wrn::test
