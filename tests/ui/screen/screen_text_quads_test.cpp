/*
 * Builds text, button and text edit windows from scripts and checks the rectangles, texture
 * coordinates, colours and order of the quads that the screen returns for them. Expected positions
 * are worked out from the rendered text picture, the line measures in the window record or the
 * font's own widths, so no pixel size of a glyph is written down. The screen computes quads from
 * the current records on each call, and tests change text, selection, caret, state or size first
 * and then ask for a new list. A text's own quad comes before those of its selection or caret.
 */
#include "ui/screen/quad_matchers.h"
#include "ui/screen/screen_fixture.h"

#include <gmock/gmock.h>

#include <cmath>

namespace wrn::ui {
namespace {

using testing::ElementsAre;

TEST_F(ScreenTest, centresAOneLineTextAndCutsItToTheGutters) {
    open();
    // The window spans 10..40 by 20..30. The text is cut 4 from left and right and 3 from top and
    // bottom, giving 14..36 by 23..27; the last two gutters, 20 and 20, have no effect on this
    // cut.
    const int h = addScript("<LEGACY iid=IGZWinText area=(10,20,40,30) caption=Hello align=center "
                            "gutters=(4,3,20,20) winflag_visible=yes>");
    const float pw = static_cast<float>(textPicture(h).width);
    const float ph = static_cast<float>(textPicture(h).height);
    const float x = std::floor((10 + 40 - pw) / 2);
    const float y = std::floor((20 + 30 - ph) / 2);
    // If the text fitted between the gutters nothing would be cut, and the expectations below
    // would not test the cutting.
    ASSERT_LT(x, 14) << "the caption is wider than the inner rectangle";
    ASSERT_LT(y, 23);
    const std::vector<Quad> list = screen->quads(0);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].texture, at(h).textTexture);
    expectRect(list[0], 14, 23, 36, 27);
    // Each texture edge is the distance from the uncut text's corner, divided by the picture size.
    // With a picture 40 wide, x is 5 and the left edge is (14 - 5) / 40 = 0.225.
    expectTex(list[0], (14 - x) / pw, (23 - y) / ph, (36 - x) / pw, (27 - y) / ph);
    EXPECT_THAT(list[0].color, ElementsAre(1, 1, 1, 1));
}

TEST_F(ScreenTest, buttonCaptionTakesItsHoveredAndDisabledColoursOnlyWhereGiven) {
    open();
    const int given = addScript("<LEGACY iid=IGZWinBtn area=(0,0,100,30) colorfontnormal=(255,0,0) "
                                "colorfonthilited=(0,255,0) colorfontdisabled=(0,0,255) winflag_visible=yes>");
    const int plain = addScript("<LEGACY iid=IGZWinBtn area=(0,40,100,70) colorfontnormal=(255,0,0) "
                                "winflag_visible=yes>");
    // Buttons take no text from the caption key, so it is set here.
    for (int h : {given, plain})
        screen->setText(h, "Go");
    struct Row {
        int state;
        Rgba given;
        Rgba plain;
    };
    // State 1 is hovered and 3 is disabled; states 0 and 2 use the normal colour. A button whose
    // script lacks a special colour stays red throughout.
    const Row rows[] = {{0, {1, 0, 0, 1}, {1, 0, 0, 1}},
                        {1, {0, 1, 0, 1}, {1, 0, 0, 1}},
                        {2, {1, 0, 0, 1}, {1, 0, 0, 1}},
                        {3, {0, 0, 1, 1}, {1, 0, 0, 1}}};
    for (const Row& row : rows) {
        screen->windows[given].state = row.state;
        screen->windows[plain].state = row.state;
        const std::vector<Quad> list = screen->quads(0);
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(list[0].color, row.given) << row.state;
        EXPECT_EQ(list[1].color, row.plain) << row.state;
    }
}

