/*
 * Drives a CatalogGrid on a small scripted screen and checks the windows and fields that result. A
 * test opens a screen, attaches the grid to a catalog window, hands it numbered items under a key
 * and fits it; fitting settles the number of cells, and the page settles which items stand in
 * them. The helpers read the half in view, so the same checks work on the small and the large
 * catalog. Expected sizes come from a separate plain computation with a cell step of 48 pixels.
 */
#include "app/catalog/catalog_grid.h"

#include "catalog_fixture.h"

#include <algorithm>
#include <numeric>

namespace app {
namespace {

namespace fixture = wrn::test::lot_ui;
using wrn::ui::Edges;

constexpr int kCatalogLeft = 40;
constexpr int kCatalogTop = 100;

// Numbers start at 1 because the grid uses 0 for a place without an item, so itemsUpTo(3) gives 1,
// 2, 3 and itemsUpTo(0) an empty list.
std::vector<std::uint32_t> itemsUpTo(std::uint32_t count) {
    std::vector<std::uint32_t> made(count);
    std::iota(made.begin(), made.end(), 1u);
    return made;
}

// A test calls attachGrid first and list after it, since a grid without a catalog window drops the
// items it is given.
class CatalogGridTest : public CatalogFixture {
protected:
    // The grid attached to a catalog window with these area heights, on a screen of this size.
    void attachGrid(int screenWidth = 460, int smallHeight = fixture::kSmallAreaHeight,
                    int largeHeight = fixture::kLargeAreaHeight, int screenHeight = 400) {
        openCatalog(screenWidth, screenHeight);
        catalog = addScript(fixture::catalogWindowText(fixture::kCatalogWindow, smallHeight, largeHeight, true),
                            kCatalogLeft, kCatalogTop);
        // The catalog must already be on the screen here: attach looks up the halves in it and
        // records their layout as the script gave it, which a later fit grows from.
        grid.attach(*screen, catalog);
    }
    // Items 1 to count listed and fitted; 14 cells on the default screen.
    void list(std::uint32_t count, std::uint64_t key = 1) {
        // fit comes after setItems because it takes the number of columns from the list's length.
        // With two rows, 30 items want 15 columns, and the 460 pixel screen cuts that to 7, which
        // makes the 14 cells.
        grid.setItems(itemsUpTo(count), key);
        grid.fit();
    }

    // CatalogGrid::kHalfHidden is the same id in both halves, so a lookup from the catalog could
    // not tell which one it found; the search starts at the half.
    int inHalf(std::size_t half, std::uint32_t id) const { return screen->find(grid.halves[half], id); }
    int inCatalog(std::uint32_t id) const { return screen->find(catalog, id); }
    // grid.large is a bool used as an index, false for the small half and true for the large one,
    // so these three follow the half in view. A cell number past the end throws from at().
    int check(std::size_t cell) const { return child(grid.cells[grid.large].at(cell), CatalogGrid::kCellCheck); }
    int frame(std::size_t cell) const { return child(grid.cells[grid.large].at(cell), CatalogGrid::kCellFrame); }
    int picture(std::size_t cell) const { return child(grid.cells[grid.large].at(cell), CatalogGrid::kCellPicture); }
    std::vector<bool> cellsShown() const {
        std::vector<bool> all;
        for (const int cell : grid.cells[grid.large])
            all.push_back(shown(cell));
        return all;
    }
    std::vector<std::size_t> checkedCells() const {
        std::vector<std::size_t> all;
        for (std::size_t i = 0; i < grid.cells[grid.large].size(); ++i)
            if (checked(check(i))) all.push_back(i);
        return all;
    }

