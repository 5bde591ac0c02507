/*
 * Checks how contact between two moving Zora is found within one step of time. pointsMeet gives
 * the fraction of the step at which two points, each moving in a straight line, first come within
 * a radius, or nothing. sweepContact applies that idea twice, to A's body and to a point 0.35
 * ahead of A, and gives the earlier contact; the radii are 0.3165 and 0.204. sweepStepMs chooses
 * how long such a step lasts.
 */
#include "sim/walking/sweep_contact.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace wrn::sim {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

void expectFraction(std::optional<float> got, std::optional<float> want) {
    // ASSERT leaves only this helper, which is enough to keep the lines below from reading an
    // empty optional.
    ASSERT_EQ(got.has_value(), want.has_value());
    if (want) {
        EXPECT_NEAR(*got, *want, 1e-4f);
    }
}

// The rows follow 50 / speed cut down to whole milliseconds, never below 1: 50 / 3 = 16.67 gives
// 16 and 50 / 100 = 0.5 gives 1. Speeds of 0.01 or less, and NaN, get 200 instead.
TEST(SweepStepMs, movesAboutAFiftiethOfATileAStep) {
    const struct {
        float speed;
        int ms;
    } cases[] = {{2, 25},      {3, 16},  {100, 1},  {kInfinity, 1}, {0.011f, 4545},
                 {0.01f, 200}, {0, 200}, {-5, 200}, {kNaN, 200}};
    for (const auto& test : cases)
        EXPECT_EQ(sweepStepMs(test.speed), test.ms) << test.speed;
}

// Only the relative motion matters. With both moving, the gap shrinks from 4 to 0 over the step
// and equals the radius 1 after 3 of those 4 tiles, so 0.75. Points already in reach give 0 even
// before they move, and points that keep their distance outside the radius give none.
TEST(PointsMeet, findsTheEarliestFractionAtWhichTwoMovingPointsTouch) {
    const struct {
        const char* name;
        float ax0, ay0, ax1, ay1, bx0, by0, bx1, by1, radius;
        std::optional<float> fraction;
    } cases[] = {
        {"A runs into B standing", 0, 0, 4, 0, 3, 0, 3, 0, 1, 0.5f},
        {"both move toward each other", 0, 0, 2, 0, 4, 0, 2, 0, 1, 0.75f},
        {"already within the radius", 0, 0, 4, 0, 0.5f, 0, 0.5f, 0, 1, 0.0f},
        {"no relative motion", 0, 0, 1, 0, 3, 0, 4, 0, 1, std::nullopt},
        {"passing by", 0, 0, 4, 0, 2, 3, 2, 3, 1, std::nullopt},
        {"not yet at the end", 0, 0, 1, 0, 3, 0, 3, 0, 1, std::nullopt},
        {"moving apart", 0, 0, -4, 0, 3, 0, 3, 0, 1, std::nullopt},
        {"a NaN position", kNaN, 0, 4, 0, 3, 0, 3, 0, 1, std::nullopt},
        {"a NaN radius", 0, 0, 4, 0, 3, 0, 3, 0, kNaN, std::nullopt},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        expectFraction(
            pointsMeet(test.ax0, test.ay0, test.ax1, test.ay1, test.bx0, test.by0, test.bx1, test.by1, test.radius),
            test.fraction);
    }
}

SweepPlace at(float x, float y, float facingX = 0.0f, float facingY = 0.0f) { return {x, y, facingX, facingY}; }

TEST(SweepContact, touchesWithTheBodyOrThePointAheadOfA) {
    // The front 0.35 ahead of A meets B standing 1.5 along when it has come 1.15 - 0.204 of A's 1 or 2 tiles.
    const float frontOfOne = 1.15f - 0.204f;
    // 0.946 of 2 tiles, about 0.47, which is earlier than the body's contact.
    const std::optional<float> frontOfTwo = pointsMeet(0.35f, 0, 2.35f, 0, 1.5f, 0, 1.5f, 0, 0.204f);
    // (1.5 - 0.3165) / 2, about 0.59. This is the answer only when A faces away and its front
    // trails behind.
    const std::optional<float> bodyOfTwo = pointsMeet(0, 0, 2, 0, 1.5f, 0, 1.5f, 0, 0.3165f);
    // The front goes straight from (0, 0.35) to (0.35, 0) while the body stays 0.5 from B, out of
    // reach. It ends 0.15 from B, inside 0.204, and touches at about 0.86.
    const std::optional<float> turning = pointsMeet(0, 0.35f, 0.35f, 0, 0.5f, 0, 0.5f, 0, 0.204f);
    const struct {
        const char* name;
        SweepPlace a0, a1, b0, b1;
        std::optional<float> fraction;
    } cases[] = {
        {"bodies 0.3 apart at the start", at(0, 0, -1, 0), at(0, 0, -1, 0), at(0.3f, 0), at(0.3f, 0), 0.0f},
        {"the front within reach at the start", at(0, 0, 1, 0), at(0, 0, 1, 0), at(0.5f, 0), at(0.5f, 0), 0.0f},
        {"the front reaches B", at(0, 0, 1, 0), at(1, 0, 1, 0), at(1.5f, 0), at(1.5f, 0), frontOfOne},
        {"the body reaches B first when A faces away", at(0, 0, -1, 0), at(2, 0, -1, 0), at(1.5f, 0), at(1.5f, 0),
         bodyOfTwo},
        {"the front first when A faces B", at(0, 0, 1, 0), at(2, 0, 1, 0), at(1.5f, 0), at(1.5f, 0), frontOfTwo},
        {"the body alone when A faces aside", at(0, 0, 0, 1), at(1, 0, 0, 1), at(1.2f, 0), at(1.2f, 0), 1.2f - 0.3165f},
        {"the front turns with A's facing", at(0, 0, 0, 1), at(0, 0, 1, 0), at(0.5f, 0), at(0.5f, 0), turning},
        {"a Zora without a facing has its front on itself", at(0, 0), at(1, 0), at(1.2f, 0), at(1.2f, 0),
         1.2f - 0.3165f},
        {"apart all the step", at(0, 0, 1, 0), at(1, 0, 1, 0), at(0, 3), at(1, 3), std::nullopt},
        {"a NaN place", at(kNaN, 0, 1, 0), at(1, 0, 1, 0), at(1.5f, 0), at(1.5f, 0), std::nullopt},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        expectFraction(sweepContact(test.a0, test.a1, test.b0, test.b1), test.fraction);
        // B's facing is never read.
        SweepPlace b0 = test.b0, b1 = test.b1;
        // Each end gets one NaN and one length far from 1, so reading either facing would disturb
        // the result.
        b0.facingX = b1.facingY = kNaN;
        b0.facingY = b1.facingX = 5.0f;
        expectFraction(sweepContact(test.a0, test.a1, b0, b1), test.fraction);
    }
}

} // namespace
} // namespace wrn::sim
