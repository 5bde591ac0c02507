/*
 * Checks the LivePanel, which loads six pages into two holders, places its windows for two sizes
 * and six tab states, and passes clicks and data on to the panels of its pages. LivePanelTest uses
 * plain page scripts and covers attaching, layout and clicks; LivePanelPagesTest swaps in fuller
 * wants and Zoraology pages to reach the panels inside them. In both, the resources are opened
 * before attach, since the pages are loaded there. The fields maximized and tab decide the whole
 * layout, and a click that changes either one takes effect at once. Where a test sets them by
 * hand, it must call layout itself.
 */
#include "app/panels/live_panel.h"

#include "support/live_panel_scripts.h"
#include "support/panel_screen.h"
#include "support/wants_scripts.h"

#include <gmock/gmock.h>

namespace app {
namespace {

namespace panels = wrn::test::panels;
using namespace live_ids;

class LivePanelTest : public wrn::test::PanelScreen {
protected:
    // withoutScript leaves one page script out of the resources, so that a test can see how the
    // panel copes with a page it cannot load.
    void attach(std::uint32_t withoutScript = 0) {
        open(panels::liveResources(withoutScript));
        root = addScript(panels::liveRootText());
        panel.attach(*screen, root);
    }

    int under(std::uint32_t id) const { return screen->find(root, id); }
    // Finds a page by its size, without relying on the handle the panel keeps. This works only as
    // long as the pages in one holder differ in width or height, since the first match is
    // returned. The result is -1 if none fits.
    int page(std::uint32_t script) const {
        const int holder = under(script == kWantsScript ? kWantsHolder : kPageHolder);
        for (int child : screen->children(holder))
            if (screen->width(child) == panels::pageScript(script).width &&
                screen->height(child) == panels::pageScript(script).height)
                return child;
        return -1;
    }
    wrn::ui::Point place(std::uint32_t id) const { return {screen->x(under(id)), screen->y(under(id))}; }
    // Both bars use the same button ids, so the search must start in the bar that is meant. Tabs
    // count from 1, and tab 0 has no button.
    int tabButton(std::uint32_t bar, int tab) const {
        return screen->find(under(bar), kTabButtons[static_cast<std::size_t>(tab - 1)]);
    }

