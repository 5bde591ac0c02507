/*
 * Checks BuildPanel on its window script: a category button opens one of twelve sub-panels, and
 * the button chosen there decides what the grid lists. Clicks go in through clicked and show up as
 * grid contents, window widths, checked buttons and the requests the panel leaves for its owner.
 * The chosen button of a sub-panel outlives open, so a test that reopens the panel finds its
 * earlier choice. The last test drives the panel through LotUi's modes and clicks.
 */
#include "app/catalog/build_panel.h"

#include "../lot_ui/lot_ui_fixture.h"
#include "catalog_fixture.h"

namespace app {
namespace {

namespace fixture = wrn::test::lot_ui;
using Items = std::vector<std::uint32_t>;

// 21 matches two of 0xB360's pairs; 22 is category 0x4 with sub-category 0x2; 23 and 24 are panels 10's and 11's;
// no row takes 25.
const std::vector<BuildPanel::Entry> kEntries{
    {21, 0x8, 0x3}, {22, 0x4, 0x2}, {23, 0x1, 0x400}, {24, 0x1, 0x1000}, {25, 0x2, 0x1}};
// The flag tells walls from floors, and the text picks the button. Wood comes twice, not side by
// side, so its list must gather both; marble has no button of its own and is found under the one
// that lists every floor.
const std::vector<BuildPanel::CoveringEntry> kCoverings{
    {31, false, "wood"}, {32, false, "stone"}, {33, true, "paint"}, {34, false, "marble"}, {35, false, "wood"}};

class BuildPanelTest : public CatalogFixture {
protected:
    // The screen has to be open before addScript can put the window on it, and attach needs that
    // window. The lists share no item number, so a wrong list in the grid shows at once. open then
    // puts the panel on its category list.
    void SetUp() override {
        CatalogFixture::SetUp();
        openCatalog(1024, 768);
        window = addScript(fixture::scriptText(fixture::kBuild.script), 0, 400);
        panel.attach(*screen, window);
        panel.setCatalog(kEntries);
        panel.setCoverings(kCoverings);
        panel.setTools({1, 2});
        panel.setHalfWalls({3});
        panel.setFences({4});
        panel.setFireplaces({5});
        panel.setStaircases({6});
        panel.setPlatforms({7});
        panel.setElevation({8, 9});
        panel.open();
    }

    int in(std::uint32_t id) const { return screen->find(window, id); }
    int right(int h) const { return screen->x(h) + screen->width(h); }
    bool enabled(int h) const { return at(h).state != 3; }
    int subPanel(int index) const { return panel.subPanels.at(static_cast<std::size_t>(index)); }
    // Category buttons are 0x100 apart, so panel 3 is behind 0xA400. A failed ASSERT leaves only
    // this helper and the test goes on, so later checks may then fail as well.
    void openPanel(int index) {
        ASSERT_TRUE(
            panel.clicked(screen->find(panel.categoryFrame, 0xA100 + 0x100 * static_cast<std::uint32_t>(index))));
    }
    void choose(int index, std::uint32_t button) { ASSERT_TRUE(panel.clicked(screen->find(subPanel(index), button))); }

