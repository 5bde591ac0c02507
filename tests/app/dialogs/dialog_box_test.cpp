/*
 * Checks how a dialog box turns a title, a body, buttons and a picture into windows on a screen.
 * The helpers that normalise line breaks, even out button widths and build window attributes are
 * tested without a screen; bodyLayout and splitAfterLines need one to measure text. The remaining
 * tests call open and compare the frame and its children with sums made from measured character
 * widths and line heights. The children are found by their place in the frame: title, picture,
 * body, rest of the body, then buttons, with the absent ones left out.
 */
#include "app/dialogs/dialog_box.h"

#include "support/font_files.h"
#include "support/package_screen.h"
#include "support/tga_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace app {
namespace {

// The three styles of the box in one monospaced face, so that every size is counted in characters and lines.
constexpr const char* kStyles = "[Font Styles]\n"
                                "DialogTitle = Noto Sans Mono, 16, , 0x4a809916\n"
                                "DialogBody = Noto Sans Mono, 12, , 0x8d2a495c\n"
                                "DialogButton = Noto Sans Mono, 12, , 0x4a809919\n";

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;

// Makes a picture with four bytes per pixel, all of them 200. The sizes are widened before they
// are multiplied, so the byte count is worked out in size_t.
wrn::tga::Pixels picture(int width, int height) {
    wrn::tga::Pixels p;
    p.width = static_cast<std::uint32_t>(width);
    p.height = static_cast<std::uint32_t>(height);
    p.rgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 200);
    return p;
}

// Joins the lines with line feeds and puts none after the last, so lines(3) is
// "line1\nline2\nline3" and lays out as exactly three lines as long as the width holds one of
// them.
std::string lines(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += (i > 1 ? "\n" : "") + std::string("line") + std::to_string(i);
    return text;
}

// Measures the three fonts once the screen is open, because the expected sizes are multiples of
// their character widths and line heights. An empty text measures one line high, which is how the
// line heights are found.
class DialogBoxTest : public wrn::test::PackageScreen {
protected:
    DialogBoxTest() : PackageScreen(wrn::ui::Fonts{kStyles, {wrn::test::notoSansMonoCondensed()}}) {}

    void SetUp() override {
        PackageScreen::SetUp();
        open();
        cw = screen->textSize(DialogBox::kBodyFont, "x").width;
        lh = screen->textSize(DialogBox::kBodyFont, "").height;
        titleCw = screen->textSize(DialogBox::kTitleFont, "x").width;
        titleLh = screen->textSize(DialogBox::kTitleFont, "").height;
        buttonCw = screen->textSize(DialogBox::kButtonFont, "x").width;
        ASSERT_GT(cw, 0);
        // The formulas below multiply a count by cw, which is right only if ten characters measure
        // exactly ten times one, with no rounding in between.
        ASSERT_EQ(screen->textSize(DialogBox::kBodyFont, "xxxxxxxxxx").width, 10 * cw) << "a monospaced face";
        ASSERT_GT(lh, 0);
        // The body's text starts at 18 and the smallest content height is 72, so one line up to 54
        // high leaves the box at its smallest height. A taller font would break the fixed heights
        // expected below.
        ASSERT_LE(lh, 54);
    }

    int frameWidth() const { return at(box.topWindow).width; }
    int frameHeight() const { return at(box.topWindow).height; }
    // The frame's children in the order the box adds them.
    const std::vector<int>& parts() const { return at(box.topWindow).children; }

    DialogBox box;
    int cw = 0;
    int lh = 0;
    int titleCw = 0;
    int titleLh = 0;
    int buttonCw = 0;
};

TEST(DialogBoxText, lineBreaksTurnEveryReturnIntoOneLineFeed) {
    // A return directly before a line feed counts together with it as one break. In "\r\r\n" the
    // first return stands alone, giving two breaks, and in "\n\r" the order is the other way
    // round, which also gives two.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a\r\nb\rc\n", "a\nb\nc\n"}, {"\r\r\n", "\n\n"}, {"\n\r", "\n\n"}, {"plain", "plain"}, {"", ""},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(lineBreaks(text), expected) << text;
}

