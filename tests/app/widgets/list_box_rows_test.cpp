/*
 * Checks a list's rows together with the scroll bar beside them. The fixture makes a page, a list
 * window on it and row windows in the list; attach works out how many rows fit and places the bar,
 * and setRows then takes the rows and shows the first ones. After that showRow, the wheel, bar
 * presses, drags and ticks change rows.top, and the tests check that the shown rows and the bar
 * follow. Times are plain numbers of milliseconds passed in, so no test has to wait.
 */
#include "app/widgets/list_box_rows.h"

#include "app/widgets/window_recipes.h"
#include "support/panel_screen.h"
#include "support/panel_scripts.h"

namespace app {
namespace {

namespace panels = wrn::test::panels;

constexpr ListBoxRows::BarImages kBar{panels::kPictureGroup, panels::kTrackPicture, panels::kThumbPicture};
constexpr int kListX = 40;
constexpr int kListY = 30;
constexpr int kListWidth = 160;

class ListBoxRowsTest : public wrn::test::PanelScreen {
protected:
    void SetUp() override {
        PanelScreen::SetUp();
        open(panels::barPictures());
    }

    // A list window of the height at (40, 30), 160 wide, under a shown page.
    int listWindow(int height) {
        // The list hangs under a page so that a test can hide the page and see the list refuse the
        // wheel. A second call overwrites both fields with the new windows.
        page = screen->addWindows({holder(600, 600)}, 0, 0, -1);
        list = screen->addWindows({holder(kListWidth, height)}, kListX, kListY, page);
        return list;
    }
    // The rows become children of list, so listWindow has to run first. They start at (0, 0) until
    // setRows places them.
    std::vector<int> makeRows(int count) {
        std::vector<int> made;
        for (int k = 0; k < count; ++k)
            made.push_back(screen->addWindows({holder(kListWidth, 17)}, 0, 0, list));
        return made;
    }
    std::vector<int> shownRows() const {
        std::vector<int> shown;
        // Gives indexes into rows.rows, not window ids, so the tests can compare them with row
        // numbers.
        for (std::size_t k = 0; k < rows.rows.size(); ++k) {
            if (screen->visible(rows.rows[k])) shown.push_back(static_cast<int>(k));
        }
        return shown;
    }
    // A list of rows 17 high with 10 visible and the bar beside it, at x 203 .. 222 on screen; the points below
    // are on the thumb's column.
    void tenVisible(int rowCount) {
        // attach has to come before setRows, which keeps nothing on an unattached list. 170 / 17
        // gives the 10 rows.
        rows.attach(*screen, listWindow(170), 17, kBar);
        rows.setRows(makeRows(rowCount));
    }
    // 40 + 160 + 3 + 5 = 208: 3 is the space between list and bar, and 5 lands within the thumb's
    // 16 pixels.
    int barX() const { return kListX + kListWidth + 3 + 5; }
    int barY(int along) const { return kListY + along; }

