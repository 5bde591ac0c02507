/*
 * Checks the PetPanel: the pages it loads, the layout for each tab, the way clicks are passed on,
 * and the job and petology pages it fills from data cells. A test calls attach first, which opens
 * the resources, builds the root window and hands both to the panel. After that it either clicks
 * windows or sets panel.tab and calls layout itself, and reads the result from the screen. The
 * pet's pages all sit in one holder, and tab 0 means that none of them is open.
 */
#include "app/panels/live_panel.h"

#include "support/live_panel_scripts.h"
#include "support/panel_screen.h"

#include <gmock/gmock.h>

#include <vector>

namespace app {
namespace {

namespace panels = wrn::test::panels;
using namespace live_ids;

class PetPanelTest : public wrn::test::PanelScreen {
protected:
    // The resources must be open before the panel attaches, because attaching loads the page
    // scripts from them. withoutSign names a sign whose picture is left out, and the default
    // leaves out none that the tests use.
    void attach(int withoutSign = 0) {
        open(panels::liveResources(0, withoutSign));
        root = addScript(panels::petRootText());
        panel.attach(*screen, root);
    }

    int under(std::uint32_t id) const { return screen->find(root, id); }
    // Tabs count from 1 while kTabButtons counts from 0. Tab 0 has no button and must not be
    // passed, since the index would wrap round to a huge value.
    int tabButton(int tab) const {
        return screen->find(under(kPetTabBar), kTabButtons[static_cast<std::size_t>(tab - 1)]);
    }
    bool jobRow(std::uint32_t id) const { return screen->visible(screen->find(panel.jobPage, id)); }
    int inPetology(std::uint32_t id) const { return screen->find(panel.petologyPage, id); }