    int catalog = -1;
    CatalogGrid grid;
};

TEST_F(CatalogGridTest, attachLoadsTheHiddenPopupAndRecordsEachHalfsLayout) {
    attachGrid();
    ASSERT_GE(grid.popup, 0);
    EXPECT_FALSE(shown(grid.popup));
    EXPECT_EQ(screen->parent(grid.popup), -1);
    EXPECT_EQ(grid.popupHeight, fixture::kPopupHeight);
    EXPECT_EQ(grid.bottomMargin, fixture::kPopupBottomMargin);
    EXPECT_EQ(grid.barMargin, fixture::kPopupBarMargin);
    EXPECT_EQ(grid.barInset, fixture::kPopupBarInset);
    EXPECT_TRUE(at(child(grid.popup, CatalogGrid::kBottomBar)).covers);
    for (const std::uint32_t id : {0x6000u, 0x7122A8B5u, 0x8003u, 0xA000u, 0x2000u})
        EXPECT_FALSE(shown(screen->find(grid.popup, id))) << std::hex << id;
    EXPECT_TRUE(at(screen->find(grid.popup, CatalogGrid::kText)).wrapped);
    EXPECT_TRUE(at(screen->find(grid.popup, CatalogGrid::kRatings)).wrapped);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(grid.strips[i].window, screen->find(grid.popup, CatalogGrid::kStripWindows[i]));
        EXPECT_EQ(grid.strips[i].cells.size(), CatalogGrid::kSwatches);
    }
    for (const std::uint32_t id : CatalogGrid::kCatalogHidden)
        EXPECT_FALSE(shown(inCatalog(id)));

