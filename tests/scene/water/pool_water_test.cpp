/*
 * Checks the water of sunken pools from lot to scene. waterQuarters() picks the quarter tiles that
 * hold water, surface() turns such quarters into a mesh with shared points, and depthLayers()
 * stacks three tinted layers below it that fade out toward the walls. The last tests cover scene
 * instances flagged noMerge, which share one pool box and switch their shade together. Heights
 * come from callables, so each test can choose a slope that shows where a vertex got its value.
 */
#include "scene/water/pool_water.h"

#include "scene/model/scene.h"
#include "support/lot_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <utility>

namespace wrn::test {
namespace {

using scene::poolwater::Quarter;

// Both ends are included: (0, 0) to (2, 2) gives 9 tiles and 36 quarters.
std::vector<Quarter> wholeTiles(int fromX, int fromY, int toX, int toY) {
    std::vector<Quarter> quarters;
    for (int x = fromX; x <= toX; ++x)
        for (int y = fromY; y <= toY; ++y)
            for (int k = 0; k < 4; ++k)
                quarters.push_back({x, y, k});
    return quarters;
}

TEST(PoolQuarters, ALotWhoseGroundIsItsLowestStoreyHasNone) {
    LotBuilder builder(3, 3, 2, 0);
    // Floors on both grids and a flag of 0 would suit a pool, but with 0 as the builder's last
    // argument there is no storey below the ground to hold one.
    for (int k = 0; k < 4; ++k)
        builder.floor(0, 1, 1, k, 1).floor(1, 1, 1, k, 1).quarterFlag(1, 1, 1, k, 0);
    EXPECT_TRUE(scene::poolwater::waterQuarters(builder.lot()).empty());
}

TEST(PoolQuarters, FlooredQuartersBelowAnOpenGroundOrNextToACurvedCornerAreWater) {
    LotBuilder builder(4, 4, 2, -1); // the ground is grid 1, the pool floors lie on grid 0
    for (int k = 0; k < 4; ++k) {
        builder.floor(0, 1, 1, k, 1);
        builder.floor(0, 2, 2, k, 1).quarterFlag(1, 2, 2, k, 1); // covered, but next to the corner at (3, 3)
        builder.floor(0, 3, 0, k, 1).quarterFlag(1, 3, 0, k, 1); // covered
    }
    // Flag 1 covers quarter 2 of tile (1, 1), which is why it is absent below. The quarter (0, 3,
    // 1) has a different floor value and no flag of its own, and still counts as water.
    builder.quarterFlag(1, 1, 1, 2, 1).floor(0, 0, 3, 1, 5).poolCorner(3, 3, 0);
    // Sorted by x, y and quarter, whatever order the floors were placed in.
    const std::vector<Quarter> expected{{0, 3, 1}, {1, 1, 0}, {1, 1, 1}, {1, 1, 3},
                                        {2, 2, 0}, {2, 2, 1}, {2, 2, 2}, {2, 2, 3}};
    EXPECT_EQ(scene::poolwater::waterQuarters(builder.lot()), expected);
}

TEST(PoolQuarters, NeedTheSurfaceGridAndTheFloorGrid) {
    // The first lot sets a floor but no flag, the second a flag but no floor; either one alone
    // gives no water.
    LotBuilder noSurface(3, 3, 2, -1);
    noSurface.floor(0, 1, 1, 0, 1);
    EXPECT_TRUE(scene::poolwater::waterQuarters(noSurface.lot()).empty());
    LotBuilder noFloor(3, 3, 2, -1);
    noFloor.quarterFlag(1, 1, 1, 0, 0);
    EXPECT_TRUE(scene::poolwater::waterQuarters(noFloor.lot()).empty());
}

// A height that tells points apart, and the points it was asked for.
struct SlopedWater {
    // Lets a test check how often and in what order heights are requested, not just the resulting
    // values.
    std::vector<std::pair<float, float>> asked;
    float operator()(float x, float y) {
        asked.emplace_back(x, y);
        return x + 10 * y;
    }
};

TEST(PoolSurface, AQuarterHasNinePointsAtTheCornerHeightsListed) {
    SlopedWater water;
    // The lambda holds water by reference, so the requests are recorded in this object even if the
    // lambda itself is copied.
    const scene::poolwater::SurfaceMesh mesh =
        scene::poolwater::surface({{0, 0, 3}}, [&](float x, float y) { return water(x, y); });
    // The south edge: first point (0, 0) at 0, second (1, 0) at 1, centre at 5.5.
    const std::vector<float> positions{0,    0,    0,    0.5f,  0,     0,    0.25f, 0,     0,
                                       1,    0,    1,    0.75f, 0.25f, 1,    0.75f, 0,     0.5f,
                                       0.5f, 0.5f, 5.5f, 0.25f, 0.25f, 5.5f, 0.5f,  0.25f, 2.75f};
    EXPECT_EQ(mesh.positions, positions);
    const std::vector<std::uint32_t> indices{0, 2, 7, 2, 1, 7, 7, 1, 8, 7, 8, 6, 1, 4, 8, 1, 5, 4, 4, 5, 3, 4, 6, 8};
    EXPECT_EQ(mesh.indices, indices);
    EXPECT_EQ(water.asked, (std::vector<std::pair<float, float>>{{0, 0}, {1, 0}, {0.5f, 0.5f}}));
}

TEST(PoolSurface, QuartersAcrossATileEdgeShareItsFivePoints) {
    const scene::poolwater::SurfaceMesh mesh =
        scene::poolwater::surface({{0, 0, 2}, {1, 0, 0}}, [](float x, float y) { return x + 10 * y; });
    // Nine points for each quarter less the five shared ones: 9 + 9 - 5 = 13. Each quarter still
    // has its own eight triangles, so the first 24 indices belong to the first quarter.
    ASSERT_EQ(mesh.positions.size(), 13u * 3u);
    ASSERT_EQ(mesh.indices.size(), 16u * 3u);
    std::set<std::pair<float, float>> points;
    for (std::size_t v = 0; v < 13; ++v)
        points.insert({mesh.positions[v * 3], mesh.positions[v * 3 + 1]});
    // Thirteen different places for thirteen vertices means that no point was stored twice.
    EXPECT_EQ(points.size(), 13u);
    const std::set<std::uint32_t> east(mesh.indices.begin(), mesh.indices.begin() + 24);
    const std::set<std::uint32_t> west(mesh.indices.begin() + 24, mesh.indices.end());
    std::vector<std::uint32_t> shared;
    // set_intersection needs sorted ranges, which the two sets provide.
    std::set_intersection(east.begin(), east.end(), west.begin(), west.end(), std::back_inserter(shared));
    ASSERT_EQ(shared.size(), 5u);
    for (std::uint32_t v : shared)
        EXPECT_EQ(mesh.positions[v * 3], 1.0f) << v;
}

// Each layer vertex's alpha by its place.
std::map<std::pair<float, float>, float> alphasByPoint(const scene::poolwater::Layer& layer) {
    // Vertices at the same place collapse into one entry and the later alpha wins, so the map's
    // size counts places, not vertices.
    std::map<std::pair<float, float>, float> alphas;
    for (std::size_t v = 0; v < layer.alphas.size(); ++v)
        alphas[{layer.positions[v * 3], layer.positions[v * 3 + 1]}] = layer.alphas[v];
    return alphas;
}

TEST(PoolDepthLayers, ClearTowardThePoolsWalls) {
    const auto layers = scene::poolwater::depthLayers(wholeTiles(0, 0, 2, 2), [](float, float) { return 10.0f; });
    const std::map<std::pair<float, float>, float> alphas = alphasByPoint(layers[0]);
    // Three by three tiles have 16 corners and 9 centres. Of these, 12 lie on the wall at 0, the
    // centres of the 8 outer tiles get 0.09, and the 4 inner corners and the middle centre get
    // 0.27.
    ASSERT_EQ(alphas.size(), 16u + 9u);
    for (const auto& [point, alpha] : alphas) {
        auto [x, y] = point;
        const bool wall = x == 0 || y == 0 || x == 3 || y == 3;
        const bool cornerCentre = (x == 0.5f || x == 2.5f) && (y == 0.5f || y == 2.5f);
        const bool sideCentre = !cornerCentre && (x == 0.5f || x == 2.5f || y == 0.5f || y == 2.5f);
        const float expected = wall ? 0 : (cornerCentre || sideCentre ? 0.09f : 0.27f);
        EXPECT_FLOAT_EQ(alpha, expected) << x << " " << y;
    }
    EXPECT_FLOAT_EQ(alphas.at({1.5f, 1.5f}), 0.27f);
    EXPECT_FLOAT_EQ(alphas.at({0.5f, 0.5f}), 0.09f);
}

TEST(PoolDepthLayers, LieThreeQuarterStepsBelowTheWater) {
    // Height equal to x makes every column of vertices differ, so the drop of 0.75, 1.5 and 2.25
    // is checked against each vertex's own water height.
    const auto layers = scene::poolwater::depthLayers(wholeTiles(0, 0, 1, 0), [](float x, float) { return x; });
    const std::array<float, 3> alphas{0.2f, 0.2f, 0.5f};
    for (std::size_t b = 0; b < layers.size(); ++b) {
        const scene::poolwater::Layer& layer = layers[b];
        EXPECT_FLOAT_EQ(layer.alpha, alphas[b]);
        ASSERT_EQ(layer.alphas.size(), 6u + 2u);
        ASSERT_EQ(layer.positions.size(), layer.alphas.size() * 3);
        // A layer uses one triangle for each quarter, where the surface uses eight.
        EXPECT_EQ(layer.indices.size(), 8u * 3u);
        for (std::size_t v = 0; v < layer.alphas.size(); ++v)
            EXPECT_FLOAT_EQ(layer.positions[v * 3 + 2], layer.positions[v * 3] - 0.75f * float(b + 1));
    }
    // The first quarter's triangle: its first point, second point, centre.
    const std::vector<float> first(layers[0].positions.begin(), layers[0].positions.begin() + 9);
    EXPECT_EQ(first, (std::vector<float>{0, 1, -0.75f, 0, 0, -0.75f, 0.5f, 0.5f, 0.5f - 0.75f}));
    EXPECT_EQ(std::vector<std::uint32_t>(layers[0].indices.begin(), layers[0].indices.begin() + 3),
              (std::vector<std::uint32_t>{0, 1, 2}));
}

TEST(PoolDepthLayers, ALoneQuartersCentreIsClear) {
    // With no neighbouring quarters even the centre gets 0, unlike the centres of the outer tiles
    // above, which reach 0.09.
    const auto layers = scene::poolwater::depthLayers({{0, 0, 0}}, [](float, float) { return 0.0f; });
    EXPECT_EQ(layers[1].alphas, (std::vector<float>{0, 0, 0}));
}

scene::Instance poolInstance(std::array<float, 6> box) {
    scene::Instance instance;
    // This flag is what sets these apart from the plain instances in the tests below, which must
    // stay untouched.
    instance.noMerge = true;
    instance.poolBox = box;
    return instance;
}

TEST(PoolWater, SharePoolBoxesGivesEveryPoolTheUnionBox) {
    scene::Scene scene;
    scene.instances = {poolInstance({0, 1, 2, 3, 4, 5}), scene::Instance{}, poolInstance({-1, 2, 1, 2, 6, 4})};
    scene.instances[1].poolBox = {9, 9, 9, 9, 9, 9};
    scene::poolwater::sharePoolBoxes(scene);
    // The first three numbers are minimums and the last three maximums. The plain instance's 9s
    // must not leak in, or the maximums would become 9.
    const std::array<float, 6> shared{-1, 1, 1, 3, 6, 5};
    EXPECT_EQ(scene.instances[0].poolBox, shared);
    EXPECT_EQ(scene.instances[2].poolBox, shared);
    EXPECT_EQ(scene.instances[1].poolBox, (std::array<float, 6>{9, 9, 9, 9, 9, 9}));
}

TEST(PoolWater, LightPoolWaterReportsOnlyTheShadesItChanged) {
    scene::Scene scene;
    scene.instances = {poolInstance({}), scene::Instance{}, poolInstance({})};
    // A new instance already has the lit shade of 0.75, so lighting it changes nothing. The calls
    // depend on one another: each compares with the shade the one before left.
    EXPECT_TRUE(scene::poolwater::lightPoolWater(scene, true).empty());
    // The results are indices into scene.instances, so the plain instance at 1 is skipped but
    // still counted.
    EXPECT_EQ(scene::poolwater::lightPoolWater(scene, false), (std::vector<std::size_t>{0, 2}));
    EXPECT_FLOAT_EQ(scene.instances[0].shade, 0.2f);
    EXPECT_FLOAT_EQ(scene.instances[1].shade, 0.75f);
    EXPECT_TRUE(scene::poolwater::lightPoolWater(scene, false).empty());
    EXPECT_EQ(scene::poolwater::lightPoolWater(scene, true), (std::vector<std::size_t>{0, 2}));
    EXPECT_FLOAT_EQ(scene.instances[2].shade, 0.75f);
}

// -3 + 2.75 = -0.25.
TEST(PoolWater, SurfaceStandsAboveThePoolFloor) { EXPECT_FLOAT_EQ(scene::poolwater::surfaceHeight(-3), -0.25f); }

} // namespace
} // namespace wrn::test
