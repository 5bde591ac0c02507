/*
 * Checks Transform's factories, rotation readback, application to points and directions, inverse
 * and product, and then the lower function for strings. Fixed cases pin the exact layout and
 * signs, and random rigid transforms test the rules that must hold for other turns. Matrices are
 * twelve floats in three rows of four, with the translation at entries 3, 7 and 11. Quaternions
 * are in x, y, z, w order.
 */
#include "scene/model/transform.h"

#include "support/comma_locale.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <random>
#include <string>

namespace wrn::scene {
namespace {

using Rows = std::array<float, 12>;
using Quaternion = std::array<float, 4>;

void expectTransformNear(const Rows& actual, const Rows& expected, float tolerance) {
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "entry " << i;
}

// Signs count here. A quaternion and its negative describe the same turn but don't compare as
// near, so the expected value must have the sign that rotation() returns.
void expectTransformNear(const Quaternion& actual, const Quaternion& expected, float tolerance) {
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "component " << i;
}

struct FactoryCase {
    const char* name;
    Transform transform;
    Rows rows;
    // For {0, 0, 1, 1} the first row begins 1 - 2 * 1 * 1 = -1 and -2 * 1 * 1 = -2. Its length is
    // the root of 5 instead of 1, so there is no pure turn to read back.
    std::optional<Quaternion> rotation; // none where the matrix scales and a rotation says nothing
};

constexpr float kHalfPi = std::numbers::pi_v<float> / 2;
constexpr float kHalfRoot = std::numbers::sqrt2_v<float> / 2;

// Each row: what a factory makes, and the quaternion read back from it (the 180 degree turns by the trace
// method's branches 2, 3 and 4).
const FactoryCase kFactoryCases[] = {
    {"quarter turn about z",
     Transform::at(0, 0, 0, kHalfPi),
     {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0},
     Quaternion{0, 0, kHalfRoot, kHalfRoot}},
    {"no turn moves only",
     Transform::at(2, -3, 4.5f, 0),
     {1, 0, 0, 2, 0, 1, 0, -3, 0, 0, 1, 4.5f},
     Quaternion{0, 0, 0, 1}},
    {"identity quaternion moves only",
     Transform::of({5, 6, 7}, {0, 0, 0, 1}),
     {1, 0, 0, 5, 0, 1, 0, 6, 0, 0, 1, 7},
     Quaternion{0, 0, 0, 1}},
    {"long quaternion is not normalised",
     Transform::of({0, 0, 0}, {0, 0, 1, 1}),
     {-1, -2, 0, 0, 2, -1, 0, 0, 0, 0, 1, 0},
     std::nullopt},
    {"half turn about x",
     Transform::of({0, 0, 0}, {1, 0, 0, 0}),
     {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0},
     Quaternion{1, 0, 0, 0}},
    {"half turn about y",
     Transform::of({0, 0, 0}, {0, 1, 0, 0}),
     {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0},
     Quaternion{0, 1, 0, 0}},
    {"half turn about z",
     Transform::of({0, 0, 0}, {0, 0, 1, 0}),
     {-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0},
     Quaternion{0, 0, 1, 0}},
};

TEST(Transform, FactoriesMakeTheRowsAndRotationReadsThemBack) {
    for (const FactoryCase& row : kFactoryCases) {
        SCOPED_TRACE(row.name);
        expectTransformNear(row.transform.m, row.rows, 1e-6f);
        // The check also guards the dereference, since the scaling case holds no quaternion.
        if (row.rotation) expectTransformNear(row.transform.rotation(), *row.rotation, 1e-6f);
    }
}

TEST(Transform, AQuarterTurnTakesXToY) {
    // The x axis picks out the first column, entries 0, 4 and 8, which are 0, 1 and 0 here. A turn
    // the other way would give y = -1.
    float v[3] = {1, 0, 0};
    Transform::at(0, 0, 0, kHalfPi).apply(v, false);
    EXPECT_NEAR(v[0], 0, 1e-6f);
    EXPECT_NEAR(v[1], 1, 1e-6f);
    EXPECT_NEAR(v[2], 0, 1e-6f);
}

// A tolerance of 0 asks for equal values, yet lets -0 pass as 0.
TEST(Transform, ADefaultOneIsTheIdentity) { expectTransformNear(Transform{}.m, Transform::at(0, 0, 0, 0).m, 0); }

TEST(Transform, AppliesTheTranslationToPointsOnly) {
    // The quarter turn takes (1, 2, 3) to (-2, 1, 3), which is the direction's result. The point
    // then gains (10, 20, 30) and ends at (8, 21, 33).
    const Transform t = Transform::at(10, 20, 30, kHalfPi);
    float direction[3] = {1, 2, 3};
    float point[3] = {1, 2, 3};
    t.apply(direction, false);
    t.apply(point, true);
    EXPECT_NEAR(direction[0], -2, 1e-5f);
    EXPECT_NEAR(direction[1], 1, 1e-5f);
    EXPECT_NEAR(direction[2], 3, 1e-5f);
    EXPECT_NEAR(point[0], 8, 1e-5f);
    EXPECT_NEAR(point[1], 21, 1e-5f);
    EXPECT_NEAR(point[2], 33, 1e-5f);
}

// Draws four normal values and scales them to length 1, which favours no direction of turn. The
// division is required, because Transform::of does not normalise and a longer quaternion would add
// scale. The generator is taken by reference so that successive calls give different transforms.
Transform randomRigid(std::mt19937& random) {
    std::normal_distribution<float> gauss;
    std::uniform_real_distribution<float> place(-50, 50);
    Quaternion q{gauss(random), gauss(random), gauss(random), gauss(random)};
    const float length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    for (float& c : q)
        c /= length;
    return Transform::of({place(random), place(random), place(random)}, q);
}

TEST(Transform, RigidInverseUndoesAndProductsApplyTheRightFirst) {
    // A fixed seed repeats the same run with a given standard library. The distributions may yield
    // other numbers under another library, so no expected value here depends on them.
    std::mt19937 random(1234);
    for (int i = 0; i < 50; ++i) {
        SCOPED_TRACE(i);
        const Transform a = randomRigid(random);
        const Transform b = randomRigid(random);
        expectTransformNear((a.rigidInverse() * a).m, Transform{}.m, 1e-5f);

        const float p[3] = {1.5f, -2.25f, 3.0f};
        float together[3] = {p[0], p[1], p[2]};
        float oneByOne[3] = {p[0], p[1], p[2]};
        (a * b).apply(together, true);
        // b goes first, matching a * b applied to a column vector. Both calls work in place, so
        // swapping them would test b * a.
        b.apply(oneByOne, true);
        a.apply(oneByOne, true);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(together[k], oneByOne[k], 1e-4f) << "axis " << k;
    }
}

TEST(Transform, RotationOfARandomTurnRebuildsIt) {
    std::mt19937 random(99);
    for (int i = 0; i < 50; ++i) {
        const Transform t = randomRigid(random);
        // Compares the rebuilt matrix and not the quaternion, since q and -q rebuild the same turn
        // and either would be a right answer.
        const Transform rebuilt = Transform::of({t.m[3], t.m[7], t.m[11]}, t.rotation());
        expectTransformNear(rebuilt.m, t.m, 1e-5f);
    }
}

// Tries all 256 byte values; 'A' is 65 and becomes 97, which is 'a'. Bytes from 128 up must come
// back unchanged, including where char is signed and they are negative.
void expectLowerMapsOnlyCapitals() {
    for (int byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        const char expected = byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte + 32) : c;
        EXPECT_EQ(lower(std::string(1, c)), std::string(1, expected)) << "byte " << byte;
    }
    // In Latin-1 the byte C4 is a capital letter with a lower form, so a lowering that followed
    // the locale could change it.
    EXPECT_EQ(lower("Res/3D/ChairLiving_CRES\xC4"), "res/3d/chairliving_cres\xC4");
}

TEST(Lower, ChangesOnlyCapitalLetters) { expectLowerMapsOnlyCapitals(); }

TEST(Lower, ChangesOnlyCapitalLettersUnderAnotherLocale) {
    // The object must stay in scope while the check runs. The assertion after it keeps the test
    // from passing when the locale could not be switched.
    test::CommaDecimalLocale comma;
    ASSERT_TRUE(comma.active()) << comma.why();
    expectLowerMapsOnlyCapitals();
}

} // namespace
} // namespace wrn::scene
