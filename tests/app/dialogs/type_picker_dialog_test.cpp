/*
 * Tests the object type picker by itself, on a screen built from test scripts. dialog.open() sorts
 * the options, makes one row window for each and picks the first; clicked() then moves the pick or
 * ends the question. Its result tells the caller whether an answer was given, and the answer goes
 * into an optional that is left alone otherwise. Row k, option k and the picked index all count in
 * sorted order. Opening takes over the modal window and closing gives it back.
 */
#include "app/dialogs/type_picker_dialog.h"

#include "app/dialogs/list_dialog_rows.h"
#include "app/widgets/window_recipes.h"
#include "support/dialog_scripts.h"
#include "support/panel_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace app {
namespace {

namespace dialogs = wrn::test::dialogs;
using Option = TypePickerDialog::Option;

constexpr int kWidth = 800;
constexpr int kHeight = 600;

// Turns a colour into the vector that firstPixel gives, so that the two can be compared directly.
std::vector<std::uint8_t> pickerColourBytes(const dialogs::Colour& colour) { return {colour.begin(), colour.end()}; }

class TypePickerDialogTest : public wrn::test::PanelScreen {
protected:
    void SetUp() override {
        PanelScreen::SetUp();
        open(dialogs::resources());
    }

    // False means that the dialog did not open; a null picture keeps the one from the script.
    bool openWith(std::vector<Option> options, const wrn::tga::Pixels* picture = nullptr) {
        return dialog.open(*screen, kWidth, kHeight, "Pick one", "Which kind?", std::move(options), picture);
    }

    // Reads the text of the row windows rather than dialog.options, so it checks what the player
    // sees.
    std::vector<std::string> shownNames() const {
        std::vector<std::string> names;
        for (const int row : dialog.rowWindows)
            names.push_back(screen->text(row));
        return names;
    }

    // Searches below the dialog's window, so a control needed after close() has to be looked up
    // before it.
    int control(std::uint32_t id) const { return screen->find(dialog.window, id); }

    TypePickerDialog dialog;
};

// Sorting ignores case: by character codes "Apple" and "Zoo" would both come before "apple". The
// two spellings of apple end up in the order they were given. Values move with their names, so
// options[0] is 10 and not the 30 given first.
TEST_F(TypePickerDialogTest, opensSortedRowsCentredModalWithTitleCaptionAndFill) {
    const int before = screen->addWindows({holder(4, 4)}, 0, 0, -1);
    screen->modal = before;
    ASSERT_TRUE(openWith({{30, "Zoo"}, {10, "apple"}, {20, "Apple"}}));
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"apple", "Apple", "Zoo"}));
    ASSERT_EQ(dialog.options.size(), 3u);
    EXPECT_EQ(dialog.options[0].value, 10u);
    EXPECT_EQ(dialog.options[1].value, 20u);
    EXPECT_EQ(screen->text(control(TypePickerDialog::kTitle)), "Pick one");
    EXPECT_EQ(screen->text(control(TypePickerDialog::kCaption)), "Which kind?");
    // The dialog's first child carries the background fill.
    EXPECT_EQ(firstPixel(screen->children(dialog.window).front()), pickerColourBytes(dialogs::kTypePickerFill));
    EXPECT_EQ(screen->x(dialog.window), (kWidth - dialogs::kTypePickerWidth) / 2);
    EXPECT_EQ(screen->y(dialog.window), (kHeight - dialogs::kTypePickerHeight) / 2);
    // The last top-level window is the one in front.
    EXPECT_EQ(screen->topLevel.back(), dialog.window);
    EXPECT_EQ(screen->modal, dialog.window);
    EXPECT_EQ(dialog.savedModal, before);

    const int list = control(TypePickerDialog::kList);
    // Row ids count up from 0x00C10000, and rows follow each other without a gap: at a height of
    // 21 they stand at 0, 21 and 42. The first is in the picked colour from the start.
    for (std::size_t k = 0; k < 3; ++k) {
        const int row = dialog.rowWindows[k];
        SCOPED_TRACE(k);
        EXPECT_EQ(screen->parent(row), list);
        EXPECT_EQ(screen->id(row), 0x00C10000u + k);
        EXPECT_EQ(screen->height(row), 21);
        EXPECT_EQ(screen->width(row), dialogs::kPickerListWidth);
        EXPECT_EQ(screen->y(row), 21 * static_cast<int>(k));
        EXPECT_EQ(at(row).font, "PhoneBooksListBox");
        EXPECT_EQ(at(row).gutters, (wrn::ui::Edges{4, 0, 0, 0}));
        EXPECT_EQ(at(row).textColor, k == 0 ? kPickedRowColor : kRowColor);
    }
}