TEST_F(ScreenTest, gameLineTextGivesOneQuadPerLineInItsColourAndNoCaret) {
    open();
    const int h = addScript("<LEGACY iid=IGZWinText font=game area=(10,20,210,120) gutters=(5,4) wrapped=yes "
                            "forecolor=(0,255,0) winflag_visible=yes>");
    screen->setText(h, "One\nTwo words");
    // The caret is set on purpose: a text window must still give one quad per line and none for a
    // caret.
    screen->setCaret(h, 2);
    const Screen::Window& w = at(h);
    ASSERT_EQ(w.lineWidths.size(), 2u);
    const std::vector<Quad> list = screen->quads(0);
    ASSERT_EQ(list.size(), 2u);
    const float pw = static_cast<float>(textPicture(h).width);
    // The picture stacks its lines in bands of equal height, and this is the share of the
    // picture's height that one band takes.
    const float band = static_cast<float>(w.maxLineHeight) / static_cast<float>(textPicture(h).height);
    for (int i = 0; i < 2; ++i) {
        // Lines are spaced by the game line step, and each is shifted so that the baseline in its
        // band falls on the game line's baseline.
        const float top = static_cast<float>(20 + 4 + w.gameLineStep * i + w.gameLineBaseline - w.firstBaseline);
        expectRect(list[i], 15, top, 15 + pw, top + static_cast<float>(w.maxLineHeight));
        expectTex(list[i], 0, band * static_cast<float>(i), 1, band * static_cast<float>(i + 1));
        EXPECT_THAT(list[i].color, ElementsAre(0, 1, 0, 1));
    }

    // Right aligned, bottom aligned: the lines end at the right gutter and stack up from the bottom gutter.
    screen->windows[h].alignX = 2;
    // Set directly in the record; the text picture stays the same and just the placement of the
    // quads changes.
    screen->windows[h].alignY = 2;
    const std::vector<Quad> aligned = screen->quads(0);
    ASSERT_EQ(aligned.size(), 2u);
    // The window is 100 high, the bottom gutter takes 4 and the two lines take a step each; the
    // rest is the offset of the first line.
    const int from = 100 - 4 - 2 * w.gameLineStep;
    // Right alignment uses the width of the line itself, not that of the whole picture, which is
    // as wide as the quads above.
    EXPECT_FLOAT_EQ(aligned[0].left, static_cast<float>(10 + 200 - 5 - w.lineWidths[0]));
    EXPECT_FLOAT_EQ(aligned[1].top,
                    static_cast<float>(20 + from + w.gameLineStep + w.gameLineBaseline - w.firstBaseline));
}

TEST_F(ScreenTest, gameLineButtonCentresItsCaptionByTheGameLine) {
    open();
    const int h = addScript("<LEGACY iid=IGZWinBtn font=game area=(0,10,200,70) gutters=(2,3,2,5) "
                            "winflag_visible=yes>");
    screen->setText(h, "Go");
    const Screen::Window& w = at(h);
    ASSERT_TRUE(w.hasGameLine);
    const std::vector<Quad> list = screen->quads(0);
    ASSERT_EQ(list.size(), 1u);
    // The space between the gutters is 60 - 3 - 5 = 52 high, and half of what the game line leaves
    // of it is added to the top. With a line height of 20 that is 16.
    const int y = 10 + 3 + w.gameLineBaseline - w.firstBaseline + (60 - 5 - 3 - w.gameLine.height) / 2;
    EXPECT_FLOAT_EQ(list[0].top, static_cast<float>(y));
    EXPECT_FLOAT_EQ(list[0].left, 2);
}

// Adds a text edit whose highlight, selected text and caret have different colours, so a quad can
// be told by its colour.
class TextEditQuads : public ScreenTest {
protected:
    int edit(const char* area, const char* extra = "") {
        std::string script = std::string("<LEGACY iid=IGZWinTextEdit area=") + area +
                             " highlightcolor=(0,0,255) colorfonthilited=(255,255,0) caretcolor=(255,0,0) " + extra +
                             " winflag_visible=yes>";
        return addScript(script);
    }
    // Measures in the "default" style, which fits since the scripts made by edit name no font.
    float widthOf(std::string_view text) { return static_cast<float>(fonts.width(style("default"), text)); }
};

TEST_F(TextEditQuads, selectionHighlightsOnTheWhiteTextureUnderTheSelectedText) {
    open();
    const int h = edit("(10,0,210,30)");
    screen->setText(h, "Hello");
    // The ends are given in reverse order and must still select characters 1 and 2, "el".
    screen->setSelection(h, 3, 1);
    const std::vector<Quad> list = screen->quads(0);
    // The whole text comes first, then the highlight, then the selected part drawn again in its
    // own colour over the highlight.
    ASSERT_EQ(list.size(), 3u);
    const float pw = static_cast<float>(textPicture(h).width);
    expectRect(list[1], 10 + widthOf("H"), list[0].top, 10 + widthOf("Hel"), list[0].bottom);
    EXPECT_EQ(list[1].texture, screen->whiteTexture);
    EXPECT_THAT(list[1].color, ElementsAre(0, 0, 1, 1));
    expectRect(list[2], list[1].left, list[1].top, list[1].right, list[1].bottom);
    EXPECT_EQ(list[2].texture, at(h).textTexture);
    EXPECT_FLOAT_EQ(list[2].texLeft, widthOf("H") / pw);
    EXPECT_THAT(list[2].color, ElementsAre(1, 1, 0, 1));
}