    int window = -1;
    BuildPanel panel;
};

TEST_F(BuildPanelTest, attachGroupsTheHomeAndBackButtonsAndChoosesEachPanelsFirstButton) {
    EXPECT_EQ(at(in(BuildPanel::kHome)).buttonGroup, 1);
    ASSERT_EQ(panel.subPanels.size(), 12u);
    for (std::uint32_t i = 0; i < 12; ++i) {
        EXPECT_EQ(screen->id(panel.subPanels[i]), 0xB100 + 0x100 * i);
        EXPECT_EQ(at(screen->find(panel.subPanels[i], 0xB110 + 0x100 * i)).buttonGroup, 1) << i;
    }
    // A 0 stands for a panel that has no button chosen after attach: 1, 8, 10 and 11. The others
    // start on 0xB120 + 0x100 x index, apart from panel 5, which starts on 0xB630 and not on
    // 0xB620.
    const std::vector<std::uint32_t> chosen{0xB120, 0, 0xB320, 0xB420, 0xB520, 0xB630, 0xB720, 0xB820, 0, 0xBA20, 0, 0};
    EXPECT_EQ(panel.chosen, chosen);
    for (const std::uint32_t id : {0xB3u, 0xF1u, 0xF2u, 0xF3u, 0xF4u, 0xF5u, 0xACu, 0xADu})
        EXPECT_FALSE(shown(in(id))) << std::hex << id;
    EXPECT_TRUE(at(in(BuildPanel::kFiller)).tiled);
    EXPECT_EQ(panel.grid.window, in(BuildPanel::kGridWindow));

    // The category list: the home button checked, no grid, the end cap ending the panel.
    EXPECT_TRUE(checked(in(BuildPanel::kHome)));
    EXPECT_TRUE(shown(panel.categoryFrame));
    EXPECT_TRUE(shown(in(BuildPanel::kLeftPiece)));
    EXPECT_FALSE(shown(in(BuildPanel::kJoinedLeftPiece)));
    EXPECT_FALSE(shown(panel.grid.window));
    EXPECT_EQ(screen->width(panel.area), right(panel.categoryFrame));
    EXPECT_EQ(screen->width(window), right(in(BuildPanel::kEndCap)));
    EXPECT_EQ(BuildPanel::catalogButtons().size(), 45u);
}

TEST_F(BuildPanelTest, eachButtonListsItsRowUnderItsKey) {
    struct Case {
        const char* name;
        int panel;
        std::uint32_t button; // 0: the panel's own list
        int shownList;
        bool joined;
        Items items;
    };
    // The order of the rows matters: the chosen button survives open, so "wall tools", which
    // clicks none, must come before "half walls" moves panel 0 to 0xB130. Item 21 is listed twice
    // because both of its pairs match and duplicates are kept.
    const std::vector<Case> cases{
        {"wall tools", 0, 0, 3, false, {1, 2}},
        {"half walls", 0, 0xB130, 4, false, {3}},
        {"platforms", 1, 0, 6, true, {7}},
        {"two pairs of one row", 2, 0xB360, 0, false, {21, 21}},
        {"wood floors", 3, 0xB440, 2, false, {31, 35}},
        {"every floor", 3, 0xB4A0, 2, false, {31, 32, 34, 35}},
        {"painted walls", 4, 0xB560, 1, false, {33}},
        {"staircases", 5, 0xB640, 0, false, {6}},
        {"elevation", 6, 0, 7, false, {8, 9}},
        {"category 0x4, sub-category 0x2", 7, 0xB830, 0, false, {22}},
        {"fireplaces", 9, 0xBA30, 0, false, {5}},
        {"fences", 9, 0xBA50, 5, false, {4}},
        {"panel 10", 10, 0, 0, true, {23}},
        {"panel 11", 11, 0, 0, true, {24}},
    };
    for (const Case& c : cases) {
        panel.open();
        openPanel(c.panel);
        if (c.button) choose(c.panel, c.button);
        const std::uint32_t button = panel.chosen[static_cast<std::size_t>(c.panel)];
        EXPECT_EQ(panel.shownList, c.shownList) << c.name;
        EXPECT_EQ(panel.grid.items, c.items) << c.name;
        // The key has the panel in its upper 32 bits and the button in its lower ones: wood floors
        // give 0x30000B440. The panel is widened to 64 bits first, as shifting a 32-bit value by
        // 32 is undefined.
        EXPECT_EQ(panel.grid.catalogKey, std::uint64_t{static_cast<std::uint32_t>(c.panel)} << 32 | button) << c.name;
        EXPECT_EQ(shown(in(BuildPanel::kJoinedLeftPiece)), c.joined) << c.name;
        EXPECT_EQ(shown(in(BuildPanel::kLeftPiece)), !c.joined) << c.name;
        EXPECT_EQ(shown(screen->find(panel.grid.halves[0], CatalogGrid::kJoined)), c.joined) << c.name;
        EXPECT_TRUE(shown(panel.grid.window)) << c.name;
        EXPECT_EQ(screen->x(panel.grid.window), right(panel.area)) << c.name;
        EXPECT_EQ(screen->width(panel.area), right(subPanel(c.panel))) << c.name;
        EXPECT_EQ(screen->width(window), right(panel.grid.window)) << c.name;
        EXPECT_FALSE(checked(in(BuildPanel::kHome))) << c.name;
        for (const BuildPanel::CatalogButton& row : BuildPanel::catalogButtons())
            if (row.panel == c.panel && row.button) {
                EXPECT_EQ(checked(screen->find(subPanel(c.panel), row.button)), row.button == button) << c.name;
            }
        // front() needs a row with at least one item, so an empty list can't be added to the cases
        // as they are.
        EXPECT_EQ(panel.grid.checked, c.items.front()) << c.name << ": the first item is picked";
    }

    // Panel 8 has no row: its sub-panel, no grid.
    panel.open();
    openPanel(8);
    EXPECT_TRUE(shown(subPanel(8)));
    EXPECT_FALSE(shown(panel.grid.window));
    EXPECT_TRUE(panel.grid.items.empty());
    EXPECT_EQ(panel.grid.catalogKey, 0u);
    EXPECT_TRUE(shown(in(BuildPanel::kEndCap)));
}

TEST_F(BuildPanelTest, wallListsAskForTheWallToolAndGreyOutWithoutTheirTools) {
    openPanel(0);
    EXPECT_TRUE(panel.wallToolAsked);
    EXPECT_TRUE(enabled(screen->find(subPanel(0), BuildPanel::kHalfWallsButton)));
    // The request stays set once raised, so it is cleared here to see whether the next click
    // raises it again.
    panel.wallToolAsked = false;
    choose(0, 0xB130);
    EXPECT_TRUE(panel.wallToolAsked);
    panel.setHalfWalls({});
    EXPECT_FALSE(enabled(screen->find(subPanel(0), BuildPanel::kHalfWallsButton)));

    // setTools lays out only while the wall tools are shown.
    panel.setHalfWalls({3});
    // The half walls are on show, so the new tool must not reach the grid. Once 0xB120 is chosen,
    // the same call replaces the grid's items at once.
    panel.setTools({50});
    EXPECT_EQ(panel.grid.items, Items{3});
    choose(0, 0xB120);
    panel.setTools({51, 52});
    EXPECT_EQ(panel.grid.items, (Items{51, 52}));

    // Opening panel 9 on its fences asks too; the fence button greys out without fences.
    panel.open();
    panel.wallToolAsked = false;
    openPanel(9);
    EXPECT_FALSE(panel.wallToolAsked);
    choose(9, BuildPanel::kFencesButton);
    EXPECT_TRUE(panel.fencesOpen());
    EXPECT_FALSE(panel.staircaseListOpen());
    // Panel 9 keeps the fence button chosen, so merely opening it now asks for the wall tool. The
    // first time it opened on 0xBA20 and asked for nothing.
    panel.open();
    panel.wallToolAsked = false;
    openPanel(9);
    EXPECT_TRUE(panel.wallToolAsked);
    panel.setFences({});
    EXPECT_FALSE(enabled(screen->find(subPanel(9), BuildPanel::kFencesButton)));
    choose(9, 0xBA20);
    EXPECT_FALSE(panel.fencesOpen());

    panel.open();
    EXPECT_FALSE(panel.fencesOpen());
    openPanel(5);
    choose(5, 0xB640);
    EXPECT_TRUE(panel.staircaseListOpen());
    choose(5, 0xB630);
    EXPECT_FALSE(panel.staircaseListOpen());
}

TEST_F(BuildPanelTest, theWallToolButtonFollowsTheToolOnlyOnTheWallPanels) {
    openPanel(0);
    const int wallTools = screen->find(subPanel(0), 0xB120);
    // On panel 0 the check mark follows the tool in hand. On panel 3 the same call must leave the
    // checked button alone, since that button picks a list and no tool.
    panel.setWallTool(false);
    EXPECT_FALSE(checked(wallTools));
    panel.setWallTool(true);
    EXPECT_TRUE(checked(wallTools));
    panel.open();
    openPanel(3);
    const int first = screen->find(subPanel(3), 0xB420);
    ASSERT_TRUE(checked(first));
    panel.setWallTool(false);
    EXPECT_TRUE(checked(first));
}

TEST_F(BuildPanelTest, showItemCoveringAndFenceOpenTheirPanelsOnTheirButtons) {
    struct Case {
        const char* name;
        std::uint32_t item;
        int panel;
        std::uint32_t button;
    };
    for (const Case& c : {Case{"a fireplace", 5, 9, 0xBA30}, Case{"a staircase", 6, 5, 0xB640},
                          Case{"category 0x4, sub-category 0x2", 22, 7, 0xB830}}) {
        panel.open();
        EXPECT_TRUE(panel.showItem(c.item)) << c.name;
        EXPECT_EQ(panel.panel, c.panel) << c.name;
        EXPECT_EQ(panel.chosen[static_cast<std::size_t>(c.panel)], c.button) << c.name;
        EXPECT_EQ(panel.grid.checked, c.item) << c.name;
    }
    panel.open();
    // A refused item leaves the panel on the category list, at -1. 25 is in the catalog but under
    // no button; 99 isn't in it at all.
    EXPECT_FALSE(panel.showItem(25)) << "no row takes it";
    EXPECT_FALSE(panel.showItem(99));
    EXPECT_EQ(panel.panel, -1);

    struct Covering {
        std::uint32_t item;
        bool wall;
        int panel;
        std::uint32_t button;
    };
    // A covering without a button of its own falls back: marble to 0xB4A0 among the floors, the
    // unknown 99 to 0xB5A0 among the walls. So unlike showItem, showCovering opens a panel even
    // for an unknown item.
    for (const Covering& c : {Covering{33, true, 4, 0xB560}, Covering{31, false, 3, 0xB440},
                              Covering{34, false, 3, 0xB4A0}, Covering{99, true, 4, 0xB5A0}}) {
        panel.open();
        panel.showCovering(c.item, c.wall);
        EXPECT_EQ(panel.panel, c.panel) << c.item;
        EXPECT_EQ(panel.chosen[static_cast<std::size_t>(c.panel)], c.button) << c.item;
    }

    panel.open();
    panel.wallToolAsked = false;
    panel.showFence(4);
    EXPECT_EQ(panel.panel, 9);
    EXPECT_EQ(panel.chosen[9], BuildPanel::kFencesButton);
    EXPECT_TRUE(panel.wallToolAsked);
    EXPECT_EQ(panel.grid.checked, 4u);
}

TEST_F(BuildPanelTest, theBrushButtonsAskForTheirSize) {
    openPanel(6);
    // 0xB752 stands for size 1 and 0xB753 for size 2. The click checks the button and records the
    // size asked for; setBrushSize moves the check mark without a click.
    EXPECT_TRUE(panel.clicked(in(0xB752)));
    EXPECT_EQ(panel.brushSizeAsked, 1);
    for (const std::uint32_t id : BuildPanel::kBrushButtons)
        EXPECT_EQ(checked(in(id)), id == 0xB752);
    panel.setBrushSize(2);
    for (const std::uint32_t id : BuildPanel::kBrushButtons)
        EXPECT_EQ(checked(in(id)), id == 0xB753);

    // Home goes back to the list; a click outside isn't the panel's.
    EXPECT_TRUE(panel.clicked(in(BuildPanel::kHome)));
    EXPECT_EQ(panel.panel, -1);
    EXPECT_FALSE(panel.clicked(addScript("<LEGACY iid=IGZWinBtn id=0xA6 area=(0,0,9,9)>", 0, 0)));
}

class BuildPanelLotUi : public LotUiFixture {};

TEST_F(BuildPanelLotUi, enteringBuildModeOpensTheCategoryListAndItsClicksAreTaken) {
    LotUi& ui = opened();
    BuildPanel& panel = ui.buildModePanel;
    ASSERT_EQ(panel.window, ui.buildPanel);
    panel.setTools({1});
    EXPECT_EQ(ui.clicked(inControl(LotUi::kBuildButton)), Action::leaveLive);
    EXPECT_EQ(panel.panel, -1);
    EXPECT_EQ(ui.clicked(screen->find(panel.categoryFrame, 0xA100)), Action::none);
    EXPECT_EQ(panel.panel, 0);
    EXPECT_EQ(panel.grid.items, Items{1});
    // LotUi opens the list on a change of mode and not on a repeated call, so panel 0 stays open
    // here. Going through buy mode and back starts over at -1.
    ui.setMode(LotUi::build);
    EXPECT_EQ(panel.panel, 0) << "build set again opens nothing";
    ui.setMode(LotUi::buy);
    ui.setMode(LotUi::build);
    EXPECT_EQ(panel.panel, -1);
}

} // namespace
} // namespace app
