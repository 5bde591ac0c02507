#include "scene/lighting/wall_light.h"

#include "scene/lighting/level_input.h"
#include "scene/lighting/walls_by_hand.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace wrn::scene::walllight {
namespace {

using test::fill;
using test::grey;
using test::linkStack;
using test::straightRun;

const Pixel kBlack = pack({0, 0, 0});

// The colour the floor has at a point: x, y and the level in the three channels, as fractions.
std::array<float, 3> floorColour(float x, float y, std::int32_t level) { return {x / 4, -y, float(level) / 8}; }

Walls blackWalls(std::vector<Run> runs) {
    Walls walls;
    walls.threshold = 0.4f;
    walls.runs = std::move(runs);
    resetToAmbient(walls);
    return walls;
}

TEST(WallLightFloor, MaxesTheFloorAnEighthOfATileInFrontIntoAllRowsOfEachColumn) {
    // Two segments along +x on level 2: column k samples at x = (k + 0.5) / 2, an eighth of a tile toward -y.
    Walls walls = blackWalls({straightRun(2, 0, 0, 1, 0, 2)});
    walls.insideAmbient = {0, 0.5f, 0};
    resetToAmbient(walls);
    walls.darkFloorContribution = 0.75f;
    std::vector<std::array<float, 3>> asked;
    const FloorAt floorAt = [&](float x, float y, std::int32_t level) {
        asked.push_back({x, y, float(level)});
        return floorColour(x, y, level);
    };
    RunSet lit;
    lightFromFloor(walls, floorAt, lit);
    EXPECT_EQ(asked, (std::vector<std::array<float, 3>>{
                         {0.25f, -0.125f, 2}, {0.75f, -0.125f, 2}, {1.25f, -0.125f, 2}, {1.75f, -0.125f, 2}}));
    for (std::size_t k = 0; k < 4; ++k) {
        const std::array<float, 3> floor = floorColour(asked[k][0], asked[k][1], 2);
        const float scale = 0.5f * 0.75f;
        Pixel expected = pack({floor[0] * scale, floor[1] * scale, floor[2] * scale});
        expected.g = std::max(expected.g, pack(walls.insideAmbient).g);
        for (const Pixel& pixel : walls.runs[0].segments[k / 2].light[k % 2])
            EXPECT_EQ(pixel, expected) << k;
    }
    EXPECT_EQ(lit, RunSet{0});
}

TEST(WallLightFloor, LeavesOutFacesWithAWallBelowAndRunsWithoutAShare) {
    // Two runs of two segments: run 1 stands on run 0, so all of run 1's segments have valid down links.
    Walls stacked = blackWalls({straightRun(2, 0, 0, 1, 0, 0), straightRun(2, 0, 0, 1, 0, 1)});
    linkStack(stacked, 0, 1);
    stacked.darkFloorContribution = 1;
    RunSet lit;
    lightFromFloor(stacked, floorColour, lit);
    EXPECT_EQ(lit, RunSet{0});
    EXPECT_EQ(stacked.runs[1].segments[1].light[1][3], kBlack);
    EXPECT_NE(stacked.runs[0].segments[1].light[1][3], kBlack);

    // The share is the bright one on lamplit runs and the dark one on the others; a share of 0 asks nothing.
    Walls shares = blackWalls({straightRun(1, 0, 0, 1, 0), straightRun(1, 0, 0, 1, 0)});
    shares.runs[0].lamplit = true;
    for (const auto& [bright, dark] : {std::pair{0.0f, 1.0f}, std::pair{1.0f, 0.0f}}) {
        Walls walls = shares;
        walls.brightFloorContribution = bright;
        walls.darkFloorContribution = dark;
        std::vector<float> askedOf;
        RunSet reached;
        lightFromFloor(
            walls, [&](float x, float y, std::int32_t level) { return floorColour(x, y, level); }, reached);
        const std::int32_t lit = bright > 0 ? 0 : 1;
        EXPECT_EQ(reached, RunSet{lit}) << bright;
        EXPECT_NE(walls.runs[std::size_t(lit)].segments[0].light[0][0], kBlack) << bright;
        EXPECT_EQ(walls.runs[std::size_t(1 - lit)].segments[0].light[0][0], kBlack) << bright;
    }
    RunSet none;
    Walls unlit = shares;
    lightFromFloor(unlit, {}, none);
    EXPECT_TRUE(none.empty());
}

TEST(WallLightSpread, DoesNothingWithoutSweeps) {
    Walls walls = blackWalls({straightRun(2, 0, 0, 1, 0)});
    walls.runs[0].segments[0].light[0][2] = grey(200);
    const Walls fresh = walls;
    walls.propagationSteps = 0;
    EXPECT_TRUE(spread(walls, {0}));
    EXPECT_EQ(walls.runs[0].segments[0].light, fresh.runs[0].segments[0].light);
    EXPECT_EQ(walls.runs[0].segments[1].light, fresh.runs[0].segments[1].light);
    walls.propagationSteps = 5;
    EXPECT_TRUE(spread(walls, {}));
    EXPECT_EQ(walls.runs[0].segments[1].light, fresh.runs[0].segments[1].light);
}

TEST(WallLightSpread, PullsInsideASegmentColumnZeroFirstSeeingEarlierPulls) {
    // One texel lit: column 1, row 0. Straight steps keep 2926 / 4096, diagonal ones 2626 / 4096.
    Walls walls = blackWalls({straightRun(1, 0, 0, 1, 0)});
    fill(walls.runs[0], grey(0));
    walls.runs[0].segments[0].light[1][0] = grey(200);
    walls.propagationSteps = 1;
    EXPECT_TRUE(spread(walls, {0}));
    const Texels expected{{{grey(142), grey(128), grey(0), grey(0), grey(0), grey(0)},
                           {grey(200), grey(142), grey(101), grey(72), grey(51), grey(36)}}};
    EXPECT_EQ(walls.runs[0].segments[0].light, expected);
}

TEST(WallLightSpread, MovesLightAcrossToTheNeighbouringSegments) {
    // The middle of three segments lit: each neighbour's facing column takes it at the straight step.
    Walls walls = blackWalls({straightRun(3, 0, 0, 1, 0)});
    fill(walls.runs[0], grey(0));
    for (auto& column : walls.runs[0].segments[1].light)
        column.fill(grey(200));
    walls.propagationSteps = 1;
    EXPECT_TRUE(spread(walls, {0}));
    const Pixel across = attenuate(grey(200), stepFactor(double(0.4f)));
    for (int row = 0; row < kRows; ++row) {
        EXPECT_EQ(walls.runs[0].segments[0].light[1][std::size_t(row)], across) << row;
        EXPECT_EQ(walls.runs[0].segments[0].light[0][std::size_t(row)], grey(0)) << row;
        EXPECT_EQ(walls.runs[0].segments[2].light[0][std::size_t(row)], across) << row;
        EXPECT_EQ(walls.runs[0].segments[2].light[1][std::size_t(row)], grey(0)) << row;
    }
    // A second sweep pulls it on inside the neighbours.
    walls.propagationSteps = 2;
    EXPECT_TRUE(spread(walls, {0}));
    EXPECT_EQ(walls.runs[0].segments[0].light[0][3], attenuate(across, stepFactor(double(0.4f))));
}

// A lit segment on level 0 linked up to a dark one on the upper level.
Walls litUnderDark(std::int32_t upperLevel) {
    Walls walls = blackWalls({straightRun(1, 0, 0, 1, 0, 0), straightRun(1, 0, 0, 1, 0, upperLevel)});
    linkStack(walls, 0, 1);
    fill(walls.runs[0], grey(200));
    fill(walls.runs[1], grey(0));
    return walls;
}

TEST(WallLightSpread, LightsTheSegmentOneLevelUpThroughTheFacingRows) {
    Walls walls = litUnderDark(1);
    walls.propagationSteps = 1;
    EXPECT_TRUE(spread(walls, {0}));
    const Pixel exchanged = attenuate(grey(200), 2926);
    for (std::size_t c = 0; c < 2; ++c)
        for (std::size_t row = 0; row < kRows; ++row)
            EXPECT_EQ(walls.runs[1].segments[0].light[c][row], row == 5 ? exchanged : grey(0)) << c << "," << row;

    // The next sweep spreads it inside the upper segment; a link to a run not one level up is no link.
    walls.propagationSteps = 2;
    EXPECT_TRUE(spread(walls, {0}));
    EXPECT_EQ(walls.runs[1].segments[0].light[0][4], attenuate(exchanged, 2926));
    Walls skewed = litUnderDark(2);
    skewed.propagationSteps = 3;
    EXPECT_TRUE(spread(skewed, {0}));
    EXPECT_EQ(skewed.runs[1].segments[0].light[0][5], grey(0));
}

// 34 runs of one segment stacked on levels 0 to 33, a lamp in front of the lowest.
Walls deepStack() {
    std::vector<Run> runs;
    for (int level = 0; level < 34; ++level)
        runs.push_back(straightRun(1, 0, 0, 1, 0, level));
    Walls walls = blackWalls(std::move(runs));
    for (int level = 0; level < 33; ++level)
        linkStack(walls, level, level + 1);
    walls.propagationSteps = 3;
    return walls;
}

TEST(WallLightSpread, StopsInAStackDeeperThan32LevelsWithOneWarningEach) {
    Walls walls = deepStack();
    LightSource lamp;
    lamp.color = {1, 1, 1};
    lamp.room = 1;
    lamp.minX = lamp.maxX = 0.5f;
    lamp.minY = lamp.maxY = -0.5f;
    lamp.falloff = 1;
    lamp.wallScale = 1;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(light(walls, {lamp}, {}, {}));
    EXPECT_TRUE(light(walls, {lamp}, {}, {}));
    const std::string log = testing::internal::GetCapturedStderr();
    for (const char* warning : {"wall light: a wall stack deeper than 32 levels stops lighting within its walls",
                                "wall light: a wall stack deeper than 32 levels stops lighting between its walls",
                                "wall light: a wall stack deeper than 32 levels stops marking lamplit walls"})
        EXPECT_EQ(wrn::test::occurrences(log, warning), 1u) << warning;
    EXPECT_TRUE(walls.runs[32].lamplit);
    EXPECT_FALSE(walls.runs[33].lamplit);
}

TEST(WallLightSpread, StopsWhenItsWorkBudgetIsSpent) {
    // A sweep visits each run four times: 4097 a visit for a run of 4096 segments, 1 for an empty run. After one
    // long run, 245,902 empty ones leave 4 of the 1,000,000; one more spends it all.
    for (const auto& [empty, done] : {std::pair{245'902, true}, std::pair{245'903, false}}) {
        Walls walls = blackWalls({straightRun(4096, 0, 0, 1, 0)});
        walls.runs.resize(std::size_t(empty) + 1);
        walls.propagationSteps = 10;
        RunSet all;
        for (int r = 0; r <= empty; ++r)
            all.insert(r);
        EXPECT_EQ(spread(walls, all), done) << empty;
    }
}

// Every texel of the three-storey stack its own value: storey s, segment i, column c, row r.
std::uint8_t mark(int storey, int segment, int column, int row) {
    return std::uint8_t(1 + storey * 64 + segment * 16 + column * 8 + row);
}

Walls threeStoreys() {
    Walls walls =
        blackWalls({straightRun(2, 0, 0, 1, 0, 0), straightRun(2, 0, 0, 1, 0, 1), straightRun(2, 0, 0, 1, 0, 2)});
    linkStack(walls, 0, 1);
    linkStack(walls, 1, 2);
    for (int s = 0; s < 3; ++s)
        for (int i = 0; i < 2; ++i)
            for (int c = 0; c < 2; ++c)
                for (int r = 0; r < kRows; ++r)
                    walls.runs[std::size_t(s)].segments[std::size_t(i)].light[std::size_t(c)][std::size_t(r)] =
                        grey(mark(s, i, c, r));
    return walls;
}

struct Texel {
    int column;
    int row;
    std::uint8_t value;
};

void expectPanel(const Walls& walls, int storey, int segment, const std::vector<Texel>& texels) {
    const Panel& panel = walls.runs[std::size_t(storey)].segments[std::size_t(segment)].padded;
    for (const Texel& t : texels)
        EXPECT_EQ(panel[std::size_t(t.column)][std::size_t(t.row)], grey(t.value))
            << "storey " << storey << " segment " << segment << " panel " << t.column << "," << t.row;
}

TEST(WallLightPanels, TakeTheirBorderFromTheNeighboursInTheirOrderOfChoice) {
    Walls walls = threeStoreys();
    pad(walls);
    // The middle storey: A above, B below, the segment beside it within the run.
    expectPanel(walls, 1, 0,
                {{1, 1, mark(1, 0, 0, 0)},
                 {2, 6, mark(1, 0, 1, 5)},
                 {0, 3, mark(1, 0, 0, 2)},
                 {3, 3, mark(1, 1, 0, 2)},
                 {1, 0, mark(2, 0, 0, 5)},
                 {2, 0, mark(2, 0, 1, 5)},
                 {1, 7, mark(0, 0, 0, 0)},
                 {2, 7, mark(0, 0, 1, 0)},
                 {0, 0, mark(2, 0, 0, 5)},   // no above-left: A's column 0, row 5
                 {3, 0, mark(2, 1, 0, 5)},   // above-right
                 {0, 7, mark(0, 0, 0, 0)},   // no below-left, no previous: B's column 0, row 0
                 {3, 7, mark(0, 1, 0, 0)}}); // below-right
    expectPanel(walls, 1, 1,
                {{0, 2, mark(1, 0, 1, 1)},
                 {3, 2, mark(1, 1, 1, 1)},
                 {0, 0, mark(2, 0, 1, 5)},   // above-left
                 {3, 0, mark(2, 1, 1, 5)},   // no above-right, no next: A's column 1, row 5
                 {0, 7, mark(0, 0, 1, 0)},   // below-left
                 {3, 7, mark(0, 1, 1, 0)}}); // no below-right: B's column 1, row 0
    // The top storey has no A: its own rows, and the next segment's column 0 before its own.
    expectPanel(
        walls, 2, 0,
        {{1, 0, mark(2, 0, 0, 0)}, {2, 0, mark(2, 0, 1, 0)}, {0, 0, mark(2, 0, 0, 0)}, {3, 0, mark(2, 1, 0, 0)}});
    expectPanel(walls, 2, 1, {{0, 0, mark(2, 0, 1, 0)}, {3, 0, mark(2, 1, 1, 0)}});
    // The bottom storey has no B: the previous segment's column 1 before B's, then its own.
    expectPanel(walls, 0, 1, {{1, 7, mark(0, 1, 0, 5)}, {0, 7, mark(0, 0, 1, 5)}, {3, 7, mark(0, 1, 1, 5)}});
}

TEST(WallLightPanels, TakeTheCornerFromANeighboursLinkWhenTheSegmentHasNone) {
    Walls walls = threeStoreys();
    walls.runs[1].segments[0].up = {};
    walls.runs[1].segments[1].down = {};
    pad(walls);
    expectPanel(walls, 1, 0, {{1, 0, mark(1, 0, 0, 0)}, {3, 0, mark(2, 1, 0, 5)}});
    expectPanel(walls, 1, 1, {{2, 7, mark(1, 1, 1, 5)}, {0, 7, mark(0, 0, 1, 0)}});
}

} // namespace
} // namespace wrn::scene::walllight
