/*
 * Checks the conversions between float headings in radians and the eight compass directions 0 to
 * 7, along with wrapping, snapping and counting turns. Heading 0 points along +x, which is
 * direction 2, and direction 0, along -y, is a quarter turn, so direction numbers fall as headings
 * rise. A slower reference calculation checks compassDirection over a dense sweep, while the other
 * functions mostly meet tables of worked cases. In those tables a NaN or infinite input counts as
 * 0.
 */
#include "sim/walking/headings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace wrn::sim {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// A double, so the expected values are not rounded the way the float results are; the tolerance of
// 1e-6 in the table below takes up the difference.
constexpr double kPiD = 3.14159265358979323846;

TEST(Headings, compassDirectionUndoesCompassHeading) {
    for (int d = 0; d < 8; ++d)
        EXPECT_EQ(compassDirection(compassHeading(d)), d) << d;
}

// The direction worked out in full: the whole turns taken off by division, the octant taken modulo 8 as a float.
int compassDirectionInFull(float heading) {
    const float h = std::isfinite(heading) ? heading : 0.0f;
    // Rounding down rather than towards zero lifts negative headings into the first turn: -pi / 2
    // is -0.25 turns, floor gives -1, and around becomes 3 pi / 2.
    const float around = h - std::floor(h / kTwoPi) * kTwoPi;
    // The half in 2.5 centres each octant on its direction. For -pi / 2, around is 6 octants, and
    // 2.5 - 6 = -3.5 floors to -4. The modulo comes before the cast because at headings such as
    // 3e38 the rounding error left in around can be far outside the range of int.
    float rest = std::fmod(std::floor(2.5f - around / kQuarterPi), 8.0f);
    // fmod keeps the sign of its first argument, so the -4 of the example needs 8 added to become
    // direction 4.
    if (rest < 0.0f) rest += 8.0f;
    return static_cast<int>(rest) & 7;
}

TEST(Headings, compassDirectionAnswersAsWorkedOutInFullAtEveryHeading) {
    // Either side of 0 and of the bounds within which the whole turns to take off are known, and far out.
    std::vector<float> headings = {0.0f,    -0.0f,      1e-30f, -1e-30f, -1e-31f,
                                   -1e-45f, 5.9999995f, 6.0f,   -3.2f,   -3.2000003f};
    // At 1e9 neighbouring floats already lie 64 apart, about ten turns, so the answer there
    // depends on rounding and both calculations must round to the same octant.
    for (float h : {kTwoPi, std::nextafter(kTwoPi, 0.0f), -kTwoPi, kPi, -kPi, 1e9f, -1e9f, 3e38f, -3e38f, kNaN})
        headings.push_back(h);
    // About 57,000 headings over more than three turns each way.
    for (float h = -20.0f; h < 20.0f; h += 0.0007f)
        headings.push_back(h);
    for (int d = -16; d <= 16; ++d) { // the octant boundaries, and a float either side
        // Odd d gives the boundaries between octants, at pi / 8, 3 pi / 8 and so on; even d gives
        // the octant centres.
        const float edge = static_cast<float>(d) * kQuarterPi / 2;
        for (float h : {edge, std::nextafter(edge, -99.0f), std::nextafter(edge, 99.0f)})
            headings.push_back(h);
    }
    // ASSERT ends the test at the first mismatch, so one wrong octant does not print thousands of
    // failures.
    for (float h : headings)
        ASSERT_EQ(compassDirection(h), compassDirectionInFull(h)) << h;
}

TEST(Headings, octantOfTheEightUnitStepsIsTheirCompassDirection) {
    // Index d holds the step for direction d as (dx, dy), starting along -y and passing through +x
    // at 2 and +y at 4.
    const float steps[8][2] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};
    for (int d = 0; d < 8; ++d)
        EXPECT_EQ(octant(steps[d][0], steps[d][1]), d) << d;
}

struct HeadingCase {
    const char* what;
    // Returns double so that calls giving an int direction and calls giving a float angle fit the
    // same table.
    std::function<double()> got;
    double want;
};

