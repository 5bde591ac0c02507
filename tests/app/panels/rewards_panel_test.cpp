/*
 * Checks RewardsPanel, which spreads a person's rewards over four tabs of paged lists. The fixture
 * attaches it to a page made from scripts; show() takes over the data, selectTab(), clicked() and
 * setMaximized() change what is in view, and layout() settles which windows are visible. A tab
 * without its availability flag gives way to tab 3, the inventory, which needs none. The tests
 * read the result from the screen: one background out of twelve, the list windows, and the
 * pictures, counts and tips in the cells.
 */
#include "app/panels/rewards_panel.h"

#include "support/live_panel_scripts.h"
#include "support/panel_screen.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <climits>

namespace app {
namespace {

namespace panels = wrn::test::panels;
using Item = RewardsPanel::Item;

class RewardsPanelTest : public wrn::test::PanelScreen {
protected:
    void attach(std::vector<wrn::test::RawEntry> resources = panels::rewardsResources()) {
        open(std::move(resources));
        page = addScript(panels::rewardsPageText());
        panel.attach(*screen, page);
    }

    int under(std::uint32_t id) const { return screen->find(page, id); }
    // State 3 is the look of a button that takes no clicks.
    bool enabled(int h) const { return at(h).state != 3; }
    // The backgrounds shown, of the twelve.
    std::vector<std::uint32_t> shownBackgrounds() const {
        std::vector<std::uint32_t> shown;
        // Goes through the pairs in their declared order and collects every match, so a second
        // background left on by mistake shows up in the result.
        for (const auto& pair : RewardsPanel::kBackgrounds)
            for (std::uint32_t id : pair)
                if (screen->visible(under(id))) shown.push_back(id);
        return shown;
    }
    // The items are alike and share one picture, so a test changes just the fields it is about.
    std::vector<Item> items(int count, bool available = true) {
        std::vector<Item> made(static_cast<std::size_t>(count));
        for (Item& item : made) {
            item.picture = picture;
            item.available = available;
        }
        return made;
    }
    // Part 0 is the small layout of a list and part 1 the large one, where there is one. at()
    // throws on an index that doesn't exist, so a list without cells fails cleanly.
    int cell(const RewardsPanel::List& list, std::size_t part, std::size_t n) const {
        return list.parts.at(part).cells.at(n);
    }

