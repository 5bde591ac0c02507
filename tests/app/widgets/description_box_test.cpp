/*
 * Drives two description boxes, one of many lines with a scroll bar and one of a single line,
 * through mouse, wheel, key, typing and timer calls. The fixture opens a screen from a script,
 * attaches both boxes to their windows and counts the requests to start and stop text input. Tests
 * then compare the box's own state (text, caret, anchor, focus, bar) with what the screen shows,
 * as the two must stay in step. Carets and anchors are byte offsets into UTF-8 text, while the
 * length limit counts characters. Times are passed in as milliseconds, so no test has to wait.
 */
#include "app/widgets/description_box.h"

#include "support/editing_scripts.h"
#include "support/panel_screen.h"

#include <string>

namespace app {
namespace {

namespace editing = wrn::test::editing;
using wrn::platform::Key;

const std::string kE = "\xC3\xA9"; // é, two bytes

// "line 0\nline 1\n…" of that many lines.
std::string lines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += (i > 0 ? "\n" : "") + std::string("line ") + std::to_string(i);
    // No newline follows the last line, so lines(20) has 20 lines and not 21. The scroll limits
    // expected below, such as 20 - visibleLines, rely on that.
    return text;
}

class DescriptionBoxTest : public wrn::test::PanelScreen {
protected:
    void SetUp() override {
        PanelScreen::SetUp();
        openWith(editing::resources(), editing::boxesScriptText());
    }

    // Opens a screen and attaches both boxes to it. Tests may call it again to swap the script or
    // the resources, which looks up the windows anew and attaches the same box objects to them.
    // The box takes up to 1000 characters on many lines, the line up to 30 on one.
    void openWith(std::vector<wrn::test::RawEntry> resources, const std::string& script) {
        open(std::move(resources));
        top = addScript(script);
        boxWindow = screen->find(top, editing::kBoxId);
        lineWindow = screen->find(top, editing::kLineBoxId);
        counted(box);
        counted(line);
        box.attach(*screen, boxWindow, 1000, false);
        line.attach(*screen, lineWindow, 30, true);
    }

    // Both boxes report to the same two counters, so starts and stops are totals for the fixture
    // and don't tell which box asked.
    void counted(DescriptionBox& which) {
        which.startTextInput = [this] { ++starts; };
        which.stopTextInput = [this] { ++stops; };
    }

    // A screen point on the window's first shown line at which the toolkit answers the index.
    wrn::ui::Point pointAt(int window, std::size_t index) {
        const wrn::ui::Point origin = screen->origin(window);
        const int y = origin.y + 4;
        // Walks one row of pixels, 4 below the window's top, from left to right and takes the
        // first match. An index on a lower line is therefore not found; that records a failure but
        // lets the test run on with the window's origin.
        for (int x = origin.x; x < origin.x + screen->width(window); ++x)
            if (screen->textIndexAt(window, x, y) == index) return {x, y};
        ADD_FAILURE() << "no point shows index " << index;
        return origin;
    }

    // Sets the state directly instead of pressing the mouse, so starts stays as it was and no
    // click is left pending. The caret comes before the anchor; the selection is the range between
    // them, in either order.
    void focusAt(DescriptionBox& which, std::size_t caret, std::size_t anchor) {
        which.focused = true;
        which.caret = caret;
        which.anchor = anchor;
    }

