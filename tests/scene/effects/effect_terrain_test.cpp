/*
 * Checks the record that effectTerrain builds from a painted height grid: its extent, its sea
 * level, and the functions answering height and normal at a point. The tests start from one small
 * grid whose heights and normals can be worked out by hand, then spoil it, sample it or destroy
 * it. Bad grids must give empty functions, so a caller tests height before calling it.
 */
#include "scene/effects/effect_models.h"
#include "scene/nhood/painted_terrain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace wrn::scene {
namespace {

// Three by two vertices 10 apart; heights rise by 1 along x and by 10 along y.
PaintedTerrain smallTerrain() {
    PaintedTerrain terrain{.width = 3, .height = 2, .cellSize = 10, .waterLevel = 4.5f};
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column) {
            // Vertices go row by row, so the last one, column 2 of row 1, has height 12. A
            // different slope along each axis makes swapped axes show up.
            terrain.heights.push_back(static_cast<float>(column + 10 * row));
            terrain.normals.insert(terrain.normals.end(), {static_cast<float>(column), 0, 1});
        }
    return terrain;
}

TEST(EffectTerrain, TooSmallOrInconsistentTerrainGivesTheEmptyRecord) {
    std::vector<std::pair<std::string, PaintedTerrain>> cases;
    const auto add = [&](std::string name, auto change) {
        PaintedTerrain terrain = smallTerrain();
        change(terrain);
        cases.emplace_back(std::move(name), std::move(terrain));
    };
    add("one vertex across", [](PaintedTerrain& t) { t.width = 1; });
    add("one vertex down", [](PaintedTerrain& t) { t.height = 1; });
    add("no cell size", [](PaintedTerrain& t) { t.cellSize = 0; });
    add("a cell size that is no number", [](PaintedTerrain& t) { t.cellSize = std::nanf(""); });
    add("too few heights", [](PaintedTerrain& t) { t.heights.pop_back(); });
    add("too few normal floats", [](PaintedTerrain& t) { t.normals.pop_back(); });
    // In 32-bit arithmetic this product wraps round to 1, a count that the six heights would
    // satisfy.
    add("sides whose product is huge", [](PaintedTerrain& t) { t.width = t.height = 0xFFFFFFFF; });
    for (const auto& [name, terrain] : cases) {
        const EffectTerrain effect = effectTerrain(terrain);
        EXPECT_EQ(effect.extent, (std::array<float, 2>{0, 0})) << name;
        EXPECT_FALSE(effect.height) << name;
        EXPECT_FALSE(effect.normal) << name;
    }
}

TEST(EffectTerrain, HeightsBlendTheCellsCornersAndClampOutside) {
    const EffectTerrain terrain = effectTerrain(smallTerrain());
    ASSERT_TRUE(terrain.height);
    EXPECT_EQ(terrain.extent, (std::array<float, 2>{20, 10}));
    EXPECT_EQ(terrain.seaLevel, 4.5f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float x, y, height;
    };
    // Past an edge the nearest edge answers: (-50, 5) is read at x = 0, midway between 0 and 10,
    // and (7.5, 99) at y = 10, three quarters of the way from 10 to 11.
    const std::vector<Case> cases{
        {5, 5, (0 + 1 + 10 + 11) / 4.0f}, // a cell's centre: the mean of its corners
        {15, 5, (1 + 2 + 11 + 12) / 4.0f}, {20, 10, 12}, {-50, 5, 5}, {500, -3, 2}, {7.5f, 99, 10.75f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(terrain.height(c.x, c.y), c.height) << c.x << ", " << c.y;
    // A coordinate that is not finite counts as 0. Infinity is therefore not clamped to the far
    // edge, which would give 10.3 here instead of 0.3.
    EXPECT_EQ(terrain.height(nan, 7), terrain.height(0, 7));
    EXPECT_EQ(terrain.height(3, std::numeric_limits<float>::infinity()), terrain.height(3, 0));
}

TEST(EffectTerrain, NormalsAreUnitAndUpWhereTheCornersGiveNone) {
    PaintedTerrain painted = smallTerrain();
    const EffectTerrain terrain = effectTerrain(painted);
    const std::array<float, 3> n = terrain.normal(15, 5); // corners (1, 0, 1) and (2, 0, 1): mean (1.5, 0, 1)
    EXPECT_FLOAT_EQ(n[0], 1.5f / std::sqrt(3.25f));
    EXPECT_FLOAT_EQ(n[2], 1 / std::sqrt(3.25f));
    EXPECT_FLOAT_EQ(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1);
    // The mean of zero normals has no length to divide by, so straight up stands in for it.
    std::fill(painted.normals.begin(), painted.normals.end(), 0.0f);
    EXPECT_EQ(effectTerrain(painted).normal(5, 5), (std::array<float, 3>{0, 0, 1}));
}

TEST(EffectTerrain, ACopyAnswersAfterThePaintedTerrainIsGone) {
    auto painted = std::make_unique<PaintedTerrain>(smallTerrain());
    const EffectTerrain original = effectTerrain(*painted);
    // The functions must own or share the grid's data, since the grid is destroyed before the
    // first call.
    painted.reset();
    const EffectTerrain copy = original;
    EXPECT_FLOAT_EQ(copy.height(5, 5), 5.5f);
    EXPECT_FLOAT_EQ(copy.normal(0, 0)[2], 1);
}

} // namespace
} // namespace wrn::scene