TEST(DialogBoxButtons, nearlyEqualWidthsBecomeEqualAndNoneIsNarrowerThan82) {
    // Widths 10, 15 or 19 apart come out as the wider of them, while 50 apart is too much. Buttons
    // keep their places, so 90, 75, 200, 185 forms two groups side by side. The minimum applies as
    // well: 81 and 62 both end at 82, not 81.
    const std::vector<std::pair<std::vector<int>, std::vector<int>>> cases = {
        {{150, 140}, {150, 150}},
        {{150, 100}, {150, 100}},
        {{60}, {82}},
        {{90, 75, 200, 185}, {90, 90, 200, 200}},
        {{150, 100, 85}, {150, 100, 100}}, // a second group under the first's limit
        {{81, 62}, {82, 82}},
        {{}, {}},
    };
    for (const auto& [widths, expected] : cases)
        EXPECT_EQ(evenButtonWidths(widths), expected) << ::testing::PrintToString(widths);
}

TEST(DialogBoxWindows, aTextWindowCarriesTheBodyIdOnlyInTheBodyFontWithTheSwitchOn) {
    using Attributes = std::vector<std::pair<std::string, std::string>>;
    // The function takes a position and a size, but the area attribute holds two corners: 21 + 40
    // and 13 + 30 give 61 and 43. Of the two flags the first sets wrapped and the second allows
    // the body id.
    const Attributes body = text(DialogBox::kBodyFont, "Hello", 21, 13, 40, 30, true, true).attributes;
    const Attributes expected = {
        {"iid", "IGZWinText"},      {"id", "0x0000b0d1"}, {"winflag_visible", "yes"},
        {"area", "(21,13,61,43)"},  {"caption", "Hello"}, {"font", "0x8d2a495c"},
        {"forecolor", "(5,6,113)"}, {"gutters", "(5,5)"}, {"wrapped", "yes"},
    };
    EXPECT_EQ(body, expected);
    // The attributes are looked up by place: the id is the second and wrapped is the last, so a
    // change of their order has to be followed here.
    EXPECT_EQ(text(DialogBox::kBodyFont, "x", 0, 0, 1, 1, false, false).attributes[1].second, "0");
    EXPECT_EQ(text(DialogBox::kTitleFont, "x", 0, 0, 1, 1, false, true).attributes[1].second, "0");
    EXPECT_EQ(text(DialogBox::kTitleFont, "x", 0, 0, 1, 1, false, true).attributes.back().second, "no");
}

TEST(DialogBoxWindows, aButtonWindowIsTheGamesButtonWithItsIdInHexadecimal) {
    using Attributes = std::vector<std::pair<std::string, std::string>>;
    // No caption is among the attributes, because open sets it on the window once that has been
    // added. The font number is the one kStyles gives to DialogButton.
    const Attributes expected = {
        {"iid", "IGZWinBtn"},
        {"winflag_visible", "yes"},
        {"id", "0x5301814c"},
        {"area", "(10,20,92,54)"},
        {"showcaption", "yes"},
        {"font", "0x4a809919"},
        {"colorfontnormal", "(5,6,113)"},
        {"colorfontdisabled", "(5,6,113)"},
        {"align", "center"},
        {"image", "{499db772,a9500630}"},
    };
    EXPECT_EQ(button(0x5301814C, 10, 20, 82, 34).attributes, expected);
    EXPECT_TRUE(button(1, 0, 0, 1, 1).children.empty());
}

TEST_F(DialogBoxTest, aOneLineBodyIsItsTextWidthPlus53AtLeast128AndTheSmallestHeight) {
    for (int n : {1, 10, 40, 70}) {
        box.open(*screen, kScreenWidth, kScreenHeight, "", std::string(static_cast<std::size_t>(n), 'x'), {},
                 std::nullopt);
        // The layout's width is the text plus 1. The window adds a gutter of 5 on both sides and
        // the frame 21 on both sides, 52 together, which makes 53.
        EXPECT_EQ(frameWidth(), std::max(n * cw + 53, 128)) << n;
        // The content is at least 72 high, and 60 more is added under it even when there are no
        // buttons.
        EXPECT_EQ(frameHeight(), 72 + 60) << n;
        ASSERT_EQ(parts().size(), 1u) << "the body alone";
        const auto& body = at(parts()[0]);
        EXPECT_EQ(body.kind, wrn::ui::Screen::kText);
        EXPECT_EQ(body.id, DialogBox::kBodyId);
        EXPECT_EQ(box.bodyWindow, parts()[0]);
        EXPECT_EQ(body.x, 21);
        // The text itself begins at 18; the window starts 5 higher to make room for its gutter.
        // The left edge of 21 puts the text at 26 in the same way.
        EXPECT_EQ(body.y, 18 - 5);
        EXPECT_EQ(body.width, n * cw + 1 + 10);
        EXPECT_EQ(body.height, lh + 10);
        EXPECT_FALSE(body.wrapped);
    }
}