TEST_F(TextEditQuads, selectionEndingAtALineFeedHighlightsNothingPastTheLine) {
    open();
    const int h = edit("(0,0,200,100)", "wrapped=yes");
    screen->setText(h, "ab\ncd");
    // The line feed takes position 2, so "cd" starts at 3.
    ASSERT_THAT(at(h).lineStarts, ElementsAre(0, 3));
    // Positions 1 and 2 are "b" and the line feed; the line feed has no width, so the highlight
    // ends after "b".
    screen->setSelection(h, 1, 3);
    const std::vector<Quad> list = screen->quads(0);
    ASSERT_EQ(list.size(), 3u) << "one run: the second line holds nothing selected";
    expectRect(list[1], widthOf("a"), 0, widthOf("ab"), static_cast<float>(at(h).lineStep));

    screen->setSelection(h, 1, 5);
    const std::vector<Quad> both = screen->quads(0);
    // One quad for the text and two for each line with a selection, highlight first, so index 3 is
    // the highlight of the second line.
    ASSERT_EQ(both.size(), 5u);
    expectRect(both[3], 0, static_cast<float>(at(h).lineStep), widthOf("cd"), static_cast<float>(2 * at(h).lineStep));
}

TEST_F(TextEditQuads, caretIsOnePixelAfterTheCaptionBeforeItAndStaysInside) {
    open();
    const int h = edit("(10,5,210,35)", "gutters=(3,2)");
    screen->setText(h, "Hello");
    screen->setCaret(h, 2);
    std::vector<Quad> list = screen->quads(0);
    ASSERT_EQ(list.size(), 2u);
    // The caret does not rise above the top gutter, 5 + 2 = 7, even if the text's quad does.
    const float top = std::max<float>(list[0].top, 7);
    expectRect(list[1], 13 + widthOf("He"), top, 14 + widthOf("He"), list[0].bottom);
    EXPECT_EQ(list[1].texture, screen->whiteTexture);
    EXPECT_THAT(list[1].color, ElementsAre(1, 0, 0, 1));

    // Position 99 lies past the five characters, and the window is now too narrow for the text.
    // The caret is held at the last pixel before the right gutter, 26.
    screen->resize(h, 20, 30);
    screen->setCaret(h, 99);
    list = screen->quads(0);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_FLOAT_EQ(list[1].left, 10 + 20 - 3 - 1);

    const int empty = edit("(5,6,105,36)", "gutters=(3,4)");
    // Hidden so that the quads of the other window do not appear in the list.
    screen->setVisible(h, false);
    screen->setCaret(empty, 0);
    list = screen->quads(0);
    // An empty text has no quad of its own, so the caret stands alone and spans the height between
    // the gutters, from 6 + 4 to 36 - 4.
    ASSERT_EQ(list.size(), 1u);
    expectRect(list[0], 8, 10, 9, 32);
    EXPECT_THAT(list[0].color, ElementsAre(1, 0, 0, 1));
}

TEST_F(TextEditQuads, wrappedCaretShowsOnlyOnAShownLine) {
    open();
    const int h = edit("(0,0,200,40)", "wrapped=yes");
    screen->setText(h, "one\ntwo\nthree\nfour\nfive");
    const int step = at(h).lineStep;
    ASSERT_GT(step, 0);
    screen->resize(h, 200, 2 * step);
    ASSERT_EQ(screen->visibleLines(h), 2);
    screen->setTopLine(h, 1);
    struct Row {
        std::size_t caret;
        int quads;
        int line; // shown line of the caret
        std::string before;
    };
    // The lines start at 0, 4, 8, 14 and 19. Caret 5 is after the "t" of "two" and 10 after the
    // "th" of "three"; 1 and 15 fall in lines scrolled out above and below, leaving just the
    // text's quad.
    const Row rows[] = {{1, 1, -1, ""}, {5, 2, 0, "t"}, {10, 2, 1, "th"}, {15, 1, -1, ""}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.caret);
        screen->setCaret(h, row.caret);
        const std::vector<Quad> list = screen->quads(0);
        ASSERT_EQ(list.size(), static_cast<std::size_t>(row.quads));
        if (row.line < 0) continue;
        expectRect(list[1], widthOf(row.before), static_cast<float>(row.line * step), widthOf(row.before) + 1,
                   static_cast<float>((row.line + 1) * step));
    }
}

} // namespace
} // namespace wrn::ui
