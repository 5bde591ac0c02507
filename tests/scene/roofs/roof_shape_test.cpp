/*
 * Tests the height model of roofs without drawing anything. Shapes are put together by hand with
 * one source of height at a time, a grid, a diagonal roof or planes, so that bends and height are
 * exercised on each alone. Building in two steps, sized and then fill, is compared with building
 * at once through of. The remaining tests pin the limits on corners and slope and the storeys
 * within reach.
 */
#include "scene/roofs/roof_shapes.h"

#include "scene/roofs/roof_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace wrn::test {
namespace {

using scene::RoofShape;

RoofShape gableShape() {
    RoofShape shape;
    shape.grid = scene::RoofGrid::of(roofEntry(4, 0, 0, 2, 3), 0, nullptr);
    return shape;
}

// The size assertion leaves only this helper, not the calling test, but it keeps the loop from
// indexing past the end of a shorter expected list.
void expectFractions(const std::vector<float>& actual, const std::vector<float>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-5f) << i;
}

TEST(RoofBends, AGridRoofBendsAtItsHalfTileLines) {
    const RoofShape shape = gableShape();
    // Fractions count from the first point and rise whichever way the segment runs. Over 2 units
    // the lines x = 0.5, 1 and 1.5 fall at 0.25, 0.5 and 0.75; the lines at the ends add no second
    // 0 or 1.
    expectFractions(shape.bends({0, 0.25f}, {2, 0.25f}), {0, 0.25f, 0.5f, 0.75f, 1});
    expectFractions(shape.bends({2, 0.25f}, {0, 0.25f}), {0, 0.25f, 0.5f, 0.75f, 1});
    // Fractions within 1e-4 of an end are dropped: x = 0 is crossed 0.00005 along.
    expectFractions(shape.bends({-0.0001f, 0.25f}, {1.9999f, 0.25f}), {0, 0.25005f, 0.50005f, 0.75005f, 1});
}

TEST(RoofBends, ASegmentAlmostAlongAnAxisCrossesOnlyTheOtherAxisLines) {
    const RoofShape shape = gableShape();
    // x runs across the line x = 0.5 by under 1e-6, y from -0.4 to 2.6 over the lines 0, 0.5 ... 2.5.
    const std::vector<float> bends = shape.bends({0.4999998f, -0.4f}, {0.5000003f, 2.6f});
    // Had the line x = 0.5 counted, there would be an extra bend near 0.4. Only y lines are
    // expected, such as y = 0.5 at (0.5 + 0.4) / 3 = 0.3.
    std::vector<float> expected{0};
    for (float y : {0.0f, 0.5f, 1.0f, 1.5f, 2.0f, 2.5f})
        expected.push_back((y + 0.4f) / 3);
    expected.push_back(1);
    expectFractions(bends, expected);
}

// There is at least one span even when nothing can be crossed: on a shape with no parts, on a
// segment of no length and with a NaN coordinate.
TEST(RoofBends, AlwaysHoldBothEnds) {
    expectFractions(RoofShape{}.bends({0, 0}, {1, 1}), {0, 1});
    expectFractions(gableShape().bends({1, 1}, {1, 1}), {0, 1});
    expectFractions(gableShape().bends({NAN, 1}, {1, 1}), {0, 1});
}

TEST(RoofBends, TwoPlanesBendWhereTheirHeightsMeet) {
    RoofShape shape;
    shape.risePerUnit = 1;
    // Each plane is a point at height 0 and an uphill direction, which gives the heights x and 4 -
    // x. The lower one is the roof, so they change over at x = 2, halfway along, and at x = 3.5
    // the height is 0.5.
    shape.planes = {{{0, 0}, {1, 0}}, {{4, 0}, {-1, 0}}};
    expectFractions(shape.bends({0, 1}, {4, 1}), {0, 0.5f, 1});
    // Parallel to both slopes' meeting line: no bend.
    expectFractions(shape.bends({2, 0}, {2, 3}), {0, 1});
    EXPECT_FLOAT_EQ(shape.height(1, 1), 1);
    EXPECT_FLOAT_EQ(shape.height(3.5f, 0), 0.5f);
}

TEST(RoofBends, ADiagonalRoofBendsAlongItsGridLinesAndDiagonals) {
    RoofShape shape;
    shape.diagonal = scene::DiagonalRoof::of(roofEntry(12, 2, 0, 2, 4), 0, nullptr);
    // Along x at y = -1 from the south corner: u and -v both grow 2 a unit, u + v stays, u - v grows 4 a unit.
    const std::vector<float> bends = shape.bends({2, -1}, {3, -1});
    // The quarter points come from u - v, which grows by 4 over the segment; u and v cross their
    // own lines at 0.5 as well, and that fraction is listed once.
    expectFractions(bends, {0, 0.25f, 0.5f, 0.75f, 1});
}

TEST(RoofShape, HeightAsksWhatTheShapeHas) {
    // With no part set the height is huge rather than 0, so taking the lower of it and a real
    // roof's height keeps the real one.
    EXPECT_EQ(RoofShape{}.height(1, 1), 1e9f);
    const RoofShape shape = gableShape();
    EXPECT_FLOAT_EQ(shape.height(0.3f, 2), shape.grid->surface(0.3f, 2));
    RoofShape turned;
    turned.diagonal = scene::DiagonalRoof::of(roofEntry(12, 2, 0, 2, 4), 0, nullptr);
    EXPECT_FLOAT_EQ(turned.height(2.2f, 1.5f), turned.diagonal->surface(2.2f, 1.5f));
}

