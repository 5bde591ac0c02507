#include "scene/view/prop_fade.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace wrn::test {
namespace {

namespace propfade = scene::propfade;

scene::Mesh meshOf(std::vector<float> positions) {
    scene::Mesh mesh;
    mesh.primitives.push_back(scene::Primitive{.positions = std::move(positions)});
    return mesh;
}

void expectBox(const std::optional<propfade::Box>& box, const std::array<float, 3>& min,
               const std::array<float, 3>& max) {
    ASSERT_TRUE(box.has_value());
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(box->min[i], min[i], 1e-5f) << "min " << i;
        EXPECT_NEAR(box->max[i], max[i], 1e-5f) << "max " << i;
    }
}

TEST(PlacedBox, HasNoneWithoutAFiniteComponent) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(propfade::placedBox(meshOf({nan, inf, -inf, inf, nan, nan}), scene::Transform{}));
    EXPECT_FALSE(propfade::placedBox(scene::Mesh{}, scene::Transform{}));
    // One finite x only leaves y and z without a box.
    EXPECT_FALSE(propfade::placedBox(meshOf({1, nan, inf}), scene::Transform{}));
}

TEST(PlacedBox, CountsFiniteComponentsOfPartlyInfiniteVertices) {
    const float inf = std::numeric_limits<float>::infinity();
    expectBox(propfade::placedBox(meshOf({0, 0, 0, 2, inf, 4, inf, 3, -1}), scene::Transform{}), {0, 0, -1}, {2, 3, 4});
}

TEST(PlacedBox, GivesAZeroSizeBoxAtOneVertexsPlacedPoint) {
    const scene::Transform place = scene::Transform::at(5, 6, 7, 1.5707964f);
    // The vertex (1, 0, 2) turns a quarter to (0, 1, 2) and moves by (5, 6, 7).
    expectBox(propfade::placedBox(meshOf({1, 0, 2}), place), {5, 7, 9}, {5, 7, 9});
}

TEST(PlacedBox, GrowsATurnedBoxByItsRotatedHalfExtents) {
    // A 4 by 2 by 2 box round (1, 0, 1) turned an eighth about z: half extents (2, 1, 1) become
    // (0.7071 * 2 + 0.7071 * 1) on x and y, and the centre turns to (0.7071, 0.7071, 1) before the move.
    const scene::Transform place = scene::Transform::at(10, 0, 0, 0.78539816f);
    const float r = 0.70710678f;
    const float h = 3 * r;
    expectBox(propfade::placedBox(meshOf({-1, -1, 0, 3, 1, 2}), place), {10 + r - h, r - h, 0}, {10 + r + h, r + h, 2});
}

