/*
 * Checks how a screen wraps text into lines, stacks them into one text picture, measures that
 * picture and turns a point back into a character index. A test opens the fixture's screen, adds
 * windows from one-line layout scripts, changes them and reads back both the window's stored state
 * and its picture. Expected widths, heights and baselines come from the fixture's fonts, not from
 * fixed numbers, where the font decides them. Expected pictures are put together here from
 * separately drawn lines, so placement is checked apart from the screen's own stacking.
 */
#include "ui/screen/screen_fixture.h"

#include <gmock/gmock.h>

namespace wrn::ui {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr const char* kWarning = "ui: a text's lines past the largest text picture are left out";

// Holds a reference, so the drawn image must outlive the list it is put in.
struct PlacedLine {
    const tga::Pixels& pixels;
    std::uint32_t left;
    std::uint32_t top;
};

// The alpha of lines stacked into a picture of that size, each pixel the strongest coverage laid on it.
std::vector<std::uint8_t> stackedAlpha(const tga::Pixels& picture, const std::vector<PlacedLine>& lines) {
    std::vector<std::uint8_t> alpha(std::size_t{picture.width} * picture.height, 0);
    for (const PlacedLine& line : lines) {
        // Rows below the picture are cut off, but columns are not checked: left plus the line's
        // width must stay within the picture's width, or the index runs on into the next row.
        for (std::uint32_t y = 0; y < line.pixels.height && line.top + y < picture.height; ++y) {
            for (std::uint32_t x = 0; x < line.pixels.width; ++x) {
                std::uint8_t& to = alpha[std::size_t{line.top + y} * picture.width + line.left + x];
                // Taking the maximum makes the order of the lines irrelevant where two of them
                // overlap.
                to = std::max(to, line.pixels.rgba[(std::size_t{y} * line.pixels.width + x) * 4 + 3]);
            }
        }
    }
    return alpha;
}

// Alpha is the fourth byte of a pixel, so the walk starts at 3 and steps by 4. The result has the
// row order of stackedAlpha, and the two can be compared directly.
std::vector<std::uint8_t> alphaOf(const tga::Pixels& picture) {
    std::vector<std::uint8_t> alpha;
    for (std::size_t at = 3; at < picture.rgba.size(); at += 4)
        alpha.push_back(picture.rgba[at]);
    return alpha;
}

std::size_t occurrences(const std::string& text, std::string_view part) {
    std::size_t count = 0;
    // The search goes on one character after the last match, so overlapping matches count too.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST_F(ScreenTest, wrapAtKeepsLeadingSpacesEmptyParagraphsAndLongWords) {
    open();
    const FontStyle& caption = style("caption");
    // The leading spaces stay on the line of the first word and do not become a line of their own.
    EXPECT_THAT(screen->wrapAt("  one two", caption, 5), ElementsAre("  one", "two"));
    EXPECT_THAT(screen->wrapAt("a\n\nb", caption, 500), ElementsAre("a", "", "b"));
    // Empty paragraphs at the end are dropped, while the one between "a" and "b" above is kept.
    EXPECT_THAT(screen->wrapAt("a\n\n\n", caption, 500), ElementsAre("a"));
    EXPECT_THAT(screen->wrapAt("", caption, 500), IsEmpty());
    EXPECT_THAT(screen->wrapAt("a  b\t c", caption, 500), ElementsAre("a b c")) << "single spaces between words";
    // A limit of exactly two short words shows that a longer word gets a whole line unsplit, and
    // that filling starts afresh after it.
    const int twoWords = fonts.width(caption, "a b");
    EXPECT_THAT(screen->wrapAt("a b unbreakablyLongWord c d", caption, twoWords),
                ElementsAre("a b", "unbreakablyLongWord", "c d"));
    // One pixel decides here: at sameTwo - 1 the pair breaks, at sameTwo it stays together.
    const int sameTwo = fonts.width(caption, "a a");
    EXPECT_THAT(screen->wrapAt("a a a", caption, sameTwo - 1), ElementsAre("a", "a", "a"));
    EXPECT_THAT(screen->wrapAt("a a a", caption, sameTwo), ElementsAre("a a", "a")) << "a line as wide fits";
}

TEST_F(ScreenTest, wrapWidthStopsAtAnOtherKindChildRightOfTheLeftEdge) {
    open();
    const std::string text = "alpha beta gamma delta epsilon zeta eta theta";
    const char* scripts[] = {
        "<LEGACY iid=IGZWinText wrapped=yes area=(0,0,300,100) gutters=(5,0) caption=\"%\">"
        "<CHILDREN><LEGACY area=(70,0,90,100)><LEGACY area=(0,0,10,10)><LEGACY iid=IGZWinGen area=(20,0,30,10)>"
        "</CHILDREN>",
        "<LEGACY iid=IGZWinText wrapped=yes area=(0,0,300,100) gutters=(5,0) caption=\"%\">",
    };
    // The first window wraps at its child's left edge less both gutters, 70 - 2 * 5 = 60; the
    // second has no children and gets 300 - 2 * 5 = 290. The child at 0 and the IGZWinGen at 20
    // must not count: the latter would leave 20 - 10 = 10.
    const int widths[] = {60, 290};
    for (int i = 0; i < 2; ++i) {
        std::string script = scripts[i];
        script.replace(script.find('%'), 1, text);
        const int h = addScript(script);
        EXPECT_EQ(screen->wrapLines(h, style("caption")), screen->wrapAt(text, style("caption"), widths[i])) << i;
        EXPECT_EQ(at(h).lineCount, static_cast<int>(screen->wrapAt(text, style("caption"), widths[i]).size()));
    }
}

TEST_F(ScreenTest, wrapStartsBreakBeforeWordsThatPassTheWidthAndStopAt4096) {
    open();
    // The window is exactly as wide as "aaa bbb", so "ccc" has to move to the next line.
    const int width = fonts.width(style("caption"), "aaa bbb");
    const int h = addScript("<LEGACY iid=IGZWinTextEdit wrapped=yes area=(0,0," + std::to_string(width) +
                            ",100) initvalue=\"aaa bbb ccc\nd\">");
    // Starts are offsets into the text: "ccc" begins at 8 after the space at 7, and "d" at 12
    // after the newline at 11.
    EXPECT_THAT(screen->wrapStarts(h, style("caption")), ElementsAre(0, 8, 12));
    EXPECT_THAT(screen->wrappedLineStarts(h), ElementsAre(0, 8, 12));
    screen->setText(h, "");
    // An empty text still has one line start, so a caller finds a first line in it.
    EXPECT_THAT(screen->wrapStarts(h, style("caption")), ElementsAre(0));
    // Each newline ends an empty line, so line k starts at offset k and the last of 4096 starts is
    // 4095.
    screen->setText(h, std::string(5000, '\n'));
    const std::vector<std::size_t> starts = screen->wrapStarts(h, style("caption"));
    EXPECT_EQ(starts.size(), 4096u);
    EXPECT_EQ(starts.back(), 4095u);
    // Without wrapping the text counts as a single line, whatever newlines it holds.
    screen->setWrapped(h, false);
    EXPECT_THAT(screen->wrappedLineStarts(h), ElementsAre(0));
}

TEST_F(ScreenTest, stacksLinesIntoOnePictureAlignedInTheWidestLine) {
    open();
    for (int align : {0, 1, 2}) {
        const char* alignment[] = {"left", "centertop", "righttop"};
        const int h = addScript(std::string("<LEGACY iid=IGZWinText wrapped=yes area=(0,0,400,100) align=") +
                                alignment[align] + " caption=\"short\nmuch longer line\">");
        const TextImage first = fonts.draw(style(""), "short");
        const TextImage second = fonts.draw(style(""), "much longer line");
        const tga::Pixels& picture = textPicture(h);
        // Lines are one line height apart, and the picture is two rows taller than the steps add
        // up to.
        const int step = fonts.lineHeight(style(""));
        EXPECT_EQ(picture.width, second.pixels.width);
        EXPECT_EQ(picture.height, static_cast<std::uint32_t>(step * 2 + 2));
        // The widest line sets the picture's width, so the shorter one moves by none, half or all
        // of the difference; the half is rounded down.
        const std::uint32_t lefts[] = {0, (second.pixels.width - first.pixels.width) / 2,
                                       second.pixels.width - first.pixels.width};
        // Without overlapping rows the comparison below would not test that the stronger coverage
        // wins.
        ASSERT_GT(first.pixels.height, static_cast<std::uint32_t>(step)) << "the lines overlap";
        EXPECT_EQ(alphaOf(picture), stackedAlpha(picture, {{first.pixels, lefts[align], 0},
                                                           {second.pixels, 0, static_cast<std::uint32_t>(step)}}))
            << align;
        EXPECT_EQ(at(h).firstBaseline, first.baseline);
        EXPECT_EQ(at(h).lineCount, 2);
        // No line widths are stored for this style, and the line step below answers the height of
        // the whole picture.
        EXPECT_THAT(at(h).lineWidths, IsEmpty());
        EXPECT_EQ(screen->textHeight(h), step * 2 + 2);
        EXPECT_EQ(screen->textLineStep(h), step * 2 + 2);
    }
}

TEST_F(ScreenTest, gameLineTextsFillLineWidthsAndStepByTheTallestLine) {
    open();
    const FontStyle& game = style("game");
    const std::optional<LineMetrics> line = fonts.gameLine(game);
    ASSERT_TRUE(line.has_value());
    const int h = addScript("<LEGACY iid=IGZWinText font=game align=right caption=\"ab \t \">");
    // The trailing blanks are left out of the stored width, though they are part of the line that
    // is drawn.
    EXPECT_THAT(at(h).lineWidths, ElementsAre(fonts.width(game, "ab")));
    const TextImage drawn = fonts.draw(game, "ab \t ");
    EXPECT_EQ(at(h).maxLineHeight, static_cast<int>(drawn.pixels.height));
    // The step is the font's line height plus 3 and never below 1; the baseline moves down by the
    // same 3.
    EXPECT_EQ(at(h).gameLineStep, std::max(line->height + 3, 1));
    EXPECT_EQ(at(h).gameLineBaseline, line->baseline + 3);
    EXPECT_EQ(textPicture(h).height, drawn.pixels.height) << "no two extra rows";
    // The window asks for align=right, yet the line starts at column 0 of the picture.
    EXPECT_EQ(alphaOf(textPicture(h)), stackedAlpha(textPicture(h), {{drawn.pixels, 0, 0}})) << "not aligned";
    EXPECT_EQ(screen->textHeight(h), at(h).gameLineStep);
    EXPECT_EQ(screen->textLineStep(h), at(h).gameLineStep);
    EXPECT_FALSE(at(h).hasGameLine) << "only buttons keep the game line";

    const int button = addScript("<LEGACY iid=IGZWinBtn font=game caption=x>");
    EXPECT_EQ(at(button).textTexture, -1) << "a button's caption comes only from a table";
    EXPECT_FALSE(at(button).hasGameLine);
    // Setting the text gives the button its game line; a button in another font, as below, gets
    // none.
    screen->setText(button, "Go");
    EXPECT_TRUE(at(button).hasGameLine);
    EXPECT_EQ(at(button).gameLine, *line);
    EXPECT_EQ(at(button).gameLineStep, std::max(line->height + 3, 1));
    const int plain = addScript("<LEGACY iid=IGZWinBtn font=caption>");
    screen->setText(plain, "Go");
    EXPECT_FALSE(at(plain).hasGameLine);
}

TEST_F(ScreenTest, leavesOutLinesPastTheLargestPictureAndWarnsOnce) {
    open();
    std::string caption;
    for (int i = 0; i < 200; ++i)
        caption += "x\n";
    // Capturing starts before the window exists, so a warning from either setText call is counted.
    testing::internal::CaptureStderr();
    const int h = addScript("<LEGACY iid=IGZWinText font=tall wrapped=yes area=(0,0,400,100)>");
    screen->setText(h, caption);
    EXPECT_EQ(at(h).lineCount, 163);
    EXPECT_EQ(textPicture(h).height, 163u * 100 + 2);
    // The text differs from the one before, so it is laid out and cut again, but the warning must
    // not come twice.
    screen->setText(h, caption + "y");
    EXPECT_EQ(occurrences(testing::internal::GetCapturedStderr(), kWarning), 1u);
}

TEST_F(ScreenTest, holdsATextPictureToSixtyFourMebibytes) {
    open();
    const FontStyle& tall = style("tall");
    const int letter = fonts.width(tall, "W");
    // Guards the division below against a letter without width.
    ASSERT_GT(letter, 0);
    // A word of nearly 16000 pixels passes the window's width but is not split, so a few lines of
    // it already fill the permitted area.
    const std::string word(static_cast<std::size_t>(16000 / letter), 'W');
    std::string caption;
    for (int i = 0; i < 2000; ++i)
        caption += word + "\n";
    testing::internal::CaptureStderr();
    const int h = addScript("<LEGACY iid=IGZWinText font=tall wrapped=yes area=(0,0,400,100)>");
    screen->setText(h, caption);
    const tga::Pixels& picture = textPicture(h);
    // At 4 bytes a pixel, 16 << 20 pixels are 64 MiB. This bound cuts the text long before its
    // 2000 lines, which the next two checks confirm.
    EXPECT_LE(std::size_t{picture.width} * picture.height, std::size_t{16} << 20);
    EXPECT_GT(at(h).lineCount, 1);
    EXPECT_LT(at(h).lineCount, 2000);
    EXPECT_EQ(occurrences(testing::internal::GetCapturedStderr(), kWarning), 1u);
}

TEST_F(ScreenTest, redrawsOnlyWhenTheTextOrTheShownLinesChange) {
    open();
    const int h = addScript("<LEGACY iid=IGZWinTextEdit wrapped=yes area=(0,0,400,400) initvalue=\"a\nb\nc\nd\ne\">");
    const int slot = at(h).textTexture;
    ASSERT_NE(slot, -1);
    // Empties the list of changed textures, so the next call reports just what happens from here
    // on.
    screen->takeChangedTextures();
    // Neither the text nor the top line differs from what is shown, so no redraw may follow.
    screen->setText(h, "a\nb\nc\nd\ne");
    screen->setTopLine(h, 0);
    EXPECT_THAT(screen->takeChangedTextures(), IsEmpty());
    // The top line is held between 0 and the last line: of five lines, 99 becomes 4 and -3 becomes
    // 0.
    screen->setTopLine(h, 99);
    EXPECT_EQ(screen->topLine(h), 4);
    EXPECT_THAT(screen->takeChangedTextures(), ElementsAre(slot));
    screen->setTopLine(h, -3);
    EXPECT_EQ(screen->topLine(h), 0);
    EXPECT_EQ(screen->lineCount(h), 5);

    screen->setText(h, "");
    // An emptied window keeps its texture slot, while its height, line step and line count fall to
    // 0.
    EXPECT_EQ(at(h).textTexture, slot);
    EXPECT_EQ(screen->textHeight(h), 0);
    EXPECT_EQ(screen->textLineStep(h), 0);
    EXPECT_EQ(screen->lineCount(h), 0);
}

TEST_F(ScreenTest, wrappedTextEditDrawsOnlyItsShownLines) {
    open();
    const int step = fonts.lineHeight(style(""));
    // The height is three lines plus the upper and lower gutter of 2 each, so exactly three lines
    // fit.
    const int h = addScript("<LEGACY iid=IGZWinTextEdit wrapped=yes area=(0,0,400," + std::to_string(3 * step + 4) +
                            ") gutters=(0,2) initvalue=\"l0\nl1\nl2\nl3\nl4\nl5\nl6\nl7\nl8\nl9\">");
    EXPECT_EQ(screen->visibleLines(h), 3);
    EXPECT_EQ(screen->lineHeight(h), step);
    // The window's own lineCount tells the lines in the picture; the screen's lineCount tells
    // those of the whole text.
    EXPECT_EQ(at(h).lineCount, 3);
    EXPECT_EQ(screen->lineCount(h), 10);
    screen->setTopLine(h, 2);
    const TextImage shown[] = {fonts.draw(style(""), "l2"), fonts.draw(style(""), "l3"), fonts.draw(style(""), "l4")};
    const auto rows = static_cast<std::uint32_t>(step);
    EXPECT_EQ(alphaOf(textPicture(h)),
              stackedAlpha(textPicture(h),
                           {{shown[0].pixels, 0, 0}, {shown[1].pixels, 0, rows}, {shown[2].pixels, 0, 2 * rows}}));
    // The picture covers three lines and less than four, so the hidden lines take no room in it.
    EXPECT_GE(textPicture(h).height, static_cast<std::uint32_t>(3 * step));
    EXPECT_LT(textPicture(h).height, static_cast<std::uint32_t>(4 * step));
}

TEST_F(ScreenTest, textIndexAtAOneLineTextPicksTheNearestCharacterBoundary) {
    open();
    const int parent =
        addScript("<LEGACY area=(10,0,300,50)><CHILDREN>"
                  "<LEGACY iid=IGZWinText area=(5,0,200,20) gutters=(2,0) caption=\"ab\xC3\xA9\xC3\xA9\">"
                  "</CHILDREN>");
    const int h = screen->children(parent).at(0);
    // The parent's left edge, the window's own and its gutter add up, as textIndexAt takes a
    // position on the screen.
    const int left = 10 + 5 + 2;
    const FontStyle& caption = style("");
    EXPECT_EQ(screen->textIndexAt(h, left + 1000), 6u);
    EXPECT_EQ(screen->textIndexAt(h, left - 50), 0u);
    // The two accented letters take two bytes each, at 2 and 4, so 3 and 5 would cut a character
    // in half. The loop tries each pixel across the text and a little beyond.
    for (int x = left; x < left + fonts.width(caption, at(h).text) + 5; ++x) {
        const std::size_t index = screen->textIndexAt(h, x);
        EXPECT_TRUE(index != 3 && index != 5) << "inside a character at x " << x;
    }
    // A target midway between two boundaries takes the smaller.
    const std::size_t bounds[] = {0, 1, 2, 4, 6};
    bool tied = false;
    for (std::size_t i = 0; i + 1 < std::size(bounds); ++i) {
        const int a = fonts.width(caption, std::string_view(at(h).text).substr(0, bounds[i]));
        const int b = fonts.width(caption, std::string_view(at(h).text).substr(0, bounds[i + 1]));
        // An odd sum has no pixel in the exact middle, and equal widths give no pair to choose
        // from.
        if ((a + b) % 2 != 0 || a == b) continue;
        EXPECT_EQ(screen->textIndexAt(h, left + (a + b) / 2), bounds[i]);
        tied = true;
    }
    EXPECT_TRUE(tied) << "no pair of boundaries gave a tie";
}

TEST_F(ScreenTest, textIndexAtAWrappedEditPicksTheLineThenTheCharacter) {
    open();
    const int step = fonts.lineHeight(style(""));
    const int h = addScript("<LEGACY iid=IGZWinTextEdit wrapped=yes area=(20,30,400,400) gutters=(4,6) "
                            "initvalue=\"one two\n\nthree   \nfour\">");
    // "one two" takes 0 to 6 and its newline 7, the empty line starts at 8, "three" at 9 and
    // "four" at 18.
    ASSERT_THAT(screen->lineStarts(h), ElementsAre(0, 8, 9, 18));
    const int left = 20 + 4;
    const int top = 30 + 6;
    EXPECT_EQ(screen->textIndexAt(h, left + 1000, top + 1), 7u);
    EXPECT_EQ(screen->textIndexAt(h, left + 1000, top + step + 1), 8u) << "an empty line answers its start";
    // "three" ends at 14; the three spaces at 14 to 16 cannot be picked, however far right the
    // point lies.
    EXPECT_EQ(screen->textIndexAt(h, left + 1000, top + 2 * step + 1), 14u) << "trailing spaces are no candidates";
    EXPECT_EQ(screen->textIndexAt(h, left + 1000, top + 50 * step), 22u) << "clamped to the last line";
    EXPECT_EQ(screen->textIndexAt(h, left + 1000, top - 5), 0u) << "above the text the target is 0";
    screen->setTopLine(h, 2);
    EXPECT_EQ(screen->textIndexAt(h, left, top + step + 1), 18u);
    const int oneWidth = fonts.width(style(""), "one");
    screen->setTopLine(h, 0);
    EXPECT_EQ(screen->textIndexAt(h, left + oneWidth, top), 3u);
}

TEST_F(ScreenTest, keepsSelectionAndCaretAsGiven) {
    open();
    const int h = addScript("<LEGACY iid=IGZWinTextEdit initvalue=abc>");
    // The ends are put in order, but not held to the text: 9 stays although "abc" has three
    // characters.
    screen->setSelection(h, 9, 3);
    EXPECT_EQ(at(h).selectionStart, 3u);
    EXPECT_EQ(at(h).selectionEnd, 9u);
    screen->setCaret(h, 2);
    EXPECT_EQ(at(h).caret, std::optional<std::size_t>(2));
    screen->setCaret(h, std::nullopt);
    EXPECT_FALSE(at(h).caret.has_value());
    screen->setTextColor(h, {0.5f, 0, 0, 1});
    EXPECT_THAT(at(h).textColor, ElementsAre(0.5f, 0, 0, 1));
    // Even a window without an area answers one visible line, not 0.
    EXPECT_EQ(screen->visibleLines(h), 1) << "no height";
}

TEST_F(ScreenTest, fitToTextSizesByTheGuttersAndLaysAWrappedWindowOutAgain) {
    open();
    const int h = addScript("<LEGACY iid=IGZWinText wrapped=yes area=(0,0,40,10) gutters=(4,3) "
                            "caption=\"one two three\">");
    ASSERT_GT(at(h).lineCount, 1);
    const int width = screen->textWidth(h);
    const int height = screen->textHeight(h);
    // The text's width is that of the unwrapped line, although the window is showing several
    // lines.
    EXPECT_EQ(width, fonts.width(style(""), "one two three"));
    screen->fitToText(h);
    EXPECT_EQ(screen->width(h), width + 8);
    // The height is that of the narrow layout plus two gutters of 3. The wider window then needs
    // one line, so fitHeightToText has to follow to take off the spare rows.
    EXPECT_EQ(screen->height(h), height + 6);
    EXPECT_EQ(at(h).lineCount, 1);
    screen->fitHeightToText(h);
    EXPECT_EQ(screen->height(h), screen->textHeight(h) + 6);
    screen->resize(h, 40, 10);
    EXPECT_GT(at(h).lineCount, 1) << "resize lays a wrapped text out again";
    EXPECT_EQ(screen->textSize("heading", "Hi"), (Size{fonts.width(style("heading"), "Hi"), 13}));
    // A width of 1 is below any word, so each word gets its own line.
    EXPECT_EQ(screen->wrapText("heading", "a b", 1), (std::vector<std::string>{"a", "b"}));
}

} // namespace
} // namespace wrn::ui
