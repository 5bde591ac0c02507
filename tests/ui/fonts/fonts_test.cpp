/*
 * Checks Fonts from font files up to measured text, with FreeType's own numbers as the reference.
 * The order follows the data: decodeMxf unwraps a masked font, the constructor gathers fonts and
 * style lists from the packs of a synthetic install, styles are matched to faces, and widths,
 * ascents and line metrics are computed. The last tests add a style and font to a Fonts already
 * built, and destroy one after it has drawn. Tests that use folders must write their files before
 * building Fonts, since the constructor does the reading.
 */
#include "ui/fonts/fonts.h"

#include "support/font_files.h"
#include "support/raw_package.h"
#include "support/synthetic_install.h"
#include "support/temp_folder.h"
#include "ui/fonts/freetype_reference.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace wrn::ui {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

// Overwrites the first bytes of its own copy in place, so the file has to be at least as long as
// the magic.
std::vector<std::uint8_t> withMagic(std::vector<std::uint8_t> file, std::string_view magic) {
    std::copy(magic.begin(), magic.end(), file.begin());
    return file;
}

fs::path fontFolder(test::SyntheticInstall& install, std::string_view pack) {
    return install.addRes(pack) / "UI" / "Fonts";
}

struct MxfCase {
    const char* name;
    std::vector<std::uint8_t> file;
    std::vector<std::uint8_t> font; // empty: not an ".mxf" file
};

class MxfTest : public testing::TestWithParam<MxfCase> {};

TEST_P(MxfTest, findsTheFontInsideByItsSignature) {
    const MxfCase& row = GetParam();
    EXPECT_EQ(decodeMxf(row.file), row.font);
    Fonts fonts("", {decodeMxf(row.file)});
    EXPECT_EQ(fonts.faceCount(), row.font.empty() ? 0u : 1u);
}

// The first four rows give no font: too few bytes, a wrong magic, ten bytes in total, and a
// payload that resembles no font. The good rows use masks 0x5A and 0xC3, so a decoder tied to one
// mask would fail one of them.
INSTANTIATE_TEST_SUITE_P(
    Files, MxfTest,
    testing::Values(MxfCase{"nineBytes", bytesOf("MXFN12345"), {}},
                    MxfCase{"otherMagic", withMagic(test::mxfFile(test::notoSansRegular(), 0x5A), "MXFX"), {}},
                    MxfCase{"tenBytes", bytesOf("MXFN12345\x5A"), {}},
                    MxfCase{"noSignatureUnderAnyMask", test::mxfFile(bytesOf("plain text, no font"), 0x11), {}},
                    MxfCase{"trueTypeMasked", test::mxfFile(test::notoSansRegular(), 0x5A), test::notoSansRegular()},
                    MxfCase{"typeOneMasked", test::mxfFile(test::nimbusSans(), 0xC3), test::nimbusSans()}),
    [](const testing::TestParamInfo<MxfCase>& info) { return std::string(info.param.name); });

TEST(FontFiles, laterPacksReplaceStylesAndFacesKeepPackOrder) {
    test::SyntheticInstall install;
    fs::path base = fontFolder(install, "The Zora 2");
    fs::path later = fontFolder(install, "EP1");
    test::writeFile(base / "FontStyle.ini", "[Font Styles]\ncaption = Nimbus Sans, 10\nbaseOnly = Nimbus Sans, 9\n");
    test::writeFile(base / "a.mxf", test::mxfFile(test::nimbusSans(), 0xC3));
    test::writeFile(later / "FontStyle.ini", "[Font Styles]\ncaption = Nimbus Sans, 20\n");
    std::vector<std::uint8_t> openType = test::nimbusSansOpenType();
    test::writeFile(later / "B.MXF", test::mxfFile(openType, 0x5A));
    // A bare .ttf in the folder isn't taken, or the face count would be 3; the upper-case .MXF
    // above is.
    test::writeFile(later / "ignored.ttf", test::notoSansRegular());

    Fonts fonts(install.install());
    EXPECT_EQ(fonts.faceCount(), 2u);
    EXPECT_EQ(fonts.style("caption").size, 20);
    EXPECT_EQ(fonts.style("baseOnly").size, 9);
    // Both faces are regular "Nimbus Sans"; the base pack's Type 1 face comes first and serves the style.
    EXPECT_TRUE(fonts.gameLine(fonts.style("caption")).has_value());
}

TEST(FontFiles, readsAPacksFolderOnceForAllItsPackages) {
    test::SyntheticInstall install;
    fs::path folder = fontFolder(install, "The Zora 2");
    test::writeFile(folder / "a.mxf", test::mxfFile(test::notoSansRegular(), 0x5A));
    // Two parents up from UI/Fonts is the Res folder, so this package leads to the same fonts;
    // reading them again would make the count 2.
    test::writeFile(folder.parent_path().parent_path() / "StuffPack" / "Objects" / "objects.package",
                    test::RawPackageBuilder{}.build());
    Fonts fonts(install.install());
    EXPECT_EQ(fonts.faceCount(), 1u);
}