TEST(GroundTiles, CoversOnlyTilesReachedByMoreThanASliver) {
    struct Row {
        std::array<float, 4> rect;
        std::array<int, 4> tiles;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Row> rows{
        {{0, 0, 10, 10}, {0, 0, 1, 1}},       {{9.4f, 0, 10.6f, 10}, {1, 0, 1, 1}},
        {{9.2f, 0, 10.8f, 10}, {0, 0, 2, 1}}, {{-15, -25, 5, 5}, {-2, -3, 1, 1}},
        {{nan, 0, nan, 10}, {0, 0, 0, 1}},    {{-1e30f, 0, 1e30f, 10}, {-1048576, 0, 1048576, 1}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(propfade::groundTiles(row.rect), row.tiles) << row.rect[0] << " " << row.rect[2];
}

TEST(FadesInLotView, LetsTallPropsFadeAnywhereAndLowOnesNearTheLot) {
    const std::array<int, 4> lot{0, 0, 2, 2};
    const propfade::Box tall{{0, 0, 0}, {1, 1, 16}};
    const propfade::Box low{{0, 0, 0}, {1, 1, 15}};
    EXPECT_TRUE(propfade::fadesInLotView(tall, {40, 40, 41, 41}, lot));
    EXPECT_FALSE(propfade::fadesInLotView(low, {40, 40, 41, 41}, lot));
    EXPECT_TRUE(propfade::fadesInLotView(low, {5, 5, 6, 6}, lot));
    EXPECT_FALSE(propfade::fadesInLotView(low, {6, 0, 7, 1}, lot));
    EXPECT_TRUE(propfade::fadesInLotView(low, {-5, -5, -3, -3}, lot));
    EXPECT_FALSE(propfade::fadesInLotView(low, {-5, 0, -4, 1}, lot));
}

TEST(Reach, IsNoneOverTheLotAndTheSquaredDistanceToItOtherwise) {
    const std::array<float, 2> lot{20, 30};
    EXPECT_FALSE(propfade::reach({0, 0, 50}, lot));
    EXPECT_FALSE(propfade::reach({20, 30, 5}, lot));
    EXPECT_FALSE(propfade::reach({10, 15, 5}, lot));
    // Beside the lot along x: to the lot's middle on x, the eye's own y.
    EXPECT_FLOAT_EQ(*propfade::reach({-10, 5, 9}, lot), 400);
    // Off a corner: to the middle on both axes.
    EXPECT_FLOAT_EQ(*propfade::reach({-10, -10, 9}, lot), 400 + 625);
}

TEST(Alpha, FadesWithTheFourthPowerOfTheShareOfRange) {
    const propfade::Box box{{10, -1, 0}, {12, 1, 25}}; // tall enough that height plays no part
    const std::array<float, 3> eye{1, 0, 2};           // d = (11 - 1)^2 = 100
    EXPECT_FLOAT_EQ(*propfade::alpha(box, eye, 1000, 200), 1.0f / 16);
    EXPECT_EQ(*propfade::alpha(box, eye, 1000, 100), 1.0f);
    EXPECT_EQ(*propfade::alpha(box, eye, 100, 1000), 1.0f) << "beyond reach";
    EXPECT_EQ(*propfade::alpha(box, eye, 1000, 100.00001f), 1.0f) << "within 32 ulp of 1";
    EXPECT_LT(*propfade::alpha(box, eye, 1000, 100.1f), 1.0f);
    EXPECT_EQ(*propfade::alpha(box, {11, 0, 3}, 1000, 200), 0.0f) << "eye inside the box";
}

TEST(Alpha, BringsALowPropsTopTowardTheEye) {
    // d = 100 - (top - eye.z)|top - eye.z|: a top 2 below the eye adds 4, one 2 above takes 4 away.
    const std::array<float, 3> eye{1, 0, 5};
    EXPECT_FLOAT_EQ(*propfade::alpha({{10, -1, 0}, {12, 1, 3}}, eye, 1000, 208), 1.0f / 16);
    EXPECT_FLOAT_EQ(*propfade::alpha({{10, -1, 0}, {12, 1, 7}}, eye, 1000, 192), 1.0f / 16);
}

TEST(Alpha, HasNoneForASunkenBoxAndZeroForALoomingOne) {
    EXPECT_FALSE(propfade::alpha({{0, 0, -5}, {1, 1, -0.5f}}, {5, 5, 1}, 1000, 100));
    // A prop 15 above an eye 3 tiles off would get d = 9 - 225; it counts as touching the eye.
    EXPECT_EQ(*propfade::alpha({{2, -1, 0}, {4, 1, 18}}, {0, 0, 3}, 1000, 100), 0.0f);
}

TEST(ImposterAlpha, CountsTheEyesHeightAndFadesWithTheSquare) {
    const propfade::Box house{{10, -1, 0}, {12, 1, 4}};
    // d = 100 + 36 - (4 - 6)|4 - 6| = 140.
    EXPECT_FLOAT_EQ(propfade::imposterAlpha(house, {1, 0, 6}, 1000, 280), 0.25f);
    EXPECT_EQ(propfade::imposterAlpha(house, {1, 0, 6}, 140, 1000), 1.0f);
    EXPECT_EQ(propfade::imposterAlpha(house, {11, 0, 2}, 1, 1000), 0.0f) << "eye inside";
    EXPECT_EQ(propfade::imposterAlpha(house, {11, 0, 2}, 0, 1000), 1.0f) << "no reach";
    // A house towering over a low eye nearby: d = 4 + 0.25 - 12.25 < 0.
    EXPECT_EQ(propfade::imposterAlpha({{1, -1, 0}, {3, 1, 4}}, {0, 0, 0.5f}, 1000, 100), 0.0f);
}

} // namespace
} // namespace wrn::test
