#include "scene/lighting/lot_light_maps.h"

#include "scene/lighting/light_map_grids.h"
#include "support/light_map_layout.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace wrn::scene::lotlightmaps {
namespace {

using test::floorGrid;
using wrn::test::appendImage;
using wrn::test::filledImage;
using Normal = std::array<float, 3>;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kTolerance = 1e-5f;

void expectNormal(const Normal& got, const Normal& want, const std::string& where = {}) {
    for (std::size_t c = 0; c < 3; ++c)
        EXPECT_NEAR(got[c], want[c], kTolerance) << where << " [" << c << "]";
}

Normal unit(float x, float y, float z) {
    const float length = std::sqrt(x * x + y * y + z * z);
    return {x / length, y / length, z / length};
}

lotshadow::Inputs cornerInputs(int width, int height, std::function<float(int, int, int)> corner) {
    lotshadow::Inputs inputs;
    inputs.width = width;
    inputs.height = height;
    inputs.levels = 1;
    inputs.corner = std::move(corner);
    return inputs;
}

struct EmptyRow {
    const char* name;
    lotshadow::Inputs inputs;
};

class EmptyNormals : public testing::TestWithParam<EmptyRow> {};

TEST_P(EmptyNormals, giveAnEmptyGridThatAnswersStraightUp) {
    const GroundNormals normals = groundNormals(GetParam().inputs);
    EXPECT_EQ(normals.width, 0);
    EXPECT_EQ(normals.height, 0);
    EXPECT_EQ(normals.perTile, 1);
    EXPECT_TRUE(normals.normals.empty());
    for (const auto& [x, y] : {std::pair{0.0f, 0.0f}, {3.5f, 2.0f}, {-1.0f, kNaN}})
        expectNormal(normals.at(x, y), {0, 0, 1});
}

lotshadow::Inputs withLevels(int levels) {
    lotshadow::Inputs inputs = cornerInputs(4, 4, [](int x, int, int) { return float(x); });
    inputs.levels = levels;
    return inputs;
}

INSTANTIATE_TEST_SUITE_P(Inputs, EmptyNormals,
                         testing::Values(EmptyRow{"noCorners", cornerInputs(4, 4, {})},
                                         EmptyRow{"noLevels", withLevels(0)},
                                         EmptyRow{"tooWide", cornerInputs(257, 4, [](int, int, int) { return 0.0f; })}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GroundNormals, aFlatLotFacesUpAndASlopeLeansAgainstItsRise) {
    const GroundNormals flat = groundNormals(cornerInputs(3, 2, [](int, int, int) { return 2.0f; }));
    ASSERT_EQ(flat.normals.size(), 12u);
    for (const Normal& n : flat.normals)
        expectNormal(n, {0, 0, 1});
    const GroundNormals slope = groundNormals(cornerInputs(3, 2, [](int x, int, int) { return float(x); }));
    ASSERT_EQ(slope.width, 3);
    ASSERT_EQ(slope.normals.size(), 12u);
    for (std::size_t i = 0; i < slope.normals.size(); ++i)
        expectNormal(slope.normals[i], unit(-1, 0, 1), std::to_string(i));
    expectNormal(slope.at(1.3f, 0.7f), unit(-1, 0, 1));
}

TEST(GroundNormals, cornersOfARidgeSumBothTrianglesOfEachTile) {
    // A ridge along y = 1: corner (x, 1) stands 1 high, the rest 0.
    const GroundNormals ridge = groundNormals(cornerInputs(1, 2, [](int, int y, int) { return y == 1 ? 1.0f : 0.0f; }));
    ASSERT_EQ(ridge.normals.size(), 6u);
    // Tile (0, 0): the first triangle (h00 0, h10 0, h11 1) gives (0, -1, 1); the second (h01 1, h11 1) (0, -1, 1).
    expectNormal(ridge.normals[0], unit(0, -1, 1), "corner (0, 0)");
    // Corner (0, 1) adds tile (0, 0)'s second triangle and tile (0, 1)'s first and second, which lean +y.
    expectNormal(ridge.normals[2], unit(0, 1, 3), "corner (0, 1)");
}

TEST(GroundNormals, atBlendsBetweenSamples) {
    GroundNormals normals{1, 1, 1, {{0, 0, 1}, {1, 0, 0}, {0, 0, 1}, {1, 0, 0}}};
    expectNormal(normals.at(0.5f, 0.5f), unit(1, 0, 1));
    expectNormal(normals.at(-3, 0), {0, 0, 1});
    expectNormal(normals.at(9, 9), {1, 0, 0});
    normals.normals.pop_back();
    expectNormal(normals.at(0.5f, 0.5f), {0, 0, 1});
}

// Heights column by column: sample (x, y) at x * rows + y.
Scene::DrawnGround drawnGround(unsigned perTile, unsigned columns, unsigned rows,
                               std::function<float(unsigned, unsigned)> h, float sea = -100) {
    Scene::DrawnGround ground{perTile, columns, rows, {}, sea};
    for (unsigned x = 0; x < columns; ++x)
        for (unsigned y = 0; y < rows; ++y)
            ground.heights.push_back(h(x, y));
    return ground;
}

struct DrawnEmptyRow {
    const char* name;
    unsigned perTile;
    unsigned columns;
    unsigned rows;
};

class DrawnEmpty : public testing::TestWithParam<DrawnEmptyRow> {};

TEST_P(DrawnEmpty, groundsThatAreNotWholeTilesGiveNoNormals) {
    const DrawnEmptyRow& row = GetParam();
    const GroundNormals normals =
        groundNormals(drawnGround(row.perTile, row.columns, row.rows, [](unsigned, unsigned) { return 0.0f; }));
    EXPECT_EQ(normals.width, 0);
    EXPECT_TRUE(normals.normals.empty());
}

INSTANTIATE_TEST_SUITE_P(Grounds, DrawnEmpty,
                         testing::Values(DrawnEmptyRow{"seventeenATile", 17, 18, 18},
                                         DrawnEmptyRow{"nineNotAMultipleOfTwo", 2, 10, 5},
                                         DrawnEmptyRow{"noSamplesATile", 0, 5, 5}, DrawnEmptyRow{"oneRow", 1, 5, 1},
                                         DrawnEmptyRow{"past256Tiles", 1, 258, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DrawnGroundNormals, turnUpUnderWaterAndAreStoredRowByRow) {
    // Rising 1 a tile along x, the sea at 1.5: sample x = 0 lies 1.5 under, x = 1 half a unit, x = 2 above.
    const Scene::DrawnGround ground = drawnGround(
        1, 3, 2, [](unsigned x, unsigned) { return float(x); }, 1.5f);
    const GroundNormals normals = groundNormals(ground);
    ASSERT_EQ(normals.width, 2);
    ASSERT_EQ(normals.height, 1);
    ASSERT_EQ(normals.normals.size(), 6u);
    const Normal slope = unit(-1, 0, 1);
    for (unsigned y = 0; y < 2; ++y) {
        expectNormal(normals.normals[y * 3 + 0], {0, 0, 1}, "deep");
        expectNormal(normals.normals[y * 3 + 1], unit(0.5f * slope[0], 0, 0.5f + 0.5f * slope[2]), "half under");
        // The edge takes the one-sided difference over the same two samples' span.
        expectNormal(normals.normals[y * 3 + 2], unit(-0.5f, 0, 1), "edge above water");
    }
}

TEST(UnderwaterNormal, aNaNDepthLeavesTheNormalAndAUnitDepthFacesUp) {
    expectNormal(underwaterNormal(unit(1, 0, 1), kNaN), unit(1, 0, 1));
    expectNormal(underwaterNormal(unit(1, 0, 1), 1), {0, 0, 1});
    expectNormal(underwaterNormal(unit(1, 0, 1), -3), unit(1, 0, 1));
}

TEST(DrawnHeight, blendsInsideAndTakesTheNearestEdgeSampleOutside) {
    const Scene::DrawnGround ground =
        drawnGround(2, 5, 3, [](unsigned x, unsigned y) { return 10.0f * float(x) + float(y); });
    EXPECT_FLOAT_EQ(drawnHeight(ground, 0.25f, 0.25f), 5.5f);
    EXPECT_FLOAT_EQ(drawnHeight(ground, -5, -5), 0);
    EXPECT_FLOAT_EQ(drawnHeight(ground, 10, 0.25f), 40.5f);
    EXPECT_FLOAT_EQ(drawnHeight(ground, 10, 10), 42);
    EXPECT_FLOAT_EQ(drawnHeight(ground, kNaN, 0), 0);
    EXPECT_FLOAT_EQ(drawnHeight(Scene::DrawnGround{2, 5, 3, {1, 2}, 0}, 0.25f, 0.25f), 0);
}

Scene sceneWithFloorMap(int firstLevel, std::vector<std::pair<unsigned, unsigned>> sizes) {
    Scene scene;
    scene.lightMaps = LightMaps{};
    scene.lightMaps->firstLevel = firstLevel;
    for (const auto& [w, h] : sizes)
        scene.lightMaps->floorImages.push_back(appendImage(scene, filledImage(w, h, 128)));
    return scene;
}

TEST(SkirtLamps, addsAGroundMapWithTheLotsMarginOnce) {
    Scene scene = sceneWithFloorMap(-1, {{8, 8}, {2000, 2000}});
    addSkirtLamps(scene);
    ASSERT_EQ(scene.images.size(), 3u);
    EXPECT_EQ(scene.lightMaps->groundImage, 2);
    EXPECT_EQ(scene.lightMaps->groundMargin, 3);
    EXPECT_EQ(scene.images[2].width, 2048u);
    EXPECT_EQ(scene.images[2].height, 2048u);
    EXPECT_EQ(scene.images[2].pixels, std::vector<std::uint8_t>(std::size_t(2048) * 2048 * 4, 0));
    addSkirtLamps(scene);
    EXPECT_EQ(scene.images.size(), 3u);
    EXPECT_EQ(scene.lightMaps->groundImage, 2);
}

TEST(SkirtLamps, aLotLeavingNoMarginOrWithoutAGroundMapGetsNone) {
    Scene wide = sceneWithFloorMap(0, {{2048, 80}});
    addSkirtLamps(wide);
    EXPECT_EQ(wide.images.size(), 1u);
    EXPECT_EQ(wide.lightMaps->groundImage, -1);
    Scene above = sceneWithFloorMap(1, {{80, 80}});
    addSkirtLamps(above);
    EXPECT_EQ(above.images.size(), 1u);
    Scene none;
    addSkirtLamps(none);
    EXPECT_TRUE(none.images.empty());
}

// A 1-tile lot with a margin of 1: the ground around it 3 x 3 tiles, its middle tile the lot.
struct SkirtResult {
    lotlighting::Result result;
    Image ground = filledImage(24, 24, 0);
};

SkirtResult skirtResult() {
    SkirtResult out;
    out.result.floors = {floorGrid(1, 1, 0, {0.75f, 0.5f, 0.25f})};
    out.result.around = floorGrid(3, 3, 0, {0.25f, 0.25f, 0.25f});
    test::eachHalfOfTile(out.result.around, 1, 1, 0, [](floorlight::Half& h) { h.color = {0.5f, 0.5f, 0.5f}; });
    out.result.aroundUnlit = floorGrid(3, 3, 0, {0.125f, 0.125f, 0.125f});
    return out;
}

std::array<int, 4> bytesAt(const Image& image, int x, int y) {
    const std::uint8_t* p = &image.pixels[(std::size_t(y) * image.width + std::size_t(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

TEST(SkirtLamps, fillWritesTheLotsLightLessTheUnlitGroundAndScalesTheSpillBeyondIt) {
    SkirtResult s = skirtResult();
    Scene scene;
    scene.lightMaps = LightMaps{};
    scene.lightMaps->groundImage = appendImage(scene, s.ground);
    fill(scene, s.result, {}, nullptr);
    const Image& ground = scene.images[0];
    // Blue, green, red: the lot's 64, 128, 192 less 32.
    EXPECT_EQ(bytesAt(ground, 12, 12), (std::array<int, 4>{32, 96, 160, 255}));
    // Outside, 64 - 32 of spill, times (lot - 32) / (128 - 32) at the edge: 10.67, 32 and 53.33, rounded down.
    for (const auto& [x, y] : {std::pair{3, 12}, {0, 0}, {23, 23}, {12, 20}})
        EXPECT_EQ(bytesAt(ground, x, y), (std::array<int, 4>{10, 32, 53, 255})) << x << ", " << y;
}

TEST(SkirtLamps, fillTakesAlphaFromTheAroundGridsSunOnlyWhenItMatches) {
    SkirtResult s = skirtResult();
    lotshadow::Grid around{24, 24, {}, std::vector<float>(576, 1), std::vector<float>(576, 1.5f)};
    Sunlight sunlight{nullptr, nullptr, 1, {}, {}, &around};
    fillSkirtLamps(s.ground, s.result, &sunlight);
    EXPECT_EQ(bytesAt(s.ground, 12, 12)[3], 128); // half the sun, 127.5 rounded away from zero
    EXPECT_EQ(bytesAt(s.ground, 0, 0)[3], 128);
    around.shadowTop.pop_back();
    fillSkirtLamps(s.ground, s.result, &sunlight);
    EXPECT_EQ(bytesAt(s.ground, 12, 12)[3], 255);
}

TEST(SkirtLamps, fillLeavesTheMapAloneWithoutTheGroundAround) {
    SkirtResult s = skirtResult();
    s.result.around = {};
    const Image before = s.ground;
    fillSkirtLamps(s.ground, s.result, nullptr);
    EXPECT_EQ(s.ground.pixels, before.pixels);
    s = skirtResult();
    s.result.firstLevel = 1;
    fillSkirtLamps(s.ground, s.result, nullptr);
    EXPECT_EQ(s.ground.pixels, before.pixels);
}

Instance skirtPiece(Part part, std::string name) {
    Instance instance;
    instance.part = part;
    instance.name = std::move(name);
    return instance;
}

TEST(SkirtLamps, linkMapsNeighborhoodPointsIntoTheGroundMapButNeverTheSea) {
    Scene scene;
    scene.lightMaps = LightMaps{};
    scene.lightMaps->groundImage = appendImage(scene, filledImage(40, 24, 0));
    scene.lightMaps->groundMargin = 2;
    scene.instances = {skirtPiece(Part::kLotSkirt, "lot skirt sand"), skirtPiece(Part::kLotSkirt, "lot skirt sea"),
                       skirtPiece(Part::kScenery, "terrain")};
    scene.instances[0].lightMapHigh = 3;
    const Transform placement = Transform::at(100, 200, 5, 0.5f);
    linkSkirtLamps(scene, placement);
    const Instance& sand = scene.instances[0];
    EXPECT_EQ(sand.lightMap, 0);
    EXPECT_FLOAT_EQ(sand.lightMapScale, 1.5f);
    // Lot point (3, 4) placed in the neighborhood lands at ((3 + 2) x 8 / 40, (4 + 2) x 8 / 24).
    std::array<float, 3> p{3, 4, 0};
    placement.apply(p.data(), true);
    const auto row = [&](const std::array<float, 4>& r) { return r[0] * p[0] + r[1] * p[1] + r[2] * p[2] + r[3]; };
    EXPECT_NEAR(row(sand.lightMapU), 1.0f, 1e-4f);
    EXPECT_NEAR(row(sand.lightMapV), 2.0f, 1e-4f);
    for (std::size_t i : {1u, 2u}) {
        EXPECT_EQ(scene.instances[i].lightMap, -1) << i;
        EXPECT_EQ(scene.instances[i].lightMapU, (std::array<float, 4>{})) << i;
        EXPECT_FLOAT_EQ(scene.instances[i].lightMapScale, 2.0f) << i;
    }
}

} // namespace
} // namespace wrn::scene::lotlightmaps
