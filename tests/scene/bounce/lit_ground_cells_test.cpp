/*
 * Feeds build small hand-made light maps and checks the ground that comes back. The guard tests
 * pin down which inputs give an empty ground and where the list of levels ends; the cell tests
 * follow a single 4 x 4 texel cell through the split of measured light into sun and rest. The
 * fixture supplies a valid scene and inputs, and a test then changes what its rule is about before
 * calling build. Heights sit in the fourth value of direct, and the cells of one level come before
 * those of the next.
 */
#include "lit_ground_fixture.h"
#include "scene/bounce/lit_ground.h"

#include <gtest/gtest.h>

namespace wrn::scene::litground {
namespace {

using fixture::flatInputs;
using fixture::image;
using fixture::sceneOf;

void expectCell(const std::array<float, 4>& cell, std::array<float, 4> expected, const char* what) {
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(cell[std::size_t(k)], expected[std::size_t(k)], 1e-5f) << what << " value " << k;
}

// rendererFactor is not compared here, since a rejected build still carries it over from the
// inputs.
void expectEmpty(const LitGround& ground) {
    EXPECT_EQ(ground.levels, 0);
    EXPECT_TRUE(ground.direct.empty());
    EXPECT_TRUE(ground.indirect.empty());
    EXPECT_TRUE(ground.average.empty());
    EXPECT_TRUE(ground.walls.empty());
    EXPECT_EQ(ground.transform.m, Transform{}.m);
}

TEST(LitGroundGuards, missingMapsOrQueriesGiveAnEmptyGroundWithTheFactorCopied) {
    struct Row {
        const char* name;
        bool lightMaps;
        bool floorColour;
        bool cornerHeight;
    };
    // Each row takes away one input and keeps the other two, so an empty result can only come from
    // the one that is gone.
    for (const Row& row : {Row{"no light maps", false, true, true}, Row{"no floor colour", true, false, true},
                           Row{"no corner height", true, true, false}}) {
        Scene scene = sceneOf({image(8, 8, {128, 128, 128, 0})});
        if (!row.lightMaps) scene.lightMaps.reset();
        Inputs inputs = flatInputs();
        if (!row.floorColour) inputs.floorColour = nullptr;
        if (!row.cornerHeight) inputs.cornerHeight = nullptr;
        inputs.rendererFactor = 2.5f;
        SCOPED_TRACE(row.name);
        const LitGround ground = build(scene, inputs);
        expectEmpty(ground);
        EXPECT_EQ(ground.rendererFactor, 2.5f);
    }
}

TEST(LitGroundGuards, acceptsMapsUpTo1024TexelsWide) {
    // Four texels make a cell, so 1024 / 4 = 256 columns; one texel more in width or height
    // empties the ground.
    EXPECT_EQ(build(sceneOf({image(1024, 4, {0, 0, 0, 0})}), flatInputs()).columns, 256);
    expectEmpty(build(sceneOf({image(1025, 4, {0, 0, 0, 0})}), flatInputs()));
    expectEmpty(build(sceneOf({image(4, 1025, {0, 0, 0, 0})}), flatInputs()));
}

TEST(LitGroundGuards, levelListStopsAtAnImageOfAnotherSizeAndSkipsLevelsBelowGround) {
    const Image big = image(8, 8, {0, 0, 0, 0});
    const Image small = image(4, 4, {0, 0, 0, 0});
    // The third image ends the list after two levels, although the fourth would fit again. A level
    // has 8 / 4 = 2 cells a side.
    const LitGround stopped = build(sceneOf({big, big, small, big}), flatInputs());
    EXPECT_EQ(stopped.levels, 2);
    EXPECT_EQ(stopped.direct.size(), 2u * 2 * 2);

    // The small map stands for the level below ground and is not looked at.
    const LitGround skipped = build(sceneOf({small, big, big}, -1), flatInputs());
    EXPECT_EQ(skipped.levels, 2);
    // Two columns show that the 8 x 8 images set the size; the 4 x 4 one would give a single
    // column.
    EXPECT_EQ(skipped.columns, 2);
    // Its floors are grid level 0 and 1, at heights 0 and 3.
    EXPECT_FLOAT_EQ(skipped.direct[0][3], 0.0f);
    EXPECT_FLOAT_EQ(skipped.direct[4][3], 3.0f);

    Scene broken = sceneOf({big, big});
    // Index 7 points past the scene's two images, so the list ends after the first level.
    broken.lightMaps->floorImages[1] = 7;
    EXPECT_EQ(build(broken, flatInputs()).levels, 1);
}

// One cell, so that no smoothing touches it: half its texels red at full sun, green everywhere at 0.4.
Scene oneCellScene() {
    // Light is twice the texel mean: green 2 x 51 / 255 = 0.4, red 2 x 0.5 = 1. Alpha is the sun
    // factor, full in half the texels.
    Image picture = image(4, 4, {0, 51, 0, 0});
    for (std::uint32_t y = 0; y < 4; ++y)
        for (std::uint32_t x = 0; x < 2; ++x)
            fixture::setTexel(picture, x, y, {255, 51, 0, 255});
    return sceneOf({picture});
}

Inputs oneCellInputs(bool outdoorA, bool outdoorB) {
    Inputs inputs;
    inputs.floorColour = [](int, int, int, int triangle) -> std::optional<Colour> {
        if (triangle == 0) return Colour{1.0f, 0.5f, 0.2f};
        if (triangle == 3) return Colour{0.5f, 0.5f, 0.6f};
        return std::nullopt;
    };
    inputs.cornerHeight = [](int, int x, int y) { return 1.0f + float(x) + 2.0f * float(y); };
    // The flags are captured by value because the function outlives these parameters.
    inputs.isOutdoor = [=](int, int, int, int triangle) { return triangle == 0 ? outdoorA : outdoorB; };
    inputs.roomAt = [](int, int, int, int triangle) { return 10 + triangle; };
    inputs.sunLight = {0.6f, 10.0f, 0.0f};
    return inputs;
}

TEST(LitGroundCells, splitsTheMeasuredLightIntoSunAndTheRest) {
    // Mean colour (0.75, 0.5, 0.4); light m = (1, 0.4, 0); sun factor 0.5; height at the quarter point 1.75.
    struct Row {
        const char* name;
        bool outdoorA;
        bool outdoorB;
        std::array<float, 4> direct;
        std::array<float, 4> indirect;
        std::array<float, 4> average;
    };
    // Outdoors the red sun is 0.5 x 0.6 = 0.3 of the measured 1, which gives 0.75 x 0.3 = 0.225
    // direct and 0.75 x 0.7 = 0.525 indirect. Green sun would be 0.5 x 10 = 5 but is capped at the
    // measured 0.4, so no indirect green is left. The outdoor average is direct plus half of
    // indirect: 0.225 + 0.2625 = 0.4875. Indoors the fourth indirect value is triangle 0's room,
    // 10 + 0.
    const Row rows[] = {
        {"outdoors", true, true, {0.225f, 0.2f, 0, 1.75f}, {0.525f, 0, 0, 0}, {0.4875f, 0.2f, 0, 0}},
        {"indoors on the first triangle only counts as outdoors",
         false,
         true,
         {0.225f, 0.2f, 0, 1.75f},
         {0.525f, 0, 0, 0},
         {0.4875f, 0.2f, 0, 0}},
        // Indoors the average follows the floor colour half way: ((c - 1) / 2 + 1) x m / 2.
        {"indoors in the first triangle's room",
         false,
         false,
         {0, 0, 0, 1.75f},
         {0.75f, 0.2f, 0, 10},
         {0.4375f, 0.15f, 0, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const LitGround ground = build(oneCellScene(), oneCellInputs(row.outdoorA, row.outdoorB));
        ASSERT_EQ(ground.levels, 1);
        ASSERT_EQ(ground.direct.size(), 1u);
        expectCell(ground.direct[0], row.direct, "direct");
        expectCell(ground.indirect[0], row.indirect, "indirect");
        expectCell(ground.average[0], row.average, "average");
    }
}

TEST(LitGroundCells, takesTheOneAnsweringTriangleAndKeepsCellsWithoutFloorEmpty) {
    Inputs inputs = oneCellInputs(true, true);
    inputs.floorColour = [](int, int, int, int triangle) -> std::optional<Colour> {
        if (triangle == 3) return Colour{0.5f, 0.5f, 0.6f};
        return std::nullopt;
    };
    const LitGround one = build(oneCellScene(), inputs);
    // The colour comes from triangle 3 alone and is not halved by the silent ones: 0.5 x (1 - 0.3)
    // = 0.35.
    expectCell(one.indirect[0], {0.35f, 0, 0, 0}, "indirect");

    // The function is present but finds no floor, so a ground with its one cell is still built,
    // unlike with a null floorColour.
    inputs.floorColour = [](int, int, int, int) { return std::optional<Colour>{}; };
    const LitGround none = build(oneCellScene(), inputs);
    expectCell(none.direct[0], {0, 0, 0, -10000}, "direct");
    expectCell(none.average[0], {0, 0, 0, 0}, "average");
    // The point lies above -10000, yet that marker does not count as a floor and the answer is
    // black.
    EXPECT_EQ(averageAt(none, 0.2f, 0.2f, 100.0f), (Colour{0, 0, 0}));
}

} // namespace
} // namespace wrn::scene::litground
