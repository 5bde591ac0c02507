/*
 * Checks the gain math behind playback against values worked out by hand. The listener tests pin
 * down the axes and the attenuation point that azimuth and axis gain measure from; the azimuth is
 * in turn the angle that the pan and channel gains turn into levels. The priority, random draw,
 * chance and filter tests stand apart from that path. Each test builds its own inputs, so their
 * order doesn't matter.
 */
#include "audio/play/gains.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace wrn::audio {
namespace {

struct DistanceCase {
    float distance, minimum, maximum, rolloff, gain;
};

TEST(DistanceGain, FollowsTheRulesInTheirOrder) {
    // Between the limits the gain is minimum / (minimum + rolloff × (distance - minimum)), so 2 /
    // (2 + 1.8 × 2) = 1 / 2.8 at distance 4. A rolloff of 0 wins over the maximum, so 100 still
    // gives 1. A minimum of 0 gives 1 at distance 0 but silence at 0.5.
    for (const DistanceCase& row :
         {DistanceCase{1, 2, 64, 1.8f, 1}, DistanceCase{4, 2, 64, 1.8f, 1 / 2.8f}, DistanceCase{2, 2, 64, 1.8f, 1},
          DistanceCase{65, 2, 64, 1.8f, 0}, DistanceCase{100, 2, 64, 0, 1}, DistanceCase{0, 0, 64, 1, 1},
          DistanceCase{0.5f, 0, 64, 1, 0}})
        EXPECT_FLOAT_EQ(distanceGain(row.distance, row.minimum, row.maximum, row.rolloff), row.gain)
            << row.distance << " " << row.minimum << " " << row.maximum << " " << row.rolloff;
}

void expectNear(Vec3 actual, Vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-6);
    EXPECT_NEAR(actual.y, expected.y, 1e-6);
    EXPECT_NEAR(actual.z, expected.z, 1e-6);
}

TEST(CameraListener, PlacesTheListenerInFrontOfTheTargetAndRaisesIt) {
    // The listener sits 3 back from the target towards the eye and 2 up. The attenuation point
    // lies halfway from eye to listener: y = -10 + 0.5 × 7 = -6.5 and z = 0.5 × 2 = 1.
    Listener listener = cameraListener({0, -10, 0}, {0, 0, 0}, {0, 0, 1}, 2, 3, 0.5f);
    expectNear(listener.forward, {0, 1, 0});
    expectNear(listener.right, {1, 0, 0});
    expectNear(listener.up, {0, 0, 1});
    expectNear(listener.position, {0, -3, 2});
    expectNear(listener.attenuation, {0, -6.5f, 1});
}

TEST(CameraListener, LooksStraightDownWithRightAlongX) {
    // The view runs parallel to the up axis, so their cross product is zero and can't supply a
    // right axis; x has to stand in, or NaN could spread into the gains.
    Listener listener = cameraListener({5, 5, 20}, {5, 5, 0}, {0, 0, 1}, 0, 0, 1);
    expectNear(listener.forward, {0, 0, -1});
    expectNear(listener.right, {1, 0, 0});
    expectNear(listener.up, cross(listener.right, listener.forward));
    EXPECT_NEAR(azimuth(listener, {6, 5, 0}), std::numbers::pi / 2, 1e-5);
    EXPECT_FALSE(std::isnan(axisGain(listener, {6, 5, 0}, 2, 64, 1.8f, 1, 1)));
}

TEST(CameraListener, FallsBackToForwardAlongYWhenEyeAndTargetMeet) {
    Listener listener = cameraListener({1, 1, 1}, {1, 1, 1}, {0, 0, 1}, 0, 0, 1);
    expectNear(listener.forward, {0, 1, 0});
    expectNear(listener.right, {1, 0, 0});
}

TEST(AxisGain, WeighsEachAxisWithTheVerticalOneOnItsOwnRolloff) {
    Listener listener;
    // 4 to the right, 6 ahead, 4 up; rolloff 1.8 × 0.5, vertical × 2.
    float gain = axisGain(listener, {4, 6, 4}, 2, 64, 1.8f, 0.5f, 2);
    // About 0.526 × 0.357 × 0.357 = 0.067.
    EXPECT_FLOAT_EQ(gain, distanceGain(4, 2, 64, 0.9f) * distanceGain(6, 2, 64, 0.9f) * distanceGain(4, 2, 64, 1.8f));
}

TEST(Azimuth, MeasuresFromTheAttenuationPosition) {
    Listener listener;
    listener.attenuation = {0, -2, 0};
    EXPECT_NEAR(azimuth(listener, {0, 5, 0}), 0, 1e-6);
    // The sound is 2 right and 2 ahead of the attenuation point, hence 45 degrees.
    EXPECT_NEAR(azimuth(listener, {2, 0, 0}), std::numbers::pi / 4, 1e-6);
    // Straight behind, pi and -pi are the same direction, so either sign passes.
    EXPECT_NEAR(std::abs(azimuth(listener, {0, -5, 0})), std::numbers::pi, 1e-6);
}