    // -1 stands for no window until openWith has found the real ones.
    int top = -1;
    int boxWindow = -1;
    int lineWindow = -1;
    DescriptionBox box;
    DescriptionBox line;
    int starts = 0;
    int stops = 0;
};

TEST_F(DescriptionBoxTest, aMultiLineBoxPutsItsBarInTheFirstChildAtTheRightEdge) {
    const int holder = screen->children(boxWindow).front();
    EXPECT_EQ(box.bar.holder, holder);
    EXPECT_EQ(screen->x(holder), editing::kBoxWidth - editing::kBarWidth);
    EXPECT_EQ(screen->y(holder), 0);
    EXPECT_EQ(screen->width(holder), editing::kBarWidth);
    EXPECT_EQ(screen->height(holder), editing::kBoxHeight);
    EXPECT_FALSE(box.bar.horizontal);
    EXPECT_EQ(line.bar.holder, -1);
    EXPECT_TRUE(line.singleLine);

    // Twenty lines don't fit the box, so the bar must show and take its line counts from the
    // screen.
    box.setText(*screen, lines(20));
    EXPECT_TRUE(screen->visible(holder));
    EXPECT_EQ(box.bar.count, screen->lineCount(boxWindow));
    EXPECT_EQ(box.bar.visible, screen->visibleLines(boxWindow));
}

TEST_F(DescriptionBoxTest, withoutBarPicturesOrAHolderAMultiLineBoxStillScrollsWithTheWheel) {
    // Both rounds open without resources, so the bar has no pictures; the second script also
    // leaves out the holder window. In either case the bar stays unattached and the wheel has to
    // work on the text window alone.
    for (const std::string& script : {editing::boxesScriptText(), editing::bareBoxScriptText()}) {
        openWith({}, script);
        EXPECT_EQ(box.bar.holder, -1);
        box.setText(*screen, lines(20));
        const wrn::ui::Point p = pointAt(boxWindow, 0);
        EXPECT_TRUE(box.wheel(*screen, p.x, p.y, -240));
        EXPECT_EQ(screen->topLine(boxWindow), 2);
        EXPECT_TRUE(box.wheel(*screen, p.x, p.y, -100000));
        EXPECT_EQ(screen->topLine(boxWindow), 20 - screen->visibleLines(boxWindow));
    }
}

TEST_F(DescriptionBoxTest, setTextPutsTheCaretAtTheEndDropsFocusAndScrollsToTheTop) {
    box.setText(*screen, lines(20));
    const wrn::ui::Point p = pointAt(boxWindow, 0);
    ASSERT_TRUE(box.mouseDown(*screen, p.x, p.y, 1000, false));
    // The release has to come before the wheel, because a box refuses the wheel while a selection
    // is being dragged.
    box.mouseUp(*screen, p.x, p.y);
    ASSERT_TRUE(box.wheel(*screen, p.x, p.y, -360));
    ASSERT_EQ(screen->topLine(boxWindow), 3);

    box.setText(*screen, "hello");
    EXPECT_EQ(box.text, "hello");
    EXPECT_EQ(box.caret, 5u);
    EXPECT_EQ(box.anchor, 5u);
    EXPECT_FALSE(box.focused);
    EXPECT_FALSE(box.clickPending);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(screen->topLine(boxWindow), 0);
    EXPECT_EQ(screen->text(boxWindow), "hello");
    EXPECT_FALSE(at(boxWindow).caret.has_value());

    box.setText(*screen, "again");
    EXPECT_EQ(stops, 1) << "an unfocused box leaves text input alone";
}

TEST_F(DescriptionBoxTest, aTextLongerThanTheLimitIsKeptWholeAndTypingAddsNothing) {
    const std::string forty(40, 'x');
    // setText doesn't cut: 40 characters stay although the limit is 30. The text is then 10 over,
    // which must count as no room left when typing.
    line.setText(*screen, forty);
    line.focused = true;
    line.type(*screen, "a");
    EXPECT_EQ(line.text, forty);
    EXPECT_EQ(line.caret, 40u);
}

TEST_F(DescriptionBoxTest, aPressInTheTextPlacesTheCaretFocusesAndAShiftPressExtends) {
    line.setText(*screen, "two words");
    const wrn::ui::Point first = pointAt(lineWindow, 2);
    ASSERT_TRUE(line.mouseDown(*screen, first.x, first.y, 1000, false));
    EXPECT_EQ(line.caret, 2u);
    EXPECT_EQ(line.anchor, 2u);
    EXPECT_TRUE(line.focused);
    EXPECT_TRUE(line.selecting);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(at(lineWindow).caret, std::optional<std::size_t>(2));
    line.mouseUp(*screen, first.x, first.y);

    const wrn::ui::Point second = pointAt(lineWindow, 7);
    // The press comes 2000 ms after the first, too late for a double click. Shift keeps the anchor
    // at 2 and moves just the caret, so the selection runs from 2 to 7 and the drag below
    // stretches it to 9.
    ASSERT_TRUE(line.mouseDown(*screen, second.x, second.y, 3000, true));
    EXPECT_EQ(line.caret, 7u);
    EXPECT_EQ(line.anchor, 2u);
    EXPECT_EQ(starts, 1) << "a focused box starts text input once";
    EXPECT_EQ(at(lineWindow).selectionStart, 2u);
    EXPECT_EQ(at(lineWindow).selectionEnd, 7u);

    const wrn::ui::Point drag = pointAt(lineWindow, 9);
    line.mouseMove(*screen, drag.x, drag.y);
    EXPECT_EQ(line.caret, 9u);
    EXPECT_EQ(line.anchor, 2u);
    EXPECT_EQ(at(lineWindow).selectionEnd, 9u);
    line.mouseUp(*screen, drag.x, drag.y);
    EXPECT_FALSE(line.selecting);
    line.mouseMove(*screen, first.x, first.y);
    EXPECT_EQ(line.caret, 9u) << "a move after the release selects nothing";
}

TEST_F(DescriptionBoxTest, aCaretInsideACharacterFromTheToolkitGoesBackToItsStart) {
    line.setText(*screen, kE + kE + kE);
    const wrn::ui::Point mid = pointAt(lineWindow, 2);
    ASSERT_TRUE(line.mouseDown(*screen, mid.x, mid.y, 1000, false));
    // Each é takes two bytes, so characters start at 0, 2 and 4 and the text ends at 6. An odd
    // caret would split a character.
    EXPECT_EQ(line.caret % 2, 0u);
}

TEST_F(DescriptionBoxTest, twoPressesWithin500MsSelectTheWordAndLaterOnesAreSingleClicks) {
    line.setText(*screen, "two words");
    const wrn::ui::Point p = pointAt(lineWindow, 6);
    struct Case {
        unsigned long long gap;
        std::size_t anchor;
        std::size_t caret;
    };
    unsigned long long ms = 10000;
    for (const Case& c : {Case{500, 4, 9}, Case{501, 6, 6}}) {
        // Each case starts 10 seconds later and with clickPending cleared, so the clicks of the
        // case before can't pair with its first press.
        ms += 10000;
        line.clickPending = false;
        ASSERT_TRUE(line.mouseDown(*screen, p.x, p.y, ms, false));
        line.mouseUp(*screen, p.x, p.y);
        ASSERT_TRUE(line.mouseDown(*screen, p.x, p.y, ms + c.gap, false));
        line.mouseUp(*screen, p.x, p.y);
        EXPECT_EQ(line.anchor, c.anchor) << c.gap;
        EXPECT_EQ(line.caret, c.caret) << c.gap;
        // A double click uses up the pending click, so a third press starts afresh. At 501 ms the
        // second press is a new single click, which stays pending and may itself become the first
        // half of a double click.
        EXPECT_EQ(line.clickPending, c.gap > 500) << c.gap;
    }
}

TEST_F(DescriptionBoxTest, selectWordTakesTheWordUnderOrBeforeTheCaret) {
    struct Case {
        std::string text;
        std::size_t caret;
        std::size_t anchorAfter;
        std::size_t caretAfter;
    };
    // In "two words" the caret at 5 is inside the second word, at 9 behind its end, and at 3 on
    // the space right after "two", where the word before is taken. In "a  b" the caret at 2 has a
    // space on both sides, so nothing is selected and the caret stays.
    for (const Case& c :
         {Case{"two words", 5, 4, 9}, Case{"two words", 9, 4, 9}, Case{"two words", 3, 0, 3}, Case{"a  b", 2, 2, 2}}) {
        line.text = c.text;
        line.caret = line.anchor = c.caret;
        line.selectWord();
        EXPECT_EQ(line.anchor, c.anchorAfter) << c.text << " at " << c.caret;
        EXPECT_EQ(line.caret, c.caretAfter) << c.text << " at " << c.caret;
    }
}

TEST_F(DescriptionBoxTest, aPressOnTheBarPagesTheTextAndAPressOutsideIsNotTaken) {
    box.setText(*screen, lines(40));
    const int holder = box.bar.holder;
    const wrn::ui::Point origin = screen->origin(holder);
    const int trackX = origin.x + 4;
    // The text is at its top, so the thumb is too, and a point 2 pixels above the bar's lower end
    // falls on the track after it.
    const int nearBottom = origin.y + editing::kBoxHeight - 2;
    ASSERT_EQ(box.bar.hit(*screen, trackX, nearBottom), GameScrollBar::kTrackAfter);

    ASSERT_TRUE(box.mouseDown(*screen, trackX, nearBottom, 1000, false));
    // A page is one line less than what is visible, so one line stays in view as an anchor for the
    // eye, but at least 1. With 8 visible lines it is 7; with 1 it is still 1, so paging moves on.
    const int page = std::max(box.bar.visible, 2) - 1;
    EXPECT_EQ(box.bar.top, page);
    EXPECT_EQ(screen->topLine(boxWindow), page);
    EXPECT_FALSE(box.focused) << "the bar's press doesn't edit";
    EXPECT_FALSE(box.wheel(*screen, origin.x - 20, origin.y + 5, -120)) << "not while the bar is held";
    box.mouseUp(*screen, trackX, nearBottom);

    EXPECT_FALSE(box.mouseDown(*screen, 5, 5, 3000, false));
    EXPECT_FALSE(box.mouseDown(*screen, editing::kBoxX + editing::kBoxWidth + 1, editing::kBoxY + 5, 3000, false));
    // The window above is hidden, not the box's own, so the box must take its parents into
    // account.
    screen->setVisible(top, false);
    const wrn::ui::Point inside{editing::kBoxX + 5, editing::kBoxY + 5};
    EXPECT_FALSE(box.mouseDown(*screen, inside.x, inside.y, 5000, false)) << "a hidden box takes nothing";
    EXPECT_FALSE(box.focused);
}

TEST_F(DescriptionBoxTest, typingReplacesTheSelectionAndCountsCharactersAgainstTheLimit) {
    line.setText(*screen, std::string(29, 'x'));
    line.type(*screen, "y");
    EXPECT_EQ(line.text, std::string(29, 'x')) << "an unfocused box takes no typing";

    focusAt(line, 29, 29);
    // The limit of 30 is in characters: 29 plus é makes 30 characters but 31 bytes, hence the
    // caret at 31. The "z" that follows would be the 31st character and is dropped.
    line.type(*screen, kE);
    EXPECT_EQ(line.text, std::string(29, 'x') + kE);
    EXPECT_EQ(line.caret, 31u);
    line.type(*screen, "z");
    EXPECT_EQ(line.text, std::string(29, 'x') + kE);

    line.setText(*screen, "hello world");
    // The anchor at 0 and the caret at 5 select "hello". Typing erases it first, then inserts, and
    // both offsets end behind "bye" at 3.
    focusAt(line, 5, 0);
    line.type(*screen, "bye");
    EXPECT_EQ(line.text, "bye world");
    EXPECT_EQ(line.caret, 3u);
    EXPECT_EQ(line.anchor, 3u);
    EXPECT_EQ(screen->text(lineWindow), "bye world");
}

TEST_F(DescriptionBoxTest, editingKeysMoveAndEraseWholeCharacters) {
    const std::string twoLines = "first line\nsecond"; // the second line starts at 11
    struct Case {
        const char* name;
        std::string text;
        bool multiLine;
        std::size_t caret;
        std::size_t anchor;
        Key key;
        bool shift;
        bool control;
        std::string textAfter;
        std::size_t caretAfter;
        std::size_t anchorAfter;
    };
    // Caret and anchor come in that order, before and after the key, and shift comes before
    // control. Without shift a moving key brings the anchor to the caret; with shift the anchor
    // stays, as in "shift-left", where the caret goes from 3 to 2 and the anchor remains at 3.
    // Escape drops the selection but keeps the caret, while a key the box has no use for changes
    // neither.
    const Case cases[] = {
        {"backspace after é", "a" + kE, false, 3, 3, Key::Backspace, false, false, "a", 1, 1},
        {"delete before é", kE + "b", false, 0, 0, Key::Delete, false, false, "b", 0, 0},
        {"backspace at 0", "ab", false, 0, 0, Key::Backspace, false, false, "ab", 0, 0},
        {"delete at the end", "ab", false, 2, 2, Key::Delete, false, false, "ab", 2, 2},
        {"backspace over a selection", "hello", false, 4, 1, Key::Backspace, false, false, "ho", 1, 1},
        {"delete over a selection", "hello", false, 1, 4, Key::Delete, false, false, "ho", 1, 1},
        {"left over é", "a" + kE, false, 3, 3, Key::Left, false, false, "a" + kE, 1, 1},
        {"right over é", kE + "b", false, 0, 0, Key::Right, false, false, kE + "b", 2, 2},
        {"left at 0", "ab", false, 0, 0, Key::Left, false, false, "ab", 0, 0},
        {"right at the end", "ab", false, 2, 2, Key::Right, false, false, "ab", 2, 2},
        {"control-left in the second word", "one two", false, 5, 5, Key::Left, false, true, "one two", 4, 4},
        {"control-left at the second word", "one two", false, 4, 4, Key::Left, false, true, "one two", 0, 0},
        {"control-right to the next word", "one two", false, 1, 1, Key::Right, false, true, "one two", 4, 4},
        {"control-right to the end", "one two", false, 5, 5, Key::Right, false, true, "one two", 7, 7},
        {"home, one line", "one two", false, 3, 3, Key::Home, false, false, "one two", 0, 0},
        {"end, one line", "one two", false, 3, 3, Key::End, false, false, "one two", 7, 7},
        {"home on the second line", twoLines, true, 14, 14, Key::Home, false, false, twoLines, 11, 11},
        {"end before the newline", twoLines, true, 3, 3, Key::End, false, false, twoLines, 10, 10},
        {"end of the last line", twoLines, true, 12, 12, Key::End, false, false, twoLines, 17, 17},
        {"control-home", twoLines, true, 14, 14, Key::Home, false, true, twoLines, 0, 0},
        {"control-end", twoLines, true, 3, 3, Key::End, false, true, twoLines, 17, 17},
        {"shift-left", "one two", false, 3, 3, Key::Left, true, false, "one two", 2, 3},
        {"shift-end", "one two", false, 3, 1, Key::End, true, false, "one two", 7, 1},
        {"shift-control-left", "one two", false, 6, 6, Key::Left, true, true, "one two", 4, 6},
        {"shift-home, two lines", twoLines, true, 14, 14, Key::Home, true, false, twoLines, 11, 14},
        {"escape", "hello", false, 5, 1, Key::Escape, false, false, "hello", 5, 5},
        {"another key", "hello", false, 5, 1, Key::A, false, false, "hello", 5, 1},
        // A text from a save that starts with continuation bytes: every step back stops at 0.
        {"left into leading bytes",
         "\x80\x80"
         "a",
         false, 2, 2, Key::Left, false, false,
         "\x80\x80"
         "a",
         0, 0},
        {"backspace into leading bytes",
         "\x80\x80"
         "a",
         false, 2, 2, Key::Backspace, false, false, "a", 0, 0},
        {"control-left into leading bytes",
         "\x80\x80"
         "a",
         false, 3, 3, Key::Left, false, true,
         "\x80\x80"
         "a",
         0, 0},
    };
    for (const Case& c : cases) {
        // Home and End depend on the lines shown, so texts with a newline go to the multi-line
        // box.
        DescriptionBox& which = c.multiLine ? box : line;
        which.setText(*screen, c.text);
        // Has to follow setText, which drops the focus and moves caret and anchor to the end.
        focusAt(which, c.caret, c.anchor);
        which.key(*screen, c.key, c.shift, c.control);
        EXPECT_EQ(which.text, c.textAfter) << c.name;
        EXPECT_EQ(which.caret, c.caretAfter) << c.name;
        EXPECT_EQ(which.anchor, c.anchorAfter) << c.name;
    }

    // setText leaves the box unfocused, and this time only the caret and anchor are placed, so
    // Backspace must do nothing.
    line.setText(*screen, "hello");
    line.caret = line.anchor = 2;
    line.key(*screen, Key::Backspace, false, false);
    EXPECT_EQ(line.text, "hello") << "an unfocused box takes no keys";
}

TEST_F(DescriptionBoxTest, homeAndEndFollowTheWrappedLinesOfAMultiLineBox) {
    box.setText(*screen, std::string(30, 'a') + " " + std::string(30, 'b') + " " + std::string(30, 'c'));
    // This local hides the fixture's counter of the same name for the rest of the test.
    const std::vector<std::size_t> starts = screen->lineStarts(boxWindow);
    ASSERT_GE(starts.size(), 2u) << "the text wraps";
    // Two bytes into the second shown line, a line made by wrapping and not by a newline, so Home
    // has to ask the screen where it starts.
    focusAt(box, starts[1] + 2, starts[1] + 2);
    box.key(*screen, Key::Home, false, false);
    EXPECT_EQ(box.caret, starts[1]);
    EXPECT_EQ(box.lineStart(*screen), starts[1]);
    box.key(*screen, Key::End, false, false);
    // A wrapped line has no newline to stop before, so its end is the offset at which the next
    // line starts. If the text wraps into just two lines, the end is that of the text.
    EXPECT_EQ(box.caret, starts.size() > 2 ? starts[2] : box.text.size());
}

TEST_F(DescriptionBoxTest, theWheelScrollsWholeLinesOverTheText) {
    box.setText(*screen, lines(20));
    const wrn::ui::Point p{editing::kBoxX + 5, editing::kBoxY + 5};
    struct Case {
        int from;
        int delta;
        int to;
    };
    for (const Case& c : {Case{3, 120, 2}, Case{0, -240, 2}, Case{3, 60, 3}, Case{3, -60, 3}, Case{1, 360, 0}}) {
        // This moves the window without telling the bar. The wheel must bring the bar in step even
        // if nothing scrolls: in the third case the bar still holds 2 from the case before and has
        // to end at 3.
        screen->setTopLine(boxWindow, c.from);
        EXPECT_TRUE(box.wheel(*screen, p.x, p.y, c.delta)) << c.delta;
        EXPECT_EQ(screen->topLine(boxWindow), c.to) << c.from << " by " << c.delta;
        EXPECT_EQ(box.bar.top, c.to);
    }

    line.setText(*screen, "one line");
    // A single-line box has nothing to scroll and answers false, so the caller can tell that the
    // wheel wasn't used.
    EXPECT_FALSE(line.wheel(*screen, editing::kLineBoxX + 5, editing::kLineBoxY + 5, -120));
    EXPECT_FALSE(box.wheel(*screen, 5, 5, -120)) << "outside the box";
    box.selecting = true;
    EXPECT_FALSE(box.wheel(*screen, p.x, p.y, -120)) << "during a selection";
}

TEST_F(DescriptionBoxTest, holdingTheTrackPagesAgainAfterMoreThan300Ms) {
    // Sixty lines leave room for two full pages, so the end of the text doesn't cut the second one
    // short.
    box.setText(*screen, lines(60));
    const wrn::ui::Point origin = screen->origin(box.bar.holder);
    const int trackX = origin.x + 4;
    const int nearBottom = origin.y + editing::kBoxHeight - 2;
    // The bar learns what is under the pointer from moves, and holding repeats only while the
    // pointer is on the held part.
    box.mouseMove(*screen, trackX, nearBottom);
    ASSERT_EQ(box.bar.hover, GameScrollBar::kTrackAfter);
    ASSERT_TRUE(box.mouseDown(*screen, trackX, nearBottom, 1000, false));
    const int page = std::max(box.bar.visible, 2) - 1;
    ASSERT_EQ(box.bar.top, page);

    // The press was at 1000. At 1300 exactly 300 ms have passed, which isn't enough yet; 1301 is
    // the first tick that pages again.
    box.tick(*screen, 1300);
    EXPECT_EQ(box.bar.top, page);
    box.tick(*screen, 1301);
    EXPECT_EQ(box.bar.top, 2 * page);
    EXPECT_EQ(screen->topLine(boxWindow), 2 * page);

    box.mouseMove(*screen, origin.x - 30, nearBottom);
    // This is 399 ms after the last repeat, long enough for another one, so only the pointer's
    // place can hold it back.
    box.tick(*screen, 1700);
    EXPECT_EQ(box.bar.top, 2 * page) << "off the held part nothing repeats";
    // The release ends the drag even though the pointer is no longer on the bar.
    box.mouseUp(*screen, origin.x - 30, nearBottom);
    EXPECT_FALSE(box.dragging());
}

TEST_F(DescriptionBoxTest, unfocusStopsTextInputAndHidesCaretAndSelection) {
    line.setText(*screen, "hello");
    const wrn::ui::Point p = pointAt(lineWindow, 1);
    ASSERT_TRUE(line.mouseDown(*screen, p.x, p.y, 1000, false));
    // Shift with End stretches the selection from the press at 1 to the end at 5, so there is one
    // to hide.
    line.key(*screen, Key::End, true, false);
    ASSERT_EQ(at(lineWindow).selectionEnd, 5u);
    line.unfocus(*screen);
    // The second call finds the box unfocused and must not stop text input again, hence a single
    // stop.
    line.unfocus(*screen);
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(line.focused);
    EXPECT_EQ(at(lineWindow).selectionStart, at(lineWindow).selectionEnd);
    EXPECT_FALSE(at(lineWindow).caret.has_value());
    EXPECT_EQ(line.text, "hello") << "the text survives the focus";
}

TEST_F(DescriptionBoxTest, aBoxWithoutAWindowAnswersFalseAndIgnoresTheRest) {
    DescriptionBox unattached;
    counted(unattached);
    // This point lies inside the attached box on the same screen, so the false answers come from
    // the missing window and not from a press beside it.
    const wrn::ui::Point inside{editing::kBoxX + 5, editing::kBoxY + 5};
    EXPECT_FALSE(unattached.mouseDown(*screen, inside.x, inside.y, 1000, false));
    EXPECT_FALSE(unattached.wheel(*screen, inside.x, inside.y, -120));
    EXPECT_FALSE(unattached.inText(*screen, inside.x, inside.y));
    // These calls return nothing to check; the test is that they run without a window and leave
    // the box unfocused and text input unstarted.
    unattached.mouseMove(*screen, inside.x, inside.y);
    unattached.tick(*screen, 5000);
    unattached.key(*screen, Key::Backspace, false, false);
    EXPECT_EQ(starts, 0);
    EXPECT_FALSE(unattached.focused);
}

} // namespace
} // namespace app