TEST_F(DialogBoxTest, buttonsAndTitleWidenTheBox) {
    // One short button: 82 wide, a row of 82, which is at least 77, so the box is at least 82 + 52.
    box.open(*screen, kScreenWidth, kScreenHeight, "", "x", {{7, "OK"}}, std::nullopt);
    EXPECT_EQ(frameWidth(), 134);
    const auto& ok = at(parts().back());
    EXPECT_EQ(ok.kind, wrn::ui::Screen::kButton);
    EXPECT_EQ(ok.id, 7u);
    EXPECT_EQ(ok.text, "OK") << "the caption is set after adding";
    EXPECT_EQ(ok.width, 82);
    EXPECT_EQ(ok.height, 34);
    EXPECT_EQ(ok.x, (134 - 82) / 2);
    EXPECT_EQ(ok.y, 72 + 12);

    // A title of t characters.
    const std::string title(30, 'T');
    box.open(*screen, kScreenWidth, kScreenHeight, title, "x", {}, std::nullopt);
    // The title adds the same 52 for gutters and margins as the body, but not the extra 1 that the
    // body's layout has.
    EXPECT_EQ(frameWidth(), std::max(30 * titleCw + 52, 128));
    const auto& shownTitle = at(parts()[0]);
    EXPECT_EQ(shownTitle.text, title);
    EXPECT_EQ(shownTitle.id, 0u);
    EXPECT_EQ(shownTitle.x, 21);
    EXPECT_EQ(shownTitle.y, 13);
    EXPECT_EQ(shownTitle.width, 30 * titleCw + 10);
    EXPECT_EQ(shownTitle.height, titleLh + 10);
    // Under a title the body's text starts at titleLh + 26 and not at 18: the title's own start of
    // 18, its height and 8 between the two.
    EXPECT_EQ(at(parts()[1]).y, titleLh + 26 - 5) << "the body under the title";
}

TEST_F(DialogBoxTest, theButtonRowIsCentredWith12BetweenNeighbours) {
    // Captions of 20 and 3 characters: the second is under 82 and becomes 82.
    const int first = 20 * buttonCw + 32;
    box.open(*screen, kScreenWidth, kScreenHeight, "", "x",
             {{1, std::string(20, 'a')}, {2, "abc"}, {3, std::string(20, 'b')}}, std::nullopt);
    // A button is its caption plus 32. The short one is lifted to 82 but not to the width of its
    // neighbours, as a twenty-character caption is too far above it to be evened out.
    const int row = first + 12 + std::max(3 * buttonCw + 32, 82) + 12 + first;
    EXPECT_EQ(frameWidth(), row + 52);
    const std::vector<int>& windows = parts();
    ASSERT_EQ(windows.size(), 4u);
    // The row starts where equal space is left on both sides, and each step adds a button's width
    // and the 12 after it. The body is child 0, so the buttons begin at 1.
    int x = (frameWidth() - row) / 2;
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(at(windows[i]).x, x) << i;
        x += at(windows[i]).width + 12;
    }
    EXPECT_EQ(box.buttonIds, (std::vector<std::uint32_t>{1, 2, 3}));
    // The question is asked with a window handle, while buttonIds holds the ids the caller passed
    // in.
    EXPECT_TRUE(box.ownsButton(*screen, windows[2]));
    EXPECT_FALSE(box.ownsButton(*screen, windows[0])) << "the body is no button";
}

TEST_F(DialogBoxTest, theFrameIsTheGamesEdgedPictureCentredOnTheScreenEvenPastItsEdges) {
    // The box is 128 by 132 here, so a screen of 100 by 90 puts it at -14, -21 and an empty one at
    // -64, -66. On 801 by 601 the odd pixel is dropped by the division, giving 336, 234 as on 800
    // by 600.
    const std::vector<std::pair<int, int>> screens = {{800, 600}, {801, 601}, {100, 90}, {0, 0}};
    for (const auto& [width, height] : screens) {
        box.open(*screen, width, height, "", "xx", {}, std::nullopt);
        const auto& frame = at(box.topWindow);
        EXPECT_EQ(frame.x, (width - 128) / 2) << width;
        EXPECT_EQ(frame.y, (height - 132) / 2) << height;
        EXPECT_EQ(frame.kind, wrn::ui::Screen::kGeneric);
        EXPECT_TRUE(frame.edgeImage);
        EXPECT_TRUE(frame.paint);
        EXPECT_TRUE(frame.visible);
        EXPECT_EQ(screen->topLevel.back(), box.topWindow) << "raised to the front";
    }
    EXPECT_LT(at(box.topWindow).x, 0);
}