    int root = -1;
    LivePanel panel;
};

TEST_F(LivePanelTest, attachLoadsTheSixPagesUnderTheirHoldersAndAttachesTheParts) {
    attach();
    ASSERT_NE(panel.wantsPage, -1);
    EXPECT_EQ(panel.wantsPage, page(kWantsScript));
    EXPECT_EQ(screen->parent(panel.wantsPage), under(kWantsHolder));
    const std::pair<int, std::uint32_t> pages[] = {{panel.needsPage, kNeedsScript},
                                                   {panel.relationshipsPage, kRelationshipsScript},
                                                   {panel.jobPage, kJobScript},
                                                   {panel.zoraologyPage, kZoraologyScript},
                                                   {panel.rewardsPage, kRewardsScript}};
    for (const auto& [handle, script] : pages) {
        // This must come first: page returns -1 for a page it does not find, and a panel that
        // loaded nothing would hold -1 as well, so the comparison below would pass.
        ASSERT_NE(handle, -1) << std::hex << script;
        EXPECT_EQ(handle, page(script));
        EXPECT_EQ(screen->parent(handle), under(kPageHolder));
    }
    EXPECT_EQ(panel.needsPanel.page, panel.needsPage);
    EXPECT_FALSE(panel.needsPanel.isPet);
    EXPECT_EQ(panel.moodMeter.screen, screen.get());
    EXPECT_EQ(panel.jobPanel.page, panel.jobPage);
    EXPECT_EQ(panel.rewardsPanel.page, panel.rewardsPage);
    EXPECT_EQ(panel.relationshipsPanel.page, panel.relationshipsPage);
    EXPECT_EQ(panel.rewardsPanel.tab2.parts.at(0).cells.size(), 4u);
    ASSERT_EQ(panel.ageMeter.stages.size(), 5u);
    for (std::size_t k = 0; k < 5; ++k) {
        EXPECT_EQ(panel.ageMeter.stages[k].id, kZoraAgeStages[k]);
        EXPECT_NE(panel.ageMeter.stages[k].window, -1);
    }
    // Bit 3 has no icon, and its place in the array holds -1 so that the index of each icon stays
    // the number of its bit.
    EXPECT_EQ(panel.aspirationIcons[3], -1);
    EXPECT_EQ(panel.aspirationIcons[0], under(0xCD8B8B13));
    EXPECT_EQ(panel.aspirationIcons[8], under(0xCD8B8B18));
    EXPECT_TRUE(screen->visible(under(kMaximizeGroup)));
    EXPECT_FALSE(screen->visible(under(0x2E9CAC56)));
    for (std::uint32_t bar : {kTabBar, kMaximizedTabBar}) {
        EXPECT_TRUE(screen->visible(tabButton(bar, 5)));
        EXPECT_FALSE(screen->visible(screen->find(under(bar), 0x8B85BADD)));
    }
    // It opens maximised on the needs tab.
    EXPECT_TRUE(panel.maximized);
    EXPECT_EQ(panel.tab, LivePanel::needs);
    EXPECT_TRUE(screen->visible(panel.needsPage));
}

// The tab without a page still becomes the open tab and shows its empty holder, and the page
// opened before is hidden. Going on to tab 5 shows that the holder takes a page's size again, here
// the rewards page's 300.
TEST_F(LivePanelTest, aMissingPageScriptLeavesItsTabEmptyAndTheRestWorking) {
    attach(kJobScript);
    EXPECT_EQ(panel.jobPage, -1);
    EXPECT_NE(panel.rewardsPage, -1);
    ASSERT_TRUE(panel.clicked(tabButton(kMaximizedTabBar, 3)));
    EXPECT_EQ(panel.tab, LivePanel::job);
    EXPECT_FALSE(screen->visible(panel.needsPage));
    EXPECT_TRUE(screen->visible(under(kPageHolder)));
    ASSERT_TRUE(panel.clicked(tabButton(kMaximizedTabBar, 5)));
    EXPECT_TRUE(screen->visible(panel.rewardsPage));
    EXPECT_EQ(screen->width(under(kPageHolder)), 300);
}

TEST_F(LivePanelTest, layoutPlacesTheWindowsForTheSizeAndTheOpenTab) {
    attach();
    const int capWidth = panels::kCapWidth;
    // The cap stands where the frame ends. With a page open that is the frame's start plus the
    // page's width less 45, so the needs page gives 343 + 200 - 45 = 498 in the normal size. With
    // none open the cap stands at the frame's start itself, and the root ends where the cap does.
    const struct {
        bool maximized;
        std::int32_t tab;
        std::uint32_t cap;
        int capX;
        int rootWidth;
    } cases[] = {
        {true, 1, 0xA94E97EC, 679, 679 + capWidth}, // needs 200 wide: 524 + 200 - 45
        {false, 0, 0xA94E97F2, 343, 343 + capWidth}, {true, 0, 0xA94E97E6, 524, 524 + capWidth},
        {false, 1, 0xA94E97EB, 498, 498 + capWidth}, {false, 3, 0xA94E97EB, 538, 538 + capWidth},
        {true, 5, 0xA94E97EC, 779, 779 + capWidth},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "maximised " << c.maximized << " tab " << c.tab);
        panel.maximized = c.maximized;
        panel.tab = c.tab;
        panel.layout();
        const bool m = c.maximized;
        EXPECT_EQ(screen->visible(under(0xA94E97F6)), m);
        EXPECT_EQ(screen->visible(under(0xA94E97F7)), !m);
        EXPECT_EQ(screen->visible(under(kWantsHolder)), m);
        EXPECT_EQ(place(kWantsHolder), (wrn::ui::Point{333, 92}));
        EXPECT_EQ(screen->width(under(kWantsHolder)), 150);
        EXPECT_EQ(screen->visible(under(0xA94E97E5)), m);
        EXPECT_EQ(place(0xA94E97E5), (wrn::ui::Point{316, 136}));
        EXPECT_EQ(screen->width(under(0xA94E97E5)), 184);
        // The wants take up 184 pixels from 316 on, which pushes the bars and corners to 500 when
        // the panel is maximised.
        const int x = m ? 500 : 316;
        for (const auto& [normal, big] : {std::pair{0xA94E97F3u, 0xA94E97F1u}, std::pair{kTabBar, kMaximizedTabBar}}) {
            const std::uint32_t shown = m ? big : normal;
            EXPECT_TRUE(screen->visible(under(shown))) << std::hex << shown;
            EXPECT_FALSE(screen->visible(under(m ? normal : big)));
            EXPECT_EQ(place(shown), (wrn::ui::Point{x, 136}));
        }
        EXPECT_EQ(screen->visible(under(kNeedsCorner)), !m && c.tab <= 1);
        EXPECT_EQ(screen->visible(under(kMaximizedNeedsCorner)), m && c.tab <= 1);
        if (c.tab <= 1) {
            EXPECT_EQ(place(m ? kMaximizedNeedsCorner : kNeedsCorner), (wrn::ui::Point{x, 136}));
        }

        const bool open = c.tab != 0;
        const int d = m ? 524 : 343;
        EXPECT_EQ(screen->visible(under(kPageHolder)), open);
        EXPECT_EQ(screen->visible(under(kFrame)), open);
        EXPECT_EQ(place(kFrame), (wrn::ui::Point{d, 136}));
        // With no tab open, capX equals d, so the frame's width is 0 and the frame is hidden as
        // well.
        EXPECT_EQ(screen->width(under(kFrame)), c.capX - d);
        // There is one cap for each mix of size and open or closed, and exactly one may show.
        // Checking all four catches one left over from the case before.
        for (std::uint32_t cap : {0xA94E97F2u, 0xA94E97E6u, 0xA94E97EBu, 0xA94E97ECu})
            EXPECT_EQ(screen->visible(under(cap)), cap == c.cap) << std::hex << cap;
        EXPECT_EQ(place(c.cap), (wrn::ui::Point{c.capX, 136}));
        EXPECT_EQ(screen->width(root), c.rootWidth);
        EXPECT_EQ(screen->height(root), 300);
        const int pages[] = {panel.needsPage, panel.relationshipsPage, panel.jobPage, panel.zoraologyPage,
                             panel.rewardsPage};
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(screen->visible(pages[k]), c.tab == k + 1) << k;
        if (open) {
            const int shown = pages[c.tab - 1];
            // The holder's y is worked out from the page's height so that the bottom edge stays at
            // 280 for pages of different heights.
            EXPECT_EQ(place(kPageHolder), (wrn::ui::Point{m ? 514 : 333, 280 - screen->height(shown)}));
            EXPECT_EQ(screen->width(under(kPageHolder)), screen->width(shown));
            EXPECT_EQ(screen->height(under(kPageHolder)), screen->height(shown));
        }
        for (int child : screen->children(under(kMaximizeGroup)))
            EXPECT_EQ(screen->checked(child), m);
        // Both bars must carry the check mark, the hidden one too, so that a change of size shows
        // the right tab without further work.
        for (std::uint32_t bar : {kTabBar, kMaximizedTabBar})
            for (int tab = 1; tab <= 5; ++tab)
                EXPECT_EQ(screen->checked(tabButton(bar, tab)), tab == c.tab) << tab;
        // The pages that follow the size.
        EXPECT_EQ(screen->visible(screen->find(panel.needsPage, 0xA001)), m);
        EXPECT_EQ(screen->visible(screen->find(panel.needsPage, 0xA002)), !m);
        EXPECT_EQ(screen->visible(screen->find(panel.zoraologyPage, 0xA002)), m);
        EXPECT_EQ(screen->visible(screen->find(panel.zoraologyPage, 0xA001)), !m);
        EXPECT_EQ(panel.rewardsPanel.maximized, m);
    }
}

// Opening and closing depends only on the tab, not on the bar the button sits in. A button of the
// open tab closes it, and a button of another tab switches straight over.
TEST_F(LivePanelTest, tabButtonsOfEitherBarOpenAndCloseTheirPage) {
    attach();
    const int needsWidth = panels::pageScript(kNeedsScript).width;
    // The open tab's button closes the page: the panel shrinks to its closed width.
    ASSERT_TRUE(panel.clicked(tabButton(kMaximizedTabBar, 1)));
    EXPECT_EQ(panel.tab, LivePanel::none);
    EXPECT_FALSE(screen->visible(under(kPageHolder)));
    EXPECT_FALSE(screen->visible(under(kFrame)));
    EXPECT_TRUE(screen->visible(under(0xA94E97E6)));
    EXPECT_EQ(screen->width(root), 524 + panels::kCapWidth);
    // The hidden bar's button acts alike, and both bars show the same tab.
    ASSERT_TRUE(panel.clicked(tabButton(kTabBar, 2)));
    EXPECT_EQ(panel.tab, LivePanel::relationships);
    EXPECT_TRUE(screen->checked(tabButton(kTabBar, 2)));
    EXPECT_TRUE(screen->checked(tabButton(kMaximizedTabBar, 2)));
    ASSERT_TRUE(panel.clicked(tabButton(kMaximizedTabBar, 1)));
    EXPECT_EQ(screen->width(root), 524 + needsWidth - 45 + panels::kCapWidth);
    ASSERT_TRUE(panel.clicked(tabButton(kTabBar, 1)));
    EXPECT_EQ(panel.tab, LivePanel::none);
}

TEST_F(LivePanelTest, theMaximiseButtonsFlipTheSizeAndOtherClicksGoToThePages) {
    attach();
    const int group = under(kMaximizeGroup);
    // The panel starts maximised, so the first click makes it small and the second, on a button
    // outside the group's children, makes it large again.
    ASSERT_TRUE(panel.clicked(screen->children(group).at(1)));
    EXPECT_FALSE(panel.maximized);
    EXPECT_FALSE(screen->checked(screen->children(group).at(0)));
    ASSERT_TRUE(panel.clicked(under(kMaximizeToo)));
    EXPECT_TRUE(panel.maximized);
    EXPECT_FALSE(panel.clicked(group)) << "the group itself is no button";

    // The relationships and rewards pages take their own clicks.
    EXPECT_TRUE(panel.clicked(screen->find(panel.relationshipsPage, 0x1009)));
    EXPECT_TRUE(panel.relationshipsPanel.large);
    panel.setRelationships(std::vector<RelationshipsPanel::Person>(3), 2);
    EXPECT_EQ(panel.relationshipsPanel.species, 2);
    RewardsPanel::Zora zora;
    // The rewards panel needs a Zora with a second tab before its tab button can be used, so show
    // must come before the click.
    zora.tab2 = true;
    panel.rewardsPanel.show(zora);
    EXPECT_TRUE(panel.clicked(screen->find(screen->find(panel.rewardsPage, 0xD0000000), 2)));
    EXPECT_EQ(panel.rewardsPanel.tab, 2);
    EXPECT_FALSE(panel.clicked(under(0xA94E97F7)));
    EXPECT_FALSE(panel.clicked(panel.wantsPage)) << "the wants page itself is no slot";
    EXPECT_FALSE(panel.clicked(-1));
    // A panel that was never attached has no screen to look windows up on, and must refuse the
    // click.
    EXPECT_FALSE(LivePanel{}.clicked(root));
    // A tab button's id outside the tab bars is no tab button.
    const int stray = addScript("<LEGACY iid=IGZWinBtn id=0x0D8AB291 area=(0,0,5,5) winflag_visible=yes>\n");
    EXPECT_FALSE(panel.clicked(stray));
    EXPECT_EQ(panel.tab, LivePanel::needs);
}

// Bit n shows the icon at index n. 0x1F sets bits 0 to 4 but shows four icons, because bit 3 has
// none, and 0x08 alone therefore shows nothing. Each case also has to hide the icons of the one
// before.
TEST_F(LivePanelTest, theAspirationIconsFollowTheBitsButBitThreeHasNone) {
    attach();
    const struct {
        std::int16_t bits;
        std::vector<std::uint32_t> shown;
    } cases[] = {{0x1F, {0xCD8B8B13, 0xCD8B8B11, 0xCD8B8B14, 0xCD8B8B15}},
                 {0x08, {}},
                 {0x100, {0xCD8B8B18}},
                 {0x60, {0xCD8B8B12, 0xCD8B8B16}},
                 {0, {}}};
    for (const auto& c : cases) {
        panel.setAspiration(c.bits);
        std::vector<std::uint32_t> shown;
        // The entry of 0 stands for the bit without an icon and has no window to ask about. The
        // list is in bit order, which is why the comparison ignores the order.
        for (std::uint32_t id : kAspirationIcons)
            if (id != 0 && screen->visible(under(id))) shown.push_back(id);
        EXPECT_THAT(shown, testing::UnorderedElementsAreArray(c.shown)) << c.bits;
    }
    LivePanel{}.setAspiration(0x1F);
}

// The live panel over the lot's own wants and Zoraology pages in place of the plain ones.
class LivePanelPagesTest : public LivePanelTest {
protected:
    // The base attach cannot be used, because it opens the plain resources only. The plain wants
    // and Zoraology scripts are dropped before the others are added, so if either page loads it
    // comes from liveEntries, and the two checks at the end stop the tests if one does not.
    void SetUp() override {
        LivePanelTest::SetUp();
        std::vector<wrn::test::RawEntry> entries;
        for (wrn::test::RawEntry& entry : panels::liveResources())
            if (entry.instance != kWantsScript && entry.instance != kZoraologyScript)
                entries.push_back(std::move(entry));
        for (wrn::test::RawEntry& entry : wrn::test::wants::liveEntries())
            entries.push_back(std::move(entry));
        open(std::move(entries));
        root = addScript(panels::liveRootText());
        panel.attach(*screen, root);
        ASSERT_NE(panel.wantsPage, -1);
        ASSERT_NE(panel.zoraologyPage, -1);
    }

