/*
 * Drives an OptionsList through its public members and reads the result back from a Screen built
 * on test resources. Each list is attached to a window first; setRows then builds its rows, and
 * clicks, picks and mouse moves act on them by window handle or by point. The first fixture uses
 * rows the list builds in code, where the row window itself carries the check. ScriptRowsTest
 * derives from it and makes each row a copy of a UI script, so that check, text and marks are
 * separate controls. Both fixtures share the page, the list window and the list.
 */
#include "app/widgets/options_list.h"

#include "support/panel_screen.h"
#include "support/panel_scripts.h"

#include <gmock/gmock.h>

namespace app {
namespace {

namespace panels = wrn::test::panels;

constexpr int kListX = 40;
constexpr int kListY = 30;

class OptionsListTest : public wrn::test::PanelScreen {
protected:
    // The base SetUp runs first, and the resources are opened before any window is added. The list
    // window hangs under a page at 0,0, so its own offset of 40,30 is also its place on the
    // screen; the hover tests count on that when they pass points to mouseMove.
    void SetUp() override {
        PanelScreen::SetUp();
        open(panels::resources());
        page = screen->addWindows({holder(600, 600)}, 0, 0, -1);
        listWindow = screen->addWindows({holder(160, 170)}, kListX, kListY, page);
    }

    // Reads what the Screen shows, not the list's own flags; the two differ in single mode.
    // Code-built rows leave rowControls empty, so there the row window is asked instead of a
    // separate check control.
    std::vector<bool> shownChecks() const {
        std::vector<bool> shown;
        for (std::size_t k = 0; k < list.rowWindows.size(); ++k)
            shown.push_back(
                screen->checked(k < list.rowControls.size() ? list.rowControls[k].check : list.rowWindows[k]));
        return shown;
    }

