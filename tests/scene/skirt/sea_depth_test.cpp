/*
 * Checks the grid of sea depths that bakeSeaDepth stores in a PaintedTerrain around a lot. The
 * grid covers the lot widened by 80 units on each side and clamped to the terrain, with samples a
 * unit apart. A sample holds two floats: the depth averaged over nearby points, and a factor that
 * grows with the distance from the lot. Tests bake a flat or sloping terrain and read samples back
 * by column and row.
 */
#include "scene/skirt/sea.h"

#include "scene/skirt/skirt_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace wrn::test {
namespace {

// Two floats of sample (k, j).
std::array<float, 2> sample(const scene::PaintedTerrain& t, int k, int j) {
    // Samples run row by row: in a grid of 211 columns, (30, 50) starts at (50 * 211 + 30) * 2 =
    // 21160.
    const std::size_t at = (std::size_t(j) * t.seaDepthColumns + std::size_t(k)) * 2;
    return {t.seaDepth.at(at), t.seaDepth.at(at + 1)};
}

TEST(BakeSeaDepth, LeavesTheGridEmptyForTerrainItCannotBake) {
    struct Case {
        const char* what;
        std::function<scene::PaintedTerrain()> terrain;
        scene::LotFootprint lot;
    };
    // 70 corners reach to 690, so the last case is not clamped: its lot from 80 to 500 widens to 0
    // .. 580, which is past 511.
    const auto flat = [](std::uint32_t n) { return skirtTerrain(n, n, [](int, int) { return -2.0f; }); };
    const std::vector<Case> cases{
        {"under 2 x 2", [&] { return flat(1); }, skirtFootprint(0, 0, 0, 0)},
        {"short heights",
         [&] {
             scene::PaintedTerrain t = flat(20);
             t.heights.pop_back();
             return t;
         },
         skirtFootprint(50, 50, 100, 100)},
        {"over 511 units", [&] { return flat(70); }, skirtFootprint(80, 80, 500, 120)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene::PaintedTerrain t = c.terrain();
        // Old grid data is put in first, so the checks show that a refusal clears it.
        t.seaDepth = {1, 2, 3, 4};
        t.seaDepthColumns = t.seaDepthRows = 1;
        scene::bakeSeaDepth(t, c.lot, nullptr, 0, false);
        EXPECT_TRUE(t.seaDepth.empty());
        EXPECT_EQ(t.seaDepthColumns, 0u);
        EXPECT_EQ(t.seaDepthRows, 0u);
    }
}

TEST(BakeSeaDepth, SamplesAUnitApartWithTheMeanDepthAndTheLotFactor) {
    // Ground sloping down along x: 0.1 deep a unit east.
    scene::PaintedTerrain t = skirtTerrain(40, 40, [](int x, int) { return -float(x); });
    scene::bakeSeaDepth(t, skirtFootprint(150, 150, 200, 200), nullptr, 0, false);
    EXPECT_EQ(t.seaDepthArea, (std::array<float, 4>{70, 70, 280, 280}));
    ASSERT_EQ(t.seaDepthColumns, 211u);
    ASSERT_EQ(t.seaDepthRows, 211u);
    ASSERT_EQ(t.seaDepth.size(), 211u * 211u * 2);
    EXPECT_NEAR(sample(t, 30, 50)[0], 10, 1e-4f); // the mean over a plane is its middle
    // At the west edge the columns -6 and -3 are clamped to column 0.
    EXPECT_NEAR(sample(t, 0, 50)[0], (7 * 3 + 7.3f + 7.6f) / 5, 1e-4f);
    struct Case {
        int k;
        float factor;
    };
    // Column 80 is x = 150, the lot's edge. The factor grows from 0.5 there to 2 six units out, so
    // at column 77, 3 units away, it is 0.5 + 1.5 * 3 / 6 = 1.25.
    for (const Case& c : {Case{80, 0.5f}, Case{77, 1.25f}, Case{74, 2.0f}, Case{0, 2.0f}, Case{100, 0.5f}}) {
        SCOPED_TRACE(c.k);
        EXPECT_FLOAT_EQ(sample(t, c.k, 100)[1], c.factor); // row 100 lies on the lot's y span
    }
}

TEST(BakeSeaDepth, ALotAtTheTerrainsCornerBakesAClampedArea) {
    scene::PaintedTerrain t = skirtTerrain(40, 40, [](int, int) { return -2.0f; });
    scene::bakeSeaDepth(t, skirtFootprint(0, 0, 50, 50), nullptr, 0, false);
    EXPECT_EQ(t.seaDepthArea, (std::array<float, 4>{0, 0, 130, 130}));
    EXPECT_EQ(t.seaDepthColumns, 131u);
    EXPECT_FLOAT_EQ(sample(t, 0, 0)[0], 2);
    EXPECT_FLOAT_EQ(sample(t, 0, 0)[1], 0.5f);
}

} // namespace
} // namespace wrn::test
