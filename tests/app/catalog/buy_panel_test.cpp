/*
 * Checks BuyPanel, where a category button opens one of nine sub-panels and a sub-category button
 * narrows the grid to items that carry both bits. Catalog rows hold bit masks, so one item can
 * stand in several categories. The panel remembers a sub-category for each category, and open
 * returns to the category list without clearing it. A second fixture enters and leaves buy mode
 * through LotUi and checks that clicks reach the panel.
 */
#include "app/catalog/buy_panel.h"

#include "../lot_ui/lot_ui_fixture.h"
#include "catalog_fixture.h"

namespace app {
namespace {

namespace fixture = wrn::test::lot_ui;

// Four objects: two in category 0x1 (sub-categories 0x2 | 0x1 and 0x4), one in 0x2 and 0x4, one in 0x40 (0x1).
const std::vector<BuyPanel::Entry> kCatalog{{11, 0x1, 0x3}, {12, 0x6, 0x2}, {13, 0x1, 0x4}, {14, 0x40, 0x1}};

class BuyPanelTest : public CatalogFixture {
protected:
    // Unlike a later return to the list, no call to open is made here: attach alone must leave the
    // category list on show, which the first test checks.
    void SetUp() override {
        CatalogFixture::SetUp();
        openCatalog(1024, 768);
        window = addScript(fixture::scriptText(fixture::kBuy.script), 0, 400);
        panel.attach(*screen, window);
        panel.setCatalog(kCatalog);
    }

    int in(std::uint32_t id) const { return screen->find(window, id); }
    int right(int h) const { return screen->x(h) + screen->width(h); }
    bool enabled(int h) const { return at(h).state != 3; }