// Clicking OK or Cancel returns true and writes the answer; clicking a row returns false and only
// moves the pick. Nothing closes the dialog in between, so the clicks here build on each other.
TEST_F(TypePickerDialogTest, okAnswersThePickedValueAndCancelNothing) {
    ASSERT_TRUE(openWith({{30, "Zoo"}, {10, "apple"}, {20, "Apple"}}));
    std::optional<unsigned int> answer;
    EXPECT_TRUE(dialog.clicked(*screen, control(TypePickerDialog::kOk), answer));
    EXPECT_EQ(answer, 10u) << "the first option in sorted order";

    // Row 2 is "Zoo" after sorting, so the next OK has to answer 30.
    EXPECT_FALSE(dialog.clicked(*screen, dialog.rowWindows[2], answer));
    EXPECT_EQ(dialog.picked, 2u);
    EXPECT_EQ(at(dialog.rowWindows[2]).textColor, kPickedRowColor);
    EXPECT_EQ(at(dialog.rowWindows[0]).textColor, kRowColor);
    EXPECT_TRUE(dialog.clicked(*screen, control(TypePickerDialog::kOk), answer));
    EXPECT_EQ(answer, 30u);

    // Cancel has to overwrite the 30 still held from the OK before.
    EXPECT_TRUE(dialog.clicked(*screen, control(TypePickerDialog::kCancel), answer));
    EXPECT_EQ(answer, std::nullopt);

    ASSERT_TRUE(openWith({}));
    // A value set beforehand proves that OK clears the answer; an optional that was already empty
    // would prove nothing.
    answer = 5;
    EXPECT_TRUE(dialog.clicked(*screen, control(TypePickerDialog::kOk), answer));
    EXPECT_EQ(answer, std::nullopt) << "OK without options answers nothing";
}

TEST_F(TypePickerDialogTest, aClickOnAnyOtherWindowChangesNothing) {
    ASSERT_TRUE(openWith({{1, "b"}, {2, "a"}, {3, "c"}}));
    // 77 is no option's value, so its survival shows that clicked() did not write to the answer.
    std::optional<unsigned int> answer = 77;
    // Moves the pick off the first row, so that a click which wrongly reset it to 0 would be
    // noticed.
    ASSERT_FALSE(dialog.clicked(*screen, dialog.rowWindows[1], answer));
    // -1 stands for a click that hit no window at all.
    for (const int other : {control(TypePickerDialog::kTitle), control(TypePickerDialog::kList),
                            control(TypePickerDialog::kPicture), dialog.window, -1}) {
        EXPECT_FALSE(dialog.clicked(*screen, other, answer));
        EXPECT_EQ(answer, 77u);
        EXPECT_EQ(dialog.picked, 1u);
        EXPECT_EQ(at(dialog.rowWindows[1]).textColor, kPickedRowColor);
        EXPECT_EQ(at(dialog.rowWindows[0]).textColor, kRowColor);
    }
    // Looked up while the dialog is open, because the click below has to use the id of a window
    // that is gone.
    const int ok = control(TypePickerDialog::kOk);
    dialog.close(*screen);
    EXPECT_FALSE(dialog.clicked(*screen, ok, answer)) << "closed";
    EXPECT_EQ(answer, 77u);
}

// The second open starts from nothing: the pick made on row 1 is back at 0, and sorting gives w,
// x, y, so OK answers 8. The saved modal window is still the one from before the first open, and
// closing puts it back.
TEST_F(TypePickerDialogTest, openingAgainReplacesTheOptionsAndPicksTheFirst) {
    const int before = screen->addWindows({holder(4, 4)}, 0, 0, -1);
    screen->modal = before;
    ASSERT_TRUE(openWith({{1, "b"}, {2, "a"}}));
    std::optional<unsigned int> answer;
    dialog.clicked(*screen, dialog.rowWindows[1], answer);
    ASSERT_TRUE(openWith({{7, "x"}, {8, "w"}, {9, "y"}}));
    EXPECT_EQ(dialog.picked, 0u);
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"w", "x", "y"}));
    EXPECT_EQ(dialog.savedModal, before);
    EXPECT_EQ(screen->topLevel, (std::vector<int>{before, dialog.window}));
    EXPECT_TRUE(dialog.clicked(*screen, control(TypePickerDialog::kOk), answer));
    EXPECT_EQ(answer, 8u);

    dialog.close(*screen);
    EXPECT_EQ(screen->modal, before);
    EXPECT_EQ(screen->topLevel, std::vector<int>{before});
    EXPECT_TRUE(dialog.options.empty());
    EXPECT_TRUE(dialog.rowWindows.empty());
    EXPECT_EQ(dialog.window, -1);
    EXPECT_EQ(dialog.savedModal, -1);
}