TEST(FontFiles, skipsWhatIsMissingOrRefusedWithoutAWord) {
    test::SyntheticInstall install;
    install.addRes("The Zora 2"); // no font folder
    // The parts of a pack stand alone: EP1's style list is used though both of its fonts are
    // refused, and EP2 has a font but no list and still adds its face.
    fs::path refused = fontFolder(install, "EP1");
    test::writeFile(refused / "FontStyle.ini", "[Font Styles]\nrefusedStyle = Arial, 12\n");
    test::writeFile(refused / "bad.mxf", test::mxfFile(bytesOf("%!PS but nothing of a font"), 0x5A));
    test::writeFile(refused / "short.mxf", "MXFN");
    fs::path noStyles = fontFolder(install, "EP2");
    test::writeFile(noStyles / "a.mxf", test::mxfFile(test::notoSansRegular(), 0x5A));

    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    Fonts fonts(install.install());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(fonts.faceCount(), 1u);
    EXPECT_EQ(fonts.style("refusedStyle").size, 12);
    EXPECT_EQ(fonts.style("anything"), FontStyle{});
}

// The Res folder is found in upper or mixed case and its spelling is kept. Folders between it and
// the package, such as StuffPack, are climbed past; a path without Res gives no folder.
TEST(FontFiles, findsTheFontFolderOnlyBelowAResFolder) {
    EXPECT_EQ(fontFolderOf("/games/Zora/TZData/RES/Objects/objects.package"),
              fs::path("/games/Zora/TZData/RES/UI/Fonts"));
    EXPECT_EQ(fontFolderOf("/games/Zora/TZData/Res/StuffPack/Objects/objects.package"),
              fs::path("/games/Zora/TZData/Res/UI/Fonts"));
    EXPECT_EQ(fontFolderOf("/games/Zora/TZData/Objects/objects.package"), std::nullopt);
    EXPECT_EQ(fontFolderOf("objects.package"), std::nullopt);
}

TEST(FontFaces, aBoldStyleGetsTheBoldFaceOfItsFamily) {
    // "plain" falls through to the second name in its list, because no loaded face answers to the
    // first; the case of a name is ignored.
    Fonts fonts("[Font Styles]\n"
                "plain = \"Missing Face, noto sans\", 20\n"
                "heavy = Noto Sans, 20, bold\n"
                "byFullName = NOTO SANS BOLD, 20\n"
                "nobody = Missing Face, 20\n",
                {test::notoSansRegular(), test::notoSansBold()});
    test::ReferenceFace regular(test::notoSansRegular());
    test::ReferenceFace bold(test::notoSansBold());
    regular.setSize(20 * 64, 20 * 64);
    bold.setSize(20 * 64, 20 * 64);
    const std::string text = "Wrenhold fonts";
    // If both faces measured the same, the checks below couldn't tell which one was chosen.
    ASSERT_NE(regular.width(text), bold.width(text));
    EXPECT_EQ(fonts.width(fonts.style("plain"), text), regular.width(text));
    EXPECT_EQ(fonts.width(fonts.style("heavy"), text), bold.width(text));
    EXPECT_EQ(fonts.width(fonts.style("byFullName"), text), bold.width(text)) << "the full name finds a face too";
    EXPECT_EQ(fonts.width(fonts.style("nobody"), text), 0);
}

TEST(FontFaces, stylesOverOneFaceShareByTheFaceNotTheName) {
    Fonts fonts("[Font Styles]\n"
                "a = Noto Sans, 12\n"
                "b = Noto Sans Regular, 12, charspacing=2\n",
                {test::notoSansRegular()});
    // Both names lead to the one loaded face, so the letter spacing given to b reaches a.
    EXPECT_EQ(fonts.style("a").letterSpacing, 2);
}

TEST(FontMeasuring, sumsTheDefaultLoadsAdvancesAtEachWidthScale) {
    // The wide style is private, so the plain one keeps its own width scale.
    Fonts fonts("[Font Styles]\nplain = Noto Sans, 13\nwide = Noto Sans, 13, private | xscale=1.5\n",
                {test::notoSansRegular()});
    test::ReferenceFace reference(test::notoSansRegular());
    const std::string text = "The quick brown fox, 1234!";
    reference.setSize(13 * 64, 13 * 64);
    EXPECT_EQ(fonts.width(fonts.style("plain"), text), reference.width(text));
    // The width scale goes into the horizontal size alone: 1.5 * 13 * 64 is 1248, or 19.5 pixels,
    // beside a height of 13.
    reference.setSize(std::lround(1.5 * 13 * 64), 13 * 64);
    EXPECT_EQ(fonts.width(fonts.style("wide"), text), reference.width(text));
    EXPECT_GT(fonts.width(fonts.style("wide"), text), fonts.width(fonts.style("plain"), text));
    EXPECT_EQ(fonts.width(fonts.style("plain"), ""), 0);
}

