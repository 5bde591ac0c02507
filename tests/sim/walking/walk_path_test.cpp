/*
 * Checks how a route of points becomes a path that can be walked, stage by stage. routeShape says
 * whether to go straight and which headings to use, layPoints spaces points along the legs and
 * reports the heading of arrival, and WalkPath turns such points into a curve with a table of
 * lengths. Distances along that curve are then the common currency: at takes one and gives a pose,
 * nearest takes a place and gives one back. Headings are atan2(-dy, dx) throughout, so 0 runs
 * along +x and a quarter turn runs along -y.
 */
#include "sim/walking/walk_path.h"

#include "sim/walking/headings.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace wrn::sim {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kEps = 1e-5f;

using Points = std::vector<WalkPoint>;

// Compares sizes before any index is used, since the loop reads want at got's indices. The ASSERT
// leaves only this helper, not the test that called it, so the remaining cases still run after a
// mismatch.
void expectPoints(const Points& got, const Points& want, const char* what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].first, want[i].first, 1e-4f) << what << " point " << i;
        EXPECT_NEAR(got[i].second, want[i].second, 1e-4f) << what << " point " << i;
    }
}

struct ShapeCase {
    const char* what;
    Points points;
    float heading;
    float endHeading;
    bool hasStep;
    RouteShape want;
};

TEST(RouteShape, answersEachRouteAsGiven) {
    const float c = kPi / 4; // snapHeading(1.0)
    // The closing {} of a wanted shape is an empty finalHeading: no turn remains after arriving.
    // Directions follow from the points: (-0.1414, 0.1414) heads -135 degrees, which is 135 off
    // heading 0 and, the short way round, also 135 off a heading of 90.
    const ShapeCase cases[] = {
        {"one point", {{0, 0}}, 0.3f, 1.0f, true, {false, 0.3f, 0.3f, c, {}}},
        {"no length", {{1, 1}, {1, 1}}, 0.3f, 1.0f, true, {false, 0.3f, 0.3f, c, {}}},
        {"a length that is not finite", {{0, 0}, {kNaN, 0}}, 0.3f, 1.0f, true, {false, 0.3f, 0.3f, c, {}}},
        {"longer than 0.75", {{0, 0}, {0.4f, 0}, {0, 0}}, 0.3f, 1.0f, true, {false, 0.3f, 0.3f, c, {}}},
        {"ending more than 0.5 away", {{0, 0}, {0.6f, 0}}, 0.3f, 1.0f, true, {false, 0.3f, 0.3f, c, {}}},
        {"length 0.5 ending 0.3 away shuffles", {{0, 0}, {0.4f, 0}, {0.3f, 0}}, 0.3f, 1.0f, false, {true, c, c, c, {}}},
        {"0.2 with a step and the end heading the Zora's",
         {{0, 0}, {0.2f, 0}},
         kPi / 2,
         kPi / 2,
         true,
         {true, kPi / 2, kPi / 2, kPi / 2, {}}},
        {"0.2 with a step leaving 135 degrees off both headings",
         {{0, 0}, {-0.1414f, 0.1414f}},
         0.0f,
         kPi / 2,
         true,
         {true, kPi / 2, kPi / 2, kPi / 2, {}}},
        // Turned a quarter toward the leg going -y; arrives along the leg, then turns to the end heading.
        {"0.2 without a step", {{0, 0}, {0, -0.2f}}, 0.0f, kPi, false, {false, kPi / 2, kPi / 2, kPi / 2, kPi}},
        {"0.2 with a step turning less than 90 from the end heading",
         {{0, 0}, {0, -0.2f}},
         0.0f,
         3 * kPi / 4,
         true,
         {false, kPi / 2, kPi / 2, kPi / 2, 3 * kPi / 4}},
        {"non-finite headings count as 0", {{0, 0}}, kNaN, kInfinity, false, {false, 0, 0, 0, {}}},
    };
    for (const ShapeCase& test : cases) {
        const RouteShape got = routeShape(test.points, test.heading, test.endHeading, test.hasStep);
        EXPECT_EQ(got.straight, test.want.straight) << test.what;
        EXPECT_NEAR(got.turnTo, test.want.turnTo, kEps) << test.what;
        EXPECT_NEAR(got.startHeading, test.want.startHeading, kEps) << test.what;
        EXPECT_NEAR(got.endHeading, test.want.endHeading, kEps) << test.what;
        // Stops unless both sides agree on having a final heading, so the check below can
        // dereference both after testing just one.
        ASSERT_EQ(got.finalHeading.has_value(), test.want.finalHeading.has_value()) << test.what;
        if (got.finalHeading) {
            EXPECT_NEAR(*got.finalHeading, *test.want.finalHeading, kEps) << test.what;
        }
    }
}