TEST_F(DialogBoxTest, theFramesPictureIsTheGamesOwn) {
    // A picture of 4 by 4 pixels with four bytes each needs the 64 bytes. It is opened before the
    // box, so that the frame can find it while it is being built.
    open({wrn::test::pictureEntry(0x499db772, 0xa9500615,
                                  wrn::test::rgbaTgaFile(4, 4, std::vector<std::uint8_t>(64, 255)))});
    box.open(*screen, kScreenWidth, kScreenHeight, "", "x", {}, std::nullopt);
    EXPECT_GE(at(box.topWindow).image, 0);
}

TEST_F(DialogBoxTest, openingAgainRestoresTheModalWindowInBetweenAndClosingGivesItBack) {
    const int earlier = screen->addWindows({wrn::ui::Window{{{"iid", "IGZWinGen"}}, {}}}, 0, 0, -1);
    screen->modal = earlier;
    // Opening remembers the window that was modal and takes its place; closing puts it back.
    box.open(*screen, kScreenWidth, kScreenHeight, "", "first", {}, std::nullopt);
    EXPECT_EQ(screen->modal, box.topWindow);
    EXPECT_EQ(box.savedModal, earlier);

    // The first box has to give the modal window back before the second one reads it. Otherwise
    // savedModal would hold the handle of a box that is gone, and closing would make that modal.
    box.open(*screen, kScreenWidth, kScreenHeight, "", "second", {}, std::nullopt);
    EXPECT_EQ(screen->modal, box.topWindow);
    EXPECT_EQ(box.savedModal, earlier) << "not the first box";
    EXPECT_EQ(screen->topLevel.size(), 2u) << "the first box is gone";

    box.close(*screen);
    EXPECT_EQ(screen->modal, earlier);
    EXPECT_EQ(box.topWindow, -1);
    EXPECT_EQ(box.savedModal, -1);
    EXPECT_FALSE(box.isOpen());
    // savedModal is -1 by now, so a second close must not write it back, or the earlier window
    // would lose its modal state.
    box.close(*screen);
    EXPECT_EQ(screen->modal, earlier) << "closing a closed box changes nothing";
}

