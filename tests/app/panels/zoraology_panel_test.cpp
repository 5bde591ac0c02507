/*
 * Drives the panel by its cells and by clicks and reads the result back from the screen's windows:
 * their visibility, texts, tips, sizes and texture pixels. The base fixture loads the page,
 * attaches the panel and holds a vector of 16-bit cells; the fixtures for interests, hobbies and
 * chemistry derive from it and add lookups for their own windows. A test writes cells first and
 * then calls show, which carries them to the pages. Windows are looked up within a parent, because
 * the same ids recur on several pages.
 */
#include "app/panels/zoraology_panel.h"

#include "support/panel_screen.h"
#include "support/wants_scripts.h"

#include <gmock/gmock.h>

namespace app {
namespace {

namespace fixture = wrn::test::wants;
namespace panels = wrn::test::panels;

class ZoraologyTest : public wrn::test::PanelScreen {
protected:
    // GoogleTest calls only this override, so the base set-up has to be called by hand.
    void SetUp() override {
        PanelScreen::SetUp();
        std::vector<wrn::test::RawEntry> entries = fixture::zoraologyEntries();
        for (wrn::test::RawEntry& entry : panels::personalityPictures())
            entries.push_back(std::move(entry));
        open(std::move(entries));
        page = screen->load(0xA99D8A11, fixture::kZoraologyPageScript, 20, 30, -1);
        // A fatal failure in SetUp keeps the test body from running, so no test works with a page
        // that failed to load.
        ASSERT_GE(page, 0);
        panel.attach(*screen, page);
    }

    int find(std::uint32_t id) const { return screen->find(page, id); }
    // Four bytes a pixel, row by row: in a picture 40 wide, pixel (2, 1) starts at byte (1 * 40 +
    // 2) * 4 = 168. The caller must pass a window that has an image and a point inside it, since
    // only the image index is checked, by at().
    std::vector<std::uint8_t> pixelOf(int h, int x, int y) const {
        const wrn::tga::Pixels& picture = screen->textures.at(static_cast<std::size_t>(at(h).image));
        const auto first = picture.rgba.begin() + (static_cast<std::ptrdiff_t>(y) * picture.width + x) * 4;
        return {first, first + 4};
    }
    static std::vector<std::uint8_t> rgba(const panels::Colour& colour) { return {colour.begin(), colour.end()}; }
    // Checks the other tabs as well as the wanted one, so a page left visible or a tab left
    // checked beside the new one fails too.
    void expectPage(std::uint32_t tab) {
        EXPECT_EQ(panel.tab, tab);
        for (const ZoraologyTab& each : kZoraologyTabs) {
            EXPECT_EQ(screen->visible(find(each.page)), each.tab == tab) << std::hex << each.page;
            EXPECT_EQ(screen->checked(find(each.tab)), each.tab == tab) << std::hex << each.tab;
        }
    }