    int window = -1;
    BuyPanel panel;
};

TEST_F(BuyPanelTest, attachHidesTheSpareWindowsAndShowsTheCategoryListEndingAtTheEndCap) {
    for (const std::uint32_t id : BuyPanel::kHidden)
        EXPECT_FALSE(shown(in(id))) << std::hex << id;
    EXPECT_TRUE(shown(in(BuyPanel::kLeftPiece)));
    EXPECT_TRUE(shown(panel.area));
    EXPECT_TRUE(at(in(BuyPanel::kFiller)).tiled);
    EXPECT_EQ(panel.area, in(BuyPanel::kArea));
    EXPECT_EQ(panel.categoryFrame, in(BuyPanel::kCategoryFrame));
    ASSERT_EQ(panel.subPanels.size(), 9u);
    for (std::size_t i = 0; i < 9; ++i)
        EXPECT_EQ(screen->id(panel.subPanels[i]), BuyPanel::kCategoryList[i].subPanel);
    EXPECT_EQ(panel.grid.window, in(BuyPanel::kGridWindow));

    // The category list: the frame and its mark, no sub-panel, no grid, the end cap ending the panel.
    EXPECT_EQ(panel.category, -1);
    EXPECT_TRUE(shown(panel.categoryFrame));
    EXPECT_TRUE(shown(in(BuyPanel::kCategoryMark)));
    for (const int subPanel : panel.subPanels)
        EXPECT_FALSE(shown(subPanel));
    EXPECT_FALSE(shown(panel.grid.window));
    const int endCap = in(BuyPanel::kEndCap);
    EXPECT_TRUE(shown(endCap));
    EXPECT_EQ(screen->width(panel.area), right(panel.categoryFrame));
    const int filler = in(BuyPanel::kFiller);
    // The pieces must join without a gap or overlap: left piece, filler up to the area's right
    // edge, then the end cap, whose right edge is the panel's width.
    EXPECT_EQ(screen->x(filler), right(in(BuyPanel::kLeftPiece)));
    EXPECT_EQ(right(filler), right(panel.area));
    EXPECT_EQ(screen->x(endCap), right(filler));
    EXPECT_EQ(screen->width(window), right(endCap));
}

TEST_F(BuyPanelTest, aCategoryShowsItsSubPanelWithTheGridAtItsRightEdge) {
    EXPECT_TRUE(panel.clicked(screen->find(panel.categoryFrame, 0xA100)));
    EXPECT_EQ(panel.category, 0x1);
    for (std::size_t i = 0; i < 9; ++i)
        EXPECT_EQ(shown(panel.subPanels[i]), i == 0);
    EXPECT_FALSE(shown(panel.categoryFrame));
    EXPECT_FALSE(shown(in(BuyPanel::kCategoryMark)));
    EXPECT_EQ(screen->width(panel.area), right(panel.subPanels[0]));
    EXPECT_TRUE(shown(panel.grid.window));
    EXPECT_EQ(screen->x(panel.grid.window), right(panel.area));
    EXPECT_FALSE(shown(in(BuyPanel::kEndCap)));
    EXPECT_EQ(screen->width(window), right(panel.grid.window));
    EXPECT_EQ(panel.grid.items, (std::vector<std::uint32_t>{11, 13}));
    // With no sub-category chosen the key's lower half is 0, which leaves the category bit alone
    // in the upper half.
    EXPECT_EQ(panel.grid.catalogKey, std::uint64_t{1} << 32);
    EXPECT_FALSE(panel.grid.cells[0].empty()) << "the grid was fitted";
}

TEST_F(BuyPanelTest, subCategoryButtonsAreGreyedWithoutObjectsAndTheChosenOneAloneIsChecked) {
    struct Case {
        std::uint32_t categoryButton;
        std::uint32_t chosenButton; // 0: none clicked ("all" stays chosen)
        std::uint32_t chosenBit;
        std::vector<std::uint32_t> disabled;
        std::vector<std::uint32_t> listed;
        std::uint64_t key;
    };
    // The greyed buttons follow from the masks: in category 0x1, items 11 (0x3) and 13 (0x4) cover
    // the bits 0x1, 0x2 and 0x4, so buttons for other bits grey out. The last row's category,
    // 0x100, has no items; its sub-panel must still open, with an empty grid.
    const std::vector<Case> cases{
        {0xA100, 0, 0, {0xB150, 0xB160, 0xB180}, {11, 13}, std::uint64_t{0x1} << 32},
        {0xA100, 0xB120, 0x1, {0xB150, 0xB160, 0xB180}, {11}, std::uint64_t{0x1} << 32 | 0x1},
        {0xA100, 0xB140, 0x4, {0xB150, 0xB160, 0xB180}, {13}, std::uint64_t{0x1} << 32 | 0x4},
        {0xA200, 0xB230, 0x2, {0xB220, 0xB240, 0xB250, 0xB260, 0xB280, 0xB290}, {12}, std::uint64_t{0x2} << 32 | 0x2},
        {0xA900, 0, 0, {0xB920, 0xB940, 0xB950, 0xB960, 0xB970, 0xB980}, {}, std::uint64_t{0x100} << 32},
    };
    for (const Case& c : cases) {
        panel.open();
        ASSERT_TRUE(panel.clicked(screen->find(panel.categoryFrame, c.categoryButton)));
        // Turns the button id into an index: 0xA200 / 0x100 - 0xA1 = 1, the second sub-panel.
        const int subPanel = panel.subPanels[static_cast<std::size_t>(c.categoryButton / 0x100 - 0xA1)];
        if (c.chosenButton) {
            ASSERT_TRUE(panel.clicked(screen->find(subPanel, c.chosenButton)));
        }
        const std::string name = std::to_string(c.categoryButton) + "/" + std::to_string(c.chosenButton);
        for (const BuyPanel::Subcategory& pair : BuyPanel::kSubcategories) {
            const int button = screen->find(subPanel, pair.button);
            // The table covers all sub-panels, and find gives a negative handle for a button that
            // isn't in this one. A row with bit 0 is expected to be checked while no sub-category
            // is chosen.
            if (button < 0) continue;
            const bool greyed = std::find(c.disabled.begin(), c.disabled.end(), pair.button) != c.disabled.end();
            EXPECT_EQ(enabled(button), !greyed) << name << " " << std::hex << pair.button;
            EXPECT_EQ(checked(button), pair.bit == c.chosenBit) << name << " " << std::hex << pair.button;
        }
        EXPECT_EQ(panel.grid.items, c.listed) << name;
        EXPECT_EQ(panel.grid.catalogKey, c.key) << name;
        // Back to the category list for the next row, keeping the sub-category chosen.
        EXPECT_TRUE(panel.clicked(screen->find(subPanel, c.categoryButton + 0x1010)));
        EXPECT_EQ(panel.category, -1);
        // Going back to the list keeps the choice, so it is cleared by hand. Otherwise the row
        // that clicks no sub-category could start with an earlier row's filter.
        panel.subcategory.assign(9, 0);
    }
}

TEST_F(BuyPanelTest, clicksCloseTheDescriptionAndReopeningShowsTheListAndKeepsTheSubCategory) {
    ASSERT_TRUE(panel.clicked(screen->find(panel.categoryFrame, 0xA100)));
    ASSERT_TRUE(panel.clicked(screen->find(panel.subPanels[0], 0xB140)));
    EXPECT_EQ(panel.subcategory[0], 0x4u);
    panel.grid.showDescription({"name", "1", "text", "", nullptr, {}, true});
    panel.grid.choose(13);
    const std::vector<std::uint32_t> before = panel.grid.items;
    // A click inside the panel counts as taken even where there is no button. It closes the
    // description but leaves the category and the grid's items as they were.
    EXPECT_TRUE(panel.clicked(panel.area)) << "inside the panel on no button";
    EXPECT_FALSE(shown(panel.grid.popup));
    EXPECT_EQ(panel.category, 0x1);
    EXPECT_EQ(panel.grid.items, before);
    // The id equals that of a category button, but this control lies outside the panel's window,
    // so a matching id must not be enough.
    EXPECT_FALSE(panel.clicked(addScript("<LEGACY iid=IGZWinBtn id=0xA100 area=(0,0,9,9)>", 0, 0)));

    panel.open();
    EXPECT_EQ(panel.category, -1);
    EXPECT_TRUE(shown(panel.categoryFrame));
    ASSERT_TRUE(panel.clicked(screen->find(panel.categoryFrame, 0xA100)));
    EXPECT_TRUE(checked(screen->find(panel.subPanels[0], 0xB140)));
    EXPECT_EQ(panel.grid.items, std::vector<std::uint32_t>{13});
}

TEST_F(BuyPanelTest, showItemChoosesTheItemsFirstCategoryAndSubCategoryAndChecksIt) {
    std::vector<BuyPanel::Entry> catalog = kCatalog;
    catalog.push_back({15, 0, 0x1});
    // Sub-category 0x1 then lists 11, these forty and 16, which puts 16 at index 41.
    for (std::uint32_t item = 100; item < 140; ++item)
        catalog.push_back({item, 0x1, 0x1}); // enough to fill more than a page of sub-category 0x1
    catalog.push_back({16, 0x1, 0x1});
    panel.setCatalog(catalog);
    struct Case {
        std::uint32_t item;
        bool shows;
        std::int32_t category;
        std::uint32_t subcategory;
    };
    // 15 has no category bit and 99 isn't in the catalog, so both are refused. Where several bits
    // are set, the lowest wins: 12 with 0x6 opens 0x2, and 11 with 0x3 takes 0x1. 14 opens
    // category 0x40 with no sub-category chosen. 16 must stay last, because the check after the
    // loop looks at the page it leaves behind.
    for (const Case& c : {Case{15, false, -1, 0}, Case{99, false, -1, 0}, Case{11, true, 0x1, 0x1},
                          Case{12, true, 0x2, 0x2}, Case{14, true, 0x40, 0}, Case{16, true, 0x1, 0x1}}) {
        panel.open();
        panel.subcategory.assign(9, 0);
        EXPECT_EQ(panel.showItem(c.item), c.shows) << c.item;
        EXPECT_EQ(panel.category, c.category) << c.item;
        if (!c.shows) continue;
        // The position of the category's single bit is its index in subcategory: 0x40 gives 6.
        const std::size_t index = static_cast<std::size_t>(std::countr_zero(static_cast<std::uint32_t>(c.category)));
        EXPECT_EQ(panel.subcategory[index], c.subcategory) << c.item;
        EXPECT_EQ(panel.grid.checked, c.item);
        const auto at = std::find(panel.grid.items.begin(), panel.grid.items.end(), c.item);
        ASSERT_NE(at, panel.grid.items.end());
        // The item's index divided by the cells on a page gives the page, and the remainder gives
        // the cell on it that must be checked.
        const std::size_t perPage = panel.grid.cells[0].size();
        EXPECT_EQ(panel.grid.page,
                  static_cast<int>((at - panel.grid.items.begin()) / static_cast<std::ptrdiff_t>(perPage)));
        const std::size_t cell = static_cast<std::size_t>(at - panel.grid.items.begin()) % perPage;
        EXPECT_TRUE(checked(child(panel.grid.cells[0][cell], CatalogGrid::kCellCheck))) << c.item;
    }
    EXPECT_GT(panel.grid.page, 0) << "the last item shown sits past the first page";
}

} // namespace
} // namespace app