    int page = -1;
    int list = -1;
    ListBoxRows rows;
};

TEST_F(ListBoxRowsTest, rowsFitByHeightGapAndPitch) {
    struct Case {
        const char* name;
        int height;
        ListBoxRows::Layout layout;
        int visible;
        int pitch;
        int firstY;
    };
    for (const Case& c : {
             // Nine rows 26 apart end at 5 + 8 * 26 + 19 = 232 of 241, and a tenth would end at
             // 258. The pitch may thus be more than row plus gap, 24, while packed rows keep their
             // own height as the pitch.
             Case{"gap 5", 241, {.rowHeight = 19, .rowGap = 5}, 9, 26, 5},
             Case{"gap 5 and a row top", 241, {.rowHeight = 19, .rowGap = 5, .rowLeft = 7, .rowTop = 3}, 9, 26, 8},
             Case{"packed", 100, {.rowHeight = 17}, 5, 17, 0},
             Case{"a negative gap packs", 100, {.rowHeight = 17, .rowGap = -4}, 5, 17, 0},
             Case{"row height 0 counts as 1", 6, {.rowHeight = 0}, 6, 1, 0},
             Case{"a gap taller than the list keeps one row", 20, {.rowHeight = 19, .rowGap = 30}, 1, 19, 30},
         }) {
        SCOPED_TRACE(c.name);
        rows.attach(*screen, listWindow(c.height), c.layout, kBar);
        EXPECT_EQ(rows.visibleRows, c.visible);
        EXPECT_EQ(rows.pitch, c.pitch);
        rows.setRows(makeRows(12));
        std::vector<int> wanted;
        for (int k = 0; k < std::min(c.visible, 12); ++k)
            wanted.push_back(k);
        EXPECT_EQ(shownRows(), wanted);
        // Hidden rows are placed too: in the first case row 11 stands at 5 + 11 * 26 = 291, below
        // the list.
        for (int k = 0; k < 12; ++k) {
            EXPECT_EQ(screen->x(rows.rows[static_cast<std::size_t>(k)]), c.layout.rowLeft);
            EXPECT_EQ(screen->y(rows.rows[static_cast<std::size_t>(k)]), c.firstY + k * c.pitch);
        }
    }
}

TEST_F(ListBoxRowsTest, theBarStandsBesideTheListOrWhereTheLayoutPutsIt) {
    rows.attach(*screen, listWindow(241), {.rowHeight = 19, .rowGap = 5}, kBar);
    ASSERT_GE(rows.barHolder, 0);
    EXPECT_EQ(screen->parent(rows.barHolder), list);
    EXPECT_EQ(screen->x(rows.barHolder), kListWidth + 3);
    EXPECT_EQ(screen->y(rows.barHolder), 0);
    EXPECT_EQ(screen->width(rows.barHolder), panels::kTrackWidth);
    // The bar's length is row height times visible rows, 171, not nine pitches of 26.
    EXPECT_EQ(screen->height(rows.barHolder), 19 * 9);
    // The list window widens to hold the bar, 160 + 3 + 20 = 183, and keeps its height because 171
    // fits in 241.
    EXPECT_EQ(screen->width(list), kListWidth + 3 + panels::kTrackWidth);
    EXPECT_EQ(screen->height(list), 241);
    EXPECT_EQ(rows.bar.holder, rows.barHolder);

    ListBoxRows placed;
    placed.attach(*screen, listWindow(200),
                  {.rowHeight = 19, .rowGap = 5, .barX = 286, .barY = 15, .barLength = 241, .placeBar = true}, kBar);
    EXPECT_EQ(screen->x(placed.barHolder), 286);
    EXPECT_EQ(screen->y(placed.barHolder), 15);
    EXPECT_EQ(screen->height(placed.barHolder), 241);
    // The window grows to the bar's far corner, 286 + 20 by 15 + 241. So y 210 below is inside the
    // window, yet past the 200 it had at attach.
    EXPECT_EQ(screen->width(list), 306);
    EXPECT_EQ(screen->height(list), 256);
    // The wheel still takes the height the list had at attach.
    EXPECT_FALSE(placed.wheel(kListX + 5, kListY + 210, -120));
}

TEST_F(ListBoxRowsTest, showRowScrollsJustEnoughToShowTheRow) {
    rows.attach(*screen, listWindow(241), {.rowHeight = 19, .rowGap = 5}, kBar);
    rows.setRows(makeRows(25));
    EXPECT_EQ(rows.lastTop(), 16);
    // Row 20 becomes the last of the nine in view: 20 - 9 + 1 = 12.
    rows.showRow(20);
    EXPECT_EQ(rows.top, 12);
    EXPECT_EQ(shownRows().front(), 12);
    EXPECT_EQ(screen->y(rows.rows[12]), 5);
    EXPECT_EQ(rows.bar.top, 12);
    // Rows 12 to 20 are in view, so 15 changes nothing, while 3 lies above them and becomes the
    // first.
    rows.showRow(15);
    EXPECT_EQ(rows.top, 12);
    rows.showRow(3);
    EXPECT_EQ(rows.top, 3);
    // A negative row is ignored, but one past the end counts as the last, 24, which gives 24 - 9 +
    // 1 = 16.
    rows.showRow(-1);
    EXPECT_EQ(rows.top, 3);
    rows.showRow(99);
    EXPECT_EQ(rows.top, 16);
    // New rows scroll back to the top.
    rows.setRows(makeRows(25));
    EXPECT_EQ(rows.top, 0);
}

TEST_F(ListBoxRowsTest, barPressesAndDragsMoveTheRows) {
    tenVisible(25);
    EXPECT_TRUE(screen->visible(rows.barHolder));
    // A press over the rows isn't the bar's, so the answer is false.
    EXPECT_FALSE(rows.mouseDown(kListX + 5, kListY + 5, 0));
    EXPECT_TRUE(rows.mouseDown(barX(), barY(160), 0));
    EXPECT_EQ(rows.top, 9);
    EXPECT_EQ(shownRows().front(), 9);
    // After the page the thumb ends at 61 + 68 = 129, so the release at 160 still finds the mouse
    // on the track after it.
    rows.mouseUp(barX(), barY(160));
    EXPECT_EQ(rows.bar.pressed, GameScrollBar::kNone);
    EXPECT_EQ(rows.bar.hover, GameScrollBar::kTrackAfter);

    // The thumb (68 long at 61) dragged to the end.
    ASSERT_TRUE(rows.mouseDown(barX(), barY(70), 0));
    ASSERT_EQ(rows.bar.pressed, GameScrollBar::kThumb);
    // A held drag goes on far outside the bar and is cut to the last top, 25 - 10 = 15.
    rows.mouseMove(barX(), barY(2000));
    EXPECT_EQ(rows.top, 15);
    EXPECT_EQ(shownRows().back(), 24);
    rows.mouseUp(barX(), barY(2000));
    EXPECT_EQ(rows.bar.hover, GameScrollBar::kNone);
}

TEST_F(ListBoxRowsTest, holdingTheTrackRepeatsAPageStepOnlyAfterMoreThan300Ms) {
    tenVisible(40);
    rows.mouseMove(barX(), barY(160));
    ASSERT_TRUE(rows.mouseDown(barX(), barY(160), 1000));
    ASSERT_EQ(rows.top, 9);
    // 1300 - 1000 is exactly 300, not more. The step at 1301 starts a new wait, so the next one
    // comes at 1602 and not at 1601.
    rows.tick(1300);
    EXPECT_EQ(rows.top, 9);
    rows.tick(1301);
    EXPECT_EQ(rows.top, 18);
    rows.tick(1601);
    EXPECT_EQ(rows.top, 18);
    rows.tick(1602);
    EXPECT_EQ(rows.top, 27);
    // Off the pressed part the repeats stop, and start again when the mouse comes back.
    rows.mouseMove(barX(), barY(5));
    // 398 ms have passed, but the mouse is off the pressed part. This tick still restarts the
    // wait, so 2300 does nothing below and 2301 pages.
    rows.tick(2000);
    EXPECT_EQ(rows.top, 27);
    rows.mouseMove(barX(), barY(169));
    rows.tick(2300);
    EXPECT_EQ(rows.top, 27);
    rows.tick(2301);
    // 27 + 9 = 36 is cut to the last top, 40 - 10 = 30.
    EXPECT_EQ(rows.top, 30);
    rows.mouseUp(barX(), barY(169));
    // With nothing held, a tick must not copy the bar's top to the rows.
    rows.bar.top = 0;
    rows.tick(5000);
    EXPECT_EQ(rows.top, 30);
}

TEST_F(ListBoxRowsTest, theWheelMovesOneRowWithinTheList) {
    tenVisible(25);
    EXPECT_TRUE(rows.wheel(kListX + 5, kListY + 5, -120));
    EXPECT_EQ(rows.top, 1);
    EXPECT_TRUE(rows.wheel(kListX + 5, kListY + 5, 120));
    EXPECT_EQ(rows.top, 0);
    // At either end the wheel is still taken, though nothing moves.
    EXPECT_TRUE(rows.wheel(kListX + 5, kListY + 5, 120));
    EXPECT_EQ(rows.top, 0);
    rows.showRow(24);
    EXPECT_TRUE(rows.wheel(kListX + 5, kListY + 5, -120));
    EXPECT_EQ(rows.top, 15);

    struct Case {
        const char* name;
        int x;
        int y;
        int delta;
        bool taken;
    };
    // The answer says whether the wheel was taken, not whether it scrolled: over the bar it is
    // true, yet top stays 15. y + 170 is the first point below the list.
    for (const Case& c :
         {Case{"no delta", kListX + 5, kListY + 5, 0, true}, Case{"over the bar", barX(), barY(5), 120, true},
          Case{"left of the list", kListX - 1, kListY + 5, 120, false},
          Case{"below the list", kListX + 5, kListY + 170, 120, false}}) {
        EXPECT_EQ(rows.wheel(c.x, c.y, c.delta), c.taken) << c.name;
        EXPECT_EQ(rows.top, 15) << c.name;
    }
    // At top 15 the thumb starts at 102, so 5 is before it and the press pages back, 15 - 9 = 6.
    // While it is held, the wheel is taken but moves nothing.
    ASSERT_TRUE(rows.mouseDown(barX(), barY(5), 0));
    ASSERT_EQ(rows.top, 6);
    EXPECT_TRUE(rows.wheel(kListX + 5, kListY + 5, 120)) << "a held bar";
    EXPECT_EQ(rows.top, 6);
    rows.mouseUp(barX(), barY(5));
    screen->setVisible(page, false);
    EXPECT_FALSE(rows.wheel(kListX + 5, kListY + 5, 120)) << "a hidden page";
    EXPECT_EQ(rows.top, 6);
}

TEST_F(ListBoxRowsTest, fewerRowsThanFitHideTheBarAndLeaveTheTop) {
    tenVisible(4);
    EXPECT_FALSE(screen->visible(rows.barHolder));
    // 4 - 10 is cut to 0, so top has nowhere to go.
    EXPECT_EQ(rows.lastTop(), 0);
    EXPECT_TRUE(rows.wheel(kListX + 5, kListY + 5, -120));
    EXPECT_EQ(rows.top, 0);
    EXPECT_EQ(shownRows(), (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(ListBoxRowsTest, anUnattachedListDoesNothing) {
    listWindow(170);
    // The list window exists but attach was never called, so setRows drops the rows and the calls
    // below must do nothing.
    rows.setRows(makeRows(3));
    EXPECT_TRUE(rows.rows.empty());
    rows.showRow(2);
    rows.tick(1000);
    rows.mouseMove(1, 1);
    rows.mouseUp(1, 1);
    EXPECT_FALSE(rows.mouseDown(kListX + 5, kListY + 5, 0));
    EXPECT_FALSE(rows.wheel(kListX + 5, kListY + 5, 120));
    EXPECT_EQ(rows.top, 0);
}

TEST_F(ListBoxRowsTest, missingBarPicturesLeaveAListThatStillScrolls) {
    rows.attach(*screen, listWindow(170), 17, {panels::kPictureGroup, 0x999, 0x998});
    rows.setRows(makeRows(25));
    // The bar refuses to attach, but rows.barHolder is still made, 0 wide because two missing
    // pictures count nothing.
    EXPECT_EQ(rows.bar.holder, -1);
    EXPECT_EQ(screen->width(rows.barHolder), 0);
    EXPECT_TRUE(rows.wheel(kListX + 5, kListY + 5, -120));
    EXPECT_EQ(rows.top, 1);
    rows.showRow(20);
    EXPECT_EQ(rows.top, 11);
}

} // namespace
} // namespace app
