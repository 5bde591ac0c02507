/*
 * Checks the overlay tab's four rows: how they are set up, filled, paged, drawn, picked from and
 * reset. Each test stores choices in the fake under a row's kinds, opens the dialog, and shows the
 * overlay tab, which is the moment the rows ask for their choices. Clicks then go straight to the
 * dialog with a window found inside the row. The results are read from the row's state, the worn
 * list and the windows on the screen.
 */
#include "app/dialogs/change_appearance_dialog.h"

#include "change_appearance_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace app {
namespace {

using Dialog = ChangeAppearanceDialog;
using Choice = Dialog::OverlayChoice;
using ListCall = FakeAppearanceSource::ListCall;

constexpr appearance::Colour kGreen{40, 210, 60, 255};
constexpr std::uint32_t kFirstOverlayPicture = 0x7A000001;

// A picture of 0 leaves the choice without a key. Another type gives a key that has the right
// group and instance but does not name a UI picture.
Choice named(const std::string& name, std::uint32_t picture = 0, std::uint32_t type = wrn::test::kUiPictureResource) {
    Choice choice{name, 0x10, std::nullopt};
    if (picture != 0) choice.picture = wrn::dbpf::ResourceKey{type, wrn::test::panels::kPictureGroup, picture, 0};
    return choice;
}

// Numbers are appended from 0, so prefix "a" and a count of 3 give a0, a1 and a2.
std::vector<Choice> namedFrom(const std::string& prefix, std::size_t count) {
    std::vector<Choice> made;
    for (std::size_t k = 0; k < count; ++k)
        made.push_back(named(prefix + std::to_string(k)));
    return made;
}

class ChangeAppearanceMakeup : public ChangeAppearanceTest {
protected:
    // The lister's answers for row r.
    std::vector<Choice>& offered(std::size_t r) {
        // The fake finds its answer by the row's pair of kinds and sub-kinds, so the same table
        // entry gives the key here and the question in the dialog. Fill it before the overlay tab
        // first shows, as a filled row does not ask again during that open.
        const Dialog::MakeupRow& row = Dialog::kMakeupRows[r];
        return fake.overlays[{row.kinds, row.subKinds}];
    }
    void showOverlays() { click(Dialog::kTabs[Dialog::overlayTab].button); }
    Dialog::OverlayRow& row(std::size_t r) { return dialog.makeupRows[r]; }
    // The rows use the same child ids, so the search first finds the row's own window and then
    // looks only below it.
    int rowControl(std::size_t r, std::uint32_t id) const { return screen->find(control(appearance::kRowIds[r]), id); }
    // The index counts cells on the shown page, not choices. On the first page of a row with
    // overlays, cell 0 is the none cell and the first overlay is cell 1.
    int rowCellChild(std::size_t r, std::size_t k, std::uint32_t child) const {
        return screen->find(dialog.makeupRows[r].cells.at(k), child);
    }
    // Clicks the pick button of the row's cell k on the shown page.
    void pick(std::size_t r, std::size_t k) { dialog.clicked(*screen, rowCellChild(r, k, 5)); }
};

TEST_F(ChangeAppearanceMakeup, rowsAreSetUpFromTheirTableAndConstants) {
    // Both constants lie above the limit of 64, so the expected 64s further down show the cap and
    // not the values read.
    open(appearance::resources({.rowConstants = {"kOverlayGridNumPerPage=70", "kOverlayGridNumColumns=80"}}));
    ASSERT_TRUE(openDialog());
    for (std::size_t r = 0; r < 4; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(row(r).id, appearance::kRowIds[r]);
        EXPECT_EQ(row(r).kinds, Dialog::kMakeupRows[r].kinds);
        EXPECT_EQ(row(r).subKinds, Dialog::kMakeupRows[r].subKinds);
        EXPECT_TRUE(row(r).offersNone);
        // Opening sets a row up but does not fill it; that waits for the overlay tab.
        EXPECT_FALSE(row(r).filled);
        EXPECT_EQ(row(r).perPage, 64u);
        EXPECT_EQ(row(r).columns, 64u);
        EXPECT_EQ(row(r).bar.holder, rowControl(r, Dialog::kRowBar));
        EXPECT_TRUE(row(r).bar.horizontal);
    }
}

TEST_F(ChangeAppearanceMakeup, theListerIsAskedOncePerOpenForEachRowWithItsKinds) {
    openWith(kColour1);
    EXPECT_TRUE(fake.listCalls.empty()) << "not before the overlay tab shows";
    showOverlays();
    // One entry a row, in row order, each with its kinds and then its sub-kinds. Rows 1 and 2
    // share kind 7 and differ only in the sub-kind.
    const std::vector<ListCall> expected{{{6}, {}}, {{7}, {6}}, {{7}, {7}}, {{2}, {}}};
    EXPECT_EQ(fake.listCalls, expected);
    click(Dialog::kTabs[0].button);
    showOverlays();
    EXPECT_EQ(fake.listCalls.size(), 4u) << "showing the tab again asks nothing";

    // The dialog is opened again without a close in between, and this alone must make the rows
    // unfilled: four more questions bring the count to 8.
    openWith(kColour1);
    showOverlays();
    EXPECT_EQ(fake.listCalls.size(), 8u) << "a new open asks again";
}

TEST_F(ChangeAppearanceMakeup, aRowWithoutOverlaysHasNoCellsNoNoneAndItsChoicesWindowDisabled) {
    // Only row 1 gets choices. Row 0 stays empty and shows that the none choice is added only
    // where there is something to choose.
    offered(1) = namedFrom("b", 2);
    openWith(kColour1);
    showOverlays();
    EXPECT_TRUE(row(0).choices.empty());
    EXPECT_TRUE(row(0).cells.empty());
    EXPECT_FALSE(enabled(rowControl(0, Dialog::kRowChoices)));
    EXPECT_EQ(row(1).choices.size(), 3u) << "none and two";
    EXPECT_EQ(row(1).cells.size(), 3u);
    EXPECT_TRUE(enabled(rowControl(1, Dialog::kRowChoices)));
}

TEST_F(ChangeAppearanceMakeup, withoutAListerEveryRowIsEmpty) {
    // Opened without the helper that sets the lister, so the rows have nobody to ask.
    ASSERT_TRUE(openDialog());
    showOverlays();
    for (std::size_t r = 0; r < 4; ++r) {
        // Filled means that the row has been gone through, not that it has choices.
        EXPECT_TRUE(row(r).filled) << r;
        EXPECT_TRUE(row(r).choices.empty()) << r;
    }
}

TEST_F(ChangeAppearanceMakeup, missingRowWindowsLeaveTheRowsOutButTheirChoicesAreStillAsked) {
    // The script lacks the row windows, so there is no grid to hold cells and no bar holder, while
    // the choices are still kept: none and three make 4.
    open(appearance::resources({.makeupRows = false}));
    offered(0) = namedFrom("a", 3);
    openWith(kColour1);
    showOverlays();
    EXPECT_EQ(fake.listCalls.size(), 4u);
    EXPECT_EQ(row(0).choices.size(), 4u);
    EXPECT_TRUE(row(0).cells.empty());
    EXPECT_EQ(row(0).bar.holder, -1);
    EXPECT_EQ(row(0).perPage, 4u) << "the constants keep their defaults";
}

TEST_F(ChangeAppearanceMakeup, nineChoicesPageByFourWithABarOfThreePages) {
    // Eight overlays and the none choice make nine, so pages of four begin at 0, 4 and 8 and the
    // last page holds a single cell.
    offered(0) = namedFrom("a", 8);
    openWith(kColour1);
    showOverlays();
    ASSERT_EQ(row(0).choices.size(), 9u);
    EXPECT_TRUE(row(0).choices[0].name.empty());
    EXPECT_EQ(row(0).choices[0].number, 0xFFFFu);
    struct Page {
        std::size_t first;
        std::size_t cells;
        bool previous;
        bool next;
    };
    // Each pass checks a page and then clicks next, so the third pass clicks it on the last page,
    // where the button is hidden. The click is handed directly to the dialog, which has to ignore
    // it by itself.
    for (const Page& page : {Page{0, 4, false, true}, Page{4, 4, true, true}, Page{8, 1, true, false}}) {
        SCOPED_TRACE(page.first);
        EXPECT_EQ(row(0).first, page.first);
        EXPECT_EQ(row(0).cells.size(), page.cells);
        EXPECT_EQ(screen->visible(rowControl(0, Dialog::kPreviousOverlays)), page.previous);
        EXPECT_EQ(screen->visible(rowControl(0, Dialog::kNextOverlays)), page.next);
        EXPECT_EQ(row(0).bar.count, 3);
        EXPECT_EQ(row(0).bar.visible, 1);
        // The bar counts in pages, not choices: firsts of 0, 4 and 8 give tops of 0, 1 and 2.
        EXPECT_EQ(row(0).bar.top, static_cast<int>(page.first / 4));
        dialog.clicked(*screen, rowControl(0, Dialog::kNextOverlays));
    }
    EXPECT_EQ(row(0).first, 8u) << "next on the last page";
    dialog.clicked(*screen, rowControl(0, Dialog::kPreviousOverlays));
    EXPECT_EQ(row(0).first, 4u);
    EXPECT_EQ(row(1).first, 0u) << "another row keeps its page";
}

TEST_F(ChangeAppearanceMakeup, pageButtonsFindTheirRowThroughTheClickedWindowsAncestors) {
    offered(2) = namedFrom("c", 6);
    openWith(kColour1);
    showOverlays();
    dialog.clicked(*screen, rowControl(2, Dialog::kNextOverlays));
    EXPECT_EQ(row(2).first, 4u);
    EXPECT_EQ(row(0).first, 0u);
    // The row is found from a page button, from a pick button deeper inside a cell, and from the
    // row's window itself. The hair grid has no row above it and gives null.
    EXPECT_EQ(dialog.overlayRowOf(*screen, rowControl(2, Dialog::kNextOverlays)), &row(2));
    EXPECT_EQ(dialog.overlayRowOf(*screen, rowCellChild(2, 0, 5)), &row(2));
    EXPECT_EQ(dialog.overlayRowOf(*screen, control(appearance::kRowIds[3])), &row(3));
    EXPECT_EQ(dialog.overlayRowOf(*screen, control(Dialog::kHairGrid)), nullptr);
}

TEST_F(ChangeAppearanceMakeup, cellsStandInColumnsAndOnlyTheNoneCellShowsItsMark) {
    // Six cells a page in four columns makes the second line incomplete, so a mix-up of the two
    // constants would move cells.
    open(appearance::resources({.rowConstants = {"kOverlayGridNumPerPage=6", "kOverlayGridNumColumns=4"}}));
    offered(0) = namedFrom("a", 5);
    openWith(kColour1);
    showOverlays();
    ASSERT_EQ(row(0).cells.size(), 6u);
    const int grid = rowControl(0, Dialog::kRowGrid);
    for (std::size_t k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(screen->parent(row(0).cells[k]), grid);
        EXPECT_EQ(screen->x(row(0).cells[k]), static_cast<int>(k % 4) * 50);
        EXPECT_EQ(screen->y(row(0).cells[k]), static_cast<int>(k / 4) * 50);
        EXPECT_EQ(screen->visible(rowCellChild(0, k, Dialog::kNoneMark)), k == 0);
    }
}

TEST_F(ChangeAppearanceMakeup, theNoneCellIsCheckedExactlyWhenNothingOfItsRowIsWorn) {
    struct Case {
        std::vector<std::string> worn;
        std::vector<bool> checked; // none, a0, a1
    };
    // An overlay of another row does not count: with only b0 worn, row 0 still has its none cell
    // checked. Several overlays of one row may be worn at the start, and then each of their cells
    // is checked.
    const std::vector<Case> cases{
        {{}, {true, false, false}},
        {{"a1"}, {false, false, true}},
        {{"b0"}, {true, false, false}},
        {{"b0", "a0", "a1"}, {false, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.worn.size());
        // Every case starts with a fresh fake and a new open, because the rows take their choices
        // only once in an open.
        fake = FakeAppearanceSource{};
        offered(0) = namedFrom("a", 2);
        offered(1) = namedFrom("b", 1);
        worn = c.worn;
        openWith(kColour1);
        showOverlays();
        ASSERT_EQ(row(0).cells.size(), 3u);
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_EQ(screen->checked(rowCellChild(0, k, 5)), c.checked[k]) << k;
    }
}

TEST_F(ChangeAppearanceMakeup, overlayPicturesAreCubicScaledToTheMaskCutAndCachedByName) {
    std::vector<wrn::test::RawEntry> resources = appearance::resources();
    resources.push_back(wrn::test::pictureEntry(wrn::test::panels::kPictureGroup, kFirstOverlayPicture,
                                                wrn::test::panels::solidPicture(10, 10, kGreen)));
    open(resources);
    // With the none choice there are five choices for a page of four, so "no picture" falls on the
    // second page and never gets a cell here.
    offered(0) = {named("shown", kFirstOverlayPicture), named("other type", kFirstOverlayPicture, 0x12345678),
                  named("missing", kFirstOverlayPicture + 1), named("no picture")};
    openWith(kColour1);
    showOverlays();
    ASSERT_EQ(row(0).cells.size(), 4u) << "none and the first three";
    const int picture = rowCellChild(0, 1, 6);
    // The source picture is 10 by 10, so a size equal to the mask's shows that it was scaled
    // before it was cut.
    ASSERT_EQ(pictureSize(picture), (wrn::ui::Size{appearance::kOverlayMaskSide, appearance::kOverlayMaskSide}));
    EXPECT_EQ(pixelOf(picture, 20, 5), appearanceBytes(kGreen)) << "the mask's opaque top";
    EXPECT_EQ(pixelOf(picture, 20, 30).at(3), 0) << "cut below";
    EXPECT_LT(at(rowCellChild(0, 2, 6)).image, 0) << "another type shows none";
    EXPECT_LT(at(rowCellChild(0, 3, 6)).image, 0) << "a missing picture shows none";
    EXPECT_LT(at(rowCellChild(0, 0, 6)).image, 0) << "the none cell shows none";
    // One entry for each overlay shown. The none cell adds nothing, and the choice on the unseen
    // page has not been looked up.
    ASSERT_EQ(dialog.overlayPictures.size(), 3u);
    EXPECT_TRUE(dialog.overlayPictures.at("shown"));
    // A lookup that fails is remembered as an empty entry under its name, so presence in the cache
    // does not mean there is a picture.
    EXPECT_FALSE(dialog.overlayPictures.at("other type"));
    EXPECT_FALSE(dialog.overlayPictures.at("missing"));
}

TEST_F(ChangeAppearanceMakeup, withoutTheOverlayMaskNoCellShowsAPicture) {
    // The overlay's own picture is there and valid; only the mask is left out, so the empty cell
    // can come only from that.
    std::vector<wrn::test::RawEntry> resources = appearance::resourcesWithout(appearance::kOverlayMask);
    resources.push_back(wrn::test::pictureEntry(wrn::test::panels::kPictureGroup, kFirstOverlayPicture,
                                                wrn::test::panels::solidPicture(10, 10, kGreen)));
    open(resources);
    offered(0) = {named("shown", kFirstOverlayPicture)};
    openWith(kColour1);
    showOverlays();
    EXPECT_LT(at(rowCellChild(0, 1, 6)).image, 0);
    ASSERT_EQ(dialog.overlayPictures.count("shown"), 1u);
    EXPECT_FALSE(dialog.overlayPictures.at("shown"));
}

TEST_F(ChangeAppearanceMakeup, picksChangeTheWornListByRow) {
    struct Case {
        std::vector<std::string> worn;
        std::size_t cell; // in row 0: none, a, b, c
        std::vector<std::string> after;
    };
    // The first worn overlay of the row is replaced where it stands and the row's others go: a, x,
    // b with c picked becomes c, x. Picking the one already worn takes it off, none takes off all
    // of the row, and a row with nothing worn appends its pick. The x belongs to row 1 and stays.
    const std::vector<Case> cases{
        {{"a", "x", "b"}, 3, {"c", "x"}}, {{"a", "x"}, 1, {"x"}},      {{"a", "x"}, 0, {"x"}},
        {{"x"}, 3, {"x", "c"}},           {{"x", "b"}, 1, {"x", "a"}}, {{}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.worn) + " cell " + std::to_string(c.cell));
        fake = FakeAppearanceSource{};
        offered(0) = {named("a"), named("b"), named("c")};
        offered(1) = {named("x")};
        worn = c.worn;
        openWith(kColour1);
        showOverlays();
        EXPECT_FALSE(dialog.overlaysChanged);
        // Counted after the tab is shown, so that only the view drawn for the pick is added.
        const std::size_t views = fake.viewCalls.size();
        pick(0, c.cell);
        EXPECT_EQ(dialog.wornOverlays, c.after);
        // Set by each pick, even the last case, where none is picked with nothing worn and the
        // list stays empty.
        EXPECT_TRUE(dialog.overlaysChanged);
        ASSERT_EQ(fake.viewCalls.size(), views + 1) << "the view is drawn again";
        EXPECT_EQ(fake.viewCalls.back().worn, c.after);
    }
}

TEST_F(ChangeAppearanceMakeup, aPickOnALaterPageNamesTheChoiceShownThere) {
    offered(0) = namedFrom("a", 6);
    openWith(kColour1);
    showOverlays();
    dialog.clicked(*screen, rowControl(0, Dialog::kNextOverlays));
    // The second page begins at choice 4. Choice 0 is none, so choice 4 is a3 and cell 1 shows
    // choice 5, which is a4.
    pick(0, 1);
    EXPECT_EQ(dialog.wornOverlays, std::vector<std::string>{"a4"});
    EXPECT_TRUE(screen->checked(rowCellChild(0, 1, 5)));
    EXPECT_EQ(row(0).first, 4u) << "the row stays on its page";
}

TEST_F(ChangeAppearanceMakeup, closeForgetsTheOverlaysAndResetsEveryRow) {
    // Both values differ from the default of 4, so the checks after the close can tell a reset row
    // from one left alone.
    open(appearance::resources({.rowConstants = {"kOverlayGridNumPerPage=2", "kOverlayGridNumColumns=1"}}));
    offered(0) = namedFrom("a", 3);
    worn = {"a0"};
    openWith(kColour1);
    showOverlays();
    // Cell 1 is a0, which is already worn, so this pick takes it off and marks the overlays as
    // changed.
    pick(0, 1);
    ASSERT_TRUE(dialog.overlaysChanged);
    dialog.close(*screen);
    EXPECT_FALSE(dialog.overlayLister);
    EXPECT_TRUE(dialog.wornOverlays.empty());
    EXPECT_FALSE(dialog.overlaysChanged);
    EXPECT_TRUE(dialog.overlayPictures.empty());
    for (std::size_t r = 0; r < 4; ++r) {
        SCOPED_TRACE(r);
        // The row's id and kinds go as well; they come back from the table when the dialog next
        // opens.
        EXPECT_EQ(row(r).id, 0u);
        EXPECT_TRUE(row(r).kinds.empty());
        EXPECT_TRUE(row(r).offersNone);
        EXPECT_FALSE(row(r).filled);
        EXPECT_TRUE(row(r).choices.empty());
        EXPECT_EQ(row(r).first, 0u);
        EXPECT_EQ(row(r).columns, 4u);
        EXPECT_EQ(row(r).perPage, 4u);
        EXPECT_TRUE(row(r).cells.empty());
    }
}

TEST_F(ChangeAppearanceMakeup, aPickButtonOutsideEveryRowGoesToTheHairGrid) {
    const std::vector<Link> hairs = hairsFrom(100, 2);
    fake.hairs[kColour1] = hairs;
    offered(0) = namedFrom("a", 2);
    // The slot starts with the first hair and the click is on the second, so the slot must change
    // for the test to pass.
    Dialog::HairSlots slots;
    slots[0] = hairs[0];
    openWith(kColour1, slots);
    showOverlays();
    // The overlay tab is showing, but the clicked button lies in a hair cell. Where the button
    // belongs decides what the pick does, not which tab is open.
    dialog.clicked(*screen, cellChild(1, 5));
    EXPECT_TRUE(dialog.wornOverlays.empty());
    EXPECT_FALSE(dialog.overlaysChanged);
    EXPECT_TRUE(sameHair(*dialog.hairSlots[0], hairs[1]));
    EXPECT_TRUE(screen->checked(cellChild(1, 5)));
}

} // namespace
} // namespace app