namespace app {
namespace {

class BuyPanelLotUi : public LotUiFixture {};

TEST_F(BuyPanelLotUi, enteringBuyModeOpensTheCategoryListAndTheLotUiPassesItsClicks) {
    LotUi& ui = opened();
    BuyPanel& panel = ui.buyModePanel;
    ASSERT_EQ(panel.window, ui.buyPanel);
    panel.setCatalog(kCatalog);
    EXPECT_EQ(ui.clicked(inControl(LotUi::kBuyButton)), Action::leaveLive);
    EXPECT_EQ(panel.category, -1);
    EXPECT_TRUE(shown(panel.categoryFrame));

    EXPECT_EQ(ui.clicked(screen->find(panel.categoryFrame, 0xA100)), Action::none);
    EXPECT_EQ(panel.category, 0x1);
    EXPECT_TRUE(shown(panel.subPanels[0]));
    EXPECT_TRUE(shown(panel.grid.window));
    EXPECT_EQ(panel.grid.items, (std::vector<std::uint32_t>{11, 13}));

    // Setting buy mode again opens nothing; leaving closes the description, and coming back opens the list.
    panel.grid.showDescription({"name", "1", "text", "", nullptr, {}, true});
    // The open description tells a repeated call from a real change of mode: the repeat must leave
    // it open, while going to build mode closes it.
    ui.setMode(LotUi::buy);
    EXPECT_EQ(panel.category, 0x1);
    EXPECT_TRUE(shown(panel.grid.popup));
    ui.setMode(LotUi::build);
    EXPECT_FALSE(shown(panel.grid.popup));
    ui.setMode(LotUi::buy);
    EXPECT_EQ(panel.category, -1);
    EXPECT_TRUE(shown(panel.categoryFrame));

    // The shared tool buttons keep their rule; a click outside the buy panel isn't the panel's.
    ui.tool = LotUi::eyedropper;
    // This button sits on the buy panel, yet the click must come back as LotUi's own action and
    // not as the Action::none that a category click gives.
    EXPECT_EQ(ui.clicked(screen->find(ui.buyPanel, 0xCC607031)), Action::handTool);
    EXPECT_EQ(ui.clicked(screen->find(ui.livePanel, LotUi::kSpeedHigh)), Action::speedHigh);
}

} // namespace
} // namespace app