    for (std::size_t h = 0; h < 2; ++h) {
        const CatalogGrid::Layout& layout = grid.layouts[h];
        EXPECT_EQ(grid.halves[h], inCatalog(CatalogGrid::kHalves[h]));
        EXPECT_EQ(layout.area, inHalf(h, CatalogGrid::kAreas[h]));
        EXPECT_TRUE(shown(layout.area));
        EXPECT_EQ(layout.halfWidth, fixture::kHalfWidth);
        EXPECT_EQ(layout.areaWidth, fixture::kAreaWidth);
        EXPECT_FALSE(shown(inHalf(h, CatalogGrid::kHalfHidden)));
        EXPECT_FALSE(shown(child(inHalf(h, CatalogGrid::kRemoveBoxes[h]), CatalogGrid::kRemoveBoxHidden)));
        EXPECT_EQ(grid.bars[h].holder, inHalf(h, CatalogGrid::kScrollbars[h]));
        EXPECT_TRUE(grid.bars[h].horizontal);

        // Stretched: the area, the back and the bar's holder; moved: what stands right of the area.
        const std::uint32_t base = CatalogGrid::kHalves[h];
        std::vector<std::pair<std::uint32_t, bool>> parts;
        for (const CatalogGrid::Part& part : layout.parts) {
            parts.emplace_back(screen->id(part.window), part.stretched);
            // Nothing has been fitted yet, so the recorded x and width must still equal the
            // windows' own. The sizes after a fit are these numbers plus a growth.
            EXPECT_EQ(part.x, screen->x(part.window));
            EXPECT_EQ(part.width, screen->width(part.window));
        }
        // Vector equality checks the order of the parts too. Base + 0x4, which stands left of the
        // area, must be absent, since it keeps its place when the half grows.
        const std::vector<std::pair<std::uint32_t, bool>> expected{{base + 0x2, true},  {base + 0x6, true},
                                                                   {base + 0x5, false}, {base + 0x8, true},
                                                                   {base + 0x9, false}, {base + 0xA, false}};
        EXPECT_EQ(parts, expected) << h;
    }
}

// The plain computation of the grid's size, as a reference.
struct Fitted {
    int rows;
    int columns;
    int growth;
};
Fitted reference(int areaHeight, std::size_t count, int screenWidth, int halfX) {
    // A cell is 44 pixels with a gap of 4 after it, and the last gap is not needed, hence the + 4:
    // a 92 pixel area gives 96 / 48 = 2 rows, 140 gives 3 and 44 gives 1. An area too low for one
    // cell still gets a row.
    const int rows = std::max(1, (areaHeight + 4) / 48);
    // Rounds up without floating point: 7 items on 2 rows give (7 + 1) / 2 = 4 columns.
    const std::size_t wanted = (count + static_cast<std::size_t>(rows) - 1) / static_cast<std::size_t>(rows);
    // What the half needs beside its area (half width less area width) stays the same whatever the
    // columns, so the room for cells is the screen right of halfX less that.
    const int fits = std::max(1, (screenWidth + fixture::kAreaWidth - halfX - fixture::kHalfWidth + 4) / 48);
    // An empty list still gets one column, so the half keeps a width and there are cells to hide.
    const int columns = wanted == 0 ? 1 : std::min(fits, static_cast<int>(wanted));
    // Growth is the new area width, columns * 48 - 4, less the script's area width. It goes below
    // zero when the cells need less than the script's area, and the half then shrinks.
    return {rows, columns, columns * 48 - fixture::kAreaWidth - 4};
}

TEST_F(CatalogGridTest, fitSizesTheHalfAndLaysTheCellsOutAsThePlainComputationDoes) {
    for (const int areaHeight : {92, 140, 44}) {
        for (const std::size_t count : {0u, 1u, 7u, 30u, 500u}) {
            for (const int screenWidth : {800, 1280}) {
                const std::string name = std::to_string(areaHeight) + " tall, " + std::to_string(count) + " items, " +
                                         std::to_string(screenWidth) + " wide";
                attachGrid(screenWidth, areaHeight, areaHeight, 600);
                list(static_cast<std::uint32_t>(count));
                const Fitted want = reference(areaHeight, count, screenWidth, kCatalogLeft);
                const int area = grid.layouts[0].area;
                EXPECT_EQ(screen->width(area), want.columns * 48 - 4) << name;
                EXPECT_EQ(screen->width(inHalf(0, 0x1002)), fixture::kAreaWidth + want.growth) << name;
                EXPECT_EQ(screen->width(inHalf(0, 0x1008)), fixture::kAreaWidth + want.growth) << name;
                EXPECT_EQ(screen->x(inHalf(0, 0x1005)), fixture::kNextX + want.growth) << name;
                EXPECT_EQ(screen->x(inHalf(0, 0x1009)), fixture::kGrowX + want.growth) << name;
                EXPECT_EQ(screen->x(inHalf(0, 0x100A)), fixture::kGrowX + want.growth) << name;
                EXPECT_EQ(screen->x(inHalf(0, 0x1004)), 4) << name << ": left of the area stays";
                EXPECT_EQ(screen->width(grid.halves[0]), fixture::kHalfWidth + want.growth) << name;
                EXPECT_EQ(screen->width(catalog), fixture::kHalfWidth + want.growth) << name;
                EXPECT_EQ(screen->height(area), areaHeight) << name;

                const std::vector<int>& cells = grid.cells[0];
                ASSERT_EQ(cells.size(), static_cast<std::size_t>(want.rows * want.columns)) << name;
                for (std::size_t i = 0; i < cells.size(); ++i) {
                    const int column = static_cast<int>(i) % want.columns;
                    const int row = static_cast<int>(i) / want.columns;
                    EXPECT_EQ(screen->parent(cells[i]), area);
                    EXPECT_EQ(screen->x(cells[i]), column * 48) << name << ", cell " << i;
                    EXPECT_EQ(screen->y(cells[i]), (areaHeight - want.rows * 48 + 4) / 2 + row * 48) << name;
                    // Cells past the last item exist but stay hidden: 7 items on 2 rows make 4
                    // columns and 8 cells, the eighth hidden.
                    EXPECT_EQ(shown(cells[i]), i < count) << name << ", cell " << i;
                    EXPECT_EQ(at(frame(i)).imagePart, CatalogGrid::kAffordableLook) << name;
                }
            }
        }
    }
}

TEST_F(CatalogGridTest, cellsAreMadeAgainOnlyWhenTheirNumberChanges) {
    attachGrid();
    list(30);
    const std::vector<int> first = grid.cells[0];
    ASSERT_EQ(first.size(), 14u);
    grid.fit();
    EXPECT_EQ(grid.cells[0], first);
    list(20); // ten columns wanted, seven fit: the same fourteen
    EXPECT_EQ(grid.cells[0], first);
    EXPECT_EQ(screen->children(grid.layouts[0].area), first);
    list(4);
    EXPECT_EQ(grid.cells[0].size(), 4u);
    EXPECT_EQ(screen->children(grid.layouts[0].area), grid.cells[0]) << "the old cells are gone";
}

TEST_F(CatalogGridTest, aScriptAreaTallerThanTheScreenMakesNoMoreRowsThanTheScreenHolds) {
    // The script's area is 100000 pixels high, which would be 100004 / 48 = 2083 rows by the plain
    // computation. The screen's 800 pixels hold 804 / 48 = 16.
    attachGrid(800, 100'000, 100'000, 800);
    list(500);
    const std::size_t columns = static_cast<std::size_t>(screen->width(grid.layouts[0].area) + 4) / 48;
    ASSERT_GT(columns, 0u);
    EXPECT_LE(grid.cells[0].size() / columns, 16u);
    EXPECT_EQ(grid.cells[0].size() % columns, 0u);
}

TEST_F(CatalogGridTest, anEmptyCatalogShowsNoCellNoPageButtonsAnEmptyBarAndNoGrowButton) {
    attachGrid();
    list(0);
    EXPECT_EQ(cellsShown(), std::vector<bool>(grid.cells[0].size(), false));
    EXPECT_FALSE(shown(inHalf(0, 0x1004)));
    EXPECT_FALSE(shown(inHalf(0, 0x1005)));
    EXPECT_EQ(grid.bars[0].count, 0);
    EXPECT_EQ(grid.bars[0].top, 0);
    EXPECT_FALSE(shown(grid.bars[0].holder));
    EXPECT_FALSE(shown(inHalf(0, CatalogGrid::kGrow)));
    EXPECT_TRUE(shown(grid.halves[0]));
    EXPECT_FALSE(shown(grid.halves[1]));
}

TEST_F(CatalogGridTest, thirtyItemsOnFourteenCellsShowThreePages) {
    attachGrid();
    list(30);
    ASSERT_EQ(grid.cells[0].size(), 14u);
    struct Case {
        int page;
        std::size_t filled;
        bool previous;
        bool next;
    };
    for (const Case& c : {Case{0, 14, false, true}, Case{1, 14, true, true}, Case{2, 2, true, false}}) {
        grid.page = c.page;
        grid.showPage();
        std::vector<bool> want(14, false);
        std::fill_n(want.begin(), c.filled, true);
        EXPECT_EQ(cellsShown(), want) << c.page;
        EXPECT_EQ(grid.shown.at(0).item, static_cast<std::uint32_t>(c.page * 14 + 1));
        // 0 marks a cell without an item; on page 2 the last cell is such a one, while on page 1
        // it holds item 28.
        EXPECT_EQ(grid.shown.at(13).item, c.filled == 14 ? static_cast<std::uint32_t>(c.page * 14 + 14) : 0u);
        EXPECT_EQ(shown(inHalf(0, 0x1004)), c.previous) << c.page;
        EXPECT_EQ(shown(inHalf(0, 0x1005)), c.next) << c.page;
        EXPECT_EQ(grid.bars[0].count, 3);
        EXPECT_EQ(grid.bars[0].visible, 1);
        EXPECT_EQ(grid.bars[0].top, c.page);
        EXPECT_TRUE(shown(grid.bars[0].holder));
        EXPECT_TRUE(shown(inHalf(0, CatalogGrid::kGrow)));
        for (std::size_t i = 0; i < 14; ++i)
            EXPECT_FALSE(shown(picture(i)));
    }

    // A list that fits one page hides the grow button; a catalog shrunk under the page shows its last page.
    grid.setItems(itemsUpTo(10), 2);
    // The new list starts on page 0, although page 2 was open. Without a fit the 14 cells remain,
    // and 10 items fill one page of them.
    EXPECT_EQ(grid.page, 0);
    EXPECT_FALSE(shown(inHalf(0, CatalogGrid::kGrow)));
    grid.page = 5;
    grid.showPage();
    EXPECT_EQ(grid.page, 0);
    list(30);
    grid.page = 7;
    grid.showPage();
    EXPECT_EQ(grid.page, 2);
    EXPECT_EQ(grid.shown.at(1).item, 30u);
}

TEST_F(CatalogGridTest, showItemTurnsToItsPageAndPickFirstTakesTheFirstRealItem) {
    attachGrid();
    list(30);
    // Item 29 is at index 28, and 28 / 14 = 2 with no rest, so it opens page 2 in cell 0.
    grid.showItem(29);
    EXPECT_EQ(grid.page, 2);
    EXPECT_EQ(grid.checked, 29u);
    EXPECT_EQ(checkedCells(), std::vector<std::size_t>{0});
    grid.showItem(99); // not listed: the page stays
    EXPECT_EQ(grid.page, 2);
    EXPECT_TRUE(checkedCells().empty());
    grid.choose(30);
    EXPECT_EQ(checkedCells(), std::vector<std::size_t>{1});
    EXPECT_EQ(grid.page, 2);

    grid.setItems({0, 0, 5, 6}, 3);
    grid.fit();
    EXPECT_FALSE(grid.checked.has_value());
    // pickFirst skips the zeros, which are places without an item, and keeps its choice in
    // pickedItem; the check lands on the cell at index 2, not on the first cell.
    grid.pickFirst();
    EXPECT_EQ(grid.pickedItem, 5u);
    EXPECT_EQ(grid.checked, 5u);
    EXPECT_EQ(checkedCells(), std::vector<std::size_t>{2});

    grid.pickedItem.reset();
    grid.setItems({0, 0}, 3);
    grid.pickFirst();
    EXPECT_FALSE(grid.pickedItem.has_value());
}

TEST_F(CatalogGridTest, aCellsCheckButtonChoosesItsItemAndAnEmptyCellsOnlyClosesTheDescription) {
    attachGrid();
    list(16);
    // Of 16 items on 14 cells, page 1 holds 15 and 16, so cell 1 is item 16 and cell 2 is empty.
    grid.page = 1;
    grid.showPage();
    EXPECT_TRUE(grid.clicked(check(1)));
    EXPECT_EQ(grid.clickedItem, 16u);
    EXPECT_EQ(grid.checked, 16u);
    EXPECT_EQ(checkedCells(), std::vector<std::size_t>{1});
    EXPECT_EQ(grid.itemAt(check(1)), 16u);
    EXPECT_EQ(grid.itemAt(grid.cells[0][1]), 16u);
    EXPECT_FALSE(grid.itemAt(check(2)).has_value());
    EXPECT_FALSE(grid.itemAt(catalog).has_value());

    grid.clickedItem.reset();
    // The popup is forced open so that finding it hidden below proves the click closed it.
    screen->setVisible(grid.popup, true);
    EXPECT_TRUE(grid.clicked(check(2)));
    EXPECT_FALSE(grid.clickedItem.has_value());
    EXPECT_FALSE(grid.checked.has_value());
    EXPECT_TRUE(checkedCells().empty());
    EXPECT_FALSE(shown(grid.popup));
    EXPECT_EQ(grid.page, 1);
}

TEST_F(CatalogGridTest, thePageButtonsTurnThePage) {
    attachGrid();
    list(60); // five pages
    struct Case {
        int from;
        std::uint32_t button;
        int to;
    };
    for (const Case& c :
         {Case{1, 0x1004, 0}, Case{3, 0x1004, 2}, Case{0, 0x1004, 0}, Case{0, 0x1005, 1}, Case{4, 0x1005, 4}}) {
        grid.page = c.from;
        grid.showPage();
        // Set by hand to act as an open choice; a page button must clear it, even at either end
        // where the page stays.
        grid.checked = 7;
        EXPECT_TRUE(grid.clicked(inHalf(0, c.button)));
        EXPECT_EQ(grid.page, c.to) << c.from << " " << std::hex << c.button;
        EXPECT_FALSE(grid.checked.has_value()) << "the description closes first";
    }
    // This button has the next button's id but stands outside the catalog, so clicked must go by
    // the window and not by the id alone.
    EXPECT_FALSE(grid.clicked(addScript("<LEGACY iid=IGZWinBtn id=0x1005 area=(0,0,9,9)>", 0, 0)));
    EXPECT_FALSE(grid.clicked(-1));
}

TEST_F(CatalogGridTest, aGrownCatalogStaysLargeForItsKeyAndAnotherKeyStartsSmall) {
    attachGrid();
    // The key needs more than 32 bits; cut to the low 32 it would read 2.
    list(30, 0x100000002);
    EXPECT_TRUE(grid.clicked(inHalf(0, CatalogGrid::kGrow)));
    EXPECT_TRUE(grid.large);
    EXPECT_TRUE(grid.largeCatalogs.contains(0x100000002));
    EXPECT_TRUE(shown(grid.halves[1]));
    EXPECT_FALSE(shown(grid.halves[0]));
    EXPECT_EQ(grid.cells[1].size(), 21u); // three rows of seven
    EXPECT_EQ(grid.shown.size(), 21u);

    // The grown state belongs to the key, so key 7 shows the small half while the first key stays
    // in largeCatalogs for the return.
    list(5, 7);
    EXPECT_FALSE(grid.large);
    EXPECT_TRUE(shown(grid.halves[0]));
    list(30, 0x100000002);
    EXPECT_TRUE(grid.large);
    EXPECT_TRUE(shown(grid.halves[1]));

    EXPECT_TRUE(grid.clicked(inHalf(1, CatalogGrid::kShrink)));
    EXPECT_FALSE(grid.large);
    EXPECT_TRUE(grid.largeCatalogs.empty());
    EXPECT_TRUE(shown(grid.halves[0]));
}

TEST_F(CatalogGridTest, affordabilityGivesEachFrameItsLookAndWritesOnlyWhenTheAnswerChanges) {
    attachGrid();
    list(10);
    const std::size_t cells = grid.cells[0].size();
    ASSERT_EQ(cells, 10u);
    // The callback answers true for an item the funds cover, so this one turns down item 3 alone,
    // which is in cell 2.
    const auto refused = [](std::uint32_t item) { return item != 3; };
    grid.showAffordable(refused);
    for (std::size_t i = 0; i < 10; ++i)
        EXPECT_EQ(at(frame(i)).imagePart, i == 2 ? CatalogGrid::kUnaffordableLook : CatalogGrid::kAffordableLook);

    // A write would overwrite these marks.
    const Edges mark{1, 2, 3, 4};
    for (std::size_t i = 0; i < cells; ++i)
        screen->setImagePart(frame(i), mark);
    grid.showAffordable(refused);
    for (std::size_t i = 0; i < cells; ++i)
        EXPECT_EQ(at(frame(i)).imagePart, mark) << i;
    // Cell 2 turns affordable and cell 3 turns unaffordable; the other eight get the same answer
    // as before and keep the mark.
    grid.showAffordable([](std::uint32_t item) { return item != 4; });
    for (std::size_t i = 0; i < cells; ++i) {
        const Edges want = i == 2 ? CatalogGrid::kAffordableLook : i == 3 ? CatalogGrid::kUnaffordableLook : mark;
        EXPECT_EQ(at(frame(i)).imagePart, want) << i;
    }

    // Nothing is asked while the catalog window is hidden.
    screen->setVisible(catalog, false);
    int asked = 0;
    grid.showAffordable([&](std::uint32_t) { return ++asked > 0; });
    EXPECT_EQ(asked, 0);
}

TEST_F(CatalogGridTest, picturesAreAskedForCellsThatLackThemAndAgainAfterAChange) {
    attachGrid();
    list(3);
    const SharedPicture red = plainPicture(200, 0, 0);
    std::vector<std::uint32_t> asked;
    // A null answer leaves the cell without a picture: its picture window stays hidden, and the
    // cell is asked about again next time.
    const auto pictureOf = [&](std::uint32_t item) -> const wrn::tga::Pixels* {
        asked.push_back(item);
        return item == 2 ? nullptr : red.get();
    };
    grid.showPictures(pictureOf);
    // Three items on two rows make four cells; the empty fourth is not asked about.
    EXPECT_EQ(asked, (std::vector<std::uint32_t>{1, 2, 3}));
    EXPECT_TRUE(shown(picture(0)));
    EXPECT_FALSE(shown(picture(1)));
    EXPECT_EQ(firstPixel(picture(2)), (std::vector<std::uint8_t>{200, 0, 0, 255}));

    asked.clear();
    grid.showPictures(pictureOf);
    EXPECT_EQ(asked, std::vector<std::uint32_t>{2});
    grid.pictureChanged(3);
    asked.clear();
    grid.showPictures(pictureOf);
    EXPECT_EQ(asked, (std::vector<std::uint32_t>{2, 3}));

    screen->setVisible(catalog, false);
    asked.clear();
    grid.pictureChanged(1);
    grid.showPictures(pictureOf);
    EXPECT_TRUE(asked.empty());
}

TEST_F(CatalogGridTest, joiningSwapsTheSmallHalfsTwoMarks) {
    attachGrid();
    grid.setJoined(true);
    EXPECT_FALSE(shown(inHalf(0, CatalogGrid::kNotJoined)));
    EXPECT_TRUE(shown(inHalf(0, CatalogGrid::kJoined)));
    grid.setJoined(false);
    EXPECT_TRUE(shown(inHalf(0, CatalogGrid::kNotJoined)));
    EXPECT_FALSE(shown(inHalf(0, CatalogGrid::kJoined)));
}

TEST_F(CatalogGridTest, anUnattachedGridDoesNothing) {
    openCatalog();
    CatalogGrid loose;
    // -1 is no window. The calls after it must leave the screen as it is, and setItems must not
    // even keep the list.
    loose.attach(*screen, -1);
    loose.setItems({1, 2}, 1);
    loose.fit();
    loose.showPage();
    EXPECT_FALSE(loose.clicked(0));
    EXPECT_TRUE(loose.items.empty());
    EXPECT_EQ(loose.popup, -1);
    EXPECT_TRUE(screen->windows.empty());
}

} // namespace
} // namespace app
