#include "scene/lighting/light_map_texels.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace wrn::scene::lightmaptexels {
namespace {

using walllight::Panel;
using Color = std::array<float, 3>;

constexpr float kByte = 0.003921568859368563f;

Panel uniformPanel(Pixel p) {
    Panel panel{};
    for (auto& column : panel)
        column.fill(p);
    return panel;
}

// Blue rises down the face's padded rows, green along its columns.
Panel gradientPanel() {
    Panel panel{};
    for (std::size_t c = 0; c < panel.size(); ++c)
        for (std::size_t r = 0; r < panel[c].size(); ++r)
            panel[c][r] = {std::uint8_t(20 * r), std::uint8_t(40 * c), 0, 255};
    return panel;
}

void expectPixelNear(Pixel got, Pixel want, const std::string& where) {
    EXPECT_LE(std::abs(int(got.b) - int(want.b)), 1) << where;
    EXPECT_LE(std::abs(int(got.g) - int(want.g)), 1) << where;
    EXPECT_LE(std::abs(int(got.r) - int(want.r)), 1) << where;
    EXPECT_EQ(got.a, want.a) << where;
}

struct SizeRow {
    const char* name;
    bool narrow;
    int count;
    Size expected;
};

class PanelSizes : public testing::TestWithParam<SizeRow> {};

TEST_P(PanelSizes, countsAreHeldToOneToFour) {
    const SizeRow& row = GetParam();
    EXPECT_EQ(panelSize(row.narrow, row.count), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Counts, PanelSizes,
                         testing::Values(SizeRow{"narrowNone", true, 0, {4, 8}}, SizeRow{"narrowOne", true, 1, {4, 8}},
                                         SizeRow{"narrowTwo", true, 2, {8, 16}}, SizeRow{"wideOne", false, 1, {8, 8}},
                                         SizeRow{"wideSeven", false, 7, {8, 32}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PanelTexels, widthsOutsideTwoToSixtyFourAndHeightsOutsideOneToTwoFiftySixGiveNothing) {
    const Panel panel = uniformPanel({100, 100, 100, 255});
    for (const Size size : {Size{1, 8}, Size{65, 8}, Size{4, 0}, Size{4, 257}})
        EXPECT_TRUE(panelTexels(panel, size, {}, 1, false, 0.4f).empty()) << size.width << " x " << size.height;
}

TEST(PanelTexels, fourByEightCopiesTheLessBaseTimesTheScaleInFixedPoint) {
    Panel panel{};
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 8; ++r)
            panel[std::size_t(c)][std::size_t(r)] = {std::uint8_t(60 + 10 * r + c), std::uint8_t(20 * c + r), 200, 9};
    // The base packs to 64 in each byte; a scale of 0.5 is 32768 / 65536.
    const std::vector<Pixel> out = panelTexels(panel, {4, 8}, {0.25f, 0.25f, 0.25f}, 0.5f, false, 0.4f);
    ASSERT_EQ(out.size(), 32u);
    const auto one = [](int p) { return std::uint8_t(std::clamp((p - 64) * 32768 >> 16, 0, 255)); };
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 4; ++c) {
            const Pixel p = panel[std::size_t(c)][std::size_t(7 - r)];
            EXPECT_EQ(out[std::size_t(r * 4 + c)], (Pixel{one(p.b), one(p.g), one(p.r), 255})) << r << ", " << c;
        }
    EXPECT_EQ(out[0].g, 0); // 20 x 0 + 7 lies below the base
}

TEST(PanelTexels, threeTimesAsHighAsWideSamplesEveryRowFromTheBottomUp) {
    const std::vector<Pixel> out = panelTexels(gradientPanel(), {4, 12}, {}, 1, false, 0.4f);
    ASSERT_EQ(out.size(), 48u);
    // Row 0 sits between padded rows 6 and 7, the top row between rows 0 and 1; column 0 between padded columns 0
    // and 1, column 3 between 2 and 3.
    expectPixelNear(out[0], walllight::pack({0, 20 * kByte, 130 * kByte}), "bottom left");
    expectPixelNear(out[11 * 4 + 3], walllight::pack({0, 100 * kByte, 10 * kByte}), "top right");
    for (int r = 1; r < 12; ++r)
        EXPECT_LT(out[std::size_t(r * 4)].b, out[std::size_t((r - 1) * 4)].b) << r;
}

TEST(PanelTexels, aHeightThatIsNoMultipleOfTheWidthGivesZeroTexels) {
    const std::vector<Pixel> out = panelTexels(uniformPanel({100, 100, 100, 255}), {4, 10}, {}, 1, false, 0.4f);
    ASSERT_EQ(out.size(), 40u);
    for (const Pixel& p : out)
        EXPECT_EQ(p, Pixel{});
}

class TallPanel : public testing::TestWithParam<bool> {};

TEST_P(TallPanel, rowsPastThreeTimesTheWidthFadeByTheThresholdOrStayClear) {
    const bool clearAbove = GetParam();
    const Pixel in{200, 100, 50, 255};
    const Color base{0.1f, 0.1f, 0.1f};
    const float threshold = 0.4f;
    const std::vector<Pixel> out = panelTexels(uniformPanel(in), {4, 16}, base, 0.5f, clearAbove, threshold);
    ASSERT_EQ(out.size(), 64u);
    const Pixel sampled = walllight::pack({(float(in.r) * kByte - 0.1f) * 0.5f, (float(in.g) * kByte - 0.1f) * 0.5f,
                                           (float(in.b) * kByte - 0.1f) * 0.5f});
    for (int r = 0; r < 12; ++r)
        for (int c = 0; c < 4; ++c)
            expectPixelNear(out[std::size_t(r * 4 + c)], sampled, std::to_string(r));
    const int f = 16 * int(std::nearbyint(65536 * double(float(0.0625 / (0.4 * double(threshold) + 1)))));
    for (int r = 12; r < 16; ++r)
        for (int c = 0; c < 4; ++c) {
            const Pixel below = out[std::size_t((r - 1) * 4 + c)];
            const Pixel faded{std::uint8_t(below.b * f >> 16), std::uint8_t(below.g * f >> 16),
                              std::uint8_t(below.r * f >> 16), 255};
            EXPECT_EQ(out[std::size_t(r * 4 + c)], clearAbove ? Pixel{} : faded) << r;
        }
    if (!clearAbove) {
        EXPECT_LT(out[15 * 4].b, out[11 * 4].b);
    }
}

INSTANTIATE_TEST_SUITE_P(ClearAbove, TallPanel, testing::Bool());

} // namespace
} // namespace wrn::scene::lightmaptexels
