/*
 * Drives a cheat console on a test screen and checks the windows, text and scroll state it leaves
 * behind. Input goes in through toggle, text, key, the mouse calls, scroll and tick; the checks
 * then read the console's public fields and the windows whose handles those fields hold. Some
 * tests write line, expanded or the scroll position directly, and then call layout or showOutput,
 * or run a command, to bring the windows into step. Window positions are relative to the parent,
 * while mouse positions are relative to the console, so the two differ by the output box's offset
 * of 4.
 */
#include "app/dialogs/cheat_console.h"

#include "support/editing_scripts.h"
#include "support/panel_screen.h"

#include <gtest/gtest.h>

#include <string>

namespace app {
namespace {

namespace editing = wrn::test::editing;
using wrn::platform::Key;
using wrn::ui::Edges;

// The expected right-hand positions are written as offsets from this width because those parts
// follow the console's right edge: the track starts at 612 here and at 772 when the console is 800
// wide.
constexpr int kWidth = 640;
const std::string kE = "\xC3\xA9"; // é, two bytes

// Holds one closed console for a test. The hooks are installed before a test calls toggle, so
// starts and stops count from the very first opening. The resources are opened on the screen
// before that too, since the scroll bar's pictures are compared with their strip.
class CheatConsoleTest : public wrn::test::PanelScreen {
protected:
    void SetUp() override {
        PanelScreen::SetUp();
        open(editing::resources());
        console.startTextInput = [this] { ++starts; };
        console.stopTextInput = [this] { ++stops; };
    }

    // Runs a line as the player would: typed, then Return.
    void enter(const std::string& text) {
        // Writing the fields directly goes round text(), so neither the focus nor the length limit
        // decides what gets into the line. The caret is put at the end, where typing would have
        // left it.
        console.line = text;
        console.caret = text.size();
        console.key(*screen, Key::Return, nullptr);
    }

    // Here Edges carries x, y, width and height, in that order. In the imagePart checks the same
    // type carries left, top, right and bottom, so {96, 0, 112, 16} there is a piece 16 wide, not
    // 112.
    Edges place(int h) const { return {screen->x(h), screen->y(h), screen->width(h), screen->height(h)}; }
    std::vector<std::uint8_t> colourOf(int h) const { return firstPixel(h); }