struct LayCase {
    const char* what;
    Points points;
    float startHeading;
    float endHeading;
    Points want;
    float arrival;
};

TEST(LayPoints, laysEachRouteAsGiven) {
    // The last point but one lies a third of a step behind the end: for a step of 0.25 that is
    // about 0.0833, so at x = 0.9167 on a leg of length 1.
    const float back = 0.25f * 0.3333f;
    // The 30 degree row, traced: the start moves 0.25 along its own heading to (0.2165, -0.125),
    // leaving about 0.793 to the end. That makes three steps of about 0.264 rather than 0.25,
    // since the steps are stretched to end exactly on the leg's end. The point behind the end is
    // then 0.264 / 3 = 0.088 back, at x = 0.9118.
    const LayCase cases[] = {
        {"a straight leg: start moved 0.25, steps of 0.25, a point behind the end",
         {{0, 0}, {1, 0}},
         0.0f,
         0.0f,
         {{0, 0}, {0.25f, 0}, {0.5f, 0}, {0.75f, 0}, {1 - back, 0}, {1, 0}},
         0.0f},
        {"non-finite coordinates count as 0",
         {{kNaN, 0}, {1, kInfinity}},
         0.0f,
         0.0f,
         {{0, 0}, {0.25f, 0}, {0.5f, 0}, {0.75f, 0}, {1 - back, 0}, {1, 0}},
         0.0f},
        {"a start heading 90 degrees off leaves along the leg",
         {{0, 0}, {1, 0}},
         kPi / 2,
         0.0f,
         {{0, 0}, {0.25f, 0}, {0.5f, 0}, {0.75f, 0}, {1 - back, 0}, {1, 0}},
         0.0f},
        {"a start heading 30 degrees off keeps it",
         {{0, 0}, {1, 0}},
         kPi / 6,
         0.0f,
         {{0, 0}, {0.2165064f, -0.125f}, {0.4776709f, -0.0833333f}, {0.7388355f, -0.0416667f}, {0.9118494f, 0}, {1, 0}},
         0.0f},
        {"two legs: a point every 0.2 on the second, arriving along it",
         {{0, 0}, {1, 0}, {1, 1}},
         0.0f,
         -kPi / 2,
         {{0, 0},
          {0.25f, 0},
          {0.5f, 0},
          {0.75f, 0},
          {1, 0},
          {1, 0.2f},
          {1, 0.4f},
          {1, 0.6f},
          {1, 0.8f},
          {1, 1 - 0.2f * 0.3333f},
          {1, 1}},
         -kPi / 2},
        {"an end heading 90 degrees off the last step is laid along it",
         {{0, 0}, {1, 0}},
         0.0f,
         kPi / 2,
         {{0, 0}, {0.25f, 0}, {0.5f, 0}, {0.75f, 0}, {1 - back, 0}, {1, 0}},
         0.0f},
        // A leg shorter than one step is one step, so its direction stays defined.
        {"a leg shorter than 0.2",
         {{0, 0}, {0.1f, 0}},
         0.0f,
         0.0f,
         {{0, 0}, {0.03333f, 0}, {0.1f - 0.06667f * 0.3333f, 0}, {0.1f, 0}},
         0.0f},
        {"no points", {}, 0.0f, 0.7f, {}, 0.7f},
    };
    for (const LayCase& test : cases) {
        // Starts as NaN so that a call that never writes arrival fails the check: EXPECT_NEAR
        // fails for NaN whatever the wanted value. Even a route without points has to write it,
        // giving back the end heading it was passed.
        float arrival = kNaN;
        expectPoints(layPoints(test.points, test.startHeading, test.endHeading, arrival), test.want, test.what);
        EXPECT_NEAR(arrival, test.arrival, kEps) << test.what;
        // walkPathPoints has to give the same points as layPoints, only without the heading of
        // arrival.
        expectPoints(walkPathPoints(test.points, test.startHeading, test.endHeading), test.want, test.what);
    }
}