    int root = -1;
    PetPanel panel;
};

TEST_F(PetPanelTest, attachLoadsThePetPagesAndTheSixPetStages) {
    attach();
    for (const auto& [handle, script] :
         {std::pair{panel.needsPage, kNeedsScript}, std::pair{panel.relationshipsPage, kRelationshipsScript},
          std::pair{panel.jobPage, kPetJobScript}, std::pair{panel.petologyPage, kPetologyScript}}) {
        ASSERT_NE(handle, -1) << std::hex << script;
        EXPECT_EQ(screen->parent(handle), under(kPageHolder));
        EXPECT_EQ(screen->width(handle), panels::pageScript(script).width);
    }
    EXPECT_EQ(panel.needsPanel.page, panel.needsPage);
    EXPECT_TRUE(panel.needsPanel.isPet);
    EXPECT_EQ(panel.relationshipsPanel.page, panel.relationshipsPage);
    ASSERT_EQ(panel.ageMeter.stages.size(), 6u);
    for (std::size_t k = 0; k < 6; ++k) {
        EXPECT_EQ(panel.ageMeter.stages[k].id, kPetAgeStages[k]);
        EXPECT_NE(panel.ageMeter.stages[k].window, -1);
    }
    EXPECT_TRUE(screen->visible(under(kPetTabBar)));
    EXPECT_EQ(panel.tab, 0) << "it opens with no page";
}

// Setting the tab by hand and calling layout tests the placing apart from the clicks. The holder's
// bottom edge stays at 300 whatever the page's height, so a page grows upwards. To the right, the
// cap ends at 10 plus the page's width, the frame fills the space from 20 up to the cap, and the
// root ends with the cap.
TEST_F(PetPanelTest, layoutShowsTheTabsPageOnTheRootsBottomAndSizesTheRoot) {
    attach();
    for (std::int32_t tab = 0; tab <= 4; ++tab) {
        SCOPED_TRACE(tab);
        panel.tab = tab;
        panel.layout();
        const int pages[] = {panel.needsPage, panel.relationshipsPage, panel.jobPage, panel.petologyPage};
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(screen->visible(pages[k]), tab == k + 1);
            EXPECT_EQ(screen->checked(tabButton(k + 1)), tab == k + 1);
        }
        EXPECT_EQ(screen->visible(under(kNeedsCorner)), tab <= 1);
        const bool open = tab != 0;
        const int holder = under(kPageHolder);
        EXPECT_EQ(screen->visible(holder), open);
        EXPECT_EQ(screen->visible(under(0xA94E97EB)), open);
        EXPECT_EQ(screen->visible(under(kFrame)), open);
        EXPECT_EQ(screen->visible(under(0xD152176B)), !open);
        EXPECT_EQ(screen->visible(under(0x4906480B)), !open);
        // With no open tab there is no page to measure, and the index tab - 1 below would be -1.
        // The root then has a fixed width of 140.
        if (!open) {
            EXPECT_EQ(screen->width(root), 140);
            continue;
        }
        const int page = pages[tab - 1];
        EXPECT_EQ(screen->x(page), 0);
        EXPECT_EQ(screen->y(page), 0);
        EXPECT_EQ(screen->width(holder), screen->width(page));
        EXPECT_EQ(screen->x(holder), 10);
        EXPECT_EQ(screen->y(holder) + screen->height(holder), 300);
        const int right = 10 + screen->width(page);
        const int cap = under(0xA94E97EB);
        EXPECT_EQ(screen->x(cap) + screen->width(cap), right);
        EXPECT_EQ(screen->width(under(kFrame)), screen->x(cap) - 20);
        EXPECT_EQ(screen->width(root), right);
    }
}

// A tab's button opens its page, and the same button closes it again by setting the tab to 0. The
// needs button is a second way to tab 1 and toggles in the same manner.
TEST_F(PetPanelTest, theNeedsButtonAndTheTabBarOpenAndCloseTabs) {
    attach();
    ASSERT_TRUE(panel.clicked(under(kPetNeedsButton)));
    EXPECT_EQ(panel.tab, 1);
    ASSERT_TRUE(panel.clicked(under(kPetNeedsButton)));
    EXPECT_EQ(panel.tab, 0);
    ASSERT_TRUE(panel.clicked(tabButton(4)));
    EXPECT_EQ(panel.tab, 4);
    EXPECT_TRUE(screen->visible(panel.petologyPage));
    ASSERT_TRUE(panel.clicked(tabButton(1)));
    ASSERT_TRUE(panel.clicked(tabButton(1)));
    EXPECT_EQ(panel.tab, 0);
    const int stray = addScript("<LEGACY iid=IGZWinBtn id=0x17DEFBF5 area=(0,0,5,5) winflag_visible=yes>\n");
    EXPECT_FALSE(panel.clicked(stray)) << "not in the tab bar";
    EXPECT_FALSE(PetPanel{}.clicked(root));
}

TEST_F(PetPanelTest, petologyButtonsChooseItsSubPagesOnlyFromThePage) {
    attach();
    ASSERT_TRUE(panel.clicked(inPetology(179)));
    // Button 176 + n goes with the sub-page whose id is n in the top four bits, so 179 picks n = 3
    // and page 0x30000000.
    for (std::uint32_t n = 1; n <= 4; ++n) {
        EXPECT_EQ(screen->checked(inPetology(176 + n)), n == 3);
        EXPECT_EQ(screen->visible(inPetology(n << 28)), n == 3);
    }
    // A button 177 elsewhere goes to the relationships panel, which takes only its own page's clicks.
    EXPECT_TRUE(panel.clicked(screen->find(panel.relationshipsPage, 0x1009)));
    EXPECT_TRUE(panel.relationshipsPanel.large);
    const int stray = addScript("<LEGACY iid=IGZWinBtn id=0x000000B1 area=(0,0,5,5) winflag_visible=yes>\n");
    EXPECT_FALSE(panel.clicked(stray));
    EXPECT_TRUE(screen->checked(inPetology(179)));
}

// Cell 186 gives the species, 58 the age and 123 the work. For the two old pets work above zero
// shows 169, otherwise a job shows 164 and 167. For the adult the work cell makes no such
// difference, and 3 there still leads to 164. A vector of 187 cells is the shortest that has a
// species; with 186 the panel shows 0xD002 alone, as it does for species 4.
TEST_F(PetPanelTest, theJobPageShowsTheRowsOfTheAgeGroupWorkAndJob) {
    attach();
    const struct {
        const char* name;
        int cells;
        std::int16_t species;
        std::int16_t age;
        std::int16_t work;
        bool hasJob;
        std::vector<std::uint32_t> shown;
    } cases[] = {
        {"a puppy", 200, 1, 10, 0, true, {161}},
        {"working old dog", 200, 2, 60, 5, true, {169, 0x71ECC38B, 0xD002}},
        {"old cat, not working, a job", 200, 3, 60, 0, true, {164, 167, 0x71ECC38B, 0xD002}},
        {"adult with a job", 187, 1, 30, 3, true, {164, 167, 0x71ECC381, 0xD002}},
        {"adult without", 187, 1, 30, 0, false, {165, 0x71ECC381, 0xD002}},
        {"short data", 186, 1, 30, 0, true, {0xD002}},
        {"no pet species", 200, 4, 10, 0, true, {0xD002}},
    };
    // The order matters, because the shown rows are collected in this order and compared in order
    // with the expected lists. 0x71ECC38C is in no expected list, so it must stay hidden
    // throughout.
    const std::uint32_t rows[] = {161, 164, 165, 167, 169, 0x71ECC381, 0x71ECC38B, 0x71ECC38C, 0xD002};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::int16_t> cells(static_cast<std::size_t>(c.cells), 0);
        cells[58] = c.age;
        cells[123] = c.work;
        if (c.cells > 186) cells[186] = c.species;
        panel.setJob(cells, c.hasJob);
        std::vector<std::uint32_t> shown;
        for (std::uint32_t row : rows)
            if (jobRow(row)) shown.push_back(row);
        EXPECT_THAT(shown, testing::ElementsAreArray(c.shown));
    }
}