    CheatConsole console;
    int starts = 0;
    int stops = 0;
};

std::vector<std::uint8_t> rgba(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return {r, g, b, 255}; }

TEST_F(CheatConsoleTest, theFirstToggleBuildsTheWindowsOfTheTableAndOpensFocused) {
    console.toggle(*screen, kWidth);
    EXPECT_TRUE(console.open);
    EXPECT_TRUE(console.focused);
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(screen->visible(console.frame));
    EXPECT_EQ(screen->parent(console.frame), -1);
    // Collapsed, the frame holds just the input line: 4 above, 16 for the border and 4 below make
    // 24.
    EXPECT_EQ(place(console.frame), (Edges{0, 0, kWidth, 24}));
    EXPECT_EQ(colourOf(console.frame), rgba(236, 235, 248));
    EXPECT_EQ(place(console.inputBorder), (Edges{4, 4, kWidth - 8, 16}));
    EXPECT_EQ(colourOf(console.inputBorder), rgba(52, 52, 60));
    const int field = screen->parent(console.inputText);
    // The border is a filled window with the white field laid 1 inside it on each side, so 632 by
    // 16 leaves 630 by 14 and the rim shows as a line. The text then keeps 2 more free at the left
    // and right, which gives 626.
    EXPECT_EQ(place(field), (Edges{1, 1, kWidth - 10, 14}));
    EXPECT_EQ(colourOf(field), rgba(255, 255, 255));
    EXPECT_EQ(place(console.inputText), (Edges{2, 1, kWidth - 14, 14}));
    EXPECT_EQ(at(console.inputText).font, "CheatConsole");
    EXPECT_EQ(at(console.inputText).textColor, (wrn::ui::Rgba{0, 0, 0, 1}));
    // The height follows from the lines: 13 windows of 13 pixels are 169, and the 2 above the
    // first one make 171.
    EXPECT_EQ(place(console.outputBox), (Edges{4, 4, kWidth - 13, 171}));
    EXPECT_EQ(colourOf(console.outputBox), rgba(232, 233, 255));
    EXPECT_FALSE(screen->visible(console.outputBox));
    ASSERT_EQ(console.lineWindows.size(), 13u);
    for (std::size_t i = 0; i < 13; ++i) {
        EXPECT_EQ(screen->parent(console.lineWindows[i]), console.outputBox);
        EXPECT_EQ(place(console.lineWindows[i]), (Edges{7, 2 + 13 * static_cast<int>(i), kWidth - 39, 13})) << i;
    }
    // The arrows take 16 at either end of the 171 high bar, which leaves 171 - 32 = 139 for the
    // track and puts the down arrow at 155.
    EXPECT_EQ(place(console.track), (Edges{kWidth - 28, 16, 16, 139}));
    // The bar's parts share one picture strip cut into pieces 16 wide. Counted from the left edge
    // of the piece, 96 is the up arrow, 128 the thumb, 144 the track and 160 the down arrow; a
    // pressed arrow uses the piece 16 further right.
    EXPECT_EQ(at(console.track).imagePart, (Edges{144, 0, 160, 16}));
    EXPECT_EQ(place(console.upArrow), (Edges{kWidth - 28, 0, 16, 16}));
    EXPECT_EQ(at(console.upArrow).imagePart, (Edges{96, 0, 112, 16}));
    EXPECT_EQ(place(console.downArrow), (Edges{kWidth - 28, 155, 16, 16}));
    EXPECT_EQ(at(console.downArrow).imagePart, (Edges{160, 0, 176, 16}));
    EXPECT_EQ(screen->x(console.thumb), kWidth - 28);
    EXPECT_EQ(at(console.thumb).imagePart, (Edges{128, 0, 144, 16}));
    const editing::Colour strip = editing::consoleColour(0);
    EXPECT_EQ(firstPixel(console.thumb), (std::vector<std::uint8_t>(strip.begin(), strip.end())))
        << "the strip itself is the picture; the part picks from it";
    EXPECT_EQ(console.scrollBar.height, 171);
    EXPECT_EQ(console.inputRectangle, (std::array<int, 4>{4, 4, kWidth - 8, 16}));
}

TEST_F(CheatConsoleTest, expandedTheFrameGrowsTheInputMovesDownAndTheOutputShows) {
    console.toggle(*screen, kWidth);
    console.expanded = true;
    // The flag is a plain field, so layout has to run after it is set for the windows to take
    // their new places.
    console.layout(*screen);
    // Expanded, the heights add up as 4 + 171 for the output box, 5 between, 16 for the input line
    // and 4 below, which is 200. The input line therefore starts at 180.
    EXPECT_EQ(place(console.frame), (Edges{0, 0, kWidth, 200}));
    EXPECT_EQ(place(console.inputBorder), (Edges{4, 180, kWidth - 8, 16}));
    EXPECT_EQ(console.inputRectangle, (std::array<int, 4>{4, 180, kWidth - 8, 16}));
    EXPECT_TRUE(screen->visible(console.outputBox));
    console.expanded = false;
    console.layout(*screen);
    EXPECT_EQ(screen->height(console.frame), 24);
    EXPECT_FALSE(screen->visible(console.outputBox));
}

TEST_F(CheatConsoleTest, togglingAgainClosesAndAnotherWidthBuildsAgain) {
    console.toggle(*screen, kWidth);
    console.text(*screen, "abc");
    // The handle is kept so that the later checks can tell windows that were hidden and shown
    // again from windows that were built anew.
    const int frame = console.frame;
    console.toggle(*screen, kWidth);
    EXPECT_FALSE(console.open);
    EXPECT_FALSE(console.focused);
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(screen->visible(frame));
    EXPECT_FALSE(at(console.inputText).caret.has_value());

    console.toggle(*screen, kWidth);
    EXPECT_EQ(console.frame, frame) << "the same width keeps the windows";
    EXPECT_EQ(console.line, "abc") << "the line survives";
    EXPECT_EQ(starts, 2);
    console.toggle(*screen, kWidth);

    // Counted while the console is closed: its hidden frame is still a top-level window and is
    // part of the count. A rebuild that left the old frame behind would raise the number by one.
    const int topLevel = static_cast<int>(screen->topLevel.size());
    console.toggle(*screen, 800);
    EXPECT_EQ(console.width, 800);
    EXPECT_EQ(screen->width(console.frame), 800);
    EXPECT_EQ(screen->x(console.track), 800 - 28);
    EXPECT_EQ(static_cast<int>(screen->topLevel.size()), topLevel) << "the old frame is gone";
    EXPECT_EQ(screen->topLevel.back(), console.frame) << "raised";
}

TEST_F(CheatConsoleTest, typingPastTheLimitDropsTheWholeTypedText) {
    console.toggle(*screen, kWidth);
    console.text(*screen, std::string(1020, 'a'));
    // 1020 + 5 is one byte over the limit of 1024, and nothing of the five is taken, not even the
    // four that would fit. The next text of four bytes reaches the limit exactly and is accepted.
    console.text(*screen, "bcdef");
    EXPECT_EQ(console.line.size(), 1020u);
    console.text(*screen, "bcde");
    EXPECT_EQ(console.line.size(), 1024u);
    EXPECT_EQ(console.caret, 1024u);
    EXPECT_EQ(screen->text(console.inputText), console.line);

    console.focus(*screen, false);
    console.text(*screen, "x");
    EXPECT_EQ(console.line.size(), 1024u) << "unfocused, typing goes nowhere";
}

TEST_F(CheatConsoleTest, editingKeysKeepToWholeCharacters) {
    console.toggle(*screen, kWidth);
    console.text(*screen, "a" + kE);
    // The caret is a byte offset, here 3 for two characters. Backspace has to take both bytes of
    // the last one, or half a character would stay in the line.
    console.key(*screen, Key::Backspace, nullptr);
    EXPECT_EQ(console.line, "a");
    EXPECT_EQ(console.caret, 1u);

    console.text(*screen, kE + "b");
    // The line is now four bytes: a at 0, the two-byte character at 1 and 2, b at 3. The caret may
    // rest at 0, 1, 3 and 4, so Left goes 4, 3, 1 and skips 2.
    console.key(*screen, Key::Left, nullptr);
    EXPECT_EQ(console.caret, 3u);
    console.key(*screen, Key::Left, nullptr);
    EXPECT_EQ(console.caret, 1u);
    console.key(*screen, Key::Right, nullptr);
    EXPECT_EQ(console.caret, 3u);
    console.key(*screen, Key::Home, nullptr);
    EXPECT_EQ(console.caret, 0u);
    console.key(*screen, Key::Left, nullptr);
    EXPECT_EQ(console.caret, 0u);
    console.key(*screen, Key::Right, nullptr);
    // With the caret at 1, Delete takes the two bytes after it and leaves the caret where it is.
    console.key(*screen, Key::Delete, nullptr);
    EXPECT_EQ(console.line, "ab");
    console.key(*screen, Key::End, nullptr);
    EXPECT_EQ(console.caret, 2u);
    console.key(*screen, Key::Right, nullptr);
    EXPECT_EQ(console.caret, 2u);
    EXPECT_EQ(at(console.inputText).caret, std::optional<std::size_t>(2));

    // A pasted line that starts with continuation bytes: Backspace and Left stop at 0.
    console.line = "\x80\x80"
                   "a";
    // The caret stands after two continuation bytes with no lead byte before them, so a search
    // backwards for the start of a character has to end at the line's start. The literal is in two
    // pieces because a hex escape would otherwise swallow the letter a as another digit.
    console.caret = 2;
    console.key(*screen, Key::Left, nullptr);
    EXPECT_EQ(console.caret, 0u);
    console.caret = 2;
    console.key(*screen, Key::Backspace, nullptr);
    EXPECT_EQ(console.line, "a");
    EXPECT_EQ(console.caret, 0u);

    console.key(*screen, Key::Escape, nullptr);
    EXPECT_FALSE(console.open);
    EXPECT_FALSE(screen->visible(console.frame));
}

TEST_F(CheatConsoleTest, upAndDownWalkTheHistory) {
    console.toggle(*screen, kWidth);
    console.expanded = true; // stays open while commands run
    for (const char* line : {"first", "second", "third"})
        enter(line);
    // An index equal to the number of entries stands one past the newest, on the empty line. Up
    // counts it down to 0 and Down back up to 3, and both stop at their end.
    ASSERT_EQ(console.historyIndex, 3u);
    console.key(*screen, Key::Up, nullptr);
    EXPECT_EQ(console.line, "third");
    EXPECT_EQ(console.caret, 5u);
    console.key(*screen, Key::Up, nullptr);
    console.key(*screen, Key::Up, nullptr);
    EXPECT_EQ(console.line, "first");
    console.key(*screen, Key::Up, nullptr);
    EXPECT_EQ(console.line, "first") << "the oldest stays";
    EXPECT_EQ(console.historyIndex, 0u);
    console.key(*screen, Key::Down, nullptr);
    EXPECT_EQ(console.line, "second");
    console.key(*screen, Key::Down, nullptr);
    console.key(*screen, Key::Down, nullptr);
    EXPECT_EQ(console.line, "");
    EXPECT_EQ(console.historyIndex, 3u);
    console.key(*screen, Key::Down, nullptr);
    EXPECT_EQ(console.line, "");
    EXPECT_EQ(console.historyIndex, 3u);
}

TEST_F(CheatConsoleTest, runOpensClosesAndExpandsByTheAnswer) {
    // A row gives the line, the state before it runs and the two flags expected afterwards. The
    // rows come in collapsed and expanded pairs where the earlier state decides whether the
    // console stays open.
    struct Case {
        const char* line;
        bool expandedBefore;
        bool openAfter;
        bool expandedAfter;
    };
    for (const Case& c : {
             Case{"HELP", false, true, true},         // help in any case expands
             Case{"maxMotives", false, false, false}, // done in a collapsed console: closes
             Case{"maxMotives", true, true, true},    // an expanded console stays
             Case{"nonsense", false, true, true},     // a failure expands
             Case{"nonsense", true, true, true},      //
             Case{"expand", false, true, true},       // flips
             Case{"expand", true, true, false},       // flips back, stays open since it was expanded
             Case{"hide", true, false, true},         // closes whatever it was
             Case{"hide", false, false, false},       //
             Case{"", false, false, false},           // an empty line is done too
         }) {
        // A new console for each row keeps the history, output and flags of one row out of the
        // next.
        CheatConsole fresh;
        fresh.startTextInput = fresh.stopTextInput = [] {};
        fresh.toggle(*screen, kWidth);
        fresh.expanded = c.expandedBefore;
        fresh.layout(*screen);
        fresh.line = c.line;
        fresh.caret = fresh.line.size();
        fresh.key(*screen, Key::Return, nullptr);
        EXPECT_EQ(fresh.open, c.openAfter) << c.line << (c.expandedBefore ? " expanded" : " collapsed");
        EXPECT_EQ(fresh.expanded, c.expandedAfter) << c.line << (c.expandedBefore ? " expanded" : " collapsed");
        EXPECT_EQ(screen->visible(fresh.frame), c.openAfter) << c.line;
        EXPECT_EQ(fresh.line, "");
        EXPECT_EQ(fresh.caret, 0u);
        // An empty line is not put in the history, so the last row finds it empty and compares ""
        // with "".
        EXPECT_EQ(fresh.history.empty() ? "" : fresh.history.back(), c.line);
        // After hide the expanded flag can still be true while the console is closed, so the flag
        // and the output box are compared just for an open one.
        if (c.openAfter) {
            EXPECT_EQ(screen->visible(fresh.outputBox), fresh.expanded) << c.line;
        }
        // The screen is shared by all rows and outlives the console of one row, so the frame is
        // taken off by hand.
        screen->remove(fresh.frame);
    }
}

TEST_F(CheatConsoleTest, anExpandedConsoleShowsTheLineAndItsAnswer) {
    console.toggle(*screen, kWidth);
    console.expanded = true;
    enter("nonsense");
    ASSERT_EQ(console.output.size(), 2u);
    EXPECT_EQ(console.output[0], ">nonsense");
    EXPECT_EQ(console.output[1], "Unknown command");
    // The first line window shows the output entry at the bar's position, so the check goes
    // through the position and does not assume it is 0.
    const int p = console.scrollBar.position();
    EXPECT_EQ(screen->text(console.lineWindows[0]), console.output[static_cast<std::size_t>(p)]);
    EXPECT_TRUE(console.focused);
}

TEST_F(CheatConsoleTest, clearEmptiesTheOutputAndAnEmptyLineAddsOnlyItsMark) {
    console.toggle(*screen, kWidth);
    console.expanded = true;
    // Twenty lines are more than the 13 windows show, so the bar has somewhere to return from when
    // clear sets its range and position to 0.
    for (int i = 0; i < 20; ++i)
        console.addOutput("line " + std::to_string(i));
    enter("clear");
    // Not even the mark and text of the clear command itself are left, which an ordinary command
    // adds to the output.
    EXPECT_TRUE(console.output.empty());
    EXPECT_EQ(console.scrollBar.maxPosition, 0);
    EXPECT_EQ(console.scrollBar.position(), 0);
    EXPECT_EQ(screen->text(console.lineWindows[0]), "");

    const std::size_t entries = console.history.size();
    enter("");
    EXPECT_EQ(console.output, (std::deque<std::string>{">"}));
    EXPECT_EQ(console.history.size(), entries);
}

TEST_F(CheatConsoleTest, theHistoryKeepsOneOfARepeatAndAtMost100Entries) {
    console.toggle(*screen, kWidth);
    console.expanded = true;
    // The first expand collapses the console and the second expands it again; it stays open both
    // times, so both lines go through the same console.
    enter("expand");
    enter("expand");
    EXPECT_EQ(console.history, (std::vector<std::string>{"expand"}));

    console.history.clear();
    for (int i = 0; i < 100; ++i)
        console.history.push_back("old " + std::to_string(i));
    // The hundred entries were written straight into the field, so this is the 101st. The oldest
    // one, "old 0", makes room, and the index ends one past the newest, at 100.
    enter("maxMotives");
    ASSERT_EQ(console.history.size(), 100u);
    EXPECT_EQ(console.history.front(), "old 1");
    EXPECT_EQ(console.history.back(), "maxMotives");
    EXPECT_EQ(console.historyIndex, 100u);
}

TEST_F(CheatConsoleTest, runLogsTheLineAsTextAndGivesCheatsTheGamesProperties) {
    console.toggle(*screen, kWidth);
    testing::internal::CaptureStdout();
    // Running expand first also leaves the console open for the commands that follow. The second
    // line is made of format directives, which must reach the log as plain characters and not be
    // interpreted.
    enter("expand");
    enter("%s %n {}");
    const std::string logged = testing::internal::GetCapturedStdout();
    EXPECT_NE(logged.find("cheat \"expand\": done"), std::string::npos) << logged;
    EXPECT_NE(logged.find("cheat \"%s %n {}\": failed"), std::string::npos) << logged;

    enter("boolProp testingCheatsEnabled true");
    EXPECT_TRUE(console.ownProperties.get("testingCheatsEnabled")) << "without the game's, the console's own";
    wrn::sim::CheatProperties game;
    // The console gets a pointer to an object the test owns. From here on boolProp writes there,
    // and the console's own properties stay as they were.
    console.properties = &game;
    enter("boolProp motherlode true");
    EXPECT_TRUE(game.get("motherlode"));
    EXPECT_FALSE(console.ownProperties.get("motherlode"));
}

TEST_F(CheatConsoleTest, theOutputKeeps200LinesAndShowsThe13FromTheBarsPosition) {
    console.toggle(*screen, kWidth);
    console.expanded = true;
    console.layout(*screen);
    for (int i = 0; i < 205; ++i)
        console.addOutput("line " + std::to_string(i));
    ASSERT_EQ(console.output.size(), 200u);
    EXPECT_EQ(console.output.front(), "line 5");
    // The range counts one line more than the output holds, so 200 lines give 201 - 13 = 188. The
    // bar stands at that end after lines are added.
    EXPECT_EQ(console.scrollBar.maxPosition, 201 - 13);
    EXPECT_EQ(console.scrollBar.position(), 201 - 13);

    console.scrollBar.setPosition(10);
    console.showOutput(*screen);
    for (std::size_t i = 0; i < 13; ++i)
        EXPECT_EQ(screen->text(console.lineWindows[i]), "line " + std::to_string(15 + i));
    EXPECT_EQ(screen->y(console.thumb), console.scrollBar.thumbTop());
    console.scrollBar.setPosition(console.scrollBar.maxPosition);
    console.showOutput(*screen);
    EXPECT_EQ(screen->text(console.lineWindows[11]), "line 204");
    EXPECT_EQ(screen->text(console.lineWindows[12]), "") << "one empty line under the newest";
}

TEST_F(CheatConsoleTest, pressesInTheBarZoneDriveTheScrollBarAndShowThePressedArrows) {
    console.toggle(*screen, kWidth);
    console.expanded = true;
    console.layout(*screen);
    for (int i = 0; i < 40; ++i)
        console.addOutput("line " + std::to_string(i));
    // Forty lines give an end position of 41 - 13 = 28, so the press and the repeat below take it
    // to 27 and 26.
    const int end = console.scrollBar.position();
    const int barX = kWidth - 20;

    EXPECT_TRUE(console.mouseDown(*screen, barX, 4 + 5, true, 1000)); // up arrow at bar y 5
    EXPECT_TRUE(console.dragging());
    EXPECT_EQ(console.scrollBar.position(), end - 1);
    EXPECT_EQ(at(console.upArrow).imagePart, (Edges{112, 0, 128, 16}));
    EXPECT_FALSE(console.focused) << "a press outside the input line takes the focus away";
    // The tick comes 250 after the press on the same clock, long enough for a held arrow to step
    // once more.
    console.tick(*screen, 1250);
    EXPECT_EQ(console.scrollBar.position(), end - 2) << "held, the arrow repeats";
    console.mouseUp(*screen, barX, 4 + 5);
    EXPECT_FALSE(console.dragging());
    EXPECT_EQ(at(console.upArrow).imagePart, (Edges{96, 0, 112, 16}));

    EXPECT_TRUE(console.mouseDown(*screen, barX, 174, true, 3000)); // down arrow at bar y 170
    EXPECT_EQ(at(console.downArrow).imagePart, (Edges{176, 0, 192, 16}));
    console.mouseUp(*screen, barX, 174);
    EXPECT_EQ(at(console.downArrow).imagePart, (Edges{160, 0, 176, 16}));

    struct Case {
        int x;
        int y;
        bool zone;
    };
    // The points lie on either side of the zone's borders: x from 616 to 631 and y from 4 to 174
    // belong to it, and the neighbours 615, 632, 3 and 175 do not.
    for (const Case& c : {Case{kWidth - 24, 4, true}, Case{kWidth - 9, 174, true}, Case{kWidth - 25, 50, false},
                          Case{kWidth - 8, 50, false}, Case{barX, 3, false}, Case{barX, 175, false}}) {
        EXPECT_EQ(console.onScrollBar(c.x, c.y), c.zone) << c.x << ", " << c.y;
    }
    EXPECT_EQ(console.scrollY(50), 46);

    const int before = console.scrollBar.position();
    // Expanded, the input line covers y from 180 to 195. A press there brings the focus back and
    // must leave the bar alone.
    EXPECT_TRUE(console.mouseDown(*screen, 100, 190, false, 5000)) << "a right press on the input line";
    EXPECT_TRUE(console.focused);
    EXPECT_EQ(console.scrollBar.position(), before);
    EXPECT_FALSE(console.mouseDown(*screen, 100, 200, true, 5000)) << "under the console";
    console.expanded = false;
    console.layout(*screen);
    EXPECT_FALSE(console.onScrollBar(barX, 50)) << "collapsed there is no bar";
    EXPECT_FALSE(console.mouseDown(*screen, 100, 30, true, 6000));
    console.close(*screen);
    // At y 10 the press would land inside even the collapsed console's 24 rows, so the refusal
    // comes from its being closed.
    EXPECT_FALSE(console.mouseDown(*screen, 100, 10, true, 7000)) << "closed";
}

TEST_F(CheatConsoleTest, theWheelScrollsOnlyAnOpenExpandedConsoleUnderTheMouse) {
    console.toggle(*screen, kWidth);
    for (int i = 0; i < 40; ++i)
        console.addOutput("line " + std::to_string(i));
    const int end = console.scrollBar.position();
    EXPECT_FALSE(console.scroll(*screen, 100, 50, 3)) << "collapsed";
    console.expanded = true;
    console.layout(*screen);
    EXPECT_TRUE(console.scroll(*screen, 100, 50, 3));
    EXPECT_EQ(console.scrollBar.position(), end - 3);
    EXPECT_EQ(screen->text(console.lineWindows[0]), "line " + std::to_string(end - 3));
    // Column 0 and row 179 are the last ones that still scroll. Row 180 starts the input line, and
    // columns -1 and 640 are beside the console.
    EXPECT_TRUE(console.scroll(*screen, 0, 179, -1));
    EXPECT_EQ(console.scrollBar.position(), end - 2);
    EXPECT_FALSE(console.scroll(*screen, 100, 180, 3));
    EXPECT_FALSE(console.scroll(*screen, kWidth, 50, 3));
    EXPECT_FALSE(console.scroll(*screen, -1, 50, 3));
    console.close(*screen);
    EXPECT_FALSE(console.scroll(*screen, 100, 50, 3)) << "closed";
}

TEST_F(CheatConsoleTest, aDraggedThumbFollowsTheMouse) {
    console.toggle(*screen, kWidth);
    console.expanded = true;
    console.layout(*screen);
    for (int i = 0; i < 40; ++i)
        console.addOutput("line " + std::to_string(i));
    console.scrollBar.setPosition(0);
    console.showOutput(*screen);
    const int barX = kWidth - 20;
    // thumbTop is measured inside the bar, so the box's offset of 4 is added, and another 8 puts
    // the press well inside the thumb. The check of pressedPart ends the test at once if the press
    // lands elsewhere.
    const int thumbY = 4 + console.scrollBar.thumbTop() + 8;
    ASSERT_TRUE(console.mouseDown(*screen, barX, thumbY, true, 1000));
    ASSERT_EQ(console.scrollBar.pressedPart, wrn::ui::ScrollBar::Part::thumb);
    console.mouseMove(*screen, barX, 4 + 100);
    EXPECT_GT(console.scrollBar.position(), 0);
    EXPECT_EQ(screen->y(console.thumb), console.scrollBar.thumbTop());
    console.mouseUp(*screen, barX, 4 + 100);
    EXPECT_FALSE(console.dragging());
}

} // namespace
} // namespace app