    int page = -1;
    ZoraologyPanel panel;
    // Long enough for the highest cell the tests write, 215, and all zero, so a test sets only the
    // cells it is about.
    std::vector<std::int16_t> data = std::vector<std::int16_t>(230, 0);
};

TEST_F(ZoraologyTest, aClickOnATabShowsExactlyItsPage) {
    expectPage(kPersonalityTab.tab);
    // Personality shows at the start, so it comes last here; that way each click changes the page.
    for (const ZoraologyTab& each : {kInterestsTab, kMemoriesTab, kChemistryTab, kHobbiesTab, kPersonalityTab}) {
        EXPECT_TRUE(panel.clicked(find(each.tab)));
        expectPage(each.tab);
    }
    EXPECT_FALSE(panel.clicked(page));
    EXPECT_FALSE(panel.clicked(find(0x1001))) << "not a tab";
}

TEST_F(ZoraologyTest, childrenTeensAndMarkedZoraHaveNoChemistry) {
    struct Row {
        int stage;
        std::int16_t flags;
        std::size_t size;
        bool allowed;
    };
    // Stages 2 and 3 lose chemistry whatever the flags; for stage 4 bit 0x200 of cell 84 decides.
    // 0x1FF sets all the bits below it and changes nothing, and 0xFE00 is negative as a 16-bit
    // value (-512) yet still has the bit. With 84 cells the last index is 83, so there are no
    // flags to read and chemistry stays allowed.
    const Row rows[] = {{4, 0, 230, true},     {2, 0, 230, false},
                        {3, 0, 230, false},    {4, 0x200, 230, false},
                        {4, 0x1FF, 230, true}, {4, 0x200, 84, true},
                        {1, 0, 230, true},     {4, static_cast<std::int16_t>(0xFE00), 230, false}};
    for (const Row& row : rows) {
        std::vector<std::int16_t> cells(row.size, 0);
        if (row.size > 84) cells[84] = row.flags;
        panel.show(row.stage, cells, {});
        EXPECT_EQ(panel.chemistryAllowed, row.allowed) << row.stage << " " << row.flags << " " << row.size;
        EXPECT_EQ(at(find(kChemistryTab.tab)).state != 3, row.allowed) << "3 is the disabled look";
    }
}

TEST_F(ZoraologyTest, losingChemistryWhileItShowsGoesBackToPersonalityAndItsTabTakesNoClick) {
    panel.show(4, data, {});
    ASSERT_TRUE(panel.clicked(find(kInterestsTab.tab)));
    // Losing chemistry moves the panel only if the chemistry page is the one showing: interests
    // stays open here, and the later change to stage 3 falls back to personality.
    panel.show(2, data, {});
    expectPage(kInterestsTab.tab);
    EXPECT_FALSE(panel.clicked(find(kChemistryTab.tab)));
    expectPage(kInterestsTab.tab);
    panel.show(4, data, {});
    ASSERT_TRUE(panel.clicked(find(kChemistryTab.tab)));
    panel.show(3, data, {});
    expectPage(kPersonalityTab.tab);
}

TEST_F(ZoraologyTest, theMemoriesPageTakesItsOwnClicksBeforeTheInterestsPageAndGetsTheMemories) {
    // Both pages use the ids 0x1000 and 0x1009, so each switch is searched for under its own page;
    // a search by id alone couldn't tell them apart.
    const int memoriesSwitch = screen->find(screen->find(find(kMemoriesTab.page), 0x1000), 0x1009);
    const int interestsSwitch = screen->find(screen->find(find(kInterestsTab.page), 0x1000), 0x1009);
    ASSERT_GE(memoriesSwitch, 0);
    ASSERT_TRUE(panel.clicked(memoriesSwitch));
    EXPECT_TRUE(panel.memories.large);
    EXPECT_FALSE(panel.interests.large);
    ASSERT_TRUE(panel.clicked(interestsSwitch));
    EXPECT_TRUE(panel.interests.large);
    EXPECT_TRUE(panel.memories.large);
    const std::vector<MemoriesPage::Memory> shown{{"first", "about it", "", false, nullptr, nullptr},
                                                  {"second", "", "Ana", true, nullptr, nullptr}};
    panel.showMemories(shown);
    EXPECT_EQ(panel.memories.memories, shown);
}

class InterestsTest : public ZoraologyTest {
protected:
    InterestsPage& interests() { return panel.interests; }
    // Lists the interests in cell order from whichever half is in use. The personality page is
    // still the open one in these tests, so visible() has to answer for the cell's own state and
    // not for the hidden page around it.
    std::vector<int> shownInterests() {
        std::vector<int> shown;
        for (const InterestsPage::Item& item : interests().large ? interests().largeCells : interests().smallCells)
            if (screen->visible(item.cell)) shown.push_back(item.shownInterest);
        return shown;
    }
    // Gives -1 when the page itself isn't found, so the inner search never starts from a missing
    // window.
    int smallHalf() { return find(0x20000000) >= 0 ? screen->find(find(0x20000000), 0x1000) : -1; }
    // The assertion is fatal only to this helper: after a failed click the calling test carries on
    // with its next line.
    void clickSmall(std::uint32_t id) { ASSERT_TRUE(panel.clicked(screen->find(smallHalf(), id))); }
    static std::vector<int> range(int first, int last) {
        std::vector<int> all;
        for (int i = first; i <= last; ++i)
            all.push_back(i);
        return all;
    }
};

TEST_F(InterestsTest, theSmallHalfPagesThroughNineInterestsAtATime) {
    ASSERT_EQ(interests().smallCells.size(), 9u);
    ASSERT_EQ(interests().largeCells.size(), 18u);
    EXPECT_EQ(shownInterests(), range(0, 8));
    const int name = screen->find(interests().smallCells[4].cell, 1);
    EXPECT_EQ(screen->text(name), fixture::interestName(4));
    EXPECT_EQ(screen->tip(name), fixture::interestName(4));
    EXPECT_FALSE(screen->visible(screen->find(smallHalf(), 0x1004)));
    EXPECT_TRUE(screen->visible(screen->find(smallHalf(), 0x1005)));
    clickSmall(0x1005);
    EXPECT_EQ(shownInterests(), range(9, 17));
    EXPECT_EQ(screen->text(screen->find(interests().smallCells[0].cell, 1)), fixture::interestName(9));
    EXPECT_TRUE(screen->visible(screen->find(smallHalf(), 0x1004)));
    EXPECT_FALSE(screen->visible(screen->find(smallHalf(), 0x1005)));
    // The click goes straight to the panel, so it arrives although the button is hidden on the
    // last page. The page number must stay at 1, just as the second click on 0x1004 below must
    // leave it at 0.
    clickSmall(0x1005);
    EXPECT_EQ(interests().page, 1) << "page 2 falls back";
    EXPECT_EQ(shownInterests(), range(9, 17));
    clickSmall(0x1004);
    clickSmall(0x1004);
    EXPECT_EQ(interests().page, 0);
    EXPECT_EQ(shownInterests(), range(0, 8));
}

TEST_F(InterestsTest, theCellsStandInRowsOfThreeCentredInTheArea) {
    // Half of the width left over by three cells goes on the left. Cell 5 then stands in column 5
    // % 3 = 2 and row 5 / 3 = 1.
    const int x0 = (fixture::kInterestAreaWidth - 3 * fixture::kInterestCellWidth) / 2;
    for (std::size_t i = 0; i < 9; ++i) {
        const int cell = interests().smallCells[i].cell;
        EXPECT_EQ(screen->x(cell), x0 + fixture::kInterestCellWidth * static_cast<int>(i % 3)) << i;
        EXPECT_EQ(screen->y(cell), fixture::kCellHeight * static_cast<int>(i / 3)) << i;
    }
}

TEST_F(InterestsTest, theLargeHalfShowsEveryInterestAndTheHalvesSwap) {
    clickSmall(0x1009);
    EXPECT_TRUE(interests().large);
    EXPECT_FALSE(screen->visible(smallHalf()));
    const int largeHalf = screen->find(find(0x20000000), 0x2000);
    EXPECT_TRUE(screen->visible(largeHalf));
    EXPECT_EQ(shownInterests(), range(0, 17));
    EXPECT_FALSE(screen->visible(screen->find(largeHalf, 0x2005)));
    ASSERT_TRUE(panel.clicked(screen->find(largeHalf, 0x2009)));
    EXPECT_TRUE(screen->visible(smallHalf()));
    EXPECT_FALSE(panel.interests.clicked(find(kInterestsTab.tab))) << "a tab isn't the page's";
}

TEST_F(InterestsTest, theMetersFollowTheValuesAndShortDataHidesThemAll) {
    // Interest 0 gets 50, too little for a meter; interest 1 gets 150 and a bar of 5 pixels,
    // interest 8 gets 850 and 40 pixels. The remainder keeps the values at 950 or less.
    for (int i = 0; i < 18; ++i)
        data[static_cast<std::size_t>(124 + i)] = static_cast<std::int16_t>(100 * (i % 10) + 50);
    panel.show(4, data, {});
    for (std::size_t i = 0; i < 9; ++i) {
        const MeterBar& meter = interests().smallCells[i].meter;
        ASSERT_GE(meter.window, 0);
        EXPECT_EQ(screen->visible(meter.window), i != 0) << i;
        if (i != 0) {
            EXPECT_EQ(screen->width(meter.window), 5 * static_cast<int>(i)) << "150 is one whole step of 50";
        }
    }
    EXPECT_EQ(pixelOf(interests().smallCells[3].meter.window, 0, 0), rgba(panels::kTraitBarColour));
    // Takes away the changes made so far, so that the next call reports only what showing the same
    // values again has touched.
    screen->takeChangedTextures();
    panel.interests.show(data);
    EXPECT_THAT(screen->takeChangedTextures(), testing::IsEmpty()) << "unchanged values lay nothing out";
    // With 124 cells the data ends right before cell 124, the first interest. The value 500 would
    // give a visible meter if a cell were read all the same.
    const std::vector<std::int16_t> shortData(124, 500);
    panel.interests.show(shortData);
    for (const InterestsPage::Item& item : interests().smallCells)
        EXPECT_FALSE(screen->visible(item.meter.window));
}

TEST_F(InterestsTest, maximizingSwapsTheMarksOfBothHalves) {
    // The large half isn't in use here, but its marks must follow too, so that they are right once
    // the halves swap.
    const int largeHalf = screen->find(find(0x20000000), 0x2000);
    for (const bool on : {true, false}) {
        panel.interests.setMaximized(on);
        EXPECT_EQ(screen->visible(screen->find(smallHalf(), 0xA1)), on);
        EXPECT_EQ(screen->visible(screen->find(smallHalf(), 0xA2)), !on);
        EXPECT_EQ(screen->visible(screen->find(largeHalf, 0xB1)), on);
        EXPECT_EQ(screen->visible(screen->find(largeHalf, 0xB2)), !on);
    }
}

class HobbiesTest : public ZoraologyTest {
protected:
    // The favourite mark lies one level deeper than the token mark: window 5 inside the cell's
    // window 2, against window 7 directly in the cell.
    int favouriteMark(std::size_t i) {
        const int holder = screen->find(panel.hobbies.cells.at(i).cell, 2);
        return screen->find(holder, 5);
    }
    int tokenMark(std::size_t i) { return screen->find(panel.hobbies.cells.at(i).cell, 7); }
};

TEST_F(HobbiesTest, tenNamedCellsInTwoColumns) {
    ASSERT_EQ(panel.hobbies.cells.size(), 10u);
    // Two columns centred in a width of 250, filled row by row: cell 7 stands in the right column,
    // in row 7 / 2 = 3.
    const int x0 = (250 - 2 * fixture::kHobbyCellWidth) / 2;
    for (std::size_t i = 0; i < 10; ++i) {
        const int cell = panel.hobbies.cells[i].cell;
        EXPECT_EQ(screen->x(cell), x0 + (i % 2 == 1 ? fixture::kHobbyCellWidth : 0)) << i;
        EXPECT_EQ(screen->y(cell), fixture::kCellHeight * static_cast<int>(i / 2)) << i;
        EXPECT_EQ(screen->text(screen->find(cell, 1)), fixture::hobbyName(static_cast<int>(i)));
    }
}

TEST_F(HobbiesTest, valuesDriveTheMetersAndTheMarksFollowTheFavouriteAndTheToken) {
    for (int i = 0; i < 10; ++i)
        data[static_cast<std::size_t>(204 + i)] = static_cast<std::int16_t>(100 * i);
    // The favourite is given as the index of its value's cell: 207 - 204 = hobby 3.
    data[215] = 207;
    // Tokens use the same numbering: 209 marks hobby 5 and 212 marks hobby 8, while 3 lies outside
    // 204 to 213 and marks none.
    const std::vector<std::int16_t> tokens{3, 209, 212};
    panel.show(4, data, tokens);
    for (std::size_t i = 0; i < 10; ++i) {
        const MeterBar& meter = panel.hobbies.cells[i].meter;
        EXPECT_EQ(screen->visible(meter.window), i != 0);
        if (i != 0) {
            EXPECT_EQ(screen->width(meter.window), 5 * static_cast<int>(i)) << i;
        }
        EXPECT_EQ(screen->visible(favouriteMark(i)), i == 3) << i;
        EXPECT_EQ(screen->visible(tokenMark(i)), i == 5 || i == 8) << i;
    }
    EXPECT_EQ(pixelOf(panel.hobbies.cells[4].meter.window, 0, 0), rgba(fixture::kHobbyBarColour));
    // Cell 215 still names 207, so it is the zero value alone that takes the favourite mark away.
    // The token marks go because the list is now empty.
    data[207] = 0;
    panel.show(4, data, {});
    EXPECT_FALSE(screen->visible(favouriteMark(3))) << "a favourite of no value";
    EXPECT_FALSE(screen->visible(tokenMark(5)));
    data[215] = 204;
    // A value of 10 is enough for the favourite mark, which therefore doesn't wait for the 100
    // that gives a meter its first step.
    data[204] = 10;
    panel.show(4, data, {});
    EXPECT_TRUE(screen->visible(favouriteMark(0)));
}

TEST_F(HobbiesTest, maximizingSwapsItsMarks) {
    const int area = screen->find(find(0xB0000000), 0x1000);
    panel.hobbies.setMaximized(true);
    EXPECT_TRUE(screen->visible(screen->find(area, 0xA1)));
    EXPECT_FALSE(screen->visible(screen->find(area, 0xA2)));
    panel.hobbies.setMaximized(false);
    EXPECT_FALSE(screen->visible(screen->find(area, 0xA1)));
    EXPECT_TRUE(screen->visible(screen->find(area, 0xA2)));
}

class ChemistryTest : public ZoraologyTest {
protected:
    int slotWindow(std::size_t k) { return screen->find(find(0xA0000000), kSlots.at(k)); }
    int picture(std::size_t k) { return screen->find(slotWindow(k), 6); }
};

// Cells 182, 183 and 201 hold the turn-ons as bits, 185 and 202 the turn-offs. Bit 1 of cell 182
// is attraction 2, bit 2 of cell 183 is 17 and bit 3 of cell 185 is 18. The lowest numbers win: 2
// and 4 take the first two slots, leaving 17 and 31 out, and 18 takes the third.
TEST_F(ChemistryTest, theFirstTwoTurnOnsAndTheFirstTurnOffFillTheSlots) {
    data[182] = 0b1010;  // attractions 2 and 4
    data[183] = 0b100;   // 17
    data[201] = 0b1;     // 31
    data[185] = 0b11000; // 18 and 19
    data[202] = 0b1;     // 31, after the second group's
    panel.show(4, data, {});
    EXPECT_EQ(panel.chemistry.shown, (std::array<int, 3>{2, 4, 18}));
    for (std::size_t k = 0; k < 3; ++k)
        EXPECT_TRUE(screen->visible(slotWindow(k))) << k;
    EXPECT_EQ(screen->tip(screen->find(slotWindow(2), 5)), fixture::attractionTip(18));
    EXPECT_EQ(pixelOf(picture(1), 20, 20), rgba(fixture::attractionColour(4)));
}

TEST_F(ChemistryTest, attractionSeventeenShowsItsPictureCentredAndItsTip) {
    data[183] = 0b100;
    panel.show(4, data, {});
    EXPECT_EQ(panel.chemistry.shown, (std::array<int, 3>{17, 0, 0}));
    EXPECT_EQ(attractionPicture(17), 0x30020003u);
    // The last digits of the id are a decimal count written as hex digits: 30 - 14 = 16 becomes
    // 0x16, not 0x10. From 31 on the count starts again under 0x3003, so 34 ends in 4, and 35 has
    // no picture.
    EXPECT_EQ(attractionPicture(30), 0x30020016u);
    EXPECT_EQ(attractionPicture(34), 0x30030004u);
    EXPECT_EQ(attractionPicture(35), 0u);
    EXPECT_EQ(screen->tip(screen->find(slotWindow(0), 5)), fixture::attractionTip(17));
    const int place = picture(0);
    EXPECT_TRUE(screen->visible(place));
    EXPECT_EQ(screen->imageSize(place), (wrn::ui::Size{fixture::kAttractionSide, fixture::kAttractionSide}));
    // The picture's coloured part runs from 10 to 29, 20 pixels, and the points just outside both
    // corners are fully transparent.
    EXPECT_EQ(pixelOf(place, 9, 9)[3], 0);
    EXPECT_EQ(pixelOf(place, 10, 10), rgba(fixture::attractionColour(17)));
    EXPECT_EQ(pixelOf(place, 29, 29), rgba(fixture::attractionColour(17)));
    EXPECT_EQ(pixelOf(place, 30, 30)[3], 0);
    EXPECT_FALSE(screen->visible(slotWindow(1)));
    EXPECT_FALSE(screen->visible(slotWindow(2)));
    screen->takeChangedTextures();
    // A planted tip shows whether the slot is written again: had show() set the slot anew, the
    // attraction's own tip would have replaced it.
    screen->setTip(screen->find(slotWindow(0), 5), "touched");
    panel.show(4, data, {});
    EXPECT_THAT(screen->takeChangedTextures(), testing::IsEmpty());
    EXPECT_EQ(screen->tip(screen->find(slotWindow(0), 5)), "touched") << "the same attraction writes nothing";
}

TEST_F(ChemistryTest, noBitsLeaveEverySlotEmptyAndHidden) {
    // Fills the first slot before clearing the bit, so the test sees a slot being emptied and not
    // one that was never used.
    data[183] = 0b100;
    panel.show(4, data, {});
    data[183] = 0;
    panel.show(4, data, {});
    EXPECT_EQ(panel.chemistry.shown, (std::array<int, 3>{0, 0, 0}));
    for (std::size_t k = 0; k < 3; ++k)
        EXPECT_FALSE(screen->visible(slotWindow(k))) << k;
}

TEST_F(ChemistryTest, aMissingPictureHidesItsPlace) {
    // Opens the entries again without the personality pictures and attaches a page of its own to
    // the newly loaded windows. The slot must still show while its picture window 6 is hidden.
    open(fixture::zoraologyEntries());
    ChemistryPage page;
    const int zoraology = screen->load(0xA99D8A11, fixture::kZoraologyPageScript, 0, 0, -1);
    page.attach(*screen, screen->find(zoraology, 0xA0000000));
    page.showSlot(0, 40);
    EXPECT_TRUE(screen->visible(screen->find(screen->find(zoraology, 0xA0000000), 0x1001)));
    EXPECT_FALSE(screen->visible(screen->find(screen->find(screen->find(zoraology, 0xA0000000), 0x1001), 6)));
}

} // namespace
} // namespace app