TEST_F(PetPanelTest, petologyShowsTheTraitsAndTheSignOnlyWhenItChanges) {
    attach();
    std::vector<std::int16_t> cells(200, 0);
    // Each trait takes two bits, starting from the lowest. Trait 0 has 00 and shows child 2, trait
    // 1 has 01 and shows child 1, and trait 2 has 10 and shows child 3. Traits 3 and 4 are 00
    // again.
    cells[199] = 0b10'01'00;
    cells[70] = 4;
    panel.setPetology(cells);
    for (std::uint32_t k = 0; k < 5; ++k) {
        const int trait = inPetology(0x1000 + k);
        const int expected = k == 1 ? 1 : k == 2 ? 3 : 2;
        for (std::uint32_t child = 1; child <= 3; ++child)
            EXPECT_EQ(screen->visible(screen->find(trait, child)), static_cast<int>(child) == expected) << k << child;
    }
    const int picture = inPetology(0x1006);
    EXPECT_TRUE(screen->visible(picture));
    EXPECT_THAT(firstPixel(picture), testing::ElementsAreArray(panels::signColour(4)));
    EXPECT_EQ(screen->tip(inPetology(0x1007)), "Sign 4");

    // The same sign again draws nothing.
    screen->takeChangedTextures();
    screen->setTip(inPetology(0x1007), "kept");
    panel.setPetology(cells);
    EXPECT_TRUE(screen->takeChangedTextures().empty());
    EXPECT_EQ(screen->tip(inPetology(0x1007)), "kept");

    // Signs run from 1 to 12, so 0 and 13 are the values just outside. Going back to sign 4 before
    // each makes the bad sign a real change, as an unchanged sign is skipped.
    for (std::int16_t sign : {std::int16_t{0}, std::int16_t{13}}) {
        cells[70] = 4;
        panel.setPetology(cells);
        cells[70] = sign;
        panel.setPetology(cells);
        EXPECT_FALSE(screen->visible(picture)) << sign;
        EXPECT_EQ(screen->tip(inPetology(0x1007)), "") << sign;
    }
    // Short data: no traits, no sign.
    panel.setPetology(std::vector<std::int16_t>(70, 5));
    EXPECT_TRUE(screen->visible(screen->find(inPetology(0x1000), 2)));
    EXPECT_FALSE(screen->visible(picture));
}

// Picture and tip do not depend on each other: the failed picture hides its own window, while the
// tip's text is still found and set.
TEST_F(PetPanelTest, aSignWhosePictureIsMissingHidesItsWindowButKeepsItsTip) {
    attach(7);
    std::vector<std::int16_t> cells(200, 0);
    cells[70] = 7;
    panel.setPetology(cells);
    EXPECT_FALSE(screen->visible(inPetology(0x1006)));
    EXPECT_EQ(screen->tip(inPetology(0x1007)), "Sign 7");
}

} // namespace
} // namespace app