// The leg from the moved start (0.25, 0) to (1, -0.2) heads about 15 degrees, so the snapped 45 is
// about 30 off and is kept. The point behind the end must therefore lie along 45 degrees, not
// along the leg.
TEST(LayPoints, keepsACompassEndHeadingWithin40DegreesOfTheLastStep) {
    float arrival = 0.0f;
    const Points laid =
        layPoints({{0, 0}, {1, -0.2f}}, 0.0f, 0.6f, arrival); // snaps to 45 degrees, 30 off the last step
    EXPECT_NEAR(arrival, kPi / 4, kEps);
    const WalkPoint beforeEnd = laid[laid.size() - 2];
    const float stepBack = std::hypot(0.75f, 0.2f) / 3 * 0.3333f; // three steps from the moved start
    EXPECT_NEAR(beforeEnd.first, 1 - stepBack * std::cos(kPi / 4), 1e-5f);
    // Plus, where x has minus: a heading of 45 degrees runs toward -y, so stepping back from the
    // end raises y.
    EXPECT_NEAR(beforeEnd.second, -0.2f + stepBack * std::sin(kPi / 4), 1e-5f);
}

// Two limits meet here. The first leg is cut into 100000 steps of about 0.5 instead of some 200000
// of 0.25, and the list ends at 100000 points. Two of those are the start and the moved start, so
// the last point is 99998 steps on, near x = 49999, and the second leg is never reached.
TEST(LayPoints, stopsAtAHundredThousandPoints) {
    float arrival = 0.0f;
    const Points laid = layPoints({{0, 0}, {50000, 0}, {50000, 50000}}, 0.0f, 0.0f, arrival);
    ASSERT_EQ(laid.size(), 100000u);
    EXPECT_NEAR(laid.back().first, 0.25f + (laid.size() - 2) * (50000 - 0.25f) / 100000, 0.1f);
    EXPECT_EQ(laid.back().second, 0.0f);
}

// Measures the curve independently of the length table, by summing 10000 chords for each segment.
// The sum is kept in double because adding so many tiny chords in float would lose digits. The
// path needs at least one control.
float denseLength(const WalkPath& path) {
    double total = 0;
    WalkPoint previous = path.controls.front();
    // A segment is shaped by four controls in a row, so there are three fewer segments than
    // controls. Adding 3 on the left, rather than subtracting it on the right, keeps the unsigned
    // size from wrapping on a short list.
    for (std::size_t segment = 0; segment + 3 < path.controls.size(); ++segment) {
        for (int k = 1; k <= 10000; ++k) {
            const WalkPoint p = path.curve(segment, k / 10000.0f);
            total += std::hypot(p.first - previous.first, p.second - previous.second);
            previous = p;
        }
    }
    return static_cast<float>(total);
}

const Points kBend = {{0, 0}, {2, 0}, {2, 1.5f}, {3.5f, 2}};

TEST(WalkPath, triplesTheEndsAndTablesTheArcLength) {
    const WalkPath path(kBend, 0.0f, 0.0f, false);
    ASSERT_GE(path.controls.size(), 6u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(path.controls[i], kBend.front()) << i;
        EXPECT_EQ(path.controls[path.controls.size() - 1 - i], kBend.back()) << i;
    }
    // The fourth control must differ, which makes it exactly three copies of the start and not
    // more.
    EXPECT_NE(path.controls[3], kBend.front());
    // One entry for distance 0, then 32 for each segment: the smallest path, of 6 controls, has 3
    // segments and 97 entries.
    ASSERT_EQ(path.lengths.size(), 1 + 32 * (path.controls.size() - 3));
    EXPECT_EQ(path.lengths.front(), 0.0f);
    EXPECT_EQ(path.lengths.back(), path.length());
    EXPECT_NEAR(path.length(), denseLength(path), 1e-3f);
    for (std::size_t i = 1; i < path.lengths.size(); ++i)
        ASSERT_GE(path.lengths[i], path.lengths[i - 1]) << i;
}