    // All 16 pixels are 200, 100, 50, 255. Three different colour values make a greyed copy, whose
    // channels are equal, easy to tell from the original.
    std::shared_ptr<const wrn::tga::Pixels> picture =
        std::make_shared<const wrn::tga::Pixels>(wrn::tga::Pixels{4, 4, [] {
                                                                      std::vector<std::uint8_t> rgba;
                                                                      for (int k = 0; k < 16; ++k)
                                                                          rgba.insert(rgba.end(), {200, 100, 50, 255});
                                                                      return rgba;
                                                                  }()});
    int page = -1;
    RewardsPanel panel;
};

TEST_F(RewardsPanelTest, cellsFillTheAreaInWholeColumnsCentredAndTheLargePartHasTwoRows) {
    attach();
    for (const RewardsPanel::List* list : {&panel.tab1, &panel.tab2}) {
        ASSERT_EQ(list->parts.size(), 1u);
        ASSERT_EQ(list->parts[0].cells.size(), 4u);
        for (std::size_t n = 0; n < 4; ++n) {
            // Cells are 40 wide. What is left of the area after four whole columns is split
            // between the sides, which puts the first cell at 5 and the others at 45, 85 and 125.
            EXPECT_EQ(screen->x(cell(*list, 0, n)), 5 + 40 * static_cast<int>(n));
            EXPECT_EQ(screen->y(cell(*list, 0, n)), 0);
            EXPECT_FALSE(screen->visible(cell(*list, 0, n)));
        }
    }
    ASSERT_EQ(panel.tab3.parts.size(), 2u);
    EXPECT_EQ(panel.tab3.parts[0].cells.size(), 4u);
    ASSERT_EQ(panel.tab3.parts[1].cells.size(), 8u);
    // Cell 4 opens the second row, one cell height of 50 down. Cell 7 ends it, at 5 + 3 * 40 =
    // 125.
    EXPECT_EQ(screen->y(cell(panel.tab3, 1, 4)), 50);
    EXPECT_EQ(screen->x(cell(panel.tab3, 1, 7)), 125);
    // Only the cells stay in the areas: the measuring cell is gone.
    EXPECT_EQ(screen->children(screen->find(under(0x60000000), 0x1006)).size(), 4u);
    EXPECT_FALSE(screen->visible(screen->find(under(0x13000000), 0x2008)));
    EXPECT_FALSE(enabled(under(0x80000000)));
    EXPECT_FALSE(enabled(under(0x90000000)));
    EXPECT_TRUE(screen->checked(under(0x70000000)));
}

TEST_F(RewardsPanelTest, aCellScriptThatDoesntLoadLeavesItsListWithoutCells) {
    // The cell script of tab 3 is absent here. Both parts of that list go without cells, while tab
    // 2, which has a script of its own, keeps its four.
    attach(panels::rewardsResources(40, 50, false));
    EXPECT_TRUE(panel.tab3.parts[0].cells.empty());
    EXPECT_TRUE(panel.tab3.parts[1].cells.empty());
    EXPECT_EQ(panel.tab2.parts[0].cells.size(), 4u);
    RewardsPanel::Zora zora;
    zora.tab3Items = items(3);
    // With items but no cell to put them in, the list and its background must still appear.
    panel.show(zora);
    EXPECT_TRUE(screen->visible(under(0x13000000)));
    EXPECT_THAT(shownBackgrounds(), testing::ElementsAre(0x12000000u));
}

// The backgrounds come in pairs, one plain and one maximised. Tab 3 uses its large pair only when
// it has items, as an empty inventory falls back to the small pair plus the empty window. Tab 4
// follows the large setting of tab 3 whether there are items or not.
TEST_F(RewardsPanelTest, theTabFlagsListsSizeAndMaximisingChooseOneBackgroundOfTwelve) {
    attach();
    const struct {
        std::int32_t tab;
        bool flag; // the availability flag of that tab
        int tab3Items;
        bool large;
        bool maximized;
        std::uint32_t background;
        std::uint32_t list; // the one list window shown, 0 for none
        bool empty;         // the empty-inventory window shown
    } cases[] = {
        {1, true, 0, false, false, 0x20000000, 0x50000000, false},
        {1, true, 0, false, true, 0x10000000, 0x50000000, false},
        {1, false, 2, false, false, 0x12000000, 0x13000000, false},
        {2, true, 0, false, false, 0x40000000, 0x60000000, false},
        {2, true, 0, true, true, 0x30000000, 0x60000000, false},
        {2, false, 0, false, false, 0x12000000, 0, true},
        {3, true, 0, false, false, 0x12000000, 0, true},
        {3, true, 0, true, false, 0x12000000, 0, true},
        {3, true, 0, true, true, 0x11000000, 0, true},
        {3, true, 2, true, false, 0x18000000, 0x13000000, false},
        {3, true, 2, true, true, 0x17000000, 0x13000000, false},
        {3, true, 2, false, true, 0x11000000, 0x13000000, false},
        {4, true, 0, true, false, 0x1E000000, 0x19000000, false},
        {4, true, 0, true, true, 0x1D000000, 0x19000000, false},
        {4, true, 2, false, false, 0x1C000000, 0x19000000, false},
        {4, true, 2, false, true, 0x1B000000, 0x19000000, false},
        {4, false, 0, true, false, 0x12000000, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "tab " << c.tab << " flag " << c.flag << " items " << c.tab3Items
                                        << " large " << c.large << " maximised " << c.maximized);
        RewardsPanel::Zora zora;
        // All flags start true, then the conditional picks the flag of the tested tab and
        // overwrites it. Tab 3 has no flag, so its cases end up on tab4, where the second half of
        // the right side keeps the value true.
        zora.tab1 = zora.tab2 = zora.tab4 = true;
        (c.tab == 1 ? zora.tab1 : c.tab == 2 ? zora.tab2 : zora.tab4) = c.flag || c.tab == 3;
        zora.tab3Items = items(c.tab3Items);
        zora.points = c.tab3Items; // every case differs from the one before
        // These fields are written directly, past the methods that normally change them, so
        // layout() is called below to bring the windows in line.
        panel.tab3.large = c.large;
        panel.tab = c.tab;
        panel.maximized = c.maximized;
        panel.show(zora);
        panel.layout();
        EXPECT_THAT(shownBackgrounds(), testing::ElementsAre(c.background));
        for (std::uint32_t list : {0x50000000u, 0x60000000u, 0x13000000u, 0x19000000u})
            EXPECT_EQ(screen->visible(under(list)), list == c.list) << std::hex << list;
        const int empty = under(0x16000000);
        EXPECT_EQ(screen->visible(empty), c.empty);
        // Of the four children of the empty window just the last one belongs to this state; the
        // others stay hidden in every case.
        for (std::uint32_t hidden : {0x16001000u, 0x16001001u, 0x16001002u})
            EXPECT_FALSE(screen->visible(screen->find(empty, hidden)));
        EXPECT_TRUE(screen->visible(screen->find(empty, 0x16001003)));
        // An unavailable tab is replaced in panel.tab itself, not merely drawn as tab 3.
        EXPECT_EQ(panel.tab, c.flag || c.tab == 3 ? c.tab : 3);
    }
}

TEST_F(RewardsPanelTest, maximisingSwitchesToTheTwinAndKeepsTheTab) {
    attach();
    RewardsPanel::Zora zora;
    zora.tab2 = true;
    panel.show(zora);
    panel.selectTab(2);
    panel.layout();
    EXPECT_THAT(shownBackgrounds(), testing::ElementsAre(0x40000000u));
    // No layout() follows, so setMaximized() has to update the windows by itself, in both
    // directions.
    panel.setMaximized(true);
    EXPECT_THAT(shownBackgrounds(), testing::ElementsAre(0x30000000u));
    EXPECT_EQ(panel.tab, 2);
    panel.setMaximized(false);
    EXPECT_THAT(shownBackgrounds(), testing::ElementsAre(0x40000000u));
}

// There are two twin buttons: the first shows when at least one item of tab 2 is available, the
// second when none is. Each has eight children, of which the one for the aspiration shows: 16
// gives child 3, 2 gives 1, 256 gives 8 and 1 gives 5, while 8 has none.
TEST_F(RewardsPanelTest, theAspirationButtonShowsTheChildOfTheZorasAspiration) {
    attach();
    const struct {
        std::int16_t aspiration;
        bool anyAvailable;
        bool tab2;
        std::uint32_t button;
        std::uint32_t child; // 0: none shown
    } cases[] = {
        {16, true, true, 0xC0000000, 3}, {16, false, true, 0xD0000000, 3},  {8, true, true, 0xC0000000, 0},
        {2, true, false, 0xC0000000, 1}, {256, false, true, 0xD0000000, 8}, {1, true, true, 0xC0000000, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "aspiration " << c.aspiration << " available " << c.anyAvailable);
        RewardsPanel::Zora zora;
        zora.aspiration = c.aspiration;
        zora.tab2 = c.tab2;
        zora.tab2Items = items(2, false);
        // The first item stays unavailable throughout, so one available item further on has to be
        // enough.
        zora.tab2Items[1].available = c.anyAvailable;
        panel.show(zora);
        // Where the tab2 flag is off, this selection falls back to tab 3, which is why nothing is
        // checked in that case.
        panel.selectTab(2);
        panel.layout();
        for (std::uint32_t button : {0xC0000000u, 0xD0000000u}) {
            const int window = under(button);
            EXPECT_EQ(screen->visible(window), button == c.button);
            EXPECT_EQ(enabled(window), c.tab2);
            for (std::uint32_t n = 1; n <= 8; ++n) {
                const int child = screen->find(window, n);
                // Enabled and checked are tested on the hidden children too, so a child that
                // appears later with another aspiration is already in the right state.
                EXPECT_EQ(screen->visible(child), n == c.child) << n;
                EXPECT_EQ(enabled(child), c.tab2);
                EXPECT_EQ(screen->checked(child), c.tab2) << "checked on tab 2 only";
            }
        }
    }
}

TEST_F(RewardsPanelTest, buttonClicksChooseTabsFallingBackToTheInventory) {
    attach();
    RewardsPanel::Zora zora;
    zora.tab2 = true;
    zora.tab4 = false;
    zora.tab1Items = items(1);
    panel.show(zora);
    // Clicks arrive on the small child windows, not on the button around them, so the panel has to
    // recognise any child of either twin.
    const int aspirationChild = screen->find(under(0xC0000000), 3);
    const struct {
        int window;
        bool tab2;
        std::int32_t tab;
    } cases[] = {
        {aspirationChild, true, 2},    {screen->find(under(0xD0000000), 6), true, 2},
        {aspirationChild, false, 3},   {under(0xA0000000), false, 3}, // the career tab isn't there
        {under(0x1A000000), false, 3}, {under(0x14000000), true, 3},
    };
    for (const auto& c : cases) {
        zora.tab2 = c.tab2;
        panel.show(zora);
        // Starting from tab 1 makes sure that a result of 3 comes from the click and was not there
        // before.
        panel.tab = 1;
        EXPECT_TRUE(panel.clicked(c.window));
        EXPECT_EQ(panel.tab, c.tab);
    }
    // With its flag set, tab 1 can be reached at last, which shows that the earlier fallback to 3
    // came from the flag alone.
    zora.tab1 = true;
    panel.show(zora);
    EXPECT_TRUE(panel.clicked(under(0xB0000000)));
    EXPECT_EQ(panel.tab, 1);
    EXPECT_TRUE(screen->checked(under(0xA0000000)));
    EXPECT_TRUE(screen->visible(under(0xA0000000))) << "a tab-1 item is available";
    EXPECT_FALSE(panel.clicked(under(0x70000000)));
    EXPECT_FALSE(panel.clicked(-1));
    EXPECT_FALSE(panel.clicked(addScript(panels::rewardsCellText(4, 4, false)))) << "not under the page";
    // A panel that was never attached has no page to compare with and must refuse the click.
    EXPECT_FALSE(RewardsPanel{}.clicked(page));
}

TEST_F(RewardsPanelTest, cellsShowMaskedOrGreyedPicturesCountsAndPriceTips) {
    attach();
    RewardsPanel::Zora zora;
    zora.tab3Items = items(3);
    zora.tab3Items[1].available = false;
    // A count of 1 hides the count window, and 12 reads x12. The third item has no picture, and
    // the fourth cell has no item at all.
    zora.tab3Items[0].count = 1;
    zora.tab3Items[1].count = 12;
    zora.tab3Items[0].price = 1234567;
    zora.tab3Items[2].picture = nullptr;
    panel.show(zora);
    const int first = cell(panel.tab3, 0, 0);
    const int second = cell(panel.tab3, 0, 1);
    EXPECT_THAT(firstPixel(screen->find(first, 0xA002)),
                testing::ElementsAre(200, 100, 50, panels::kAvailableMaskAlpha));
    // An unavailable item is turned grey, with 125 in all three channels, and cut by a mask of its
    // own, so both colour and alpha differ from the available cell.
    EXPECT_THAT(firstPixel(screen->find(second, 0xA002)),
                testing::ElementsAre(125, 125, 125, panels::kUnavailableMaskAlpha));
    EXPECT_TRUE(enabled(screen->find(first, 0xA001)));
    EXPECT_FALSE(enabled(screen->find(second, 0xA001)));
    EXPECT_FALSE(screen->visible(screen->find(cell(panel.tab3, 0, 2), 0xA002)));
    EXPECT_FALSE(screen->visible(screen->find(first, 0x2000)));
    EXPECT_TRUE(screen->visible(screen->find(second, 0x2000)));
    EXPECT_EQ(screen->text(screen->find(second, 0x2000)), "x12");
    EXPECT_EQ(screen->tip(screen->find(first, 0xA003)), "1,234,567");
    EXPECT_EQ(screen->tip(screen->find(second, 0xA003)), "");
    EXPECT_FALSE(screen->visible(cell(panel.tab3, 0, 3)));

    // An equal item draws nothing again, though the panel lays out for the changed points.
    screen->takeChangedTextures();
    zora.points = 5;
    panel.show(zora);
    EXPECT_TRUE(screen->takeChangedTextures().empty());
    // A changed one does.
    zora.tab3Items[0].available = false;
    panel.show(zora);
    // Exactly one texture may change, that of the first cell: its neighbours hold equal items and
    // must not be painted again.
    EXPECT_THAT(screen->takeChangedTextures(), testing::ElementsAre(at(screen->find(first, 0xA002)).image));
}

// Four cells a page put the fifth item into cell 0 of page 1, the cell that just showed the price
// 20. It has no price, so the old tip has to be cleared and not merely left unset.
TEST_F(RewardsPanelTest, aCellThatShowedAPriceKeepsNoTipForAnItemWithout) {
    attach();
    RewardsPanel::Zora zora;
    zora.tab3Items = items(5);
    zora.tab3Items[0].price = 20;
    panel.show(zora);
    ASSERT_EQ(screen->tip(screen->find(cell(panel.tab3, 0, 0), 0xA003)), "20");
    ASSERT_TRUE(panel.clicked(screen->find(under(0x13000000), 0x1005)));
    EXPECT_EQ(screen->tip(screen->find(cell(panel.tab3, 0, 0), 0xA003)), "");
}

TEST_F(RewardsPanelTest, theIconShowsOnlyInCellsThatHaveItsWindow) {
    attach();
    RewardsPanel::Zora zora;
    zora.tab1 = true;
    zora.tab1Items = items(2);
    zora.tab1Items[0].icon = picture;
    panel.show(zora);
    panel.selectTab(1);
    panel.layout();
    const int withIcon = screen->find(cell(panel.tab1, 0, 0), 0xA006);
    EXPECT_TRUE(screen->visible(withIcon));
    // Alpha 255 means that the icon is drawn as it is, without the mask that cuts the item's
    // picture.
    EXPECT_THAT(firstPixel(withIcon), testing::ElementsAre(200, 100, 50, 255));
    EXPECT_FALSE(screen->visible(screen->find(cell(panel.tab1, 0, 1), 0xA006)));
    // The tab-1 list's own masks: 200 available.
    EXPECT_THAT(firstPixel(screen->find(cell(panel.tab1, 0, 0), 0xA002)), testing::ElementsAre(200, 100, 50, 200));
}

TEST_F(RewardsPanelTest, pointsReadGroupedAndTheFlagWindowsFollowTheOptionalFlag) {
    attach();
    // INT_MIN is the hard case for grouping, as its positive counterpart doesn't fit in an int.
    // -1000 checks that the sign isn't counted as a digit, which would move the commas.
    const struct {
        std::int32_t points;
        const char* text;
        std::optional<bool> flag;
    } cases[] = {{1234567, "1,234,567", std::nullopt},
                 {-1000, "-1,000", false},
                 {999, "999", true},
                 {INT_MIN, "-2,147,483,648", std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        RewardsPanel::Zora zora;
        zora.tab2 = true;
        zora.points = c.points;
        zora.flag = c.flag;
        panel.show(zora);
        panel.selectTab(2);
        panel.layout();
        EXPECT_EQ(screen->text(screen->find(under(0x60000000), 161)), c.text);
        // The flag has three states. True shows two windows; false and no value both show
        // 0xE0000001 instead, and that one is enabled only if there is a value.
        const bool on = c.flag.value_or(false);
        EXPECT_EQ(screen->visible(under(0xE0000000)), on);
        EXPECT_EQ(screen->visible(under(0xE0000005)), on);
        EXPECT_EQ(screen->visible(under(0xE0000001)), !on);
        EXPECT_EQ(enabled(under(0xE0000001)), c.flag.has_value());
    }
}

TEST_F(RewardsPanelTest, pagesStepThroughTheItemsAndFallBackWhenTheyShrink) {
    attach();
    RewardsPanel::Zora zora;
    zora.tab3Items = items(10);
    for (int k = 0; k < 10; ++k)
        zora.tab3Items[static_cast<std::size_t>(k)].count = k + 2;
    panel.show(zora);
    const int list = under(0x13000000);
    const int previous = screen->find(list, 0x1004);
    const int next = screen->find(list, 0x1005);
    auto countIn = [&](std::size_t n) { return screen->text(screen->find(cell(panel.tab3, 0, n), 0x2000)); };
    EXPECT_FALSE(screen->visible(previous));
    EXPECT_TRUE(screen->visible(next));
    ASSERT_TRUE(panel.clicked(next));
    ASSERT_TRUE(panel.clicked(next));
    // Ten items at four a page make pages of 4, 4 and 2. Page 2 starts with item 8, hence x10 and
    // x11.
    EXPECT_EQ(panel.tab3.page, 2);
    EXPECT_EQ(countIn(0), "x10");
    EXPECT_EQ(countIn(1), "x11");
    EXPECT_FALSE(screen->visible(cell(panel.tab3, 0, 2)));
    EXPECT_TRUE(screen->visible(previous));
    EXPECT_FALSE(screen->visible(next));
    // Past the end the page comes back to the last one that has items.
    ASSERT_TRUE(panel.clicked(next));
    EXPECT_EQ(panel.tab3.page, 2);
    // Three items fit on one page, so page 2 no longer exists and the list returns to page 0 by
    // itself.
    zora.tab3Items.resize(3);
    panel.show(zora);
    EXPECT_EQ(panel.tab3.page, 0);
    EXPECT_EQ(countIn(0), "x2");
    EXPECT_FALSE(screen->visible(previous));

    // The size button shows the large part, eight cells a page.
    ASSERT_TRUE(panel.clicked(screen->find(list, 0x2009)));
    EXPECT_FALSE(panel.tab3.large);
    ASSERT_TRUE(panel.clicked(screen->find(list, 0x1009)));
    EXPECT_TRUE(panel.tab3.large);
    EXPECT_TRUE(screen->visible(panel.tab3.parts[1].window));
    EXPECT_FALSE(screen->visible(panel.tab3.parts[0].window));
    // The large part has eight cells, and the same three items fill three of them.
    EXPECT_EQ(std::count_if(panel.tab3.parts[1].cells.begin(), panel.tab3.parts[1].cells.end(),
                            [&](int c) { return screen->visible(c); }),
              3);
    EXPECT_THAT(shownBackgrounds(), testing::ElementsAre(0x18000000u));
    // One-part lists take no size clicks.
    zora.tab2 = true;
    panel.show(zora);
    panel.selectTab(2);
    EXPECT_FALSE(panel.clicked(screen->find(under(0x60000000), 0x1009)));
}

} // namespace
} // namespace app