TEST(FontMeasuring, aMissingCharacterAddsGlyphZerosAdvance) {
    Fonts fonts("[Font Styles]\nplain = Noto Sans, 16\n", {test::notoSansRegular()});
    test::ReferenceFace reference(test::notoSansRegular());
    ASSERT_EQ(FT_Get_Char_Index(reference.get(), 0xE000), 0u);
    reference.setSize(16 * 64, 16 * 64);
    ASSERT_EQ(FT_Load_Glyph(reference.get(), 0, FT_LOAD_DEFAULT), 0);
    const long missing = reference.get()->glyph->advance.x;
    // The bytes EE 80 80 are U+E000. Advances are summed in 64ths and rounded up at the end: 9
    // pixels and 600 64ths make 1176, and (1176 + 63) / 64 is 19.
    EXPECT_EQ(fonts.width(fonts.style("plain"), "a\xEE\x80\x80"), (reference.width("a") * 64 + missing + 63) / 64);
}

TEST(FontMeasuring, ascentComesFromTheAscenderAndTheWidthScale) {
    Fonts fonts(
        "[Font Styles]\nplain = Noto Sans, 10\nwide = Noto Sans, 10, private | xscale=1.5\nnone = Missing, 17\n",
        {test::notoSansRegular()});
    test::ReferenceFace reference(test::notoSansRegular());
    const double ascender = reference.get()->ascender;
    const double unitsPerEm = reference.get()->units_per_EM;
    // Rounded up to whole pixels: an ascender of 1069 in 1000 units gives 10.69, so 11, at size
    // 10, and 16.035, so 17, with the width scale of 1.5. A style without a face falls back to its
    // size.
    EXPECT_EQ(fonts.ascent(fonts.style("plain")), static_cast<int>(std::ceil(10 * ascender / unitsPerEm)));
    EXPECT_EQ(fonts.ascent(fonts.style("wide")), static_cast<int>(std::ceil(10 * ascender * 1.5 / unitsPerEm)));
    EXPECT_EQ(fonts.ascent(fonts.style("none")), 17);
}

TEST(FontMeasuring, lineHeightIsTheSizeAndSpacingAtLeastOne) {
    // No face is needed, as the height is size plus line spacing: 10 - 20 is raised to 1, and 11 +
    // 4 is 15.
    Fonts fonts("[Font Styles]\ntight = Any, 10, linespacing=-20\nloose = Any, 11, linespacing=4\n", {});
    EXPECT_EQ(fonts.lineHeight(fonts.style("tight")), 1);
    EXPECT_EQ(fonts.lineHeight(fonts.style("loose")), 15);
}

struct Utf8Case {
    const char* name;
    std::string text;
    std::vector<std::uint32_t> points;
};

class CodePointTest : public testing::TestWithParam<Utf8Case> {};

TEST_P(CodePointTest, readsUtf8WithoutValidating) { EXPECT_EQ(codePoints(GetParam().text), GetParam().points); }

// A following byte adds its low six bits whatever its kind: C3 41 gives 3 * 64 + 1, which is 0xC1,
// and the z comes after as its own character. A text that ends early keeps the bits read so far,
// so F0 9F is 0x1F, and a lone 80 gives 0.
INSTANTIATE_TEST_SUITE_P(Texts, CodePointTest,
                         testing::Values(Utf8Case{"ascii", "Ab", {0x41, 0x62}},
                                         Utf8Case{"twoBytes", "\xC3\xA9", {0xE9}},
                                         Utf8Case{"threeBytes", "\xE2\x82\xAC", {0x20AC}},
                                         Utf8Case{"fourBytes", "\xF0\x9F\x98\x80", {0x1F600}},
                                         Utf8Case{"fourBytesCutAfterTwo", "\xF0\x9F", {0x1F}},
                                         Utf8Case{"followingBytesOfAnyKind", "\xC3\x41z", {0xC1, 0x7A}},
                                         Utf8Case{"loneContinuation", "\x80", {0x00}}),
                         [](const testing::TestParamInfo<Utf8Case>& info) { return std::string(info.param.name); });

struct LineCase {
    const char* name;
    int ascender, descender, unitsPerEm, size;
    LineMetrics expected;
};

class TypeOneLineTest : public testing::TestWithParam<LineCase> {};

