/*
 * Checks a curve from its text form to its values. ScoreCurve::parse collects "(x;y)" pairs into
 * points sorted by x, at most 256 of them, and the call operator then interpolates between those
 * points. The parsing tests compare the whole point list, while the value tests parse a short text
 * and evaluate the curve at chosen positions.
 */
#include "sim/autonomy/score_curve.h"

#include "support/comma_locale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace wrn::sim {
namespace {

using Points = std::vector<std::pair<float, float>>;

// Turns the points into standard pairs so that a whole curve can be compared, in order and
// exactly, with one EXPECT_EQ.
Points pointsOf(const ScoreCurve& curve) {
    Points points;
    for (const ScoreCurve::Point& point : curve.points)
        points.emplace_back(point.x, point.y);
    return points;
}

// Gives x values 0 to count - 1 without repeats, since a repeated x would be dropped and the point
// count would fall short.
std::string pairs(int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "(" + std::to_string(i) + ";1)";
    return text;
}

TEST(ScoreCurveParse, readsPairsAnywhereSortedAndSkipsWhatDoesNotRead) {
    struct Row {
        const char* what;
        std::string text;
        Points points;
    };
    // The first of two pairs with the same x wins, so (1;2)(1;5) keeps 2. In the 64-character row,
    // "(1;" and 61 zeros fill the window; the 5 is the 65th character, so y reads as 0 and the
    // pair counts without its closing parenthesis. A short text without one gives no point.
    const std::vector<Row> rows = {
        {"sorted, a repeated x dropped", "(1;2)(1;5)(0;0)", {{0, 0}, {1, 2}}},
        {"text between pairs", "weight (10;3) then (-2.5;1e1).", {{-2.5f, 10}, {10, 3}}},
        {"a blank before x", "( 1;2)", {{1, 2}}},
        {"a blank before y", "(1; 2)", {{1, 2}}},
        {"a blank after x", "(1 ;2)", {}},
        {"no y", "(1;)", {}},
        {"not finite", "(inf;1)(2;nan)(3;-inf)", {}},
        {"no semicolon", "(1,2)(3;4)", {{3, 4}}},
        {"no closing parenthesis", "(1;2", {}},
        {"nothing read as x is 0", "(;7)", {{0, 7}}},
        {"a pair is read to its 64th character", "(1;" + std::string(61, '0') + "5)", {{1, 0}}},
        {"a second opening parenthesis spoils the pair", "((1;2)(3;4)", {{3, 4}}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(pointsOf(ScoreCurve::parse(row.text)), row.points) << row.what;
}

TEST(ScoreCurveParse, readsNumbersWithoutTheLocale) {
    test::CommaDecimalLocale comma;
    // Without an active comma locale the test would pass for any parser, so it is skipped with the
    // reason.
    if (!comma.active()) GTEST_SKIP() << comma.why();
    EXPECT_EQ(pointsOf(ScoreCurve::parse("(1.5;2)(2,5;3)")), (Points{{1.5f, 2}}));
}

TEST(ScoreCurveParse, keeps256PointsAndWarnsOnceOfTheRest) {
    ::testing::internal::CaptureStderr();
    ScoreCurve full = ScoreCurve::parse(pairs(256));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(full.points.size(), 256u);

    ::testing::internal::CaptureStderr();
    // Two overflowing parses share one capture because the warning is expected for the first
    // alone. An earlier overflow in the same process could use it up and fail this test.
    ScoreCurve over = ScoreCurve::parse(pairs(300));
    ScoreCurve again = ScoreCurve::parse(pairs(300));
    std::string warned = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(over.points.size(), 256u);
    EXPECT_EQ(over.points.back().x, 255.0f);
    EXPECT_EQ(again.points.size(), 256u);
    const std::string warning = "happiness: a score curve past 256 points ignores the rest";
    // Has to stop the test on a miss, as the next search starts one past the position found here.
    ASSERT_NE(warned.find(warning), std::string::npos) << warned;
    EXPECT_EQ(warned.find(warning, warned.find(warning) + 1), std::string::npos) << "warned twice: " << warned;
}

TEST(ScoreCurveValue, holdsItsEndsAndIsLinearBetween) {
    const ScoreCurve curve = ScoreCurve::parse("(-10;4)(0;0)(10;20)");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // At -5 the curve is halfway from 4 to 0, giving 2; at 2.5 it is a quarter of the way to 20,
    // giving 5. NaN takes the first point's value.
    const std::vector<std::pair<float, float>> rows = {
        {-50, 4}, {-10, 4}, {nan, 4}, {-5, 2}, {0, 0}, {2.5f, 5}, {9, 18}, {10, 20}, {1e30f, 20},
    };
    for (auto [x, y] : rows)
        EXPECT_FLOAT_EQ(curve(x), y) << "at " << x;
    EXPECT_EQ(ScoreCurve{}(3.0f), 0.0f);
    EXPECT_EQ(ScoreCurve::parse("(5;7)")(-1.0f), 7.0f);
    EXPECT_EQ(ScoreCurve::parse("(5;7)")(9.0f), 7.0f);
}

TEST(ScoreCurveValue, interpolatesInDoublePrecision) {
    // In single precision the step (x - x0) / (x1 - x0) × (y1 - y0) rounds twice.
    const ScoreCurve curve = ScoreCurve::parse("(0;0)(3;7777777)");
    // 7777777 / 3 is 2592592.33, and floats of this size lie 0.25 apart, so .25 is the nearest.
    // EXPECT_EQ is needed because EXPECT_FLOAT_EQ tolerates 4 steps and would accept both values.
    EXPECT_EQ(curve(1.0f), 2592592.25f); // 2592592.5 in single precision
}

} // namespace
} // namespace wrn::sim
