/*
 * Checks a zora's shadow matrices, blur weights and tint against values worked out by hand.
 * Matrices are 4 x 4 and row-major; sending world points through mapped lets the rotated cases
 * state where a point must land rather than list entries. Inputs without a usable direction must
 * match the default view exactly, while rotated views get a small tolerance. The shade tests share
 * the daylight fixture.
 */
#include "scene/shadows/zora_shadows.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace wrn::scene {
namespace {

using zorahadows::Matrix;
using zorahadows::Vector;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Skips the bottom row and the divide by w, so it is right only while the last row is 0, 0, 0, 1.
Vector mapped(const Matrix& m, const Vector& p) {
    Vector out{};
    for (int r = 0; r < 3; ++r)
        out[r] = m[r * 4] * p[0] + m[r * 4 + 1] * p[1] + m[r * 4 + 2] * p[2] + m[r * 4 + 3];
    return out;
}

Vector plus(const Vector& a, const Vector& b, float scale) {
    return {a[0] + b[0] * scale, a[1] + b[1] * scale, a[2] + b[2] * scale};
}

void expectNear(const Vector& got, const Vector& wanted, const char* what) {
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(got[k], wanted[k], 2e-5f) << what << " " << k;
}

TEST(ZoraShadowCamera, LooksStraightDownWithAnOverheadOrMissingSun) {
    const Vector p{3.5f, -2.25f, 6};
    const Matrix overhead = zorahadows::camera({0, 0, 1}, p);
    // The view reaches 0.7 to either side, hence the scale 1 / 0.7. Depth runs over nine units:
    // with p[2] = 6, z = 14 gives 0 and z = 5 gives 1.
    const Matrix expected{1.4285715f,
                          0,
                          0,
                          -1.4285715f * p[0],
                          0,
                          2 / 1.4f,
                          0,
                          -(2 / 1.4f) * p[1],
                          0,
                          0,
                          -0.11111111f,
                          0.11111111f * p[2] + 0.8888889f,
                          0,
                          0,
                          0,
                          1};
    for (int k = 0; k < 16; ++k)
        EXPECT_NEAR(overhead[k], expected[k], 1e-6f) << k;
    EXPECT_EQ(overhead[0], 1.4285715f);
    EXPECT_EQ(overhead[3], -1.4285715f * p[0]);
    // Zero, vertical, NaN, tiny and infinite suns all fall back to the overhead matrix. Since NaN
    // equals nothing, exact equality also proves that none leaks into an entry.
    for (const Vector sun : {Vector{0, 0, 0}, Vector{0, 0, 5}, Vector{kNaN, 0, 1}, Vector{1e-7f, 0, 0},
                             Vector{std::numeric_limits<float>::infinity(), 0, 0}})
        EXPECT_EQ(zorahadows::camera(sun, p), overhead) << sun[0] << " " << sun[2];
}

TEST(ZoraShadowCamera, FramesTheZoraAlongATiltedSun) {
    const Vector p{10, 20, 3};
    for (const Vector sun : {Vector{1, 2, 2}, Vector{-3, 0, 1}, Vector{0, -1, 0.1f}}) {
        const float length = std::sqrt(sun[0] * sun[0] + sun[1] * sun[1] + sun[2] * sun[2]);
        const Vector d{sun[0] / length, sun[1] / length, sun[2] / length};
        const float flat = std::sqrt(d[0] * d[0] + d[1] * d[1]);
        const Vector toward{d[0] / flat, d[1] / flat, 0}; // the sun's horizontal direction
        const Vector across{-toward[1], toward[0], 0};
        const Matrix m = zorahadows::camera(sun, p);
        // Depth 0 eight units toward the sun, 1 one unit away from it.
        EXPECT_NEAR(mapped(m, plus(p, d, 8))[2], 0, 1e-5f);
        EXPECT_NEAR(mapped(m, plus(p, d, -1))[2], 1, 1e-5f);
        // 0.7 either side across the sun.
        EXPECT_NEAR(std::fabs(mapped(m, plus(p, across, 0.7f))[0]), 1, 1e-5f);
        EXPECT_NEAR(mapped(m, p)[0], 0, 1e-5f);
        // The box 0.7 along the sun's horizontal and from 1 below to 2 above fills the height.
        EXPECT_NEAR(mapped(m, plus(plus(p, toward, 0.7f), {0, 0, 1}, -1))[1], -1, 1e-5f);
        // This corner and the previous one are the box's extremes along the view's tilted up axis.
        // For the sun {1, 2, 2} they lie at about 1.957 and -1.212, so the view is about 3.169
        // high.
        EXPECT_NEAR(mapped(m, plus(plus(p, toward, -0.7f), {0, 0, 1}, 2))[1], 1, 1e-5f);
        EXPECT_EQ(m[12], 0);
        EXPECT_EQ(m[15], 1);
    }
}

TEST(ZoraShadowIndoor, FacesPlusYWithoutAHorizontalFacing) {
    const Vector p{4, 5, 3};
    const Matrix camera = zorahadows::indoorCamera(p, {0, 0, 1});
    const Matrix quad = zorahadows::indoorQuad(p, {0, 0, 1});
    const float k = 1.4285715f;
    const Matrix expectedCamera{
        k, 0, 0, k * -4, 0, k, 0, k * -5.125f, 0, 0, -0.11111111f, 3.005f * 0.11111111f + 0.8888889f, 0, 0, 0, 1};
    // The centre is p moved 0.125 along the facing. A y scale of 1.6 makes the quad reach 0.625
    // each way, and the zero z row flattens any height.
    const Matrix expectedQuad{1, 0, 0, -4, 0, 1.6f, 0, 1.6f * -5.125f, 0, 0, 0, 0, 0, 0, 0, 1};
    EXPECT_EQ(camera, expectedCamera);
    EXPECT_EQ(quad, expectedQuad);
    EXPECT_EQ(zorahadows::indoorCamera(p, {0, 3, 0}), camera);
    EXPECT_EQ(zorahadows::indoorCamera(p, {kNaN, 0, 0}), camera);
    EXPECT_EQ(zorahadows::indoorQuad(p, {1e-7f, 0, 2}), quad);
}

TEST(ZoraShadowIndoor, TurnsWithTheZoraAndCentresAnEighthAhead) {
    const Vector p{4, 5, 3};
    for (const Vector facing : {Vector{2, 0, 0}, Vector{-1, 1, 7}, Vector{0, -1, 0}}) {
        // Horizontal length only: the 7 in {-1, 1, 7} must not shorten f.
        const float l = std::sqrt(facing[0] * facing[0] + facing[1] * facing[1]);
        const Vector f{facing[0] / l, facing[1] / l, 0};
        const Vector c = plus(plus(p, f, 0.125f), {0, 0, 1}, 0.005f);
        const Matrix camera = zorahadows::indoorCamera(p, facing);
        expectNear(mapped(camera, plus(c, {0, 0, 1}, 8)), {0, 0, 0}, "above");
        expectNear(mapped(camera, plus(c, {0, 0, 1}, -1)), {0, 0, 1}, "below");
        expectNear(mapped(camera, plus(c, f, 0.7f)), {0, 1, 8.0f / 9}, "ahead");
        const Matrix quad = zorahadows::indoorQuad(p, facing);
        expectNear(mapped(quad, plus(c, f, 0.5f)), {0, 0.8f, 0}, "quad ahead");
        EXPECT_NEAR(mapped(quad, {c[0] + f[1], c[1] - f[0], 9})[0], 1, 1e-5f);
    }
}

TEST(ZoraShadowBlur, SharesOutTheWeightsInTapOrder) {
    struct Row {
        int dx, dy, radius, weight;
    };
    // The (2r + 1)^2 taps share 255: each gets the whole quotient, and the last ones, with dx as
    // the outer loop, get one more. Radius 1 gives 28 with 3 left over, so the taps at dx = 1 have
    // 29. Radius 8 has 289 taps, so the first 34 get 0 and the rest 1. Negative radii act as 0 and
    // those above 8 as 8.
    const Row rows[] = {
        {0, 0, 0, 255},  {1, 0, 0, 0},  {-1, -1, 1, 28}, {0, 0, 1, 28},  {1, -1, 1, 29},       {1, 1, 1, 29},
        {2, 0, 1, 0},    {0, -2, 1, 0}, {-2, -2, 2, 10}, {2, 2, 2, 11},  {1, 2, 2, 10},        {2, -2, 2, 11},
        {0, 0, -3, 255}, {9, 0, 12, 0}, {8, 8, 12, 1},   {-8, -8, 8, 0}, {INT32_MIN, 0, 2, 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(zorahadows::blurWeight(row.dx, row.dy, row.radius), row.weight)
            << row.dx << "," << row.dy << " r" << row.radius;
    for (int radius = 0; radius <= 8; ++radius) {
        int sum = 0;
        for (int dx = -radius; dx <= radius; ++dx)
            for (int dy = -radius; dy <= radius; ++dy)
                sum += zorahadows::blurWeight(dx, dy, radius);
        EXPECT_EQ(sum, 255) << radius;
    }
    for (int dx = -8; dx <= 8; ++dx)
        for (int dy = -8; dy <= 8; ++dy)
            EXPECT_EQ(zorahadows::blurWeight(dx, dy, 12), zorahadows::blurWeight(dx, dy, 8)) << dx << "," << dy;
}

windowlight::Daylight daylight() {
    windowlight::Daylight day;
    day.skyColor = {0.5f, 0.5f, 0};
    day.outdoorStrength = 0.3f; // left out: the shade compares full daylight
    day.lights = {{.color = {1, 0.5f, 0}, .strength = 0.5f, .direction = {0, 0, 1}},
                  {.color = {0, 0, 1}, .strength = 0.2f, .direction = {0, 0.6f, 0.8f}}};
    return day;
}

TEST(ZoraShadowShade, KeepsWhatTheWeakenedSunLeavesOfTheSkyLight) {
    // Unshaded from above: red 0.5 + 0.5 (1 - 0.66) = 0.67, green 0.25 + 0.17 = 0.42, blue 0.16 (the second light).
    struct Row {
        float strength;
        Vector shade;
    };
    const auto channel = [](double a, double b) { return float(std::min(std::round(a / b * 256), 255.0) / 255); };
    // With the sun kept at a share k of its strength the weights are 0.5 k + 0.16.
    const auto shaded = [&](float kept) {
        // A weaker first light also lets more sky colour in. At kept = 0.5, w is 0.41 and red is
        // 0.25 + 0.5 * 0.59 = 0.545; 0.545 / 0.67 * 256 rounds to 208, giving 208 / 255. Green
        // stays 0.42 for any kept, as loss and gain cancel.
        const double w = 0.5 * kept + 0.16;
        return Vector{channel(0.5 * kept + 0.5 * (1 - w), 0.67), channel(0.25 * kept + 0.5 * (1 - w), 0.42),
                      channel(0.16, 0.16)};
    };
    // Strengths above 1, and NaN, remove the first light fully; negative ones leave it whole.
    const Row rows[] = {
        {0, {1, 1, 1}},  {0.5f, shaded(0.5f)}, {1, shaded(0)},
        {3, shaded(0)},  {kNaN, shaded(0)},    {std::numeric_limits<float>::infinity(), shaded(0)},
        {-1, {1, 1, 1}},
    };
    for (const Row& row : rows) {
        const Vector got = zorahadows::shade(daylight(), row.strength);
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(got[c], row.shade[c], 1e-6f) << row.strength << " " << c;
            EXPECT_EQ(std::round(got[c] * 255) / 255, got[c]);
        }
    }
    EXPECT_LT(zorahadows::shade(daylight(), 1)[0], 1);
}

TEST(ZoraShadowShade, GivesOneWhereTheSkyLightIsDark) {
    windowlight::Daylight dark = daylight();
    dark.lights[1].color = {0, 0, 0};
    // With the second light black, blue is 0 with and without the shadow, and that 0 / 0 has to
    // come out as 1, not NaN.
    const Vector got = zorahadows::shade(dark, 1);
    EXPECT_EQ(got[2], 1);
    EXPECT_LT(got[0], 1);
    windowlight::Daylight none;
    none.skyColor = {0.4f, 0, 0.2f};
    EXPECT_EQ(zorahadows::shade(none, 1), (Vector{1, 1, 1}));
}

} // namespace
} // namespace wrn::scene