TEST_P(TypeOneLineTest, computesTheGameLineInIntegers) {
    const LineCase& row = GetParam();
    EXPECT_EQ(typeOneLine(row.ascender, row.descender, row.unitsPerEm, row.size), row.expected);
}

// The first expected number is the scaled ascender cut to a whole pixel: 750 * 11 / 1000 is 8.25,
// so 8. Rows that expect another typeOneLine call state an equivalence: a size of 0 counts as 1,
// units of 0 count as 1, which avoids a division by zero, and an ascender of 40000 counts as
// 32767. The last row would scale far past the cap and is held at 4096.
INSTANTIATE_TEST_SUITE_P(
    Lines, TypeOneLineTest,
    testing::Values(LineCase{"size11", 750, -250, 1000, 11, {8, 11}}, LineCase{"size30", 750, -250, 1000, 30, {22, 31}},
                    LineCase{"sizeZeroIsOne", 750, -250, 1000, 0, typeOneLine(750, -250, 1000, 1)},
                    LineCase{"unitsZeroIsOne", 750, -250, 0, 11, typeOneLine(750, -250, 1, 11)},
                    LineCase{"ascenderClamped", 40000, -250, 1000, 11, typeOneLine(32767, -250, 1000, 11)},
                    LineCase{"exactScaleAndTallLine", 800, -200, 1000, 1000, {800, 1002}},
                    LineCase{"gapAboveTheAscender", 700, -200, 1000, 10, {7, 10}},
                    LineCase{"capsAt4096", 32767, -32767, 1, 2048, {4096, 4098}}),
    [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST(FontGameLine, typeOneFacesUseTheirFAndGOutlines) {
    Fonts fonts("[Font Styles]\nprint = Nimbus Sans, 11\nscreen = Noto Sans, 11\n",
                {test::nimbusSans(), test::notoSansRegular()});
    test::ReferenceFace nimbus(test::nimbusSans());
    const int top = static_cast<int>(nimbus.outlineY('f', true));
    const int bottom = static_cast<int>(nimbus.outlineY('g', false));
    // If the f reached exactly 750, the result couldn't be told from one built on the ascender
    // used in the table above.
    ASSERT_NE(top, 750);
    EXPECT_EQ(outlineExtreme(nimbus.get(), 'f', Extreme::Highest), top);
    EXPECT_EQ(outlineExtreme(nimbus.get(), 'g', Extreme::Lowest), bottom);
    EXPECT_EQ(fonts.gameLine(fonts.style("print")), typeOneLine(top, bottom, 1000, 11));
    EXPECT_EQ(fonts.gameLine(fonts.style("screen")), std::nullopt);
    EXPECT_EQ(outlineExtreme(nimbus.get(), 0xE000, Extreme::Highest), std::nullopt);
}

TEST(FontsAtRunTime, addStyleTakesOnlyAFontFile) {
    test::TempFolder folder;
    test::writeFile(folder / "empty.ttf", "");
    test::writeFile(folder / "text.ttf", "not a font at all");
    {
        std::ofstream sparse(folder / "huge.ttf", std::ios::binary);
        // Seeking to 0x4000000 and writing one byte makes a file of 64 MiB and one byte without
        // writing the rest. The block closes the stream before addStyle is given the file.
        sparse.seekp(0x4000000);
        sparse.put('\0');
    }
    Fonts fonts("", {});
    for (const char* file : {"missing.ttf", "empty.ttf", "text.ttf", "huge.ttf"}) {
        EXPECT_FALSE(fonts.addStyle("cheat = Noto Sans, 10", folder / file)) << file;
        // A refused file must leave nothing behind, neither the style nor, as checked after the
        // loop, a face.
        EXPECT_EQ(fonts.style("cheat"), FontStyle{}) << file;
    }
    EXPECT_EQ(fonts.faceCount(), 0u);
    EXPECT_TRUE(fonts.addStyle("Cheat = \"Noto Sans\", \"10\", \"\", 0x00000000", test::notoSansRegularPath()));
    EXPECT_EQ(fonts.faceCount(), 1u);
    EXPECT_EQ(fonts.style("cheat").size, 10);
    EXPECT_GT(fonts.width(fonts.style("cheat"), "cheat"), 0);
}

TEST(FontsAtRunTime, closesItsFacesBeforeTheLibrary) {
    // Held by pointer so that the test decides when the destructor runs, after a draw has put a
    // face to use.
    auto fonts = std::make_unique<Fonts>("[Font Styles]\na = Noto Sans, 12\n",
                                         std::vector{test::notoSansRegular(), test::notoSansBold()});
    EXPECT_GT(fonts->draw(fonts->style("a"), "closing").pixels.width, 0u);
    fonts.reset(); // the sanitizers report a face closed after its library
}

} // namespace
} // namespace wrn::ui