TEST(PanGains, KeepsEqualPower) {
    PanGains ahead = panGains(0);
    EXPECT_FLOAT_EQ(ahead.left, std::sqrt(0.5f));
    EXPECT_FLOAT_EQ(ahead.right, std::sqrt(0.5f));
    PanGains right = panGains(std::numbers::pi_v<float> / 2);
    EXPECT_NEAR(right.left, 0, 1e-6);
    EXPECT_FLOAT_EQ(right.right, 1);
    PanGains some = panGains(0.3f);
    // Equal power means that the squares, not the gains, add up to 1.
    EXPECT_NEAR(some.left * some.left + some.right * some.right, 1, 1e-6);
}

TEST(ChannelGains, PansMonoOrKeepsStereoChannelsAndSwapsThemBehind) {
    ChannelGains mono = channelGains(0, 1);
    EXPECT_FLOAT_EQ(mono[0], std::sqrt(0.5f));
    EXPECT_FLOAT_EQ(mono[1], std::sqrt(0.5f));
    EXPECT_EQ(mono[2], 0);
    EXPECT_EQ(mono[3], 0);
    ChannelGains ahead = channelGains(0, 2);
    ChannelGains behind = channelGains(std::numbers::pi_v<float>, 2);
    // Entries 0 and 3 keep a channel on its own side, 1 and 2 send it across.
    std::array<float, 4> straight{1, 0, 0, 1};
    std::array<float, 4> swapped{0, 1, 1, 0};
    for (int n = 0; n < 4; ++n) {
        EXPECT_NEAR(ahead[n], straight[n], 1e-6) << n;
        EXPECT_NEAR(behind[n], swapped[n], 1e-3) << n;
    }
}

TEST(EffectivePriority, CountsASoundInItsLastQuarterSecondForLess) {
    // The remaining milliseconds × 0.004, held within 0 and 1, scale the priority: 249 × 0.004 =
    // 0.996.
    EXPECT_FLOAT_EQ(effectivePriority(100, 1, 249), 99.6f);
    EXPECT_FLOAT_EQ(effectivePriority(100, 1, 250), 100);
    EXPECT_FLOAT_EQ(effectivePriority(100, 0.5f, std::numeric_limits<double>::infinity()), 50);
    EXPECT_FLOAT_EQ(effectivePriority(100, 1, -5), 0);
}

TEST(AudioRandom, DrawsTheGamesSequence) {
    AudioRandom random;
    // The manager tests use the first two draws to predict which samples are picked.
    EXPECT_EQ(random.next(), 41u);
    EXPECT_EQ(random.next(), 18467u);
    EXPECT_EQ(random.next(), 6334u);
}

TEST(ChanceRoll, ScalesTheDrawToAPercentage) {
    EXPECT_EQ(chanceRoll(32767), 100);
    // The roll is draw × 100 / 32767, truncated: 327 gives 0.998 and so 0, 328 gives 1.001 and so
    // 1.
    EXPECT_EQ(chanceRoll(327), 0);
    EXPECT_EQ(chanceRoll(328), 1);
    EXPECT_EQ(chanceRoll(0), 0);
}

TEST(ChancePlays, PlaysUpToTheChanceAndAlwaysForZeroOrAHundred) {
    for (std::int16_t roll = 0; roll <= 100; ++roll) {
        // The bound is inclusive, so a chance of 50 passes 51 of these 101 rolls.
        EXPECT_EQ(chancePlays(50, roll), roll <= 50) << roll;
        EXPECT_TRUE(chancePlays(0, roll));
        EXPECT_TRUE(chancePlays(100, roll));
    }
    EXPECT_FALSE(chancePlays(50, -1)); // compared unsigned
}

// The section's coefficients in double.
std::array<double, 5> cookbook(double cutoff, double rate, bool low) {
    double omega = cutoff * 2 * std::numbers::pi / rate;
    // This is sin(omega) / 2Q with Q = 1 / sqrt(2).
    double alpha = std::sin(omega) / std::sqrt(2.0);
    double a0 = 1 + alpha;
    double cosine = std::cos(omega);
    double edge = (low ? 1 - cosine : 1 + cosine) / 2;
    double middle = low ? 1 - cosine : -(1 + cosine);
    return {edge / a0, middle / a0, edge / a0, -2 * cosine / a0, (1 - alpha) / a0};
}

TEST(Biquad, GivesTheIdentityOutsideTheBandAndTheCookbookSectionsInside) {
    // Cutoffs of 0 or less, or of half the rate or more, must leave the signal unchanged.
    for (const Biquad& identity : {Biquad::lowpass(24000, 48000), Biquad::highpass(0, 48000),
                                   Biquad::lowpass(-5, 48000), Biquad::highpass(30000, 48000)})
        EXPECT_EQ(identity, Biquad{});
    for (bool low : {true, false}) {
        Biquad section = low ? Biquad::lowpass(1000, 48000) : Biquad::highpass(1000, 48000);
        std::array<double, 5> expected = cookbook(1000, 48000, low);
        std::array<float, 5> actual{section.b0, section.b1, section.b2, section.a1, section.a2};
        for (int n = 0; n < 5; ++n)
            EXPECT_NEAR(actual[n], expected[n], 1e-6) << low << " " << n;
        EXPECT_EQ(section.z1, 0);
        EXPECT_EQ(section.z2, 0);
    }
}

} // namespace
} // namespace wrn::audio
