#include "lit_ground_fixture.h"
#include "scene/bounce/lit_ground.h"

#include <gtest/gtest.h>

namespace wrn::scene::litground {
namespace {

using fixture::image;
using fixture::sceneOf;

// One row of five tiles (ten cells): room 1 bright then dark, room 2, an outdoor tile and a tile without floor.
Inputs rowInputs() {
    Inputs inputs;
    inputs.floorColour = [](int, int x, int, int) -> std::optional<Colour> {
        const float colours[] = {1.0f, 0.0f, 0.2f, 0.5f};
        if (x > 3) return std::nullopt;
        return Colour{colours[x], colours[x], colours[x]};
    };
    inputs.cornerHeight = [](int, int, int) { return 0.0f; };
    inputs.isOutdoor = [](int, int x, int, int) { return x == 3; };
    inputs.roomAt = [](int, int x, int, int) { return x < 2 ? 1 : 2; };
    inputs.sunLight = {1, 1, 1};
    return inputs;
}

// Texels of full light (m = 2) and full sun (s = 1): outdoors u = 1, and everything else stays put.
LitGround rowGround() { return build(sceneOf({image(40, 4, {255, 255, 255, 255})}), rowInputs()); }

TEST(LitGroundSmoothing, blursOnlyWithinARoom) {
    const LitGround ground = rowGround();
    ASSERT_EQ(ground.columns, 10);
    ASSERT_EQ(ground.rows, 1);
    // Room 1: cells 0, 1 at colour 1 (indirect 2), cells 2, 3 at 0. Cell 0 takes 6 x 2 + 4 x 2 + 1 x 0 of 11.
    EXPECT_NEAR(ground.indirect[0][0], 20.0f / 11.0f, 1e-5f);
    EXPECT_NEAR(ground.indirect[3][0], 2.0f / 11.0f, 1e-5f) << "cell 3 reaches cells 1 and 2, not room 2";
    // Room 2 lies beside the dark cells and the outdoor ones but keeps its own colour.
    for (std::size_t cell : {4u, 5u}) {
        EXPECT_NEAR(ground.indirect[cell][0], 0.4f, 1e-5f) << cell;
        EXPECT_EQ(ground.indirect[cell][3], 2.0f);
        EXPECT_NEAR(ground.average[cell][0], 0.6f * 1.0f, 1e-5f) << "indoor tint halves the way to grey";
        EXPECT_EQ(ground.average[cell][3], 1.0f);
    }
    // The outdoor cells (room 0) mix only with each other: direct sun 0.5, the rest 0.5, average 0.75.
    for (std::size_t cell : {6u, 7u}) {
        EXPECT_NEAR(ground.direct[cell][0], 0.5f, 1e-5f) << cell;
        EXPECT_NEAR(ground.indirect[cell][0], 0.5f, 1e-5f) << cell;
        EXPECT_NEAR(ground.average[cell][0], 0.75f, 1e-5f) << cell;
        EXPECT_EQ(ground.indirect[cell][3], 0.0f);
        EXPECT_EQ(ground.average[cell][3], 0.0f);
    }
    // Heights stay and the cells without floor are left as they were.
    EXPECT_EQ(ground.direct[3][3], 0.0f);
    for (std::size_t cell : {8u, 9u}) {
        EXPECT_EQ(ground.direct[cell], (std::array<float, 4>{0, 0, 0, -10000}));
        EXPECT_EQ(ground.indirect[cell], (std::array<float, 4>{}));
        EXPECT_EQ(ground.average[cell], (std::array<float, 4>{}));
    }
}

TEST(LitGroundSmoothing, boxPassesAverageAWholeSmallRoom) {
    const LitGround ground = rowGround();
    // Room 1's averages are ((c - 1) / 2 + 1) x 1: 1, 1, 0.5, 0.5; every cell sees all four within 6 cells.
    for (std::size_t cell = 0; cell < 4; ++cell)
        EXPECT_NEAR(ground.average[cell][0], 0.75f, 1e-5f) << cell;
}

// Two levels over one cell: the ground outdoors at height 0, an indoor floor at height 3.
LitGround twoLevels() {
    Inputs inputs = fixture::flatInputs();
    inputs.isOutdoor = [](int level, int, int, int) { return level == 0; };
    inputs.floorColour = [](int level, int, int, int) {
        return std::optional<Colour>(level == 0 ? Colour{1, 0, 0} : Colour{0, 0, 1});
    };
    return build(sceneOf({image(4, 4, {255, 255, 255, 0}), image(4, 4, {255, 255, 255, 0})}), inputs);
}

TEST(LitGroundQueries, findTheHighestFloorAtOrJustBelowThePoint) {
    const LitGround ground = twoLevels();
    ASSERT_EQ(ground.levels, 2);
    const Colour upper = averageAt(ground, 0.2f, 0.3f, 3.0f - 0.04f);
    EXPECT_GT(upper[2], 0.0f);
    EXPECT_EQ(upper[2], ground.average[1][2]);
    EXPECT_TRUE(indoorAt(ground, 0.2f, 0.3f, 3.0f - 0.04f));

    const Colour lower = averageAt(ground, 0.2f, 0.3f, 3.0f - 0.06f);
    EXPECT_GT(lower[0], 0.0f);
    EXPECT_EQ(lower, (Colour{ground.average[0][0], 0, 0}));
    EXPECT_FALSE(indoorAt(ground, 0.2f, 0.3f, 3.0f - 0.06f));

    EXPECT_EQ(averageAt(ground, 0.2f, 0.3f, -0.06f), (Colour{}));
}

TEST(LitGroundQueries, answerNothingOutsideTheGridOrForMismatchedArrays) {
    const LitGround ground = twoLevels();
    ASSERT_TRUE(indoorAt(ground, 0.2f, 0.2f, 5.0f));
    for (std::array<float, 2> point :
         {std::array<float, 2>{-0.01f, 0.2f}, {0.2f, -0.01f}, {0.5f, 0.2f}, {0.2f, 0.5f}}) {
        EXPECT_EQ(averageAt(ground, point[0], point[1], 5.0f), (Colour{})) << point[0] << ", " << point[1];
        EXPECT_FALSE(indoorAt(ground, point[0], point[1], 5.0f));
    }
    LitGround mismatched = ground;
    mismatched.average.pop_back();
    EXPECT_EQ(averageAt(mismatched, 0.2f, 0.2f, 5.0f), (Colour{}));
    EXPECT_FALSE(indoorAt(mismatched, 0.2f, 0.2f, 5.0f));
}

} // namespace
} // namespace wrn::scene::litground