TEST(WalkPath, startsAndEndsExactlyAtTheRoutesEndsAlongTheirHeadings) {
    const WalkPath path(kBend, kPi / 2, 0.0f, false);
    const PathPose start = path.at(0);
    EXPECT_NEAR(start.point.first, 0, kEps);
    EXPECT_NEAR(start.point.second, 0, kEps);
    ASSERT_TRUE(start.heading);
    EXPECT_NEAR(*start.heading, 0.0f, 0.05f); // the quarter turn off the leg snaps away
    const PathPose end = path.at(path.length());
    EXPECT_NEAR(end.point.first, 3.5f, kEps);
    EXPECT_NEAR(end.point.second, 2.0f, kEps);
}

// The middle point and both headings passed in are dropped: the controls are just the two ends,
// three times each, and the pose halfway heads 0, along the line from first to last point.
TEST(WalkPath, straightKeepsTheFirstAndLastPoint) {
    const WalkPath path({{0, 0}, {0.3f, 0.1f}, {0.5f, 0}}, 1.0f, 2.0f, true);
    const Points want = {{0, 0}, {0, 0}, {0, 0}, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}};
    EXPECT_EQ(path.controls, want);
    EXPECT_NEAR(path.length(), 0.5f, 1e-4f);
    const PathPose middle = path.at(0.25f);
    EXPECT_NEAR(middle.point.first, 0.25f, 1e-3f);
    EXPECT_NEAR(middle.point.second, 0.0f, kEps);
    ASSERT_TRUE(middle.heading);
    EXPECT_NEAR(*middle.heading, 0.0f, kEps);
}

TEST(WalkPath, atClampsTheDistance) {
    const WalkPath path(kBend, 0.0f, 0.0f, false);
    const float total = path.length();
    // At the end there is nothing ahead to aim at, so the heading wanted there is the direction of
    // the path's last 0.01.
    const PathPose lastBit = path.at(total - 0.01f);
    const PathPose end = path.at(total);
    const float wantHeading =
        std::atan2(-(end.point.second - lastBit.point.second), end.point.first - lastBit.point.first);
    for (float s : {total, total + 5.0f}) {
        const PathPose got = path.at(s);
        EXPECT_EQ(got.point, end.point) << s;
        ASSERT_TRUE(got.heading) << s;
        EXPECT_NEAR(*got.heading, wantHeading, 1e-4f) << s;
    }
    // Infinity goes to the start like the other non-finite distances, not to the end as a merely
    // large distance does.
    for (float s : {-3.0f, kNaN, kInfinity, -kInfinity}) {
        const PathPose got = path.at(s);
        EXPECT_EQ(got.point, path.at(0).point) << s;
        ASSERT_TRUE(got.heading) << s;
        EXPECT_NEAR(*got.heading, *path.at(0).heading, kEps) << s;
    }
}

TEST(WalkPath, aPathOfOnePointOrNoneHasNoLengthAndNoHeading) {
    const WalkPath one({{2, 3}}, 0.0f, 0.0f, false);
    EXPECT_EQ(one.length(), 0.0f);
    for (float s : {0.0f, 1.0f}) {
        const PathPose got = one.at(s);
        EXPECT_EQ(got.point, WalkPoint(2, 3));
        EXPECT_FALSE(got.heading);
    }
    // Covers both ways to get an empty path, default built and built from no points. Its pose
    // falls back to (0, 0), and nearest gives 0 rather than the 0.5 it was asked to search from.
    for (const WalkPath& empty : {WalkPath(), WalkPath({}, 0.0f, 0.0f, true)}) {
        const PathPose got = empty.at(1.0f);
        EXPECT_EQ(got.point, WalkPoint(0, 0));
        EXPECT_FALSE(got.heading);
        EXPECT_EQ(empty.nearest(1, 1, 0.5f), 0.0f);
    }
}

// Bit for bit, so that a place worked out from a cursor is the very place worked out without.
void expectSamePose(const PathPose& got, const PathPose& want, float s) {
    // Comparing bits tells -0 from 0 and lets two identical NaNs match; a float comparison does
    // neither.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(got.point.first), std::bit_cast<std::uint32_t>(want.point.first)) << s;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(got.point.second), std::bit_cast<std::uint32_t>(want.point.second)) << s;
    ASSERT_EQ(got.heading.has_value(), want.heading.has_value()) << s;
    if (got.heading) {
        EXPECT_EQ(std::bit_cast<std::uint32_t>(*got.heading), std::bit_cast<std::uint32_t>(*want.heading)) << s;
    }
}

