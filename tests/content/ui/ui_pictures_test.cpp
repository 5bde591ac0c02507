/*
 * Checks the pixel operations that compose UI pictures: reading, painting from strips, greying,
 * placing, cropping, masking and blending. Inputs are tiny pictures whose results can be worked
 * out by hand, usually value × alpha / 255. Malformed input recurs through the tests because the
 * functions answer it differently: some return the picture unchanged, some a blank canvas, and
 * greying still handles the whole pixels. An empty picture is the answer to a size outside the
 * limits.
 */
#include "content/ui/ui_pictures.h"

#include "content/ui/ui_picture_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace wrn::content {
namespace {

using test::at;
using test::filled;
using test::isEmptyPicture;
using test::pictureOf;
using test::Rgba;
using testing::ElementsAre;

// Sizes are compared as well as bytes, because 2 × 1 and 1 × 2 pictures can hold the same bytes.
bool samePicture(const tga::Pixels& a, const tga::Pixels& b) {
    return a.width == b.width && a.height == b.height && a.rgba == b.rgba;
}

// A picture whose bytes don't match its size.
tga::Pixels malformed() {
    // Dropping one byte leaves 15 where 2 × 2 pixels need 16.
    tga::Pixels picture = filled(2, 2, {1, 2, 3, 4});
    picture.rgba.pop_back();
    return picture;
}

TEST(UiPictures, packsAPixelsColourAndGivesZeroOutside) {
    tga::Pixels picture = pictureOf(2, 2, {{1, 2, 3, 4}, {10, 20, 30, 40}, {5, 6, 7, 8}, {0xFF, 0xFE, 0xFD, 0}});
    // Red goes in the lowest byte, then green, then blue, and alpha is left out. Zero is therefore
    // also the value of a black pixel, not just of a place outside the picture.
    EXPECT_EQ(pixel(picture, 1, 0), 10u + 20u * 256 + 30u * 65536);
    EXPECT_EQ(pixel(picture, 1, 1), 0xFDFEFFu);
    EXPECT_EQ(pixel(picture, 2, 0), 0u);
    EXPECT_EQ(pixel(picture, 0, 2), 0u);
    EXPECT_EQ(pixel(malformed(), 0, 0), 0u);
    EXPECT_EQ(pixel(tga::Pixels{}, 0, 0), 0u);
}

TEST(UiPictures, paintsABarFromOneRowOfTheStrip) {
    tga::Pixels shape = pictureOf(3, 1, {{99, 99, 99, 10}, {99, 99, 99, 20}, {99, 99, 99, 30}});
    tga::Pixels strip = pictureOf(2, 2, {{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}, {10, 11, 12, 0}});
    // The row is held within the strip, so 5 means row 1 here and −3 means row 0. Colour comes
    // from the strip and alpha from the shape; the strip's own alpha of 0 has no effect.
    tga::Pixels beyond = paintBar(shape, strip, 5);
    EXPECT_EQ(at(beyond, 0, 0), (Rgba{7, 8, 9, 10}));
    EXPECT_EQ(at(beyond, 1, 0), (Rgba{10, 11, 12, 20}));
    EXPECT_EQ(at(beyond, 2, 0), (Rgba{10, 11, 12, 30})) << "the strip's last column repeats";
    EXPECT_EQ(at(paintBar(shape, strip, -3), 0, 0), (Rgba{1, 2, 3, 10}));
    EXPECT_TRUE(samePicture(paintBar(shape, malformed(), 0), shape));
    tga::Pixels bad = malformed();
    EXPECT_TRUE(samePicture(paintBar(bad, strip, 0), bad));
}

TEST(UiPictures, paintsColumnsFromTheStripAndFadesAllByTheShapesAlpha) {
    tga::Pixels shape = pictureOf(2, 3,
                                  {{50, 60, 70, 255},
                                   {50, 60, 70, 0},
                                   {50, 60, 70, 128},
                                   {50, 60, 70, 255},
                                   {50, 60, 70, 255},
                                   {50, 60, 70, 51}});
    tga::Pixels strip = pictureOf(
        3, 2, {{0, 0, 0, 0}, {0, 0, 0, 0}, {200, 100, 50, 255}, {0, 0, 0, 0}, {0, 0, 0, 0}, {10, 20, 30, 40}});
    // Column 7 is held to the last one, 2, and the shape's row picks the row in the strip. Unlike
    // paintBar, the strip's alpha is used too.
    tga::Pixels out = paintColumns(shape, strip, 7);
    EXPECT_EQ(at(out, 0, 0), (Rgba{200, 100, 50, 255}));
    EXPECT_EQ(at(out, 1, 0), (Rgba{0, 0, 0, 0})) << "alpha 0 clears the pixel";
    // Strip pixel 10, 20, 30, 40 times 128/255 gives 5, 10, 15, 20 after rounding.
    EXPECT_EQ(at(out, 0, 1), (Rgba{5, 10, 15, 20}));
    EXPECT_EQ(at(out, 1, 1), (Rgba{10, 20, 30, 40}));
    EXPECT_EQ(at(out, 0, 2), (Rgba{50, 60, 70, 255})) << "below the strip the shape keeps its colour";
    // Below the strip the shape's own pixel is faded by its own alpha, so alpha counts twice: 51 ×
    // 51 / 255 = 10.2, stored as 10.
    EXPECT_EQ(at(out, 1, 2), (Rgba{10, 12, 14, 10}));
    EXPECT_EQ(at(paintColumns(shape, strip, -1), 0, 1), (Rgba{0, 0, 0, 0}));
    EXPECT_TRUE(samePicture(paintColumns(shape, malformed(), 0), shape));
}

TEST(UiPictures, greysInSinglePrecisionAndTruncates) {
    tga::Pixels picture =
        pictureOf(5, 1, {{100, 200, 50, 77}, {255, 255, 255, 1}, {0, 0, 0, 9}, {1, 12, 0, 3}, {1, 1, 1, 200}});
    tga::Pixels grey = greyed(picture);
    EXPECT_EQ(at(grey, 0, 0), (Rgba{155, 155, 155, 77}));
    EXPECT_EQ(at(grey, 1, 0), (Rgba{255, 255, 255, 1}));
    EXPECT_EQ(at(grey, 2, 0), (Rgba{0, 0, 0, 9}));
    EXPECT_EQ(at(grey, 3, 0), (Rgba{8, 8, 8, 3})) << "double precision would give 7";
    EXPECT_EQ(at(grey, 4, 0), (Rgba{1, 1, 1, 200}));

    // The size claims 81 pixels but there are six bytes. The one whole pixel is greyed and the two
    // bytes left over stay as they were.
    tga::Pixels ragged{9, 9, {100, 200, 50, 77, 100, 200}};
    EXPECT_THAT(greyed(ragged).rgba, ElementsAre(155, 155, 155, 77, 100, 200)) << "only whole pixels";
}

TEST(UiPictures, placesAPictureOnACanvasClippedOnEverySide) {
    tga::Pixels picture = test::noise(3, 2, 1);
    tga::Pixels inside = placed(picture, 5, 4, 1, 2);
    ASSERT_EQ(inside.width, 5u);
    ASSERT_EQ(inside.height, 4u);
    EXPECT_EQ(at(inside, 1, 2), at(picture, 0, 0));
    EXPECT_EQ(at(inside, 3, 3), at(picture, 2, 1));
    EXPECT_EQ(at(inside, 0, 0), (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(at(inside, 4, 3), (Rgba{0, 0, 0, 0}));

    // The offset is where the picture's top left corner lands, so at −1, −1 the canvas starts with
    // picture pixel 1, 1.
    tga::Pixels topLeft = placed(picture, 2, 1, -1, -1);
    EXPECT_EQ(at(topLeft, 0, 0), at(picture, 1, 1));
    EXPECT_EQ(at(topLeft, 1, 0), at(picture, 2, 1));

    tga::Pixels bottomRight = placed(picture, 3, 3, 2, 2);
    EXPECT_EQ(at(bottomRight, 2, 2), at(picture, 0, 0));
    EXPECT_EQ(at(bottomRight, 1, 2), (Rgba{0, 0, 0, 0}));

    tga::Pixels wide = test::noise(12, 1, 2);
    // Shifted left by 10, a picture 12 wide leaves its columns 10 and 11 on the canvas, and the
    // rest stays clear.
    tga::Pixels cropped = placed(wide, 5, 1, -10, 0);
    EXPECT_EQ(at(cropped, 0, 0), at(wide, 10, 0));
    EXPECT_EQ(at(cropped, 1, 0), at(wide, 11, 0));
    EXPECT_EQ(at(cropped, 2, 0), (Rgba{0, 0, 0, 0}));

    // Offsets at the 32-bit limits must not overflow when the picture's size is added. The minimum
    // is written as a subtraction because 2147483648 doesn't fit an int.
    EXPECT_EQ(placed(picture, 4, 4, 2147483647, -2147483647 - 1).rgba, std::vector<std::uint8_t>(64, 0));
    EXPECT_EQ(placed(malformed(), 2, 2, 0, 0).rgba, std::vector<std::uint8_t>(16, 0));
    EXPECT_EQ(placed(picture, 16384, 1, 0, 0).width, 16384u);
    EXPECT_TRUE(isEmptyPicture(placed(picture, 16385, 1, 0, 0)));
    EXPECT_TRUE(isEmptyPicture(placed(picture, 1, 16385, 0, 0)));
}

TEST(UiPictures, cropsASquarePortraitToItsCentre) {
    struct Row {
        std::uint32_t side, cropped, from;
    };
    // The cropped side fits side × 45 / 64, truncated, and the start is half of what remains: 128
    // gives 90 and (128 − 90) / 2 = 19. For 64 the remainder of 19 is odd, so the start is 9 and
    // the extra pixel is lost at the far edge.
    for (Row row : {Row{128, 90, 19}, Row{64, 45, 9}, Row{1024, 720, 152}, Row{2, 1, 0}}) {
        tga::Pixels portrait = test::noise(row.side, row.side, row.side);
        tga::Pixels out = portraitCrop(portrait);
        ASSERT_EQ(out.width, row.cropped) << row.side;
        ASSERT_EQ(out.height, row.cropped) << row.side;
        EXPECT_EQ(at(out, 0, 0), at(portrait, row.from, row.from)) << row.side;
        EXPECT_EQ(at(out, row.cropped - 1, row.cropped - 1),
                  at(portrait, row.from + row.cropped - 1, row.from + row.cropped - 1))
            << row.side;
    }
    // A side of 1 would crop to nothing, so that picture comes back whole, as do pictures that
    // aren't square.
    for (tga::Pixels unchanged : {test::noise(1, 1, 3), test::noise(100, 50, 4), malformed()})
        EXPECT_TRUE(samePicture(portraitCrop(unchanged), unchanged));
    EXPECT_TRUE(isEmptyPicture(portraitCrop(filled(2048, 2048, {1, 2, 3, 4}))));
    // The size limit comes before the square check: 1025 × 3 is refused, not returned unchanged.
    EXPECT_TRUE(isEmptyPicture(portraitCrop(filled(1025, 3, {1, 2, 3, 4}))));
}

TEST(UiPictures, masksAndFadesOnlyPicturesOfOneSize) {
    tga::Pixels picture = filled(2, 1, {200, 100, 50, 200});
    tga::Pixels mask = pictureOf(2, 1, {{0, 0, 0, 100}, {9, 9, 9, 255}});
    tga::Pixels out = masked(picture, mask);
    // Masking touches alpha alone, 200 × 100 / 255 = 78.4, and ignores the mask's colours.
    EXPECT_EQ(at(out, 0, 0), (Rgba{200, 100, 50, 78}));
    EXPECT_EQ(at(out, 1, 0), (Rgba{200, 100, 50, 200}));
    EXPECT_TRUE(samePicture(masked(picture, filled(1, 2, {0, 0, 0, 0})), picture));

    tga::Pixels faded =
        fadedToShape(filled(2, 1, {200, 100, 50, 255}), pictureOf(2, 1, {{0, 0, 0, 128}, {0, 0, 0, 0}}));
    // Fading scales the colours along with alpha, 200 × 128 / 255 = 100.4, which suits
    // premultiplied colours.
    EXPECT_EQ(at(faded, 0, 0), (Rgba{100, 50, 25, 128}));
    EXPECT_EQ(at(faded, 1, 0), (Rgba{0, 0, 0, 0}));
    EXPECT_TRUE(samePicture(fadedToShape(picture, malformed()), picture));
}

TEST(UiPictures, laysAHeadlineOnAWhiteCanvasCentredOnItsLine) {
    struct Row {
        const char* name;
        tga::Pixels text;
        std::int32_t lineHeight;
        std::uint32_t firstRow, rows, columns;
    };
    // The first row is 128 minus half the line height: 128 − 20 / 2 = 118. Text wider than 256, or
    // a line taller than that, shrinks text and line together: 512 wide halves the line of 64 to
    // 32, so the text starts at 112. A line of 300 scales by 256/300, taking 10 × 20 to 8 × 17.
    // The text's own height causes no shrinking; what runs off the bottom is cut.
    const Row rows[] = {
        {"shrunk by half", filled(512, 4, {0, 0, 0, 200}), 64, 112, 2, 256},
        {"small text", filled(10, 2, {0, 0, 0, 200}), 20, 118, 2, 10},
        {"negative line height", filled(10, 2, {0, 0, 0, 200}), -10, 133, 2, 10},
        {"line taller than the canvas", filled(10, 20, {0, 0, 0, 200}), 300, 0, 17, 8},
        {"text taller than the canvas", filled(10, 300, {0, 0, 0, 200}), 0, 128, 128, 10},
    };
    for (const Row& row : rows) {
        tga::Pixels out = headlineTextPicture(row.text, row.lineHeight);
        ASSERT_EQ(out.width, 256u) << row.name;
        ASSERT_EQ(out.height, 256u) << row.name;
        for (std::uint32_t y = 0; y < 256; ++y) {
            for (std::uint32_t x = 0; x < 256; ++x) {
                bool covered = y >= row.firstRow && y < row.firstRow + row.rows && x < row.columns;
                // The black input comes out white, so the text supplies its alpha and not its
                // colour. Uncovered pixels are white too, with alpha 0.
                ASSERT_EQ(at(out, x, y), (Rgba{255, 255, 255, std::uint8_t(covered ? 200 : 0)}))
                    << row.name << " at " << x << ", " << y;
            }
        }
    }
    EXPECT_EQ(headlineTextPicture(malformed(), 10).rgba, filled(256, 256, {255, 255, 255, 0}).rgba);
}

TEST(UiPictures, putsTheWantIconInTheBalloonsLowerRightCorner) {
    tga::Pixels icon = filled(10, 10, {255, 0, 0, 255});
    tga::Pixels out = wantBalloonPicture(filled(32, 32, {9, 9, 9, 9}), icon, 64);
    ASSERT_EQ(out.width, 64u);
    EXPECT_EQ(at(out, 24, 24), (Rgba{0, 0, 0, 0})) << "a balloon of another size gives a transparent canvas";
    EXPECT_EQ(at(out, 25, 24), (Rgba{0, 0, 0, 0}));
    // The 10 × 10 icon is enlarged to 39 pixels a side and set against the lower right corner, so
    // it starts at 64 − 39 = 25.
    EXPECT_EQ(at(out, 25, 25), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(at(out, 63, 63), (Rgba{255, 0, 0, 255}));

    tga::Pixels balloon = filled(64, 64, {0, 0, 255, 255});
    tga::Pixels blended = wantBalloonPicture(balloon, filled(10, 10, {255, 0, 0, 128}), 64);
    // At alpha 128 the red contributes 128 and the blue beneath keeps 255 × 127 / 255 = 127, while
    // the opaque balloon stays opaque.
    EXPECT_EQ(at(blended, 30, 30), (Rgba{128, 0, 127, 255}));
    EXPECT_EQ(at(blended, 0, 0), (Rgba{0, 0, 255, 255}));

    EXPECT_TRUE(samePicture(wantBalloonPicture(balloon, malformed(), 64), balloon));
    EXPECT_TRUE(isEmptyPicture(wantBalloonPicture(balloon, icon, 16385)));
    EXPECT_TRUE(isEmptyPicture(wantBalloonPicture(balloon, icon, 0)));
}

TEST(UiPictures, undoesPremultipliedAlpha) {
    tga::Pixels picture = pictureOf(3, 1, {{64, 0, 0, 128}, {200, 10, 0, 100}, {5, 6, 7, 0}});
    tga::Pixels out = unpremultiplied(picture);
    // Colour is divided by alpha and rounded: 64 × 255 / 128 = 127.5 becomes 128. Alpha 0 would
    // mean dividing by zero, so that pixel keeps its bytes.
    EXPECT_EQ(at(out, 0, 0), (Rgba{128, 0, 0, 128}));
    EXPECT_EQ(at(out, 1, 0), (Rgba{255, 26, 0, 100})) << "colour above alpha clamps";
    EXPECT_EQ(at(out, 2, 0), (Rgba{5, 6, 7, 0}));
    tga::Pixels bad = malformed();
    // With alpha 1 any conversion would multiply the colours by 255, so even one converted pixel
    // would show.
    bad.rgba[3] = 1;
    EXPECT_EQ(unpremultiplied(bad).rgba, bad.rgba);
}

TEST(UiPictures, fillsAShapeWithOneColourKeepingItsAlpha) {
    tga::Pixels out = fillShape(pictureOf(2, 1, {{1, 2, 3, 40}, {4, 5, 6, 0}}), {7, 8, 9});
    // The colour is written under alpha 0 as well, so clear pixels carry it too.
    EXPECT_THAT(out.rgba, ElementsAre(7, 8, 9, 40, 7, 8, 9, 0));
    tga::Pixels bad = malformed();
    EXPECT_TRUE(samePicture(fillShape(bad, {7, 8, 9}), bad));
}

} // namespace
} // namespace wrn::content
