/*
 * Checks how the text of a font style list becomes FontStyle values. No font file is loaded, so
 * the results depend on the parsing alone. Three parameterized tests put one line, one size or one
 * flag through the parser; the plain tests below them use lists in which later lines replace
 * earlier ones, share spacings and scales, or fill in for unknown names. Lookups go through
 * Fonts::style, which takes a name or an id and gives a default style when neither is found.
 */
#include "ui/fonts/fonts.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace wrn::ui {
namespace {

Fonts stylesOnly(std::string_view text) { return Fonts(text, {}); }

struct LineCase {
    const char* name;
    const char* text;
    const char* lookup;
    std::optional<FontStyle> expected; // none: the lookup gives the default style
};

class StyleLineTest : public testing::TestWithParam<LineCase> {};

TEST_P(StyleLineTest, readsTheLineAsTheGameDoes) {
    const LineCase& row = GetParam();
    Fonts fonts = stylesOnly(row.text);
    const FontStyle& found = fonts.style(row.lookup);
    // A row without an expected style must equal a default-built FontStyle, which is how a line
    // that was not taken shows itself.
    EXPECT_EQ(found, row.expected.value_or(FontStyle{}));
}

// In everyFlagWord the empty field before the comma still gives one face, with an empty name;
// under, strike and shadow together make decorations 7, the unknown word is passed over, and "
// 2e0" reads as 2 in spite of its space. The two rows with "bold ; , 0x77" belong together: the
// semicolon cuts the value, so the bold before it is kept and the id after it can't be looked up.
// A header with more text on its line, as in "[Font Styles] x", opens no section.
INSTANTIATE_TEST_SUITE_P(
    Lines, StyleLineTest,
    testing::Values(
        LineCase{"cheatConsole", "[Font Styles]\nCheatConsole = \"Lucida Console\", \"10\", \"\", 0x00000000\n",
                 "CHEATCONSOLE", FontStyle{.faces = {"Lucida Console"}, .size = 10}},
        LineCase{"quotedFacesWithInnerComma", "[font styles]\r\ncaption = \"Arial , Helvetica\", 12\r\n", "Caption",
                 FontStyle{.faces = {"Arial", "Helvetica"}, .size = 12}},
        LineCase{"boldAndLineSpacing", "[Font Styles]\ntitle = Arial, 14, bold | linespacing=3\n", "title",
                 FontStyle{.faces = {"Arial"}, .size = 14, .bold = true, .lineSpacing = 3}},
        LineCase{"everyFlagWord",
                 "[Font Styles]\nall = ,1, Italic|under|strike|shadow|private|charspacing=-4|"
                 "xscale=1.5|yscale= 2e0|unknown\n",
                 "all",
                 FontStyle{.faces = {""},
                           .size = 1,
                           .italic = true,
                           .decorations = 7,
                           .isPrivate = true,
                           .letterSpacing = -4,
                           .widthScale = 1.5f,
                           .heightScale = 2}},
        LineCase{"idField", "[Font Styles]\ntip = Arial, 9, , 0x1234\n", "0x1234",
                 FontStyle{.faces = {"Arial"}, .size = 9, .id = 0x1234}},
        LineCase{"semicolonEndsTheValue", "[Font Styles]\nnote = Arial, 9, bold ; , 0x77\n", "note",
                 FontStyle{.faces = {"Arial"}, .size = 9, .bold = true}},
        LineCase{"commentedOutIdIsNoId", "[Font Styles]\nnote = Arial, 9, bold ; , 0x77\n", "0x77", std::nullopt},
        LineCase{"onlyAFaceField", "[Font Styles]\nlonely = Arial\n", "lonely", std::nullopt},
        LineCase{"outsideTheSection", "[Font Styles]\n[Other]\nelsewhere = Arial, 9\n", "elsewhere", std::nullopt},
        LineCase{"sectionWithMoreOnItsLine", "[Font Styles] x\nelsewhere = Arial, 9\n", "elsewhere", std::nullopt},
        LineCase{"beforeAnySection", "early = Arial, 9\n[Font Styles]\n", "early", std::nullopt},
        LineCase{"commentLine", "[Font Styles]\n;hidden = Arial, 9\n", ";hidden", std::nullopt},
        LineCase{"noEquals", "[Font Styles]\nbare Arial, 9\n", "bare Arial", std::nullopt}),
    [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

struct NumberCase {
    const char* name;
    const char* size;
    int expected;
};

class StyleSizeTest : public testing::TestWithParam<NumberCase> {};

TEST_P(StyleSizeTest, keepsTheSizeWithinOneTo2048) {
    Fonts fonts = stylesOnly(std::string("[Font Styles]\ns = Arial, ") + GetParam().size + "\n");
    EXPECT_EQ(fonts.style("s").size, GetParam().expected);
}

// Values move to the nearer limit: -5 becomes 1 and 3000 becomes 2048. Numbers too long for 64
// bits follow their sign to the same limits instead of wrapping. Reading stops at the first
// letter, so "12abc" is 12, and "x" ends as 1.
INSTANTIATE_TEST_SUITE_P(Sizes, StyleSizeTest,
                         testing::Values(NumberCase{"zero", "0", 1}, NumberCase{"negative", "-5", 1},
                                         NumberCase{"noDigits", "x", 1}, NumberCase{"above2048", "3000", 2048},
                                         NumberCase{"past64Bits", "123456789012345678901234567890", 2048},
                                         NumberCase{"negativePast64Bits", "-123456789012345678901234567890", 1},
                                         NumberCase{"digitsThenLetters", "12abc", 12},
                                         NumberCase{"plusSign", "+15", 15}),
                         [](const testing::TestParamInfo<NumberCase>& info) { return std::string(info.param.name); });

struct CheckCase {
    const char* name;
    const char* flag;
    // Each row sets one of the two member pointers and leaves the other null; the test reads the
    // scale if its pointer is set.
    float FontStyle::*scale; // or null for a spacing
    int FontStyle::*spacing;
    double expected;
    const char* warning; // empty: none
};

class StyleCheckTest : public testing::TestWithParam<CheckCase> {};

TEST_P(StyleCheckTest, correctsValuesPastTheirLimitsWithOneWarning) {
    const CheckCase& row = GetParam();
    std::string text = "[Font Styles]\n";
    // Three styles carry the same flag, so a warning written once per style would be found more
    // than once.
    for (char name : std::string("abc"))
        text += std::string(1, name) + " = Arial, 10, " + row.flag + "\n";
    // Capture starts before Fonts is built, as the constructor is what reads the list and warns.
    testing::internal::CaptureStderr();
    Fonts fonts = stylesOnly(text);
    const std::string warned = testing::internal::GetCapturedStderr();
    for (const char* name : {"a", "b", "c"}) {
        const FontStyle& style = fonts.style(name);
        // The conditional brings an int spacing to float, which holds the numbers used here
        // exactly, so plain equality works.
        EXPECT_EQ(row.scale ? style.*row.scale : style.*row.spacing, row.expected) << name;
    }
    const std::string warning = row.warning;
    if (warning.empty()) {
        EXPECT_EQ(warned, "");
        return;
    }
    const std::size_t first = warned.find(warning);
    // Has to stop the test: with npos, first + 1 would wrap to 0 and the next search would start
    // over.
    ASSERT_NE(first, std::string::npos) << warned;
    EXPECT_EQ(warned.find(warning, first + 1), std::string::npos) << warned;
}

constexpr const char* kLineWarning = "fonts: a line spacing past 2048 pixels is taken as 0";
constexpr const char* kLetterWarning = "fonts: a letter spacing past 2048 pixels is taken as 0";
constexpr const char* kWidthWarning = "fonts: a width scale outside 0..16 is taken as 1";
constexpr const char* kHeightWarning = "fonts: a height scale outside 0..16 is taken as 1";

// A spacing of -2048 stays, while 3000 and -3000 become 0. A scale of 16 stays, but 0, 17, -1, nan
// and text without a number become 1. Trailing text is dropped, so "2.5px" is 2.5, and "0x10" is
// read as hexadecimal 16, right at the limit.
INSTANTIATE_TEST_SUITE_P(
    Checks, StyleCheckTest,
    testing::Values(CheckCase{"lineSpacing3000", "linespacing=3000", nullptr, &FontStyle::lineSpacing, 0, kLineWarning},
                    CheckCase{"lineSpacingMinus2048", "linespacing=-2048", nullptr, &FontStyle::lineSpacing, -2048, ""},
                    CheckCase{"letterSpacingMinus3000", "charspacing=-3000", nullptr, &FontStyle::letterSpacing, 0,
                              kLetterWarning},
                    CheckCase{"letterSpacingPast64Bits", "charspacing=99999999999999999999", nullptr,
                              &FontStyle::letterSpacing, 0, kLetterWarning},
                    CheckCase{"widthScaleZero", "xscale=0", &FontStyle::widthScale, nullptr, 1, kWidthWarning},
                    CheckCase{"widthScale17", "xscale=17", &FontStyle::widthScale, nullptr, 1, kWidthWarning},
                    CheckCase{"widthScaleNoNumber", "xscale=abc", &FontStyle::widthScale, nullptr, 1, kWidthWarning},
                    CheckCase{"widthScaleNotANumber", "xscale=nan", &FontStyle::widthScale, nullptr, 1, kWidthWarning},
                    CheckCase{"widthScale16", "xscale=16", &FontStyle::widthScale, nullptr, 16, ""},
                    CheckCase{"widthScaleTrailingText", "xscale=2.5px", &FontStyle::widthScale, nullptr, 2.5, ""},
                    CheckCase{"heightScaleNegative", "yscale=-1", &FontStyle::heightScale, nullptr, 1, kHeightWarning},
                    CheckCase{"heightScaleHexadecimal", "yscale=0x10", &FontStyle::heightScale, nullptr, 16, ""}),
    [](const testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

TEST(FontStyles, laterLinesOfOneNameReplaceEarlierOnesAndTheirIds) {
    Fonts fonts = stylesOnly("[Font Styles]\n"
                             "s = Arial, 10, bold, 0x10\n"
                             "s = Verdana, 12, , 0x20\n"
                             "t = Arial, 14, , 0x20\n");
    // The second line replaces the first whole, so its bold is gone too. The style still carries
    // id 0x20, although looking up that id now leads to t.
    EXPECT_EQ(fonts.style("s"), (FontStyle{.faces = {"Verdana"}, .size = 12, .id = 0x20}));
    EXPECT_EQ(fonts.style("0x20").size, 14);
    // The id's name went on to the later line; the earlier id still names the style it named.
    EXPECT_EQ(fonts.style("0X10").size, 12);
}

TEST(FontStyles, sharesSpacingsAndScalesAmongStylesOfOneKey) {
    Fonts fonts = stylesOnly("[Font Styles]\n"
                             "first = Arial, 12, linespacing=5\n"
                             "second = ARIAL, 12, charspacing=2\n"
                             "third = Arial, 12, xscale=2\n"
                             "own = Arial, 12, private | linespacing=7\n"
                             "larger = Arial, 13, linespacing=4\n"
                             "boldOne = Arial, 12, bold\n");
    // Case in the face name doesn't part the key, and the three end with one set of values: the
    // line spacing of 5 is gone, while the letter spacing from second outlasts third, which
    // doesn't mention it.
    for (const char* name : {"first", "second", "third"}) {
        EXPECT_EQ(fonts.style(name).lineSpacing, 0) << name;
        EXPECT_EQ(fonts.style(name).letterSpacing, 2) << name;
        EXPECT_EQ(fonts.style(name).widthScale, 2) << name;
    }
    // Private keeps a style out of the sharing; another size or bold makes another key.
    EXPECT_EQ(fonts.style("own").lineSpacing, 7);
    EXPECT_EQ(fonts.style("own").widthScale, 1);
    EXPECT_EQ(fonts.style("larger").lineSpacing, 4);
    EXPECT_EQ(fonts.style("boldOne").letterSpacing, 0);
}

TEST(FontStyles, unknownNamesGiveTheDefaultStyle) {
    Fonts bare = stylesOnly("[Font Styles]\ns = Arial, 10\n");
    EXPECT_EQ(bare.style("nothing"), FontStyle{});
    // With no Default line, the built-in style has no faces and size 11.
    EXPECT_TRUE(bare.style("nothing").faces.empty());
    EXPECT_EQ(bare.style("nothing").size, 11);

    Fonts withDefault = stylesOnly("[Font Styles]\nDefault = Verdana, 15, bold\n0xabcd = Arial, 30\n");
    EXPECT_EQ(withDefault.style("nothing"), (FontStyle{.faces = {"Verdana"}, .size = 15, .bold = true}));
    // A name written as an id looks up the id, even where a style of that very name exists.
    EXPECT_EQ(withDefault.style("0xABCD").size, 15);
    // Neither line has an id field, so both map id 0 and the later one, of size 30, holds it.
    EXPECT_EQ(withDefault.style("0x0").size, 30) << "a line without an id field maps id 0";
}

} // namespace
} // namespace wrn::ui