    int page = -1;
    int listWindow = -1;
    OptionsList list;
};

// Without attach there is no screen to build on, so setRows must leave even the flags empty and
// clicked must accept a null-like state without claiming the window.
TEST_F(OptionsListTest, setRowsBeforeAttachDoesNothing) {
    list.setRows({"one", "two"});
    EXPECT_TRUE(list.rowWindows.empty());
    EXPECT_TRUE(list.checks.empty());
    EXPECT_TRUE(screen->children(listWindow).empty());
    EXPECT_FALSE(list.clicked(listWindow));
}

TEST_F(OptionsListTest, codeBuiltRowsTakeIdsFromTheRowRangeAgainInEachCall) {
    list.attach(*screen, listWindow, "");
    EXPECT_EQ(list.rowImage, kDefaultRowImage);
    list.setRows({"Low", "Medium", "High"});
    ASSERT_EQ(list.rowWindows.size(), 3u);
    EXPECT_TRUE(list.rowControls.empty());
    EXPECT_EQ(list.checks, (std::vector<bool>{false, false, false}));
    for (std::size_t k = 0; k < 3; ++k) {
        const int row = list.rowWindows[k];
        // Ids run upwards from 0x00A00000 by row index, so the third row has 0x00A00002. They
        // restart with each setRows call, which only works because the old rows are removed from
        // the list window.
        EXPECT_EQ(screen->id(row), 0x00A00000u + k);
        EXPECT_EQ(screen->parent(row), listWindow);
        EXPECT_EQ(at(row).kind, wrn::ui::Screen::kButton);
        EXPECT_TRUE(at(row).radioCheck);
        // As wide as the list was before its bar was put beside it.
        EXPECT_EQ(screen->width(row), 160);
        EXPECT_EQ(screen->height(row), 17);
        EXPECT_EQ(screen->y(row), static_cast<int>(k) * 17);
        EXPECT_EQ(screen->imageSize(row), (wrn::ui::Size{8 * panels::kCheckFrame, panels::kCheckFrame}));
    }
    EXPECT_EQ(screen->text(list.rowWindows[1]), "Medium");

    const std::vector<int> old = list.rowWindows;
    list.setRows({"On", "Off"});
    ASSERT_EQ(list.rowWindows.size(), 2u);
    EXPECT_EQ(screen->id(list.rowWindows[0]), 0x00A00000u);
    EXPECT_EQ(screen->id(list.rowWindows[1]), 0x00A00001u);
    EXPECT_EQ(screen->text(list.rowWindows[0]), "On");
    // The bar holder and the two new rows are all the list holds.
    EXPECT_THAT(screen->children(listWindow),
                testing::ElementsAre(list.rows.barHolder, list.rowWindows[0], list.rowWindows[1]));
    // The third row of the earlier call had this id; finding it would mean an old row had outlived
    // the rebuild.
    EXPECT_EQ(screen->find(listWindow, 0x00A00002), -1);

    list.setRows({});
    EXPECT_TRUE(list.rowWindows.empty());
    EXPECT_TRUE(list.checks.empty());
    EXPECT_THAT(screen->children(listWindow), testing::ElementsAre(list.rows.barHolder));
}

TEST_F(OptionsListTest, aGivenRowPictureAndStyleShapeTheRows) {
    list.attach(*screen, listWindow, "{499db772,e9f50525}");
    EXPECT_EQ(list.rowImage, "{499db772,e9f50525}");
    list.setRows({"a"});
    EXPECT_EQ(screen->imageSize(list.rowWindows[0]), (wrn::ui::Size{panels::kTrackWidth, 16}));

    OptionsList::RowStyle style;
    style.width = 90;
    style.height = 21;
    style.gutters = "(1,1,1,1)";
    style.align = "left";
    OptionsList styled;
    styled.attach(*screen, screen->addWindows({holder(200, 100)}, 0, 0, page), style);
    // The style's height of 21 sizes the row window only. Rows are still stepped by the layout's
    // default height of 17, so row 1 starts at y 17 and row 0 overlaps it by 4.
    styled.setRows({"a", "b"});
    EXPECT_EQ(screen->width(styled.rowWindows[1]), 90);
    EXPECT_EQ(screen->height(styled.rowWindows[1]), 21);
    EXPECT_EQ(screen->y(styled.rowWindows[1]), 17); // placed by the layout's row height
    EXPECT_EQ(at(styled.rowWindows[1]).gutters, (wrn::ui::Edges{1, 1, 1, 1}));
    EXPECT_EQ(at(styled.rowWindows[1]).alignX, 0);
}

TEST_F(OptionsListTest, singleModeClicksPickARowAndCheckOnlyIt) {
    list.attach(*screen, listWindow, "");
    list.setRows({"a", "b", "c"});
    EXPECT_TRUE(list.clicked(list.rowWindows[1]));
    EXPECT_EQ(list.picked, 1);
    // A pick is not a toggle: -1 tells the caller that the click flipped no flag.
    EXPECT_EQ(list.lastToggled, -1);
    EXPECT_EQ(shownChecks(), (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(list.clicked(list.rowWindows[2]));
    EXPECT_EQ(shownChecks(), (std::vector<bool>{false, false, true}));

    // Windows outside the rows, and the handle -1, are refused and must leave the earlier pick in
    // place.
    EXPECT_FALSE(list.clicked(listWindow));
    EXPECT_FALSE(list.clicked(page));
    EXPECT_FALSE(list.clicked(-1));
    EXPECT_EQ(list.picked, 2);
}

TEST_F(OptionsListTest, pickScrollsThePickedRowIntoView) {
    list.attach(*screen, listWindow, "");
    std::vector<std::string> texts(25, "row");
    list.setRows(texts);
    list.pick(20);
    // The list is 170 high and a row 17, so 10 rows show at once. Row 20 becomes the last visible
    // one when the top row is 20 - 10 + 1 = 11.
    EXPECT_EQ(list.rows.top, 11);
    EXPECT_TRUE(screen->visible(list.rowWindows[20]));
    EXPECT_TRUE(screen->checked(list.rowWindows[20]));
}

TEST_F(OptionsListTest, multipleModeClicksFlipTheirOwnRowsCheck) {
    list.attach(*screen, listWindow, "");
    list.multiple = true;
    list.setRows({"a", "b", "c"});
    ASSERT_TRUE(list.clicked(list.rowWindows[2]));
    EXPECT_EQ(list.lastToggled, 2);
    EXPECT_EQ(list.checks, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(shownChecks(), (std::vector<bool>{false, false, true}));
    ASSERT_TRUE(list.clicked(list.rowWindows[2]));
    EXPECT_EQ(list.lastToggled, 2);
    EXPECT_EQ(shownChecks(), (std::vector<bool>{false, false, false}));
    // In multiple mode clicks touch the flags alone, so the pick keeps its starting value of -1.
    EXPECT_EQ(list.picked, -1);
}

TEST_F(OptionsListTest, setChecksFillsMissingFlagsWithFalseAndIgnoresExtraOnes) {
    list.attach(*screen, listWindow, "");
    list.multiple = true;
    list.setRows({"a", "b", "c"});
    list.setChecks({true, true, true});
    // The short list replaces all three flags: rows 1 and 2 were true a line earlier and must
    // become false, not keep their old value.
    list.setChecks({true});
    EXPECT_EQ(list.checks, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(shownChecks(), (std::vector<bool>{true, false, false}));
    list.setChecks({false, true, false, true, true});
    // Five flags for three rows: the last two are dropped, so checks keeps one entry for each row.
    EXPECT_EQ(list.checks, (std::vector<bool>{false, true, false}));
    // In single mode the shown check follows the picked row whatever the flags say.
    list.multiple = false;
    list.pick(0);
    // The flags still hold false, true, false here, so a check on row 0 can only come from the
    // pick.
    EXPECT_EQ(shownChecks(), (std::vector<bool>{true, false, false}));
}

TEST_F(OptionsListTest, disablingReachesEveryRowAndRowsBuiltLater) {
    list.attach(*screen, listWindow, "");
    list.setRows({"a", "b"});
    list.setEnabled(false);
    for (int row : list.rowWindows)
        EXPECT_EQ(at(row).state, 3);
    // The disabled state belongs to the list and not to its rows: these three windows are new and
    // must start in state 3 without another setEnabled call.
    list.setRows({"c", "d", "e"});
    for (int row : list.rowWindows)
        EXPECT_EQ(at(row).state, 3);
    list.setEnabled(true);
    for (int row : list.rowWindows)
        EXPECT_EQ(at(row).state, 0);
}

class ScriptRowsTest : public OptionsListTest {
protected:
    void SetUp() override {
        OptionsListTest::SetUp();
        style.layout = {.rowHeight = 19, .rowGap = 5};
        style.rowScriptGroup = panels::kScriptGroup;
        style.rowScriptInstance = panels::kOptionRowScript;
        // The style has to be complete before attach, and attach has to precede setRows, since the
        // row script named here decides what each row is built from.
        list.attach(*screen, listWindow, style);
        list.setRows({"first", "second", "third"});
        ASSERT_EQ(list.rowControls.size(), 3u);
    }
    // Looks an id up inside one row. Every row is a copy of the same script, so ids repeat from
    // row to row and a search from the list window could not tell the rows apart.
    int control(int row, std::uint32_t id) const { return screen->find(list.rowWindows.at(std::size_t(row)), id); }

    OptionsList::RowStyle style;
};

TEST_F(ScriptRowsTest, eachRowIsACopyOfTheRowScriptWithItsTextAndMarksHidden) {
    for (int row = 0; row < 3; ++row) {
        const OptionsList::RowControls& controls = list.rowControls[std::size_t(row)];
        EXPECT_EQ(screen->id(list.rowWindows[std::size_t(row)]), panels::kOptionRowWindow);
        EXPECT_EQ(controls.check, control(row, 1));
        EXPECT_EQ(controls.text, control(row, 4));
        EXPECT_EQ(controls.pickedMark, control(row, 2));
        EXPECT_EQ(controls.hiddenMark, control(row, 3));
        EXPECT_EQ(controls.hoverMark, control(row, 5));
        EXPECT_EQ(controls.pickedBack, control(row, 6));
        EXPECT_EQ(controls.textWidth, panels::kOptionRowTextWidth);
        EXPECT_EQ(controls.pickedTextWidth, panels::kOptionRowPickedTextWidth);
        for (std::uint32_t hidden : {2u, 3u, 5u, 6u})
            EXPECT_FALSE(screen->visible(control(row, hidden))) << row << ": " << hidden;
        EXPECT_TRUE(screen->visible(control(row, 1)));
        // Rows start at 5, 32 and 59. The step of 27 is wider than the 19 + 5 = 24 that row height
        // and gap add up to, so points in the hover tests must be worked out with 27.
        EXPECT_EQ(screen->y(list.rowWindows[std::size_t(row)]), 5 + 27 * row); // 6 rows fit 170
    }
    EXPECT_EQ(screen->text(list.rowControls[1].text), "second");
}

TEST_F(ScriptRowsTest, clickingATextPicksItsRowAndWidensThatTextOnly) {
    ASSERT_TRUE(list.clicked(list.rowControls[1].text));
    EXPECT_EQ(list.picked, 1);
    EXPECT_EQ(list.lastToggled, -1);
    for (int row = 0; row < 3; ++row) {
        const OptionsList::RowControls& controls = list.rowControls[std::size_t(row)];
        // The picked row's text takes the wider of two widths, 234 against 164, while its height
        // stays at 19. The loop checks the other rows too, because a pick must not widen them.
        EXPECT_EQ(screen->width(controls.text), row == 1 ? 234 : 164) << row;
        EXPECT_EQ(screen->height(controls.text), 19) << row;
        EXPECT_EQ(screen->visible(controls.pickedBack), row == 1) << row;
        EXPECT_EQ(screen->visible(controls.pickedMark), row == 1) << row;
        EXPECT_FALSE(screen->visible(controls.hiddenMark)) << row;
    }
    ASSERT_TRUE(list.clicked(list.rowControls[2].text));
    // Picking row 2 has to give row 1 its narrow text back; otherwise two rows would look picked.
    EXPECT_EQ(screen->width(list.rowControls[1].text), 164);
    EXPECT_EQ(screen->width(list.rowControls[2].text), 234);
}

TEST_F(ScriptRowsTest, clickingACheckFlipsItEvenInSingleMode) {
    ASSERT_TRUE(list.clicked(list.rowControls[1].text));
    // Text and check are separate targets: the text moved the pick to row 1, while the check flips
    // flag 2 and leaves the pick alone.
    ASSERT_TRUE(list.clicked(list.rowControls[2].check));
    EXPECT_EQ(list.checks, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(list.lastToggled, 2);
    EXPECT_EQ(list.picked, 1);
    // The shown check still follows the picked row.
    EXPECT_EQ(shownChecks(), (std::vector<bool>{false, true, false}));
    list.multiple = true;
    ASSERT_TRUE(list.clicked(list.rowControls[0].check));
    // Once multiple is set, the next click shows the flags themselves: row 2, flipped earlier in
    // single mode, now appears beside row 0, and the check on the picked row 1 goes.
    EXPECT_EQ(shownChecks(), (std::vector<bool>{true, false, true}));
}

TEST_F(ScriptRowsTest, theMarksAndTheRowWindowTakeAClickAndChangeNothing) {
    ASSERT_TRUE(list.clicked(list.rowControls[0].text));
    ASSERT_TRUE(list.clicked(list.rowControls[2].check));
    for (int clicked : {list.rowControls[1].pickedMark, list.rowControls[1].hiddenMark, list.rowWindows[1]}) {
        EXPECT_TRUE(list.clicked(clicked)) << clicked;
        EXPECT_EQ(list.picked, 0);
        EXPECT_EQ(list.checks, (std::vector<bool>{false, false, true}));
        // The click on row 2's check had set this to 2. A click that the list takes but that
        // toggles nothing still resets it to -1, so a caller can't mistake the old toggle for a
        // new one.
        EXPECT_EQ(list.lastToggled, -1);
        EXPECT_EQ(screen->width(list.rowControls[0].text), 234);
    }
    // Unlike the other two marks, the hover mark is not one of the list's click targets.
    EXPECT_FALSE(list.clicked(list.rowControls[1].hoverMark));
    EXPECT_FALSE(list.clicked(listWindow));
}

TEST_F(ScriptRowsTest, theHoverMarkShowsOnlyOnTheShownRowUnderThePoint) {
    // Row 1 stands at y 32 .. 50 in the list, 280 wide.
    list.mouseMove(kListX + 100, kListY + 40);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(screen->visible(list.rowControls[std::size_t(row)].hoverMark), row == 1) << row;
    list.mouseMove(kListX + 100, kListY + 5 + 27 * 2 + 3);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(screen->visible(list.rowControls[std::size_t(row)].hoverMark), row == 2) << row;
    // Only x changes: 290 is past the row's width of 280, so the mark on row 2 must go and none
    // may replace it.
    list.mouseMove(kListX + 290, kListY + 40);
    for (int row = 0; row < 3; ++row)
        EXPECT_FALSE(screen->visible(list.rowControls[std::size_t(row)].hoverMark)) << row;

    // A row scrolled out of view stays unmarked where it would stand.
    std::vector<std::string> texts(12, "row");
    list.setRows(texts);
    list.pick(11);
    // Six rows fit, so picking the last of 12 puts the top row at 11 - 6 + 1 = 6, and row 5 is the
    // first one hidden above it.
    ASSERT_EQ(list.rows.top, 6);
    ASSERT_FALSE(screen->visible(list.rowWindows[5]));
    // Row 5 would stand one step above the top row, at 5 - 27 = -22 in the list. The point is 3
    // below that, so a test of the row's rectangle alone would mark it; the row's visibility has
    // to count as well.
    list.mouseMove(kListX + 100, kListY + 5 - 27 + 3);
    EXPECT_FALSE(screen->visible(list.rowControls[5].hoverMark));
    list.mouseMove(kListX + 100, kListY + 5 + 3);
    EXPECT_TRUE(screen->visible(list.rowControls[6].hoverMark));
}

TEST_F(ScriptRowsTest, aMissingRowScriptEmptiesTheListWithOneWarning) {
    // Copied now because rowWindows is emptied below; the last check needs a handle to a row that
    // no longer exists.
    const std::vector<int> old = list.rowWindows;
    style.rowScriptInstance = 0x999;
    list.attach(*screen, listWindow, style);
    testing::internal::CaptureStderr();
    // Two failing calls in a row, so that the single newline counted below proves the warning is
    // not repeated for each setRows.
    list.setRows({"a", "b"});
    list.setRows({"c"});
    const std::string logged = testing::internal::GetCapturedStderr();
    EXPECT_THAT(logged, testing::HasSubstr("options list: the row script can't be loaded, so the list is empty"));
    EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << logged;
    EXPECT_TRUE(list.rowWindows.empty());
    EXPECT_TRUE(list.rowControls.empty());
    EXPECT_TRUE(list.checks.empty());
    EXPECT_FALSE(list.clicked(old[0]));
}

// A row script the parser refuses counts as missing, and rows already loaded in that call go again.
TEST_F(OptionsListTest, aRowScriptOfBadTextEmptiesTheList) {
    open({wrn::test::scriptEntry(panels::kScriptGroup, 0x77, "<LEGACY iid=IGZWinGen")});
    // The second open changes the resources, so the test adds a window of its own afterwards and
    // doesn't use the handles from SetUp.
    const int window = screen->addWindows({holder(100, 100)}, 0, 0, -1);
    OptionsList::RowStyle bad;
    bad.rowScriptGroup = panels::kScriptGroup;
    bad.rowScriptInstance = 0x77;
    list.attach(*screen, window, bad);
    list.setRows({"a"});
    EXPECT_TRUE(list.rowWindows.empty());
    // The bar holder stays even though no row could be built; a second child would be a row left
    // over from the failed call.
    EXPECT_EQ(screen->children(window).size(), 1u); // the bar holder
}

} // namespace
} // namespace app
