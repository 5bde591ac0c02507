/*
 * Tests a modal dialog with a text box per baby, from opening to closing, on a simulated screen.
 * The fixture loads the dialog's resources, counts how often text input starts and stops, and
 * works out where the boxes stand. The tests drive the dialog with keys, text and mouse calls,
 * then compare its own state with what its windows show, since an edit has to reach both. Anchor
 * and caret are byte offsets into a box's text, while the length limit counts characters, so
 * several tests use characters of more than one byte.
 */
#include "app/dialogs/baby_name_dialog.h"

#include "app/widgets/text_editing.h"
#include "app/widgets/window_recipes.h"
#include "support/dialog_scripts.h"
#include "support/panel_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <variant>
#include <vector>

namespace app {
namespace {

namespace dialogs = wrn::test::dialogs;
using Baby = BabyNameDialog::Baby;
using wrn::platform::Key;

constexpr int kWidth = 800;
constexpr int kHeight = 600;
// These take two, three and four bytes in UTF-8, so a caret that moved byte by byte would stop
// inside a character and miss the expected offset.
const std::string kE = "\xC3\xA9";             // é, two bytes
const std::string kEuro = "\xE2\x82\xAC";      // €, three bytes
const std::string kSmile = "\xF0\x9F\x98\x80"; // four bytes

class BabyNameDialogTest : public wrn::test::PanelScreen {
protected:
    // The base class has to set up first, because open works on what it prepares. The two hooks
    // only count here, which lets a test check that every start is paired with a stop.
    void SetUp() override {
        PanelScreen::SetUp();
        open(dialogs::resources());
        dialog.startTextInput = [this] { ++starts; };
        dialog.stopTextInput = [this] { ++stops; };
    }

    // The flag alternates and the name carries the position, so babies(2) gives {true, "Baby0"}
    // and {false, "Baby1"}.
    std::vector<Baby> babies(std::size_t count) const {
        std::vector<Baby> made;
        for (std::size_t k = 0; k < count; ++k)
            made.push_back({k % 2 == 0, "Baby" + std::to_string(k)});
        return made;
    }

    // Panel ids run on from kFirstBabyPanel. The search starts at the dialog's window, so the
    // answer holds only for the dialog as it is open now.
    int panel(int k) const {
        return screen->find(dialog.window, dialogs::kFirstBabyPanel + static_cast<std::uint32_t>(k));
    }

    // Where box n of the shown panel is on screen, its left edge.
    wrn::ui::Point boxAt(int n) const {
        // The corner is read from the window each time, so the dialog must be open. The boxes form
        // one column: x is the same for each n and y grows by kBoxStep.
        return {screen->x(dialog.window) + dialogs::kBoxFrameX,
                screen->y(dialog.window) + dialogs::kBoxFrameY + dialogs::kBoxStep * n};
    }