TEST_F(DialogBoxTest, aHugeWordOfHighBytesLaysOutWiderThanTheScreen) {
    std::string word;
    // The bytes run from 0x80 to 0xFF again and again. None of them is a place to break, so the
    // whole text stays one word, which makes the box wider than the screen and its left edge
    // negative.
    for (std::size_t i = 0; i < 100'000; ++i)
        word += static_cast<char>(0x80 + i % 0x80);
    box.open(*screen, kScreenWidth, kScreenHeight, "", word, {{1, "OK"}}, std::nullopt);
    ASSERT_TRUE(box.isOpen());
    EXPECT_GT(frameWidth(), kScreenWidth);
    EXPECT_LT(at(box.topWindow).x, 0);
}

TEST_F(DialogBoxTest, aTextUnderTwoLinesWideIsItsOneLineWidthPlusOne) {
    // The starting width of 128 does not apply to a text this short; its own width counts. An
    // empty text still takes one line and a width of 1.
    EXPECT_EQ(bodyLayout(*screen, "short text", 128, 0), (BodyLayout{10 * cw + 1, 1}));
    EXPECT_EQ(bodyLayout(*screen, "", 128, 0), (BodyLayout{1, 1}));
}

TEST_F(DialogBoxTest, theWidestWordSetsTheSmallestWidthAndHighBytesBelongToWords) {
    // "é" is two bytes from 0x80 up: the word is 41 characters, not two of 20.
    const std::string word = std::string(20, 'a') + "\xc3\xa9" + std::string(20, 'a');
    // The width is made for the longest word plus 8, so the short word after it goes to a second
    // line.
    const BodyLayout layout = bodyLayout(*screen, word + " b", 0, 0);
    EXPECT_EQ(layout.width, std::max(41 * cw + 8, 0));
    EXPECT_EQ(layout.lines, 2);
    // A reserve takes its width off, but never below 136, less 8.
    EXPECT_EQ(bodyLayout(*screen, word + " b", 0, 10).width, std::max(41 * cw + 8 - 10, 136) - 8);
    // 300 - 400 is below the floor, so 136 is used, and less 8 that gives 128.
    EXPECT_EQ(bodyLayout(*screen, lines(2), 300, 400).width, 128);
}

TEST_F(DialogBoxTest, aShortManyLinedTextIsNotWidenedAndAWideOneNeither) {
    // Two lines are at most 64 pixels tall at this line height.
    ASSERT_LE(2 * lh, 64);
    EXPECT_EQ(bodyLayout(*screen, lines(2), 200, 0), (BodyLayout{200, 2}));
    // Past 700 nothing widens, however tall.
    EXPECT_EQ(bodyLayout(*screen, lines(40), 701, 0), (BodyLayout{701, 40}));
}

TEST_F(DialogBoxTest, aLongTextWidensBy32UntilTheWidthBeforeTheStepWasAbove668) {
    // Hard lines never get fewer, and these are taller than any allowance.
    const int n = 500 / lh + 1;
    // Steps of 32 from 128 reach 640 after sixteen and 672 after seventeen. 672 is the first above
    // 668, so one last step follows and the eighteenth ends at 704.
    EXPECT_EQ(bodyLayout(*screen, lines(n), 128, 0), (BodyLayout{128 + 32 * 18, n}));
    // 669 is already above 668 and takes a single step to 701. 668 is not, so it goes to 700 and
    // then once more to 732.
    EXPECT_EQ(bodyLayout(*screen, lines(n), 669, 0), (BodyLayout{701, n}));
    EXPECT_EQ(bodyLayout(*screen, lines(n), 668, 0), (BodyLayout{732, n}));
}

TEST_F(DialogBoxTest, theAllowanceRunsFrom96By32To480ThenStaysAt500) {
    // n hard lines at line height lh stop widening at the first allowance that holds them.
    const std::vector<int> allowances = {96,  128, 160, 192, 224, 256, 288, 320, 352,
                                         384, 416, 448, 480, 500, 500, 500, 500, 500};
    for (int n = 1; n * lh <= 500; ++n) {
        // Heights up to 64 are not widened at all, and a single line is laid out by its own width,
        // so neither fits the formula.
        if (n * lh <= 64 || n < 2) continue;
        int steps = 0;
        while (steps < static_cast<int>(allowances.size()) && allowances[steps] < n * lh)
            ++steps;
        // A text 100 high is over 96 but within 128, so steps is 1 and the width is 128 + 2 * 32 =
        // 192. The number of lines stays n because hard breaks remain at every width.
        EXPECT_EQ(bodyLayout(*screen, lines(n), 128, 0), (BodyLayout{128 + 32 * (steps + 1), n})) << n;
    }
}

TEST_F(DialogBoxTest, splittingAfterNoLinesGivesAnEmptyFirstPartAndTheRestFromItsFirstNonBlank) {
    for (int count : {0, -1}) {
        const auto [first, rest] = splitAfterLines(*screen, " \t\nhello world", 300, count);
        EXPECT_EQ(first, "") << count;
        EXPECT_EQ(rest, "hello world") << count;
    }
}

TEST_F(DialogBoxTest, splittingFallsWhereTheWrapBrokeTheText) {
    // The break at the split belongs to neither part, while the break and the indent inside the
    // first part are kept as they were.
    const auto [first, rest] = splitAfterLines(*screen, "one two\n  three four\nfive", 300, 2);
    EXPECT_EQ(first, "one two\n  three four");
    EXPECT_EQ(rest, "five");
    // Asking for more lines than there are gives the whole text, without its blank at the end, and
    // an empty rest.
    const auto [all, none] = splitAfterLines(*screen, "one two ", 300, 5);
    EXPECT_EQ(all, "one two");
    EXPECT_EQ(none, "");
    // Wrapped at a width of about four characters, the words' own breaks decide.
    const auto [narrow, after] = splitAfterLines(*screen, "aaaa bbbb cccc", 4 * cw + 2, 1);
    EXPECT_EQ(narrow, "aaaa");
    EXPECT_EQ(after, "bbbb cccc");
}

class DialogBoxPictureTest : public DialogBoxTest {
protected:
    static constexpr int kPictureWidth = 40;
    // One pixel more than two lines, so the picture reaches into a third line of the text next to
    // it.
    int pictureHeight() const { return 2 * lh + 1; }
    // Gives the number of body lines that go next to the picture before the text may continue
    // below. With a line height of 16 the picture is 33 high, and (33 + 4) / 16 + 1 is 3.
    int beside() const { return (pictureHeight() + 4) / lh + 1; }
};

TEST_F(DialogBoxPictureTest, aBodyLittleLongerThanThePictureStaysBesideIt) {
    // Two lines more than fit beside the picture are still tolerated, and the body stays in one
    // piece. The next test has one line more and gets the split.
    const int n = beside() + 2;
    box.open(*screen, kScreenWidth, kScreenHeight, "", lines(n), {}, picture(kPictureWidth, pictureHeight()));
    ASSERT_EQ(parts().size(), 2u) << "the picture and the body";
    const auto& bitmap = at(parts()[0]);
    EXPECT_EQ(bitmap.id, DialogBox::kPictureId);
    EXPECT_EQ(bitmap.kind, wrn::ui::Screen::kPicture);
    EXPECT_EQ(bitmap.x, 26);
    EXPECT_EQ(bitmap.y, 20);
    EXPECT_EQ(bitmap.width, kPictureWidth);
    EXPECT_EQ(screen->imageSize(parts()[0]), (wrn::ui::Size{kPictureWidth, pictureHeight()})) << "given a copy";
    const auto& body = at(parts()[1]);
    // The picture ends at 26 + 40 = 66. The body window starts 3 after it, and its gutter of 5
    // puts the text 8 from the picture.
    EXPECT_EQ(body.x, kPictureWidth + 29);
    EXPECT_EQ(body.text, lines(n));
    EXPECT_TRUE(body.wrapped);
    EXPECT_EQ(body.height, lh * n + 10);
    // The taller of picture and text decides the content height, counted from the text's start at
    // 18, with 72 as the least.
    EXPECT_EQ(frameHeight(), std::max(18 + std::max(pictureHeight(), lh * n), 72) + 60);
}

TEST_F(DialogBoxPictureTest, aLongerBodyFlowsUnderThePicture) {
    const int n = beside() + 3;
    box.open(*screen, kScreenWidth, kScreenHeight, "", lines(n), {}, picture(kPictureWidth, pictureHeight()));
    ASSERT_EQ(parts().size(), 3u) << "the picture, the body's first lines and the rest";
    const auto& body = at(parts()[1]);
    EXPECT_EQ(body.text, lines(beside()));
    EXPECT_EQ(body.height, lh * beside() + 10);
    EXPECT_EQ(body.id, DialogBox::kBodyId);
    const auto& rest = at(parts()[2]);
    std::string expected;
    // The rest begins with the line after the last one beside the picture; the break between the
    // two parts is in neither text.
    for (int i = beside() + 1; i <= n; ++i)
        expected += (i > beside() + 1 ? "\n" : "") + std::string("line") + std::to_string(i);
    EXPECT_EQ(rest.text, expected);
    EXPECT_EQ(rest.id, 0u) << "without the body id";
    EXPECT_EQ(rest.x, 21);
    // The rest's text follows the last line above it without extra space. Both windows carry 10 of
    // gutter, so they overlap by that much while their lines do not.
    EXPECT_EQ(rest.y, 18 - 5 + lh * beside());
    EXPECT_EQ(rest.width, frameWidth() - 42);
    EXPECT_EQ(rest.height, lh * 3 + 10);
    EXPECT_TRUE(rest.wrapped);
    EXPECT_EQ(frameHeight(), std::max(18 + lh * beside() + lh * 3, 72) + 60);
    // With the text in two windows, bodyWindow and the body id stay with the first part.
    EXPECT_EQ(box.bodyWindow, parts()[1]);
}

TEST_F(DialogBoxPictureTest, aTitleMovesThePictureDown) {
    box.open(*screen, kScreenWidth, kScreenHeight, "Title", "x", {}, picture(kPictureWidth, 10));
    // The picture sits 2 below the top of the body's text, with a title as without one: 28 against
    // 26 here, 20 against 18 above. The title is child 0, which moves the picture to 1.
    EXPECT_EQ(at(parts()[1]).y, titleLh + 28);
    // Beside a picture the width is the text plus the picture plus 60, which is the usual 52 and
    // the 8 between them. The title's five characters and the minimum of 128 compete with that
    // sum.
    EXPECT_EQ(frameWidth(), std::max({cw + 1 + kPictureWidth + 60, 5 * titleCw + 52, 128}));
}

} // namespace
} // namespace app