TEST(WalkPath, atFromACursorAnswersAsAtWhereverTheCursorWasLeft) {
    const WalkPath bend(kBend, 0.0f, 0.0f, false);
    // Flat stretches longer than a search goes a sample at a time: many samples share one length.
    WalkPath flat = bend;
    // Samples 39 to 99 now share one length. Later entries are lowered to an earlier one, so the
    // table still never falls, and sample 100 jumps back up to its untouched value.
    for (std::size_t i = 40; i < 100; ++i)
        flat.lengths[i] = flat.lengths[39];
    for (std::size_t i = 200; i < 203; ++i)
        flat.lengths[i] = flat.lengths[199];
    // A length past the float range: the lengths can't be trusted to be in order.
    const WalkPath huge({{-3e38f, 0}, {3e38f, 0}}, 0.0f, 0.0f, true);
    // The ends are 6e38 apart, and a float stops at about 3.4e38.
    ASSERT_FALSE(std::isfinite(huge.length()));

    std::vector<float> walked; // on by a walk's steps, back by a sweep's, then jumps both ways
    for (float s = -0.1f; s < bend.length() + 0.2f; s += 0.066f)
        walked.push_back(s);
    for (float s = bend.length(); s > 0.0f; s -= 0.05f)
        walked.push_back(s);
    for (float s : {0.0f, 0.0f, bend.length(), 0.3f, 0.3f, bend.length() / 2, kNaN, kInfinity, -kInfinity, 0.01f})
        walked.push_back(s);
    // Distances equal to a table entry are where a search from a cursor and a search from scratch
    // could settle on different neighbours, most of all where several entries are equal.
    const std::size_t onSamples[] = {0, 1, 39, 40, 99, 100, 199, 201, 203, 300}; // the flat ones among them
    for (std::size_t k : onSamples)
        walked.push_back(flat.lengths[k]);

    const struct {
        const char* what;
        const WalkPath& path;
        std::size_t startAt;
    } cases[] = {
        {"a bent path from its start", bend, 0},
        {"a bent path from a cursor past its end", bend, 1000000},
        {"a path with flat stretches", flat, 70},
        {"a path of no finite length", huge, 5},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        // One cursor serves the whole list, so each call starts from wherever the one before left
        // it. A new cursor for each distance would only test the starting position.
        PathCursor cursor{row.startAt};
        for (float s : walked)
            expectSamePose(row.path.at(s, cursor), row.path.at(s), s);
    }
}

// The third argument is a lower bound on the answer, not just a hint: from 0.2 the place nearest
// to (-1, 0) is 0.2, though 0 is closer. A bound past the end gives the full length, and NaN
// counts as 0.
TEST(WalkPath, nearestSearchesFromTheGivenDistance) {
    const WalkPath line({{0, 0}, {1, 0}}, 0.0f, 0.0f, true);
    EXPECT_NEAR(line.nearest(0.5f, 0.3f, 0.0f), 0.5f, 0.02f);
    EXPECT_EQ(line.nearest(-1, 0, 0.0f), 0.0f);
    EXPECT_EQ(line.nearest(-1, 0, kNaN), 0.0f);
    EXPECT_NEAR(line.nearest(-1, 0, 0.2f), 0.2f, 0.02f);
    EXPECT_GE(line.nearest(-1, 0, 0.2f), 0.2f);
    EXPECT_EQ(line.nearest(0.5f, 0, 7.0f), line.length());

    // A path back to its start touches the start again at its end: the start wins unless it is left out.
    const WalkPath there({{0, 0}, {1, 0}, {0, 0}}, 0.0f, kPi, false);
    EXPECT_EQ(there.at(there.length()).point, WalkPoint(0, 0));
    EXPECT_EQ(there.nearest(0, 0, 0.0f), 0.0f);
    EXPECT_EQ(there.nearest(0, 0, there.length() / 2), there.length());
}

} // namespace
} // namespace wrn::sim