    int inZoraology(std::uint32_t id) const { return screen->find(panel.zoraologyPage, id); }
    // The halves of a page, and different pages, reuse the same ids: 0x1009 is in both the
    // interests and the memories, for instance. The search has to go through the half, as one from
    // the page could find the wrong window.
    int inHalf(int page, std::uint32_t half, std::uint32_t id) const {
        return screen->find(screen->find(page, half), id);
    }

    // Numbers the wants from first upwards, so a test can tell from the number which slot was hit:
    // with first 100, slot 1 holds 101. The icons restart at kFirstIcon in each call, so two lists
    // share them.
    static std::vector<WantsPanel::Want> someWants(std::uint32_t first, std::size_t count) {
        std::vector<WantsPanel::Want> made(count);
        for (std::size_t i = 0; i < count; ++i) {
            made[i].want = first + static_cast<std::uint32_t>(i);
            made[i].icon = wrn::test::wants::kFirstIcon + static_cast<std::uint32_t>(i);
        }
        return made;
    }
};

TEST_F(LivePanelPagesTest, attachGivesTheWantsAndZoraologyPanelsTheirPages) {
    EXPECT_EQ(panel.wantsPanel.screen, screen.get());
    EXPECT_EQ(panel.wantsPanel.window, panel.wantsPage);
    ASSERT_EQ(panel.wantsPanel.layouts.size(), kLayouts.size());
    // The layouts are found on attaching but stay hidden until show has wants to put in them.
    for (const WantsPanel::Layout& layout : panel.wantsPanel.layouts) {
        EXPECT_NE(layout.window, -1);
        EXPECT_FALSE(screen->visible(layout.window));
    }
    EXPECT_EQ(panel.zoraologyPanel.window, panel.zoraologyPage);
    EXPECT_EQ(panel.zoraologyPanel.interests.window, inZoraology(kInterestsTab.page));
    EXPECT_EQ(panel.zoraologyPanel.hobbies.window, inZoraology(kHobbiesTab.page));
    EXPECT_EQ(panel.zoraologyPanel.memories.page, inZoraology(kMemoriesTab.page));
    EXPECT_EQ(panel.zoraologyPanel.tab, kPersonalityTab.tab);
    EXPECT_EQ(panel.zoraologyPanel.interests.smallCells.size(), 9u);
}

TEST_F(LivePanelPagesTest, theWantsTakeClicksOnlyWhileMaximisedAndTheZoraologyPanelTakesItsOwn) {
    panel.wantsPanel.show(someWants(100, 4), someWants(200, 3), 4, 3, {1, false, nullptr});
    // The slot's button is looked up after show, and its handle is kept through both changes of
    // size. The same click is refused when the panel is small and taken when it is large, so only
    // the size can make the difference.
    const WantsPanel::Layout& layout = panel.wantsPanel.layouts.at(0);
    const int slotButton = screen->find(layout.wantSlots.at(1).window, kWantHighlight);
    ASSERT_NE(slotButton, -1);

    // Not maximised, the wants beside the panel are hidden and no one else takes the click.
    ASSERT_TRUE(panel.clicked(under(kMaximizeToo)));
    ASSERT_FALSE(panel.maximized);
    EXPECT_FALSE(panel.clicked(slotButton));
    EXPECT_FALSE(panel.wantsPanel.popupWant.has_value());

    ASSERT_TRUE(panel.clicked(under(kMaximizeToo)));
    EXPECT_TRUE(panel.clicked(slotButton));
    ASSERT_TRUE(panel.wantsPanel.popupWant.has_value());
    // Slot 1 of the wants numbered from 100 is 101, which proves that the popup got the want of
    // the clicked slot and not just any.
    EXPECT_EQ(panel.wantsPanel.popupWant->want, 101u);

    ASSERT_TRUE(panel.clicked(tabButton(kMaximizedTabBar, 4)));
    EXPECT_TRUE(screen->visible(panel.zoraologyPage));
    EXPECT_TRUE(panel.clicked(inZoraology(kInterestsTab.tab)));
    EXPECT_EQ(panel.zoraologyPanel.tab, kInterestsTab.tab);
    EXPECT_TRUE(screen->visible(inZoraology(kInterestsTab.page)));
    EXPECT_TRUE(panel.clicked(inHalf(inZoraology(kInterestsTab.page), 0x1000, 0x1009)));
    EXPECT_TRUE(panel.zoraologyPanel.interests.large);
    // The interests tab is the open one, yet the memories take this click. The Zoraology panel
    // offers clicks to its pages whether they are shown or not.
    EXPECT_TRUE(panel.clicked(inHalf(inZoraology(kMemoriesTab.page), 0x1000, 0x1009)));
    EXPECT_TRUE(panel.zoraologyPanel.memories.large);
    EXPECT_EQ(panel.tab, LivePanel::zoraology) << "the page's clicks leave the live panel's tab alone";
}

TEST_F(LivePanelPagesTest, theZoraologyPagesFollowTheSizeAndTheMemoriesArePassedOn) {
    const int interests = inZoraology(kInterestsTab.page);
    const int hobbies = inZoraology(kHobbiesTab.page);
    const int memories = inZoraology(kMemoriesTab.page);
    // The panel starts maximised, so the first false is already a change, and the last one shows
    // that the way back from the large size works too. The interests are checked in both halves
    // because each has its own pair of windows.
    for (const bool m : {false, true, false}) {
        SCOPED_TRACE(m);
        panel.maximized = m;
        panel.layout();
        EXPECT_EQ(screen->visible(inHalf(interests, 0x1000, 0xA1)), m);
        EXPECT_EQ(screen->visible(inHalf(interests, 0x1000, 0xA2)), !m);
        EXPECT_EQ(screen->visible(inHalf(interests, 0x2000, 0xB1)), m);
        EXPECT_EQ(screen->visible(inHalf(interests, 0x2000, 0xB2)), !m);
        EXPECT_EQ(screen->visible(inHalf(hobbies, 0x1000, 0xA1)), m);
        EXPECT_EQ(screen->visible(inHalf(hobbies, 0x1000, 0xA2)), !m);
        EXPECT_EQ(screen->visible(inHalf(memories, 0x1000, 161)), m);
        EXPECT_EQ(screen->visible(inHalf(memories, 0x1000, 162)), !m);
    }
    const std::vector<MemoriesPage::Memory> shown{{"first", "about it", "", false, nullptr, nullptr},
                                                  {"second", "", "Ana", true, nullptr, nullptr}};
    panel.setMemories(shown);
    // The vectors are compared as a whole, so an entry lost, reordered or altered on its way
    // through the two panels fails the test.
    EXPECT_EQ(panel.zoraologyPanel.memories.memories, shown);
}

} // namespace
} // namespace app