    BabyNameDialog dialog;
    int starts = 0;
    int stops = 0;
};

// One baby gets panel 1, while two and four both get panel 2. The dialog stays open between the
// turns, so the second and third open also prove that the earlier dialog is taken down.
TEST_F(BabyNameDialogTest, opensThePanelForOneBabyOrForMoreCentredRaisedAndModal) {
    const int before = screen->addWindows({holder(10, 10)}, 0, 0, -1);
    screen->modal = before;
    for (const std::size_t count : {1u, 2u, 4u}) {
        SCOPED_TRACE(count);
        ASSERT_TRUE(dialog.open(*screen, kWidth, kHeight, babies(count)));
        const int shownPanel = count == 1 ? 1 : 2;
        // All thirteen panels are checked, not just the expected one, because a panel left visible
        // would lie in the same window as the right one.
        for (int k = 0; k < 13; ++k)
            EXPECT_EQ(screen->visible(panel(k)), k == shownPanel) << k;
        const int w = dialogs::babyPanelWidth(shownPanel);
        const int h = dialogs::babyPanelHeight(shownPanel);
        EXPECT_EQ(screen->width(dialog.window), w);
        EXPECT_EQ(screen->height(dialog.window), h);
        EXPECT_EQ(screen->x(dialog.window), (kWidth - w) / 2);
        EXPECT_EQ(screen->y(dialog.window), (kHeight - h) / 2);
        EXPECT_EQ(screen->topLevel.back(), dialog.window);
        EXPECT_EQ(screen->modal, dialog.window);
        // The old dialog gives the modal place back to the earlier window before the new one saves
        // it. Without that order the saved number would be that of a dialog already gone.
        EXPECT_EQ(dialog.savedModal, before) << "opening again takes the old dialog down first";
        ASSERT_EQ(dialog.boxes.size(), count);
        for (std::size_t n = 0; n < count; ++n) {
            const int box = dialog.boxes[n].window;
            // A box sits two levels below its panel, inside a frame of its own, hence the two
            // parent steps. Its id is its position plus one.
            EXPECT_EQ(screen->parent(screen->parent(box)), panel(shownPanel)) << n;
            EXPECT_EQ(screen->id(box), n + 1);
        }
    }
    // Three opens start text input three times. Only the second and third had an open dialog to
    // close, so there are two stops and the last dialog is still taking text.
    EXPECT_EQ(starts, 3);
    EXPECT_EQ(stops, 2);
}

// A screen smaller than the dialog gives a negative position. Integer division in C++ drops the
// fraction toward zero, so a difference of -199 gives -99, where rounding down would give -100.
TEST_F(BabyNameDialogTest, aPositionLeftOfTheScreenIsTruncatedTowardZero) {
    ASSERT_TRUE(dialog.open(*screen, 11, 7, babies(1)));
    EXPECT_EQ(screen->x(dialog.window), (11 - dialogs::babyPanelWidth(1)) / 2);
    EXPECT_EQ(screen->x(dialog.window), -99);
    EXPECT_EQ(screen->y(dialog.window), (7 - dialogs::babyPanelHeight(1)) / 2);
}

// Each box has two pictures and shows exactly one of them. For the last box, n = 3, the ids are 29
// and 45, and its true flag shows 29 and hides 45.
TEST_F(BabyNameDialogTest, theFlagShowsPicture26PlusTheBoxElse42) {
    ASSERT_TRUE(dialog.open(*screen, kWidth, kHeight, {{true, "A"}, {false, "B"}, {false, "C"}, {true, "D"}}));
    const int twins = panel(2);
    for (std::uint32_t n = 0; n < 4; ++n) {
        const bool flag = n == 0 || n == 3;
        EXPECT_EQ(screen->visible(screen->find(twins, 26 + n)), flag) << n;
        EXPECT_EQ(screen->visible(screen->find(twins, 42 + n)), !flag) << n;
    }
}

// The panel has room for four boxes, yet the fifth baby keeps its entry with window -1. That way
// names() still answers one name per baby, in the order given.
TEST_F(BabyNameDialogTest, aFifthBabyGetsNoBoxAndKeepsItsDefaultName) {
    ASSERT_TRUE(dialog.open(*screen, kWidth, kHeight, babies(5)));
    ASSERT_EQ(dialog.boxes.size(), 5u);
    EXPECT_EQ(dialog.boxes[4].window, -1);
    dialog.focus(*screen, 0);
    dialog.text(*screen, "Ann");
    EXPECT_EQ(dialog.names(), (std::vector<std::string>{"Ann", "Baby1", "Baby2", "Baby3", "Baby4"}));
    // Focusing the entry without a window must not let typing through, nor may the text land in
    // the box that had the focus before.
    dialog.focus(*screen, 4);
    dialog.text(*screen, "X");
    dialog.key(*screen, Key::Backspace);
    EXPECT_EQ(dialog.names()[4], "Baby4") << "a baby without a box takes no keys or text";
}

// Opening puts the anchor at 0 and the caret at 5, the end of "Baby0". The selection covers the
// whole name, so the first typed character replaces it and leaves the caret at 1.
TEST_F(BabyNameDialogTest, theFirstBoxsWholeDefaultNameIsSelectedAndOneCharacterReplacesIt) {
    ASSERT_TRUE(dialog.open(*screen, kWidth, kHeight, babies(2)));
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(dialog.focused, 0u);
    const auto& first = at(dialog.boxes[0].window);
    EXPECT_EQ(first.text, "Baby0");
    EXPECT_EQ(first.selectionStart, 0u);
    EXPECT_EQ(first.selectionEnd, 5u);
    EXPECT_EQ(first.caret, std::optional<std::size_t>(5));
    const auto& second = at(dialog.boxes[1].window);
    EXPECT_EQ(second.text, "Baby1");
    EXPECT_EQ(second.selectionEnd, 0u);
    // Only the focused box shows a caret. The other one has the empty optional, which differs from
    // a caret at offset 0.
    EXPECT_EQ(second.caret, std::nullopt);

    dialog.text(*screen, "Q");
    EXPECT_EQ(dialog.boxes[0].text, "Q");
    EXPECT_EQ(at(dialog.boxes[0].window).text, "Q");
    EXPECT_EQ(at(dialog.boxes[0].window).caret, std::optional<std::size_t>(1));
    EXPECT_EQ(at(dialog.boxes[0].window).selectionStart, at(dialog.boxes[0].window).selectionEnd) << "none";
}

// A failed open must leave no trace: no window, no boxes, no text input and the modal number as it
// was. The close that follows has nothing to undo, so it must not call the stop hook.
TEST_F(BabyNameDialogTest, aMissingScriptAnswersFalseAndOpensNothing) {
    open(dialogs::resourcesWithout(dialogs::kBabyNamesScript));
    screen->modal = 3;
    EXPECT_FALSE(dialog.open(*screen, kWidth, kHeight, babies(1)));
    EXPECT_EQ(dialog.window, -1);
    EXPECT_TRUE(dialog.boxes.empty());
    EXPECT_TRUE(screen->topLevel.empty());
    EXPECT_EQ(screen->modal, 3);
    EXPECT_EQ(starts, 0);
    dialog.close(*screen);
    EXPECT_EQ(stops, 0);
}

// Wraps typed text in a type of its own, so that the variant in Edit tells it clearly from a key.
struct Typed {
    std::string text;
};
// One row is a starting state, one action and the state it must lead to. Anchor and caret may come
// in either order, and the selection lies between them.
struct Edit {
    const char* name;
    std::string text;
    std::size_t anchor;
    std::size_t caret;
    std::variant<Key, Typed> action;
    std::string expected;
    std::size_t expectedAnchor;
    std::size_t expectedCaret;
};

// The limit is reached in characters, not bytes: sixteen letters plus a two-byte and a three-byte
// character make 18 characters in 21 bytes, and the four-byte one no longer fits. Left and Right
// drop a selection but step from the caret, not from the selection's edge, so anchor 0 and caret 4
// become 3 on Left.
TEST_F(BabyNameDialogTest, editsTheFocusedBoxByCharacterUpToEighteen) {
    const std::string seventeen(17, 'a');
    const std::string wide = "a" + kE + kEuro + kSmile; // bytes 0, 1, 3, 6, 10
    const Edit edits[] = {
        {"17 characters and three typed keep the first", seventeen, 17, 17, Typed{"xyz"}, seventeen + "x", 18, 18},
        {"wide characters count one each", std::string(16, 'a'), 16, 16, Typed{kE + kEuro + kSmile},
         std::string(16, 'a') + kE + kEuro, 21, 21},
        {"typing at the caret", "ab", 1, 1, Typed{kSmile}, "a" + kSmile + "b", 5, 5},
        {"typing replaces the selection", "abcd", 1, 3, Typed{"X"}, "aXd", 2, 2},
        {"Backspace takes the four-byte character", wide, 10, 10, Key::Backspace, "a" + kE + kEuro, 6, 6},
        {"Backspace takes the two-byte character", wide, 3, 3, Key::Backspace, "a" + kEuro + kSmile, 1, 1},
        {"Backspace at 0 changes nothing", "abc", 0, 0, Key::Backspace, "abc", 0, 0},
        {"Backspace takes the selection", "abcdef", 4, 1, Key::Backspace, "aef", 1, 1},
        {"Delete takes the three-byte character", wide, 3, 3, Key::Delete, "a" + kE + kSmile, 3, 3},
        {"Delete at the end changes nothing", "abc", 3, 3, Key::Delete, "abc", 3, 3},
        {"Delete takes the selection", "abcdef", 1, 4, Key::Delete, "aef", 1, 1},
        {"Left steps over a whole character", wide, 10, 10, Key::Left, wide, 6, 6},
        {"Left at 0 stays", wide, 0, 0, Key::Left, wide, 0, 0},
        {"Left with a selection steps back from the caret", "abcdef", 0, 4, Key::Left, "abcdef", 3, 3},
        {"Right steps over a whole character", wide, 1, 1, Key::Right, wide, 3, 3},
        {"Right at the end stays", wide, 10, 10, Key::Right, wide, 10, 10},
        {"Right with a selection steps on from the caret", "abcdef", 5, 2, Key::Right, "abcdef", 3, 3},
        {"Home collapses", "abcdef", 2, 5, Key::Home, "abcdef", 0, 0},
        {"End collapses", "abcdef", 2, 5, Key::End, "abcdef", 6, 6},
        {"Return does nothing", "abcdef", 2, 5, Key::Return, "abcdef", 2, 5},
        {"Escape does nothing", "abcdef", 2, 5, Key::Escape, "abcdef", 2, 5},
        {"Tab does nothing", "abcdef", 2, 5, Key::Tab, "abcdef", 2, 5},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        ASSERT_TRUE(dialog.open(*screen, kWidth, kHeight, babies(2)));
        dialog.focus(*screen, 1);
        // Taken after open in every turn, because opening again empties and refills the boxes, and
        // a reference from the turn before would no longer be valid.
        BabyNameDialog::Box& box = dialog.boxes[1];
        box.text = edit.text;
        box.anchor = edit.anchor;
        box.caret = edit.caret;
        if (const Key* key = std::get_if<Key>(&edit.action))
            dialog.key(*screen, *key);
        else
            dialog.text(*screen, std::get<Typed>(edit.action).text);
        EXPECT_EQ(box.text, edit.expected);
        EXPECT_EQ(box.anchor, edit.expectedAnchor);
        EXPECT_EQ(box.caret, edit.expectedCaret);
        EXPECT_LE(text_editing::countCharacters(box.text), BabyNameDialog::kMaxCharacters);
        // The starting state was written straight into the box, so its window still shows the
        // default name. Only an action that changes text or caret brings the window up to date,
        // and rows that change nothing are left out of this check.
        if (edit.expected != edit.text || edit.expectedCaret != edit.caret) {
            EXPECT_EQ(at(box.window).text, edit.expected) << "the box is shown again";
            EXPECT_EQ(at(box.window).caret, std::optional<std::size_t>(edit.expectedCaret));
        }
        EXPECT_EQ(dialog.boxes[0].text, "Baby0") << "the other box is left alone";
    }
}

// A press sets anchor and caret to the same offset, and a drag then moves the caret alone, so the
// text between them becomes the selection.
TEST_F(BabyNameDialogTest, aPressInTheSecondBoxFocusesItAndADragMovesOnlyTheCaret) {
    ASSERT_TRUE(dialog.open(*screen, kWidth, kHeight, {{true, "Annabel"}, {false, "Bartholomew"}}));
    const int second = dialog.boxes[1].window;
    const wrn::ui::Point box = boxAt(1);
    ASSERT_EQ(screen->origin(second).x, box.x);
    ASSERT_EQ(screen->origin(second).y, box.y);
    const int pressX = box.x + 30;
    const std::size_t pressIndex = screen->textIndexAt(second, pressX);
    // The pressed offset must lie inside the 11 letters of "Bartholomew". At either end, a press
    // that was merely clamped would look the same as one that hit a letter.
    ASSERT_GT(pressIndex, 0u);
    ASSERT_LT(pressIndex, 11u);

    dialog.mouseDown(*screen, pressX, box.y + 5);
    EXPECT_EQ(dialog.focused, 1u);
    EXPECT_TRUE(dialog.dragging);
    EXPECT_EQ(dialog.boxes[1].caret, pressIndex);
    EXPECT_EQ(dialog.boxes[1].anchor, pressIndex);
    EXPECT_EQ(at(second).caret, std::optional<std::size_t>(pressIndex));
    EXPECT_EQ(at(dialog.boxes[0].window).caret, std::nullopt) << "the first box loses its caret";
    EXPECT_EQ(at(dialog.boxes[0].window).selectionEnd, 0u);

    const int dragX = box.x + dialogs::kBoxWidth - 1;
    const std::size_t dragIndex = screen->textIndexAt(second, dragX);
    ASSERT_NE(dragIndex, pressIndex);
    dialog.mouseMoved(*screen, dragX, box.y + 40);
    EXPECT_EQ(dialog.boxes[1].caret, dragIndex);
    EXPECT_EQ(dialog.boxes[1].anchor, pressIndex);
    // The window takes its selection in rising order, whichever way the drag went, while the box
    // keeps anchor and caret as they are.
    EXPECT_EQ(at(second).selectionStart, std::min(pressIndex, dragIndex));
    EXPECT_EQ(at(second).selectionEnd, std::max(pressIndex, dragIndex));

    dialog.dragging = false;
    dialog.mouseMoved(*screen, box.x, box.y);
    EXPECT_EQ(dialog.boxes[1].caret, dragIndex) << "no drag without the button";
}

// The four points lie just past each edge of the first box. A press that counted would collapse
// the selection, so anchor 0 and caret 5 show that nothing was hit.
TEST_F(BabyNameDialogTest, pressesOutsideEveryBoxChangeNothing) {
    ASSERT_TRUE(dialog.open(*screen, kWidth, kHeight, babies(2)));
    const wrn::ui::Point first = boxAt(0);
    for (const wrn::ui::Point outside : {wrn::ui::Point{first.x - 1, first.y},
                                         {first.x + dialogs::kBoxWidth, first.y},
                                         {first.x, first.y + dialogs::kBoxHeight},
                                         {first.x, first.y - 1}}) {
        dialog.mouseDown(*screen, outside.x, outside.y);
        EXPECT_FALSE(dialog.dragging);
        EXPECT_EQ(dialog.focused, 0u);
        EXPECT_EQ(dialog.boxes[0].anchor, 0u);
        EXPECT_EQ(dialog.boxes[0].caret, 5u);
    }
    dialog.mouseDown(*screen, first.x + dialogs::kBoxWidth - 1, first.y + dialogs::kBoxHeight - 1);
    EXPECT_TRUE(dialog.dragging) << "the last pixel of the box is inside";
}

// The id alone isn't enough for a click to count. The button must also be visible and the dialog
// open, so a stray window with the same id is refused after closing.
TEST_F(BabyNameDialogTest, okCountsOnlyForTheShownOkButtonOfAnOpenDialog) {
    ASSERT_TRUE(dialog.open(*screen, kWidth, kHeight, babies(1)));
    const int ok = screen->find(dialog.window, BabyNameDialog::kOk);
    ASSERT_GE(ok, 0);
    EXPECT_TRUE(dialog.clickedOk(*screen, ok));
    EXPECT_FALSE(dialog.clickedOk(*screen, dialog.boxes[0].window));
    EXPECT_FALSE(dialog.clickedOk(*screen, -1));
    screen->setVisible(ok, false);
    EXPECT_FALSE(dialog.clickedOk(*screen, ok)) << "hidden";
    screen->setVisible(ok, true);
    dialog.close(*screen);
    const int stray = screen->addWindows({listButton(BabyNameDialog::kOk, areaOf(10, 10), "Default")}, 0, 0, -1);
    EXPECT_FALSE(dialog.clickedOk(*screen, stray)) << "closed";
}

TEST_F(BabyNameDialogTest, closeStopsTextInputRestoresTheModalWindowAndEmptiesTheBoxes) {
    const int before = screen->addWindows({holder(10, 10)}, 0, 0, -1);
    screen->modal = before;
    ASSERT_TRUE(dialog.open(*screen, kWidth, kHeight, babies(3)));
    // Closing in the middle of a drag shows that the dragging flag is cleared too and can't carry
    // over into the next time the dialog opens.
    dialog.mouseDown(*screen, boxAt(1).x + 2, boxAt(1).y + 2);
    ASSERT_TRUE(dialog.dragging);
    const int root = dialog.window;
    dialog.close(*screen);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(screen->modal, before);
    EXPECT_EQ(dialog.window, -1);
    EXPECT_EQ(dialog.savedModal, -1);
    EXPECT_TRUE(dialog.boxes.empty());
    EXPECT_FALSE(dialog.dragging);
    EXPECT_EQ(screen->topLevel, std::vector<int>{before});
    // The dialog's window number goes back to the free list, so it may be given to another window
    // later. This is why the dialog must forget it and fall back to -1.
    EXPECT_NE(std::find(screen->freeWindows.begin(), screen->freeWindows.end(), root), screen->freeWindows.end());
    dialog.close(*screen);
    EXPECT_EQ(stops, 1) << "closing a closed dialog does nothing";
    EXPECT_TRUE(dialog.names().empty());
}

} // namespace
} // namespace app
