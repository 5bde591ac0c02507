/*
 * Reads the AlphaVsDepthCurve line of a text into points of depth and alpha, then checks how a
 * curve turns a depth into an alpha. The parameterised rows cover the reading, with an empty point
 * list as the answer for refused text. The other tests build their curves directly, so a failure
 * there doesn't come from the reading.
 */
#include "scene/water/terrain_water.h"

#include <gtest/gtest.h>

#include <string>

namespace wrn::scene::terrainwater {
namespace {

using Points = std::vector<AlphaCurve::Point>;
// Follows the refused lines, so a reader that went on searching after a bad first line would
// return {0, 1} instead of nothing.
constexpr const char* kLaterValidLine = "\nAlphaVsDepthCurve = 0 1\n";

// Two numbers make a point: 128 numbers give 64 points, and 130 give 65, one more than a curve may
// hold.
std::string numbersLine(int count) {
    std::string line = "AlphaVsDepthCurve =";
    for (int i = 0; i < count; ++i)
        line += " " + std::to_string(i);
    return line;
}

Points countingPoints(int pairs) {
    Points points;
    for (int i = 0; i < pairs; ++i)
        points.push_back({float(2 * i), float(2 * i + 1)});
    return points;
}

struct CurveCase {
    const char* name;
    std::string text;
    Points points;
};

class ReadAlphaCurve : public testing::TestWithParam<CurveCase> {};

TEST_P(ReadAlphaCurve, TakesTheFirstLineWithTheKey) {
    EXPECT_EQ(readAlphaCurve(GetParam().text).points, GetParam().points) << GetParam().text;
}

// A line with a longer key is passed over, but a bad value after the right key ends the search.
// Equal depths are accepted and falling ones refused.
INSTANTIATE_TEST_SUITE_P(
    Lines, ReadAlphaCurve,
    testing::Values(
        CurveCase{
            "blanksAndCommasInAnyMix", "AlphaVsDepthCurve \t= 0, 10 ,1 ,\t200  2,255", {{0, 10}, {1, 200}, {2, 255}}},
        CurveCase{"onePoint", "AlphaVsDepthCurve=0 0", {{0, 0}}},
        CurveCase{"paddedLine", "[Water]\r\n \t AlphaVsDepthCurve = 1.5 2e1 \t\r\n", {{1.5f, 20}}},
        CurveCase{"otherLinesPassedOver", "Other = 1\nAlphaVsDepthCurveX = 0 0\nAlphaVsDepthCurve = 3 4", {{3, 4}}},
        CurveCase{"equalDepths", "AlphaVsDepthCurve = 1 0 1 5", {{1, 0}, {1, 5}}},
        CurveCase{"sixtyFourPoints", numbersLine(128), countingPoints(64)},
        CurveCase{"anotherCharacterBeforeEquals", "AlphaVsDepthCurveX = 0 0", {}},
        CurveCase{"otherLetterCase", "alphavsdepthcurve=0 0", {}}, CurveCase{"noEquals", "AlphaVsDepthCurve 0 0", {}},
        CurveCase{"noNumbers", std::string("AlphaVsDepthCurve =") + kLaterValidLine, {}},
        CurveCase{"oddCount", std::string("AlphaVsDepthCurve = 0 1 2") + kLaterValidLine, {}},
        CurveCase{"trailingLetters", std::string("AlphaVsDepthCurve = 0 1x") + kLaterValidLine, {}},
        CurveCase{"infinite", std::string("AlphaVsDepthCurve = 0 inf") + kLaterValidLine, {}},
        CurveCase{"notANumber", std::string("AlphaVsDepthCurve = nan 1") + kLaterValidLine, {}},
        CurveCase{"tooLargeForAFloat", std::string("AlphaVsDepthCurve = 1e39 1") + kLaterValidLine, {}},
        CurveCase{"fallingDepth", std::string("AlphaVsDepthCurve = 1 0, 0.5 5") + kLaterValidLine, {}},
        CurveCase{"moreThanSixtyFourPoints", numbersLine(130) + kLaterValidLine, {}}, CurveCase{"emptyText", "", {}}),
    [](const testing::TestParamInfo<CurveCase>& info) { return info.param.name; });

TEST(AlphaCurve, AnEmptyCurveGivesZero) { EXPECT_EQ(AlphaCurve{}.alpha(3), 0.0f); }

TEST(AlphaCurve, ClampsToItsEndsAndBlendsBetweenPoints) {
    // 1.5 is halfway from 1 to 2, so 10 + 0.5 * 100 = 60; 3.5 is three quarters of the way from 2
    // to 4, so 110 - 0.75 * 100 = 35.
    const AlphaCurve curve{{{1, 10}, {2, 110}, {4, 10}}};
    struct Row {
        float depth;
        float alpha;
    };
    for (const Row& row :
         {Row{-5, 10}, Row{1, 10}, Row{1.5f, 60}, Row{2, 110}, Row{3, 60}, Row{3.5f, 35}, Row{4, 10}, Row{100, 10}})
        EXPECT_FLOAT_EQ(curve.alpha(row.depth), row.alpha) << row.depth;
}

TEST(AlphaCurve, AtADoubledDepthTheFirstOfThePairDecides) {
    // The doubled depth is a step. Exactly 1 gives 100, but beyond it the blend starts from the
    // second point: 50 + 0.5 * 10 = 55.
    const AlphaCurve curve{{{0, 0}, {1, 100}, {1, 50}, {2, 60}}};
    EXPECT_FLOAT_EQ(curve.alpha(1), 100);
    EXPECT_FLOAT_EQ(curve.alpha(1.5f), 55);
}

TEST(AlphaCurve, PointsFarApartStillBlendToAFiniteAlpha) {
    // The depths lie 6e38 apart, more than a float can hold, so a plain float subtraction would
    // give infinity.
    const AlphaCurve curve{{{-3e38f, 0}, {3e38f, 3e38f}}};
    EXPECT_FLOAT_EQ(curve.alpha(0), 1.5e38f);
}

} // namespace
} // namespace wrn::scene::terrainwater