TEST(Headings, answerEachCaseAsGiven) {
    const HeadingCase cases[] = {
        {"compassHeading(0) is a quarter turn", [] { return compassHeading(0); }, kPiD / 2},
        {"compassHeading(7) is not wrapped", [] { return compassHeading(7); }, -5 * kPiD / 4},
        {"drawnHeading(0.3) is the east direction", [] { return drawnHeading(0.3f); }, 0},
        {"drawnHeading of a full turn back", [] { return drawnHeading(-2 * kPi + 0.1f); }, 0},
        {"compassDirection of a heading over a turn", [] { return compassDirection(2 * kPi + kPi / 2); }, 0},
        {"compassDirection of a negative heading", [] { return compassDirection(-kPi / 2); }, 4},
        {"wrapAngle(-pi) is pi", [] { return wrapAngle(-kPi); }, kPi},
        {"wrapAngle(pi) stays pi", [] { return wrapAngle(kPi); }, kPi},
        {"wrapAngle(2 pi) is 0", [] { return wrapAngle(2 * kPi); }, 0},
        {"wrapAngle(3 pi / 2) is -pi / 2", [] { return wrapAngle(3 * kPi / 2); }, -kPiD / 2},
        {"wrapAngle(-7 pi / 2) is pi / 2", [] { return wrapAngle(-7 * kPi / 2); }, kPiD / 2},
        {"snapHeading(0.39) rounds down", [] { return snapHeading(0.39f); }, 0},
        {"snapHeading(0.40) rounds up", [] { return snapHeading(0.40f); }, kPiD / 4},
        {"snapHeading is not wrapped", [] { return snapHeading(7.0f); }, 9 * kPiD / 4},
        {"octant(0, 0) is 3", [] { return octant(0, 0); }, 3},
        {"octant(1, 0.41) is x-dominant", [] { return octant(1, 0.41f); }, 2},
        {"octant(1, 0.42) is diagonal", [] { return octant(1, 0.42f); }, 3},
        {"octant(-0.42, -1) is diagonal", [] { return octant(-0.42f, -1); }, 7},
        {"octant(-0.41, -1) is y-dominant", [] { return octant(-0.41f, -1); }, 0},
        {"compassDirection(NaN) is that of 0", [] { return compassDirection(kNaN); }, 2},
        {"compassDirection(infinity) is that of 0", [] { return compassDirection(-kInfinity); }, 2},
        {"compassDirection of a huge heading is a direction", [] { return compassDirection(3e38f) & ~7; }, 0},
        {"drawnHeading(NaN) is 0", [] { return drawnHeading(kNaN); }, 0},
        {"wrapAngle(infinity) is 0", [] { return wrapAngle(kInfinity); }, 0},
        {"wrapAngle(NaN) is 0", [] { return wrapAngle(kNaN); }, 0},
        {"snapHeading(NaN) is 0", [] { return snapHeading(kNaN); }, 0},
        {"octant(NaN, -1) counts dx as 0", [] { return octant(kNaN, -1); }, 0},
        {"octant(-1, infinity) counts dy as 0", [] { return octant(-1, kInfinity); }, 6},
    };
    // A NaN result fails as well, because EXPECT_NEAR needs the difference to compare within the
    // tolerance.
    for (const HeadingCase& c : cases)
        EXPECT_NEAR(c.got(), c.want, 1e-6) << c.what;
}

TEST(Headings, wrappedAnglesLieAboveMinusPiUpToPi) {
    for (float h = -20.0f; h < 20.0f; h += 0.37f) {
        float wrapped = wrapAngle(h);
        EXPECT_GT(wrapped, -kPi) << h;
        EXPECT_LE(wrapped, kPi) << h;
        // The wrapped angle may differ from h only by whole turns. std::remainder rounds to the
        // nearest turn, so a tiny negative error stays near 0 instead of showing up near 2 pi.
        EXPECT_NEAR(std::remainder(wrapped - h, 2 * kPiD), 0, 1e-5) << h;
    }
}

constexpr float degrees(float d) { return d * kPi / 180.0f; }

// Left turns count up and right turns down, in steps of 45 degrees, and the answer runs from -4 to
// 3 because an exact half turn is -4 either way. A turn need not be a full step to count: 39
// degrees gives 0 but 41 gives 1. In the last row the difference, 6e38, overflows float to
// infinity and must still give 0.
TEST(Headings, turnCountIsTheNumberOfCompassStepsOfATurn) {
    struct Case {
        const char* what;
        float from;
        float to;
        int want;
    };
    const Case cases[] = {
        {"no turn", 0, 0, 0},
        {"39 degrees left", 0, degrees(39), 0},
        {"39 degrees right", 0, degrees(-39), 0},
        {"41 degrees left", 0, degrees(41), 1},
        {"41 degrees right", 0, degrees(-41), -1},
        {"a quarter turn", 0, kPi / 2, 2},
        {"the exact back", 0, kPi, -4},
        {"the exact back the other way", 0, -kPi, -4},
        {"170 degrees stays on its side", 0, degrees(170), 3},
        {"172 degrees goes the other way", 0, degrees(172), -4},
        {"across the wrap", degrees(170), degrees(-170), 0},
        {"from a heading over a turn", 4 * kPi, 4 * kPi + kPi / 4, 1},
        {"from NaN counts from 0", kNaN, kPi / 2, 2},
        {"to infinity counts as to 0", kPi / 2, kInfinity, -2},
        {"huge headings whose difference overflows", -3e38f, 3e38f, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(turnCount(c.from, c.to), c.want) << c.what;
}

} // namespace
} // namespace wrn::sim
