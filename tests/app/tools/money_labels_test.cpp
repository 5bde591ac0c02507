/*
 * Checks how money amounts become outlined pictures and how the floating text and the cost labels
 * place, fade, hide and reuse their windows. Expected pictures come from drawing the same text
 * with the same fonts, so sizes are stated relative to the plain drawing instead of as fixed font
 * measurements. The window tests note the number of top level windows before the first show, take
 * the new ones from the end of the list, and then follow those handles through later calls.
 */
#include "app/tools/money_labels.h"

#include "support/font_files.h"
#include "support/package_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace app {
namespace {

constexpr const char* kStyles = "[Font Styles]\n"
                                "Default = Noto Sans, 11\n"
                                "CostIndicator = Noto Sans, 14\n";

class MoneyLabels : public wrn::test::PackageScreen {
protected:
    MoneyLabels() : PackageScreen(wrn::ui::Fonts{kStyles, {wrn::test::notoSansRegular()}}) {}
    // The base class sets up first and open() follows; the tests use the screen after both.
    void SetUp() override {
        PackageScreen::SetUp();
        open();
    }

    // The plain text without an outline, which the tests use as the measure for the outlined
    // picture.
    wrn::tga::Pixels textPicture(const std::string& text) {
        return fonts.draw(fonts.style("CostIndicator"), text).pixels;
    }
    const wrn::tga::Pixels& pictureOf(int h) const {
        return screen->textures.at(static_cast<std::size_t>(at(h).image));
    }
    // The windows the labels added, newest last.
    std::vector<int> addedWindows(std::size_t before) const {
        // The count must be taken before the call under test. Windows are expected to be appended,
        // so those from index `before` onwards are the new ones.
        return {screen->topLevel.begin() + static_cast<std::ptrdiff_t>(before), screen->topLevel.end()};
    }
};

TEST(CostAmountText, SpendingReadsMinusAndReceivingPlus) {
    struct Row {
        int amount;
        const char* text;
    };
    // The amount is a cost, so the sign turns round in the text: 5 reads as minus and -1000 as
    // plus, while 0 has no sign. Thousands are parted by commas.
    for (const Row& row :
         {Row{5, "-§5"}, Row{-5, "+§5"}, Row{0, "§0"}, Row{1234567, "-§1,234,567"}, Row{-1000, "+§1,000"}})
        EXPECT_EQ(costAmountText(row.amount), row.text) << row.amount;
}

// The columns where the picture's pixels have the colour, from the first to the last.
std::pair<int, int> colouredColumns(const wrn::tga::Pixels& picture, const ByteColour& colour) {
    // -1 means no match so far, so a picture without the colour gives {-1, -1}.
    int first = -1;
    int last = -1;
    for (std::uint32_t y = 0; y < picture.height; ++y)
        for (std::uint32_t x = 0; x < picture.width; ++x) {
            const std::uint8_t* p = &picture.rgba[(std::size_t{y} * picture.width + x) * 4];
            // Only opaque pixels of the exact colour count. Blended edge pixels are passed over,
            // so the range can be a little narrower than the text.
            if (p[3] == 255 && p[0] == colour[0] && p[1] == colour[1] && p[2] == colour[2]) {
                first = first < 0 ? static_cast<int>(x) : std::min(first, static_cast<int>(x));
                last = std::max(last, static_cast<int>(x));
            }
        }
    return {first, last};
}

TEST_F(MoneyLabels, NarrowTextsSitAgainstTheRightOfA128PixelPicture) {
    const std::string text = "-§40";
    const wrn::tga::Pixels drawn = textPicture(text);
    ASSERT_GT(drawn.height, 0u);
    ASSERT_LT(drawn.width, 124u);
    const wrn::tga::Pixels picture = outlinedCostText(*screen, text, {0, 200, 0});
    EXPECT_EQ(picture.width, 128u);
    EXPECT_EQ(picture.height, drawn.height + 4);
    const auto [first, last] = colouredColumns(picture, {0, 200, 0});
    // The 128 columns are 124 for the text and 4 for the outline. The coloured stamp is shifted by
    // 2, so a text 30 wide would lie in columns 96 to 125: 124 - 30 + 2 up to 123 + 2. The looser
    // bound of 120 leaves room for blank or blended columns at the right edge of the glyphs.
    EXPECT_GE(first, 124 - static_cast<int>(drawn.width) + 2);
    EXPECT_LE(last, 125);
    EXPECT_GE(last, 120) << "the text keeps its right edge near the picture's";
}

TEST_F(MoneyLabels, WideTextsAreFourPixelsWider) {
    const std::string text = "-§1,234,567,890,123,456,789";
    const wrn::tga::Pixels drawn = textPicture(text);
    ASSERT_GT(drawn.width, 124u);
    const wrn::tga::Pixels picture = outlinedCostText(*screen, text, {255, 255, 255});
    // Above 124 pixels there is no padding at the left, just the 4 columns the outline needs.
    EXPECT_EQ(picture.width, drawn.width + 4);
    EXPECT_EQ(picture.height, drawn.height + 4);
}

TEST_F(MoneyLabels, NoTextHeightGivesAnEmptyPicture) {
    // Without a font file the text has no height. The picture must then be wholly empty, not 4
    // rows of margin.
    wrn::ui::Fonts faceless{"[Font Styles]\nCostIndicator = Missing, 14\n", {}};
    wrn::ui::Screen bare(*data, faceless);
    ASSERT_EQ(faceless.draw(faceless.style("CostIndicator"), "-§5").pixels.height, 0u);
    const wrn::tga::Pixels picture = outlinedCostText(bare, "-§5", {255, 255, 255});
    EXPECT_EQ(picture.width, 0u);
    EXPECT_EQ(picture.height, 0u);
    EXPECT_TRUE(picture.rgba.empty());
}

TEST_F(MoneyLabels, ScreensWithoutTheStyleDrawInTheFallbackStyle) {
    // These fonts list no CostIndicator style, so the lookup falls back, and the outlined text
    // must be as high as that fallback drawing plus 4.
    wrn::ui::Fonts plain{"[Font Styles]\nDefault = Noto Sans, 11\n", {wrn::test::notoSansRegular()}};
    wrn::ui::Screen other(*data, plain);
    const wrn::tga::Pixels drawn = plain.draw(plain.style("CostIndicator"), "-§5").pixels;
    ASSERT_GT(drawn.height, 0u);
    EXPECT_EQ(outlinedCostText(other, "-§5", {255, 255, 255}).height, drawn.height + 4);
}

// The nine stamps composed pixel by pixel in double, from the drawn glyph alone.
wrn::tga::Pixels expectedOutline(const wrn::tga::Pixels& glyph, const ByteColour& colour) {
    // Narrow glyphs are padded at the left to 124 columns: one 10 wide gets 114 blank columns and
    // a picture 128 wide.
    const int wide = std::max(static_cast<int>(glyph.width), 124);
    wrn::tga::Pixels out{static_cast<std::uint32_t>(wide + 4), glyph.height + 4, {}};
    out.rgba.assign(std::size_t{out.width} * out.height * 4, 0);
    // Eight black stamps surround the centre one at {2, 2}. The centre comes last so that the
    // colour lies over the black.
    const int offsets[9][2] = {{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 3}, {3, 1}, {3, 2}, {3, 3}, {2, 2}};
    for (int s = 0; s < 9; ++s) {
        const double paint[3] = {s == 8 ? colour[0] * 1.0 : 0.0, s == 8 ? colour[1] * 1.0 : 0.0,
                                 s == 8 ? colour[2] * 1.0 : 0.0};
        for (std::uint32_t y = 0; y < out.height; ++y)
            for (std::uint32_t x = 0; x < out.width; ++x) {
                // Finds the glyph pixel that this stamp puts here. With a glyph 10 wide and offset
                // 1, column 115 gives 115 - 114 - 1 = 0. The sums are signed so that pixels left
                // of or above the glyph come out negative and are skipped.
                const long gx = static_cast<long>(x) - (wide - static_cast<long>(glyph.width)) - offsets[s][0];
                const long gy = static_cast<long>(y) - offsets[s][1];
                if (gx < 0 || gy < 0 || gx >= glyph.width || gy >= glyph.height) continue;
                const double a = glyph.rgba[(static_cast<std::size_t>(gy) * glyph.width + gx) * 4 + 3] / 255.0;
                // Skipping clear pixels also avoids dividing by zero below, where na would be 0 on
                // an empty picture pixel.
                if (a <= 0) continue;
                std::uint8_t* p = &out.rgba[(std::size_t{y} * out.width + x) * 4];
                const double b = p[3] / 255.0;
                // Blends the stamp over what is there. A glyph alpha of 51 is a = 0.2, so colour
                // 250 over opaque black gives 0.2 * 250 = 50 with alpha still 255. Each stamp is
                // rounded down to bytes before the next one reads them, so the order and the
                // rounding both affect the exact match.
                const double na = a + b * (1.0 - a);
                for (int c = 0; c < 3; ++c)
                    p[c] = static_cast<std::uint8_t>(
                        std::floor(std::min(255.0, std::max(0.0, (a * paint[c] + b * p[c] * (1.0 - a)) / na))));
                p[3] = static_cast<std::uint8_t>(std::floor(std::min(255.0, na * 255.0)));
            }
    }
    return out;
}

TEST_F(MoneyLabels, TheOutlineBlendsNineStampsExactly) {
    const wrn::tga::Pixels glyph = textPicture("8");
    ASSERT_GT(glyph.height, 0u);
    const ByteColour colour{250, 130, 7};
    const wrn::tga::Pixels picture = outlinedCostText(*screen, "8", colour);
    const wrn::tga::Pixels expected = expectedOutline(glyph, colour);
    ASSERT_EQ(picture.width, expected.width);
    ASSERT_EQ(picture.height, expected.height);
    EXPECT_TRUE(picture.rgba == expected.rgba);
    // A picture of zeros alone would mean that nothing was drawn, and two blank pictures would
    // compare equal.
    EXPECT_NE(std::count(picture.rgba.begin(), picture.rgba.end(), std::uint8_t{0}),
              static_cast<std::ptrdiff_t>(picture.rgba.size()))
        << "the glyph left marks";
}

TEST_F(MoneyLabels, MoneyTextAddsOnePassiveWindowAtTheMouse) {
    const std::size_t before = screen->topLevel.size();
    MoneyText money;
    money.show(*screen, 5, 300, 200);
    const std::vector<int> added = addedWindows(before);
    ASSERT_EQ(added.size(), 1u);
    const int h = added[0];
    const wrn::tga::Pixels expected = outlinedCostText(*screen, "-§5", {255, 255, 255});
    EXPECT_TRUE(at(h).passive);
    EXPECT_TRUE(at(h).ignoreMouse);
    EXPECT_TRUE(screen->visible(h));
    EXPECT_EQ(screen->width(h), static_cast<int>(expected.width));
    EXPECT_EQ(screen->height(h), static_cast<int>(expected.height));
    EXPECT_EQ(pictureOf(h).width, expected.width);
    // The window's right edge is 15 pixels left of the mouse and its top 15 above it: 200 - 15 =
    // 185.
    EXPECT_EQ(screen->x(h), 300 - static_cast<int>(expected.width) - 15);
    EXPECT_EQ(screen->y(h), 185);
    EXPECT_EQ(at(h).imageColor, (wrn::ui::Rgba{1, 1, 1, 1}));
    EXPECT_EQ(screen->topLevel.back(), h);

    // 0.75 seconds is half of the 1.5 second life: the text has risen from 185 to 85 and its alpha
    // is 127, half of 255 rounded down.
    money.update(*screen, 0.75);
    EXPECT_EQ(screen->y(h), 85) << "risen 100 pixels";
    EXPECT_EQ(screen->x(h), 300 - static_cast<int>(expected.width) - 15);
    EXPECT_FLOAT_EQ(at(h).imageColor[3], 127.0f / 255);

    money.update(*screen, 0.75);
    EXPECT_FALSE(screen->visible(h));
    EXPECT_FALSE(money.shown());
    // Moved by hand so that an update which still placed the hidden window would show.
    screen->move(h, 1, 2);
    money.update(*screen, 0.1);
    EXPECT_EQ(screen->x(h), 1) << "a hidden text stays where it is";
    EXPECT_FALSE(screen->visible(h));

    money.show(*screen, -1000, 50, 60);
    EXPECT_EQ(screen->topLevel.size(), before + 1) << "the window is reused";
    EXPECT_TRUE(screen->visible(h));
    EXPECT_EQ(money.text(), "+§1,000");
    EXPECT_EQ(screen->y(h), 45);
    EXPECT_EQ(at(h).imageColor, (wrn::ui::Rgba{1, 1, 1, 1}));
    // Half a second is well within a new life of 1.5 seconds. Had the time used up before been
    // kept, the text would be hidden again.
    money.update(*screen, 0.5);
    EXPECT_TRUE(screen->visible(h)) << "restarted at 1500 ms";
}

TEST_F(MoneyLabels, HidingAMoneyTextStopsIt) {
    MoneyText money;
    money.hide(*screen); // nothing shown yet: nothing happens
    money.update(*screen, 1);
    const std::size_t before = screen->topLevel.size();
    money.show(*screen, 20, 100, 100);
    // The first show adds the window, so its handle is at the index that was the old count.
    const int h = screen->topLevel.at(before);
    money.hide(*screen);
    EXPECT_FALSE(screen->visible(h));
    EXPECT_FALSE(money.shown());
}

TEST_F(MoneyLabels, CostLabelsDrawThePriceAndTheNote) {
    const std::size_t before = screen->topLevel.size();
    CostLabels labels;
    labels.show(*screen, 250, false, "3 x 4", 400, 300);
    const std::vector<int> added = addedWindows(before);
    ASSERT_EQ(added.size(), 2u);
    // The price window is added before the note, and the checks below rely on that order.
    const int price = added[0];
    const int note = added[1];
    const wrn::tga::Pixels yellow = outlinedCostText(*screen, "-§250", {255, 255, 40});
    const wrn::tga::Pixels white = outlinedCostText(*screen, "3 x 4", {255, 255, 255});
    EXPECT_TRUE(at(price).passive);
    EXPECT_EQ(screen->width(price), static_cast<int>(yellow.width));
    EXPECT_EQ(screen->x(price), 400 - static_cast<int>(yellow.width) - 15);
    EXPECT_EQ(screen->y(price), 285);
    EXPECT_EQ(at(price).imageColor, (wrn::ui::Rgba{1, 1, 1, 0.5882353f}));
    EXPECT_EQ(pictureOf(price).rgba.size(), yellow.rgba.size());
    EXPECT_EQ(colouredColumns(pictureOf(price), {255, 255, 40}), colouredColumns(yellow, {255, 255, 40}));
    EXPECT_EQ(screen->x(note), 400 - static_cast<int>(white.width) - 15);
    // Both labels end 15 pixels left of the cursor. The price starts 15 above it and the note 5
    // below it, 20 pixels under the price.
    EXPECT_EQ(screen->y(note), 305);
    EXPECT_EQ(at(note).imageColor, (wrn::ui::Rgba{1, 1, 1, 1}));
    EXPECT_TRUE(screen->visible(price));
    EXPECT_TRUE(screen->visible(note));

    // Taking the changes empties the list, so the next check sees just the pictures drawn by the
    // second show.
    screen->takeChangedTextures();
    labels.show(*screen, 250, false, "3 x 4", 410, 310);
    EXPECT_TRUE(screen->takeChangedTextures().empty()) << "the same texts draw no new picture";
    EXPECT_EQ(screen->y(price), 295) << "but the labels follow the cursor";

    // Only the flag differs from the call before: the price is redrawn in red and its tint goes
    // from partly clear to full alpha, while the note keeps its picture.
    labels.show(*screen, 250, true, "3 x 4", 410, 310);
    EXPECT_EQ(screen->takeChangedTextures(), std::vector<int>{at(price).image}) << "only the price, in red";
    EXPECT_EQ(colouredColumns(pictureOf(price), {255, 40, 40}),
              colouredColumns(outlinedCostText(*screen, "-§250", {255, 40, 40}), {255, 40, 40}));
    EXPECT_EQ(at(price).imageColor, (wrn::ui::Rgba{1, 1, 1, 1}));

    // Only the note argument has changed, so the price has to stay visible when the note's window
    // is hidden.
    labels.show(*screen, 250, true, "", 410, 310);
    EXPECT_FALSE(screen->visible(note));
    EXPECT_TRUE(screen->visible(price));

    labels.hide(*screen);
    EXPECT_FALSE(screen->visible(price));
    EXPECT_FALSE(screen->visible(note));
    // A show after hide must bring back the same two windows, so the count stays at two more than
    // at the start.
    labels.show(*screen, 1, false, "x", 0, 0);
    EXPECT_EQ(screen->topLevel.size(), before + 2) << "the windows are kept for later use";
    EXPECT_TRUE(screen->visible(price));
}

TEST_F(MoneyLabels, HidingBeforeAnyShowDoesNothing) {
    CostLabels labels;
    const std::size_t before = screen->topLevel.size();
    // No windows have been made yet, and hide must not create them.
    labels.hide(*screen);
    EXPECT_EQ(screen->topLevel.size(), before);
}

} // namespace
} // namespace app
