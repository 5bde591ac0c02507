/*
 * Checks Fonts::draw against pictures composed here from FreeType's own glyph bitmaps.
 * referencePicture walks the text with a pen and merges glyph coverage into alpha, and the drawing
 * test demands equal pixels byte for byte. The other tests cover the empty picture, the limits on
 * width and memory, and that a repeated measure or draw loads no glyph again. Their styles come
 * from notoFonts, whose "faceless" entry names a family that isn't among the two loaded files.
 */
#include "ui/fonts/fonts.h"

#include "support/font_files.h"
#include "ui/fonts/freetype_reference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace wrn::ui {
namespace {

Fonts notoFonts() {
    return Fonts("[Font Styles]\n"
                 "text = Noto Sans, 20\n"
                 "huge = Noto Sans, 2048\n"
                 "small = Noto Sans, 11\n"
                 "heading = Noto Sans, 13, bold\n"
                 "faceless = Missing, 20\n",
                 {test::notoSansRegular(), test::notoSansBold()});
}

// The picture drawn as the game draws it, straight from FreeType's rendered bitmaps.
tga::Pixels referencePicture(test::ReferenceFace& face, std::string_view ascii, int size, std::uint32_t width,
                             int baseline, std::uint32_t height) {
    tga::Pixels picture{width, height, std::vector<std::uint8_t>(std::size_t{width} * height * 4, 255)};
    // The alpha byte of each pixel is cleared after the white fill, so undrawn pixels are
    // transparent white rather than black.
    for (std::size_t at = 3; at < picture.rgba.size(); at += 4)
        picture.rgba[at] = 0;
    // FreeType takes sizes in 64ths of a pixel, and the pen counts in the same unit.
    face.setSize(size * 64, size * 64);
    long pen = 0;
    for (char c : ascii) {
        // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
        // returns a value. The cast keeps a negative char from becoming a huge character code.
        EXPECT_EQ(FT_Load_Char(face.get(), static_cast<unsigned char>(c), FT_LOAD_RENDER), 0);
        const FT_GlyphSlot slot = face.get()->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        for (unsigned i = 0; i < bitmap.rows; ++i) {
            for (unsigned j = 0; j < bitmap.width; ++j) {
                long x = pen / 64 + slot->bitmap_left + static_cast<long>(j);
                // bitmap_top counts up from the baseline while rows count down: with baseline 22
                // and top 15, row 0 lands at y 7.
                long y = baseline + static_cast<long>(i) - slot->bitmap_top;
                if (x < 0 || y < 0 || x >= static_cast<long>(width) || y >= static_cast<long>(height)) continue;
                std::uint8_t& alpha = picture.rgba[(static_cast<std::size_t>(y) * width + x) * 4 + 3];
                // Neighboring glyph boxes can overlap, so the larger coverage wins and a later
                // glyph's blank pixel can't erase earlier ink.
                alpha = std::max(alpha, bitmap.buffer[i * bitmap.pitch + j]);
            }
        }
        pen += slot->advance.x;
    }
    return picture;
}

TEST(FontDrawing, nothingToDrawGivesAnEmptyPicture) {
    Fonts fonts = notoFonts();
    for (const auto& [style, text] : {std::pair{"text", ""}, std::pair{"faceless", "Ag"}}) {
        TextImage image = fonts.draw(fonts.style(style), text);
        EXPECT_EQ(image.pixels.width, 0u) << style;
        EXPECT_EQ(image.pixels.height, 0u) << style;
        EXPECT_TRUE(image.pixels.rgba.empty()) << style;
        EXPECT_EQ(image.baseline, 0) << style;
    }
}

TEST(FontDrawing, drawsWhitePixelsWithTheLargestCoverageInAlpha) {
    Fonts fonts = notoFonts();
    const FontStyle& style = fonts.style("text");
    test::ReferenceFace reference(test::notoSansRegular());
    reference.setSize(20 * 64, 20 * 64);
    const int width = reference.width("Ag");
    const int baseline = static_cast<int>(std::ceil(20.0 * reference.get()->ascender / reference.get()->units_per_EM));
    const long descent = reference.get()->size->metrics.descender / 64;

    TextImage image = fonts.draw(style, "Ag");
    EXPECT_EQ(image.baseline, baseline);
    ASSERT_EQ(image.pixels.width, static_cast<std::uint32_t>(width + 2));
    // The descent is negative, so subtracting it adds rows: baseline 22 and descent -6 give 29.
    ASSERT_EQ(image.pixels.height, static_cast<std::uint32_t>(baseline - descent + 1));
    tga::Pixels expected = referencePicture(reference, "Ag", 20, image.pixels.width, baseline, image.pixels.height);
    EXPECT_EQ(image.pixels.rgba, expected.rgba);
    int covered = 0;
    for (std::size_t at = 0; at < image.pixels.rgba.size(); at += 4) {
        // The AND is 255 just when red, green and blue are 255.
        ASSERT_EQ(image.pixels.rgba[at] & image.pixels.rgba[at + 1] & image.pixels.rgba[at + 2], 255);
        covered += image.pixels.rgba[at + 3] > 0;
    }
    EXPECT_GT(covered, 40) << "both letters leave ink";
}

TEST(FontDrawing, aLongLineStopsAt16384PixelsWide) {
    Fonts fonts = notoFonts();
    const FontStyle& style = fonts.style("text");
    const std::string line(20000, 'W');
    // Shows that the full line is wider than the limit, without which the checks below would prove
    // nothing about the cut.
    EXPECT_GT(fonts.width(style, line), 16384);
    TextImage image = fonts.draw(style, line);
    EXPECT_EQ(image.pixels.width, 16384u);
    EXPECT_EQ(image.pixels.rgba.size(), std::size_t{16384} * image.pixels.height * 4);
    // Ink reaches the last columns: the glyphs are drawn up to the edge.
    bool inkNearEdge = false;
    // Column 16380 is the fourth from the right edge; ink in one row is enough.
    for (std::uint32_t y = 0; y < image.pixels.height; ++y)
        inkNearEdge |= image.pixels.rgba[(std::size_t{y} * 16384 + 16380) * 4 + 3] > 0;
    EXPECT_TRUE(inkNearEdge);
}

TEST(FontDrawing, aTallLineKeepsItsPictureTo64MiB) {
    Fonts fonts = notoFonts();
    const FontStyle& style = fonts.style("huge");
    TextImage image = fonts.draw(style, std::string(12, 'W'));
    ASSERT_GT(image.pixels.height, 2048u);
    // 64 MiB at four bytes a pixel is 16 Mi pixels, so the height decides the width: 3000 rows
    // would leave 5592 columns.
    EXPECT_EQ(image.pixels.width, 16u * 1024 * 1024 / image.pixels.height);
    EXPECT_LE(image.pixels.rgba.size(), std::size_t{64} * 1024 * 1024);
    EXPECT_EQ(image.pixels.rgba.size(), std::size_t{image.pixels.width} * image.pixels.height * 4);
}

TEST(FontDrawing, measuresAndDrawsATextAgainFromTheGlyphCache) {
    Fonts fonts = notoFonts();
    const std::string caption = "Buy the comfy chair, 1,200 coins";
    for (const char* name : {"small", "heading"}) {
        const FontStyle& style = fonts.style(name);
        const int width = fonts.width(style, caption);
        const TextImage image = fonts.draw(style, caption);
        // Taken after the first measure and draw, so an equal count below means the second pass
        // loaded no glyph.
        const std::uint64_t loads = fonts.glyphLoads();
        EXPECT_GT(loads, 0u);
        EXPECT_EQ(fonts.width(style, caption), width) << name;
        const TextImage again = fonts.draw(style, caption);
        EXPECT_EQ(again.pixels.rgba, image.pixels.rgba) << name;
        EXPECT_EQ(again.baseline, image.baseline) << name;
        EXPECT_EQ(fonts.glyphLoads(), loads) << name;
    }
}

} // namespace
} // namespace wrn::ui
