/*
 * Checks the arithmetic that playing effects rest on: combining an outer and an inner place with
 * `inside`, and the random numbers drawn from a 32-bit state that each draw advances. Expected
 * values are worked out from the formulas, so a changed multiplication order or an extra step of
 * the state shows up.
 */
#include "scene/effects/effect_player.h"

#include <gtest/gtest.h>

#include <cmath>

namespace wrn::scene {
namespace {

EmitterPlace turnedPlace() {
    const float c = std::cos(0.6f), s = std::sin(0.6f);
    return {.turn = {c, -s, 0, s, c, 0, 0, 0, 1}, .scale = 2.5f, .position = {1, -2, 3}};
}

void expectSamePlace(const EmitterPlace& actual, const EmitterPlace& expected, const std::string& what) {
    for (std::size_t i = 0; i < 9; ++i)
        EXPECT_FLOAT_EQ(actual.turn[i], expected.turn[i]) << what << " turn " << i;
    EXPECT_FLOAT_EQ(actual.scale, expected.scale) << what;
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(actual.position[i], expected.position[i]) << what << " position " << i;
}

TEST(EmitterPlaces, TheIdentityPlaceChangesNothingOnEitherSide) {
    const EmitterPlace p = turnedPlace();
    expectSamePlace(inside({}, p), p, "identity outside");
    expectSamePlace(inside(p, {}), p, "identity inside");
}

TEST(EmitterPlaces, AnInnerPlaceIsTurnedScaledAndMovedByTheOuter) {
    const EmitterPlace outer = turnedPlace();
    // The inner turn is a quarter turn about y and the outer one turns about z. The two don't
    // commute, so swapping the factors would change the matrix.
    const EmitterPlace inner{.turn = {0, 0, 1, 0, 1, 0, -1, 0, 0}, .scale = 0.5f, .position = {1, 0, 0}};
    const EmitterPlace both = inside(outer, inner);
    EXPECT_FLOAT_EQ(both.scale, 1.25f);
    // The inner position (1, 0, 0) turned by 0.6 about z, scaled by 2.5 and moved.
    EXPECT_FLOAT_EQ(both.position[0], 1 + 2.5f * std::cos(0.6f));
    EXPECT_FLOAT_EQ(both.position[1], -2 + 2.5f * std::sin(0.6f));
    EXPECT_FLOAT_EQ(both.position[2], 3);
    // outer.turn x inner.turn: its first row is (0, -s, c).
    EXPECT_FLOAT_EQ(both.turn[0], 0);
    EXPECT_FLOAT_EQ(both.turn[1], -std::sin(0.6f));
    EXPECT_FLOAT_EQ(both.turn[2], std::cos(0.6f));
    EXPECT_FLOAT_EQ(both.turn[6], -1);
}

TEST(EffectRandomNumbers, StepTheXorshiftOfTheGameAndDrawBelowOne) {
    // A xorshift state of 0 would stay 0 for good, so seed 0 is turned into 1 and both seeds give
    // one sequence.
    std::uint32_t zero = effectSeed(0), one = effectSeed(1);
    EXPECT_EQ(zero, 1u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(effectDraw(zero), effectDraw(one)) << i;
    std::uint32_t state = 1;
    EXPECT_EQ(effectStep(state), 270369u); // 1 ^ 1 << 13, then >> 17 leaves it, then ^ << 5
    // This state steps to the largest 32-bit value. The draw subtracts 1 before dividing by 2^32,
    // so even here it stays below 1.
    std::uint32_t last = 0x5E6CFCE7;
    std::uint32_t next = last;
    EXPECT_EQ(effectStep(next), 0xFFFFFFFFu);
    const double draw = effectDraw(last);
    EXPECT_LT(draw, 1.0);
    EXPECT_DOUBLE_EQ(draw, (4294967295.0 - 1) / 4294967296.0);
    // Equal states show that `effectRandom` uses exactly one draw: -2 + (6 - -2) × d, with both
    // states equal afterwards.
    std::uint32_t a = 77, b = 77;
    const double d = effectDraw(a);
    EXPECT_FLOAT_EQ(effectRandom(b, -2, 6), static_cast<float>(-2 + 8 * d));
    EXPECT_EQ(a, b);
}

} // namespace
} // namespace wrn::scene