// Sizing first and filling after makes the same roof as shaping at once, and sizing refuses what shaping refuses.
TEST(RoofShape, ASizedRoofFilledIsTheShapedRoof) {
    content::PagodaTuning tuning;
    tuning.slopeControlY = 0.7f;
    tuning.eaveX = 2;
    tuning.diagonalEaveY = 2.5f;
    struct Row {
        roofs::Roof roof;
        const content::PagodaTuning* tuning;
    };
    for (const Row& row : {Row{roofEntry(4, 0, 0, 2, 3), nullptr}, Row{roofEntry(1, 0, 0, 2, 4), nullptr},
                           Row{roofEntry(6, 1, 1, 9, 7), nullptr}, Row{roofEntry(16, 0, 0, 6, 5), &tuning},
                           Row{roofEntry(18, 4, 4, 0, 0), &tuning}, Row{roofEntry(17, 0, 0, 6, 5), nullptr},
                           Row{roofEntry(12, 2, 0, 2, 4), nullptr}, Row{roofEntry(14, 4, 0, 4, 8), nullptr},
                           Row{roofEntry(19, 3, 0, 3, 6), &tuning}, Row{roofEntry(21, 5, 10, 5, 0), &tuning},
                           Row{roofEntry(20, 2, 0, 2, 4), nullptr}, Row{roofEntry(4, 0, 0, 300, 3), nullptr},
                           Row{roofEntry(7, 0, 0, 2, 3), nullptr}}) {
        const std::string name = std::to_string(row.roof.shape);
        std::optional<scene::RoofGrid> grid = scene::RoofGrid::sized(row.roof, 1.5f, row.tuning);
        const std::optional<scene::RoofGrid> shaped = scene::RoofGrid::of(row.roof, 1.5f, row.tuning);
        // Both routes must accept or refuse together, and stopping here keeps the comparisons
        // below from reading an empty optional.
        ASSERT_EQ(bool(grid), bool(shaped)) << name;
        if (grid) {
            EXPECT_TRUE(grid->heights.empty()) << name;
            // Gets the same tuning as the sizing step, since the roof it is compared with was
            // shaped from that tuning. Heights are compared without tolerance, so both routes must
            // round alike.
            grid->fill(row.tuning);
            EXPECT_EQ(grid->columns, shaped->columns) << name;
            EXPECT_EQ(grid->rows, shaped->rows) << name;
            EXPECT_EQ(grid->heights, shaped->heights) << name;
            EXPECT_EQ(grid->plainHeights, shaped->plainHeights) << name;
            EXPECT_EQ(grid->peak, shaped->peak) << name;
        }
        std::optional<scene::DiagonalRoof> turned = scene::DiagonalRoof::sized(row.roof, 1.5f, row.tuning);
        const std::optional<scene::DiagonalRoof> made = scene::DiagonalRoof::of(row.roof, 1.5f, row.tuning);
        ASSERT_EQ(bool(turned), bool(made)) << name;
        if (!turned) continue;
        EXPECT_TRUE(turned->heights.empty() && turned->tiles.empty()) << name;
        turned->fill(row.tuning);
        EXPECT_EQ(turned->corners, made->corners) << name;
        EXPECT_EQ(turned->columns, made->columns) << name;
        EXPECT_EQ(turned->rows, made->rows) << name;
        EXPECT_EQ(turned->heights, made->heights) << name;
        EXPECT_EQ(turned->plainHeights, made->plainHeights) << name;
        EXPECT_EQ(turned->tiles, made->tiles) << name;
        // Keeps the comparisons above from passing on two empty lists.
        EXPECT_FALSE(made->tiles.empty()) << name;
    }
}

TEST(SensibleRoof, NeedsFiniteCornersAndSlopeWithin256) {
    struct Row {
        roofs::Roof roof;
        bool sensible;
    };
    // 256 itself is accepted on both sides of zero and 256.001 is not. The last row shows that
    // neither an unusual kind nor a negative slope is a reason to refuse.
    for (const Row& row : {Row{roofEntry(4, 0, 0, 256, -256), true}, Row{roofEntry(4, 0, 0, 256.001f, 3), false},
                           Row{roofEntry(4, -256.001f, 0, 2, 3), false}, Row{roofEntry(4, 0, 0, 2, 3, NAN), false},
                           Row{roofEntry(4, 0, 0, 2, 3, INFINITY), false}, Row{roofEntry(4, 0, NAN, 2, 3), false},
                           Row{roofEntry(4, 0, 0, 2, -INFINITY), false}, Row{roofEntry(4, 0, 0, 2, 3, 300), false},
                           Row{roofEntry(99, 1, 2, 3, 4, -1), true}})
        EXPECT_EQ(scene::sensibleRoof(row.roof), row.sensible)
            << row.roof.x1 << " " << row.roof.y1 << " " << row.roof.x2 << " " << row.roof.y2 << " " << row.roof.slope;
}

TEST(RoofWithinReach, ReachesFromAStoreyBelowToTwoAbove) {
    struct Row {
        int level, other, offset;
        bool reaches;
    };
    // The other level plus its offset must lie between level - 1 and level + 2: for level 2, 5 - 1
    // = 4 reaches and 1 - 1 = 0 does not. From level 0, the storey at -1 is refused although it is
    // just one below.
    for (const Row& row :
         {Row{2, 1, 0, true}, Row{2, 0, 0, false}, Row{2, 4, 0, true}, Row{2, 5, 0, false}, Row{0, 0, 0, true},
          Row{0, -1, 0, false}, Row{2, 3, -1, true}, Row{2, 1, -1, false}, Row{2, 5, -1, true}})
        EXPECT_EQ(scene::roofWithinReach(row.level, row.other, row.offset), row.reaches)
            << row.level << " " << row.other << " " << row.offset;
}

} // namespace
} // namespace wrn::test
