/*
 * Tests how the buy and build catalogs are made from a lot's object types and how the lot UI shows
 * them. buyCatalog and buildCatalog filter and sort types that addType builds word by word. A call
 * of showCatalogs stands for a frame: it makes the current mode's catalog if that is empty, fills
 * cells with pictures, and carries picks, descriptions and items to show between grid and UI. The
 * picture budget is tested on a clock that the code source moves itself, so time passes only when
 * a picture is asked for.
 */
#include "live_lot_ui_fixture.h"
#include "support/memory_code_source.h"
#include "support/sample_install.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace app {
namespace {

using Words = std::vector<std::pair<std::size_t, std::uint16_t>>;

// Builds a type whose definition has count words, zero except for its guid and the given pairs.
// The guid is split over words 14 and 15, low half first, so 0x20003 is stored as 3 and 2. count
// must be at least 16 for those two writes to stay in range.
void addType(wrn::test::MemoryCodeSource& source, std::uint32_t guid, const Words& words, std::size_t count = 100) {
    wrn::sim::ObjectType type;
    type.group = 0x7F000000 | guid;
    type.definition.words.assign(count, 0);
    type.definition.words[14] = static_cast<std::uint16_t>(guid);
    type.definition.words[15] = static_cast<std::uint16_t>(guid >> 16);
    // A pair past the end is skipped, which is how the tests make a field absent: with 94 words
    // the last index is 93, so there is no word 94 to read.
    for (const auto& [index, value] : words)
        if (index < count) type.definition.words[index] = value;
    source.addType(type);
}

std::vector<std::uint32_t> itemsOf(const auto& entries) {
    std::vector<std::uint32_t> items;
    for (const auto& entry : entries)
        items.push_back(entry.item);
    return items;
}

TEST(ObjectCatalogs, theBuyCatalogListsLeadsForSaleWithRoomsAndFunctionsCheapestFirst) {
    wrn::test::MemoryCodeSource source;
    // Word 18 is the price, 39 the rooms, 40 the functions and 94 the subcategories. A 1 in word
    // 16 takes a type off sale. Types sharing a number in word 10 are parts of one object, and
    // 0xFFFF in word 11 marks the lead, the only part listed.
    addType(source, 1, {{18, 300}, {39, 1}, {40, 2}, {94, 4}});
    addType(source, 2, {{18, 100}, {39, 1}, {40, 2}, {10, 5}, {11, 0xFFFF}}); // a multi-tile lead
    addType(source, 3, {{18, 100}, {39, 1}, {40, 2}, {10, 5}, {11, 1}});      // another part of it
    addType(source, 4, {{18, 10}, {39, 1}, {40, 2}, {16, 1}});                // not for sale
    addType(source, 5, {{18, 10}, {40, 2}});                                  // no rooms
    addType(source, 6, {{18, 10}, {39, 1}});                                  // no functions
    addType(source, 7, {{18, 0xFFFF}, {39, 1}, {40, 2}});
    addType(source, 8, {{18, 300}, {39, 8}, {40, 0x40}}, 94);   // field 94 absent
    addType(source, 9, {{18, 100}, {39, 1}, {40, 2}, {10, 5}}); // part 0
    addType(source, 10, {{18, 5}, {39, 1}}, 40);                // field 40 absent
    const std::vector<BuyPanel::Entry> catalog = buyCatalog(source);
    // The prices run 100, 300, 300, 65535. Types 1 and 8 cost the same and stay in the order they
    // were added. Type 7 comes last because 0xFFFF is read as 65535 and not as -1.
    EXPECT_EQ(itemsOf(catalog), (std::vector<std::uint32_t>{2, 1, 8, 7}));
    ASSERT_EQ(catalog.size(), 4u);
    EXPECT_EQ(catalog[1].categories, 2);
    EXPECT_EQ(catalog[1].subcategories, 4);
    EXPECT_EQ(catalog[1].rooms, 1);
    EXPECT_EQ(catalog[1].price, 300);
    EXPECT_EQ(catalog[2].subcategories, 0) << "field 94 absent";
    EXPECT_EQ(catalog[3].price, 65535);
}

TEST(ObjectCatalogs, theBuildCatalogListsTypesWithBuildCategoriesStableByPrice) {
    wrn::test::MemoryCodeSource source;
    // Here word 69 holds the build categories and word 74 the subcategories. Type 5 has nothing in
    // word 69, and type 6 is a part that isn't the lead, so neither is listed.
    addType(source, 1, {{18, 50}, {69, 8}, {74, 1}});
    addType(source, 2, {{18, 20}, {69, 1}, {74, 0x20}});
    addType(source, 3, {{18, 50}, {69, 2}});
    addType(source, 4, {{18, 1}, {69, 2}, {16, 1}}); // not for sale
    addType(source, 5, {{18, 1}, {39, 1}, {40, 1}}); // a buy object
    addType(source, 6, {{18, 1}, {69, 2}, {10, 3}, {11, 2}});
    addType(source, 7, {{18, 60}, {69, 4}}, 74); // field 74 absent
    const std::vector<BuildPanel::Entry> catalog = buildCatalog(source);
    EXPECT_EQ(itemsOf(catalog), (std::vector<std::uint32_t>{2, 1, 3, 7}));
    ASSERT_EQ(catalog.size(), 4u);
    EXPECT_EQ(catalog[0].categories, 1);
    EXPECT_EQ(catalog[0].subcategories, 0x20);
    EXPECT_EQ(catalog[3].subcategories, 0);
}

// A code source whose pictures each take 5 ms of the lot UI's clock to make.
class SlowPictures : public wrn::test::MemoryCodeSource {
public:
    std::optional<wrn::tga::Pixels> image(std::uint32_t group, std::uint32_t instance, std::uint32_t maxSide) override {
        // The clock moves on before the picture is looked up, so a call costs 5 ms whether or not
        // a picture is found.
        now += std::chrono::milliseconds(5);
        return MemoryCodeSource::image(group, instance, maxSide);
    }
    std::chrono::steady_clock::time_point now{std::chrono::seconds(10)};
};

class CatalogBudgetTest : public LotUiFixture {};

TEST_F(CatalogBudgetTest, uncachedPicturesFillWithinTheFramesBudgetAndPrefetchStopsAfterTwoMs) {
    SlowPictures source;
    for (std::uint32_t guid = 1; guid <= 40; ++guid) {
        // The price equals the guid, so the cheapest-first list runs from 1 to 40 and the item at
        // index n has guid n + 1.
        addType(source, guid, {{18, static_cast<std::uint16_t>(guid)}, {39, 1}, {40, 1}});
        source.images[{0x7F000000 | guid, 1}] = wrn::tga::Pixels{8, 8, std::vector<std::uint8_t>(256, 200)};
    }
    LotUi& ui = make();
    ui.steadyClock = [&] { return source.now; };
    // A grid of several cells on a screen of its own size, listing the 40 objects.
    screen->screenSize = {460, 400};
    CatalogGrid grid;
    grid.attach(*screen, addScript(wrn::test::lot_ui::catalogWindowText(wrn::test::lot_ui::kCatalogWindow,
                                                                        wrn::test::lot_ui::kSmallAreaHeight,
                                                                        wrn::test::lot_ui::kLargeAreaHeight, true),
                                   0, 0));
    grid.setItems(itemsOf(buyCatalog(source)), 1);
    grid.fit();
    const std::size_t cells = grid.shown.size();
    ASSERT_GE(cells, 5u);
    ASSERT_LT(cells + 3, grid.items.size());
    const auto frame = [&] { ui.showCatalog(source, grid, [](std::uint32_t) { return true; }); };
    auto filled = [&] {
        std::size_t count = 0;
        for (const CatalogGrid::Shown& cell : grid.shown)
            count += cell.pictureShown ? 1 : 0;
        return count;
    };
    // The key holds the guid and the side packed into both halves of one number: 40 << 16 | 40 is
    // 2621480.
    auto cached = [&](std::uint32_t guid) { return ui.objectPictures.contains({guid, 40u << 16 | 40u, 0u}); };

    ui.objectPicture(source, grid.items.at(cells - 1), 40); // the last cell's picture is cached
    frame();
    EXPECT_EQ(filled(), 4u) << "three made at 0, 5 and 10 ms, and the cached one whatever the time";
    EXPECT_TRUE(grid.shown[cells - 1].pictureShown);
    // Prefetching may go on for 2 ms after the cells, but one picture already takes 5, so guid 4
    // is made and guid 5 has to wait.
    EXPECT_TRUE(cached(4)) << "one prefetched";
    EXPECT_FALSE(cached(5));
    frame();
    // The fourth cell shows its cached picture at no cost and the budget then makes the fifth to
    // the seventh. With the last cell that gives 8 filled, or all of them on a smaller page.
    EXPECT_EQ(filled(), std::min<std::size_t>(cells, 8)) << "the prefetched cell, then three more";
    // Stops at the very frame that fills the last cell. That frame also prefetches one picture,
    // which is why firstOff is cached below and the item after it isn't. The limit of 20 ends the
    // loop should the cells never fill.
    for (int n = 0; n < 20 && filled() < cells; ++n)
        frame();
    EXPECT_EQ(filled(), cells);

    // Items off the page are prefetched one a frame: each takes 5 ms, past the 2 ms after the cells.
    const std::uint32_t firstOff = grid.items.at(cells);
    EXPECT_TRUE(cached(firstOff));
    EXPECT_FALSE(cached(grid.items.at(cells + 1)));
    frame();
    EXPECT_TRUE(cached(grid.items.at(cells + 1)));
    EXPECT_FALSE(cached(grid.items.at(cells + 2)));
}

class LotUiCatalogsTest : public LiveLotUiFixture {};

TEST_F(LotUiCatalogsTest, buyModeFillsTheCatalogOnceFromTheLotsTypesCheapestFirst) {
    LotUi& ui = ready();
    ui.hasFamily = true;
    ui.showCatalogs(*life);
    EXPECT_TRUE(ui.buyModePanel.catalog.empty()) << "live mode makes none";
    ui.setMode(LotUi::buy);
    ui.showCatalogs(*life);
    std::vector<std::uint32_t> expected;
    std::vector<std::pair<std::uint16_t, std::uint32_t>> priced;
    for (const wrn::test::sample::CatalogFacts& facts : wrn::test::sample::kCatalog)
        if (facts.functions != 0) priced.push_back({facts.price, facts.guid});
    // Sorting by price alone with a stable sort keeps equal prices in the sample table's order, as
    // the catalog has to.
    std::stable_sort(priced.begin(), priced.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (const auto& [price, guid] : priced)
        expected.push_back(guid);
    EXPECT_EQ(itemsOf(ui.buyModePanel.catalog), expected);

    // Made once: a catalog handed over stays; an empty one is made again.
    ui.buyModePanel.catalog.resize(1);
    ui.showCatalogs(*life);
    EXPECT_EQ(ui.buyModePanel.catalog.size(), 1u);
    ui.buyModePanel.catalog.clear();
    ui.showCatalogs(*life);
    EXPECT_EQ(ui.buyModePanel.catalog.size(), expected.size());

    ui.setMode(LotUi::build);
    ui.showCatalogs(*life);
    EXPECT_EQ(itemsOf(ui.buildModePanel.catalog),
              (std::vector<std::uint32_t>{wrn::test::sample::kDoorGuid, wrn::test::sample::kStairGuid}));
    EXPECT_TRUE(ui.changedGuids.empty());
}

TEST_F(LotUiCatalogsTest, aClickedItemIsPickedAndDescribedWithItsTextsPriceAndPicture) {
    using namespace wrn::test::sample;
    LotUi& ui = ready();
    ui.hasFamily = true;
    ui.setMode(LotUi::buy);
    ui.showCatalogs(*life);
    BuyPanel& panel = ui.buyModePanel;
    ASSERT_TRUE(panel.clicked(screen->find(panel.categoryFrame, 0xA400))); // category 0x8: the phone and the TV
    ASSERT_EQ(panel.grid.items, (std::vector<std::uint32_t>{kPhoneGuid, kTvGuid}));
    ui.showCatalogs(*life);
    EXPECT_TRUE(panel.grid.shown[0].pictureShown);

    // Set on the grid without a click, so showCatalogs takes it over as the picked object but has
    // nothing to describe.
    panel.grid.pickedItem = kTvGuid;
    ui.showCatalogs(*life);
    EXPECT_EQ(ui.pickedObject, kTvGuid);
    EXPECT_EQ(ui.pickedFrom, &panel.grid);
    EXPECT_FALSE(ui.describedItems.contains(&panel.grid)) << "a picked item isn't described";

    ASSERT_TRUE(panel.clicked(screen->find(panel.grid.cells[0][0], CatalogGrid::kCellCheck)));
    ui.showCatalogs(*life);
    EXPECT_EQ(ui.pickedObject, kPhoneGuid);
    EXPECT_EQ(ui.describedItems.at(&panel.grid), kPhoneGuid);
    EXPECT_EQ(screen->text(screen->find(panel.grid.popup, CatalogGrid::kTitle)), "Sample phone   §50");
    EXPECT_EQ(screen->text(screen->find(panel.grid.popup, CatalogGrid::kText)), "Calls a friend.");
    EXPECT_TRUE(screen->visible(screen->find(panel.grid.popup, CatalogGrid::kItemPicture)));
    EXPECT_TRUE(ui.objectPictures.contains({kPhoneGuid, 117u << 16 | 117u, 0u}));
}

TEST_F(LotUiCatalogsTest, anItemToShowIsDroppedInLiveModeAndShownInBuyMode) {
    using namespace wrn::test::sample;
    LotUi& ui = ready();
    ui.hasFamily = true;
    ui.itemToShow = kLampGuid;
    ui.showCatalogs(*life);
    EXPECT_EQ(ui.itemToShow, 0u);
    ui.setMode(LotUi::buy);
    ui.itemToShow = kLampGuid;
    ui.showCatalogs(*life);
    EXPECT_EQ(ui.itemToShow, 0u);
    EXPECT_EQ(ui.buyModePanel.category, 0x80);
    EXPECT_EQ(ui.buyModePanel.grid.checked, kLampGuid);
}

TEST_F(CatalogBudgetTest, anItemToShowWaitsForABuyCatalogAndIsShownTheFrameAfter) {
    wrn::test::MemoryCodeSource source;
    LotUi& ui = make();
    ui.load();
    ui.load();
    ui.open();
    ui.hasFamily = true;
    ui.setMode(LotUi::buy);
    ui.itemToShow = 7;
    ui.showCatalogs(source, [](std::uint32_t) { return true; });
    EXPECT_EQ(ui.itemToShow, 7u) << "no catalog yet";
    // An empty catalog is made again on the next call, so the type added here is found then. The
    // same call also shows the waiting item and opens its category, 0x2.
    addType(source, 7, {{18, 5}, {39, 1}, {40, 0x2}});
    ui.showCatalogs(source, [](std::uint32_t) { return true; });
    EXPECT_EQ(ui.itemToShow, 0u);
    EXPECT_EQ(ui.buyModePanel.category, 0x2);
}

TEST_F(LotUiCatalogsTest, aControlRightClickOnACatalogItemDrawsItsPictureAnew) {
    using namespace wrn::test::sample;
    LotUi& ui = ready();
    ui.hasFamily = true;
    ui.setMode(LotUi::buy);
    ui.showCatalogs(*life);
    BuyPanel& panel = ui.buyModePanel;
    ASSERT_TRUE(panel.clicked(screen->find(panel.categoryFrame, 0xA400)));
    ui.showCatalogs(*life);
    const int cell = panel.grid.cells[0][0];
    // The last argument tells whether control is held. Both clicks return none, so redrawGuids is
    // what tells them apart.
    EXPECT_EQ(ui.rightClicked(cell, life.get(), false), LotUi::Action::none);
    EXPECT_TRUE(ui.redrawGuids.empty());
    EXPECT_EQ(ui.rightClicked(cell, life.get(), true), LotUi::Action::none);
    EXPECT_TRUE(ui.redrawGuids.contains(kPhoneGuid));
}

TEST_F(CatalogBudgetTest, aLotWithoutBuildObjectsLeavesTheShownToolListWhereItWasPaged) {
    wrn::test::MemoryCodeSource source; // nothing for the build catalog
    LotUi& ui = make();
    ui.load();
    ui.load();
    ui.open();
    ui.hasFamily = true;
    ui.setMode(LotUi::build);
    std::vector<std::uint32_t> tools(60);
    for (std::uint32_t n = 0; n < tools.size(); ++n)
        tools[n] = n + 1;
    ui.buildModePanel.setTools(tools);
    ASSERT_EQ(ui.clicked(screen->find(ui.buildModePanel.categoryFrame, 0xA100)), LotUi::Action::none);
    ASSERT_EQ(ui.buildModePanel.shownList, BuildPanel::wallToolList);
    ui.buildModePanel.grid.page = 1;
    // The catalog is still empty after the first frame, so the second checks that it isn't handed
    // over again, which would lose the page set above.
    for (int frame = 0; frame < 2; ++frame)
        ui.showCatalogs(source, [](std::uint32_t) { return true; });
    EXPECT_TRUE(ui.buildModePanel.catalog.empty());
    EXPECT_EQ(ui.buildModePanel.grid.page, 1) << "an empty catalog handed over each frame would lay the list out again";
}

} // namespace
} // namespace app