TEST_F(TypePickerDialogTest, aGivenPictureReplacesTheScriptsOneANullOrEmptyOneLeavesIt) {
    const wrn::tga::Pixels given = dialogs::solid(6, 3, {10, 200, 30, 255});
    // It has a height of 4 but no width and no pixels, so it has to be treated like no picture.
    const wrn::tga::Pixels empty{0, 4, {}};
    struct Case {
        const char* name;
        const wrn::tga::Pixels* picture;
        wrn::ui::Size size;
        dialogs::Colour colour;
    };
    // The given picture comes first on purpose: the two cases after it also show that it does not
    // carry over into the next open.
    const Case cases[] = {{"given", &given, {6, 3}, {10, 200, 30, 255}},
                          {"null", nullptr, {32, 32}, dialogs::kTypePickerPictureColour},
                          {"0 wide", &empty, {32, 32}, dialogs::kTypePickerPictureColour}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(openWith({{1, "a"}}, c.picture));
        const int picture = control(TypePickerDialog::kPicture);
        EXPECT_EQ(screen->imageSize(picture), c.size);
        EXPECT_EQ(firstPixel(picture), pickerColourBytes(c.colour));
    }
}

TEST_F(TypePickerDialogTest, aMissingScriptAnswersFalseAndOpensNothing) {
    open(dialogs::resourcesWithout(dialogs::kTypePickerScript));
    // Only a marker that a failed open must not touch.
    screen->modal = 2;
    EXPECT_FALSE(openWith({{1, "a"}}));
    EXPECT_EQ(dialog.window, -1);
    EXPECT_TRUE(screen->topLevel.empty());
    EXPECT_EQ(screen->modal, 2);
}

// 20 options with 8 visible rows leave 12 as the highest top row, which is where the drag has to
// stop.
TEST_F(TypePickerDialogTest, theWheelAndTheThumbScrollTheRows) {
    std::vector<Option> many;
    // The letters run from a to t, so sorting keeps the order and row k is option k.
    for (unsigned k = 0; k < 20; ++k)
        many.push_back({k, "Option " + std::string(1, static_cast<char>('a' + k))});
    ASSERT_TRUE(openWith(many));
    ASSERT_EQ(dialog.rows.visibleRows, 8);
    const wrn::ui::Point list = screen->origin(control(TypePickerDialog::kList));
    // A turn of -1 moves the list on by one row: row 0 is hidden and row 1 takes its place at y 0.
    // The point has to lie over the list.
    EXPECT_TRUE(dialog.rows.wheel(list.x + 5, list.y + 5, -1));
    EXPECT_EQ(dialog.rows.top, 1);
    EXPECT_FALSE(screen->visible(dialog.rowWindows[0]));
    EXPECT_EQ(screen->y(dialog.rowWindows[1]), 0);

    const wrn::ui::Point bar = screen->origin(dialog.rows.barHolder);
    // Two pixels into the thumb, so that the press takes hold of it and not of the track around
    // it.
    const int thumbY = bar.y + dialog.rows.bar.thumbPosition + 2;
    ASSERT_TRUE(dialog.rows.mouseDown(bar.x + 2, thumbY, 1000));
    // A whole list height is more than the thumb can travel, so this also checks that it stops at
    // the end.
    dialog.rows.mouseMove(bar.x + 2, thumbY + dialogs::kPickerListHeight);
    dialog.rows.mouseUp(bar.x + 2, thumbY + dialogs::kPickerListHeight);
    EXPECT_EQ(dialog.rows.top, 12) << "dragged to the end";
    EXPECT_TRUE(screen->visible(dialog.rowWindows[19]));
}

} // namespace
} // namespace app
