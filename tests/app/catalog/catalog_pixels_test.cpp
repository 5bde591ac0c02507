/*
 * Draws whole lot screens and compares chosen pixels with known flat colours, so that layout,
 * layering and picture lookup are tested together. A test writes the sample UI into an install
 * folder, opens a LotUi on a screen as large as the drawn image, brings up a catalog or dialog,
 * draws, saves the image and reads pixels at window positions. Some tests feed the grid or panel
 * by hand, two run on a live sample lot, and the last adds recolour materials with stored
 * swatches. Files have to be written before the objects that read them are made.
 */
#include "app/catalog/build_panel.h"
#include "app/catalog/buy_panel.h"
#include "app/catalog/catalog_grid.h"
#include "app/catalog/child_window.h"
#include "app/lot_ui/lot_ui.h"

#include "content/catalog/object_thumbnails.h"
#include "content/downloads/downloads.h"
#include "content/install/installed_packs.h"
#include "content/ui/ui_data.h"
#include "sim/core/sim_globals.h"
#include "support/hand_lot.h"
#include "support/live_lot_fixture.h"
#include "support/lot_ui_scripts.h"
#include "support/panel_pixels.h"
#include "support/raw_package.h"
#include "support/sample_build_catalog.h"
#include "support/sample_install.h"
#include "support/sample_ui.h"
#include "support/temp_folder.h"
#include "ui/fonts/fonts.h"
#include "ui/screen/screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <numeric>

namespace app {
namespace {

namespace fixture = wrn::test::lot_ui;
using Rgba = wrn::test::PanelPixels::Rgba;

// One size for the screen, the LotUi and the drawn image, so that a window position is also a
// pixel position.
constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr std::uint32_t kRefused = 5; // the one item the household can't afford
constexpr std::uint32_t kDescribed = 3;

using Picture = std::shared_ptr<const wrn::tga::Pixels>;

// A flat colour makes the expected result the same wherever the picture is sampled and whatever
// size it is drawn at.
Picture plain(const Rgba& colour, std::uint32_t side) {
    wrn::tga::Pixels picture{side, side, {}};
    for (std::uint32_t i = 0; i < side * side; ++i)
        picture.rgba.insert(picture.rgba.end(), colour.begin(), colour.end());
    return std::make_shared<const wrn::tga::Pixels>(std::move(picture));
}

// Each item's picture has a blue of its own.
Rgba itemColour(std::uint32_t item) { return {240, 230, static_cast<std::uint8_t>(item * 20), 255}; }

// Swatch k has red 40 + 30 * k, so 4 swatches run from 40 to 130 and 6 run to 190; the ninth would
// pass 255 and wrap. The green tells one row from the other. previews gets a null per swatch so
// that the two lists stay equally long.
SwatchStrip::Choices coloursOf(std::size_t count, std::uint8_t green) {
    SwatchStrip::Choices row;
    for (std::size_t k = 0; k < count; ++k) {
        row.swatches.push_back(plain({static_cast<std::uint8_t>(40 + 30 * k), green, 160, 255}, 40));
        row.previews.push_back(nullptr);
    }
    return row;
}

// The lot screens of the sample install, opened at the picture's size with a household.
struct SampleLotUi {
    // Each step uses what came before it: UI files on disk, then the data and fonts read from
    // them, the screen on those two, and the LotUi on the screen. screenSize is set before the
    // LotUi is made with the same size.
    explicit SampleLotUi(const std::filesystem::path& root) : sample(root) {
        wrn::test::writeSampleUi(sample.install());
        data = std::make_unique<wrn::content::UiData>(sample.install());
        fonts = std::make_unique<wrn::ui::Fonts>(sample.install());
        screenPointer = std::make_unique<wrn::ui::Screen>(*data, *fonts);
        screenPointer->screenSize = {kWidth, kHeight};
        uiPointer = std::make_unique<LotUi>(*screenPointer, kWidth, kHeight);
        uiPointer->open();
        uiPointer->hasFamily = true;
    }

    // Members are destroyed in reverse order, so the LotUi goes first and the sample install last.
    // Moving a member up or down changes which object outlives which.
    const wrn::test::SampleInstall sample;
    std::unique_ptr<wrn::content::UiData> data;
    std::unique_ptr<wrn::ui::Fonts> fonts;
    std::unique_ptr<wrn::ui::Screen> screenPointer;
    std::unique_ptr<LotUi> uiPointer;
};

class CatalogPixels : public wrn::test::DrawnFixture<testing::Test> {
protected:
    void SetUp() override {
        gpu.open();
        // The folder was just made and holds nothing, so this load brings in no downloaded
        // content.
        std::filesystem::create_directories(folder / "NoDownloads");
        wrn::content::loadDownloads(folder / "NoDownloads", {});
    }

    wrn::test::TempFolder folder;
};

// The sample install's buy panel with its catalog grid of two rows: twelve items, one the household can't afford, a
// picture in each cell and the description open on one item with two colour rows.
TEST_F(CatalogPixels, theGridShowsEachCellsLookAndPictureUnderTheOpenDescription) {
    ASSERT_NE(gpu.renderer, nullptr);
    SampleLotUi shown(folder / "sample");
    wrn::ui::Screen& screen = *shown.screenPointer;
    LotUi& ui = *shown.uiPointer;
    ui.setMode(LotUi::buy);

    // The test uses a grid of its own on the buy panel's catalog window, so it finds and shows
    // that window itself instead of going through a category.
    const int catalog = screen.find(ui.buyPanel, fixture::kCatalogWindow);
    ASSERT_GE(catalog, 0);
    screen.setVisible(catalog, true);
    CatalogGrid grid;
    grid.attach(screen, catalog);
    // Twelve items keep itemColour below its wrap: 12 * 20 = 240, while 13 * 20 = 260 would become
    // 4.
    std::vector<std::uint32_t> items(12);
    std::iota(items.begin(), items.end(), 1u);
    grid.setItems(items, 1);
    grid.fit();
    ASSERT_EQ(grid.cells[0].size(), 12u);
    std::vector<Picture> pictures;
    for (const std::uint32_t item : items)
        pictures.push_back(plain(itemColour(item), 40));
    // The grid is handed bare pointers, so the vector has to own the pictures at least through
    // this call. Item 1 is at index 0.
    grid.showPictures([&](std::uint32_t item) { return pictures.at(item - 1).get(); });
    grid.showAffordable([](std::uint32_t item) { return item != kRefused; });
    grid.choose(kDescribed);
    const Picture large = plain({250, 250, 250, 255}, 117);
    grid.showDescription({"Kitchen chair",
                          "§120",
                          "A sturdy chair for the kitchen table.",
                          "Comfort 3",
                          large.get(),
                          {coloursOf(4, 60), coloursOf(6, 200)},
                          true});
    ASSERT_TRUE(screen.visible(grid.popup));

    const wrn::scene::Image picture = gpu.draw(screen, kWidth, kHeight);
    gpu.save(picture, "catalog_grid.png");
    // Offsets count from a window's top left corner. The cast to unsigned would turn a negative
    // position into a huge one, so the point has to lie inside the image.
    auto pixel = [&](wrn::ui::Point at, int dx, int dy) {
        return gpu.pixel(picture, static_cast<std::uint32_t>(at.x + dx), static_cast<std::uint32_t>(at.y + dy));
    };
    auto rgba = [](const fixture::PanelColour& c) { return Rgba{c[0], c[1], c[2], c[3]}; };

    for (std::size_t i = 0; i < items.size(); ++i) {
        const wrn::ui::Point cell = screen.origin(grid.cells[0][i]);
        const Rgba look = items[i] == kRefused ? rgba(fixture::kUnaffordableColour) : rgba(fixture::kAffordableColour);
        // The cell is 44 pixels wide and high, so 0 and 43 are its outermost pixels and these are
        // the middles of its four sides. The item's picture doesn't reach them, so the
        // affordability frame shows.
        for (const auto& [dx, dy] : {std::pair{0, 22}, std::pair{22, 0}, std::pair{43, 22}, std::pair{22, 43}})
            EXPECT_TRUE(gpu.near(pixel(cell, dx, dy), look, 2)) << "cell " << i << " at " << dx << ", " << dy;
        EXPECT_TRUE(gpu.near(pixel(cell, 22, 22), itemColour(items[i]), 2)) << "cell " << i << "'s picture";
    }

    // The popup stands on the catalog's top edge, its frame and bar in their colours, over the lot UI's panels.
    const wrn::ui::Point popup = screen.origin(grid.popup);
    // The + 1 means an overlap of one row: a popup with y 100 and height 200 has its last row at
    // 299, which is then the catalog's first.
    EXPECT_EQ(popup.y + screen.height(grid.popup), screen.origin(catalog).y + 1);
    const int bar = childWindow(screen, grid.popup, CatalogGrid::kBottomBar);
    EXPECT_TRUE(gpu.near(pixel(screen.origin(bar), 3, 10), rgba(fixture::kPopupBarColour), 2));
    EXPECT_TRUE(gpu.near(pixel(popup, 3, 3), rgba(fixture::kPopupFrameColour), 2));
    // Cell 5 of the second strip is the last of its six swatches: red 40 + 30 * 5 = 190, with that
    // row's green of 200. It shows that the longer row is drawn to its end.
    const int firstSwatch = childWindow(screen, grid.strips[1].cells[5], SwatchStrip::kPicture);
    EXPECT_TRUE(gpu.near(pixel(screen.origin(firstSwatch), 20, 20), Rgba{190, 200, 160, 255}, 2));
}

// Buy mode of the sample install with category 0x1 chosen: its sub-panel, then the grid from the sub-panel's right
// edge on, and the panel ending at the grid.
TEST_F(CatalogPixels, buyModeShowsTheChosenCategorysGridFromItsSubPanelsRightEdge) {
    ASSERT_NE(gpu.renderer, nullptr);
    SampleLotUi shown(folder / "sample");
    wrn::ui::Screen& screen = *shown.screenPointer;
    LotUi& ui = *shown.uiPointer;
    BuyPanel& panel = ui.buyModePanel;
    // Every third item gets category 0x2 and the rest 0x1, so choosing 0x1 must leave out 3, 6 and
    // 9 and keep the order of the other six.
    std::vector<BuyPanel::Entry> catalog;
    for (std::uint32_t item = 1; item <= 9; ++item)
        catalog.push_back({item, static_cast<std::uint16_t>(item % 3 == 0 ? 0x2 : 0x1), 0x1});
    panel.setCatalog(catalog);
    ui.setMode(LotUi::buy);
    ASSERT_EQ(ui.clicked(screen.find(panel.categoryFrame, 0xA100)), LotUi::Action::none);
    ASSERT_EQ(panel.grid.items, (std::vector<std::uint32_t>{1, 2, 4, 5, 7, 8}));
    std::vector<Picture> pictures;
    for (std::uint32_t item = 1; item <= 9; ++item)
        pictures.push_back(plain(itemColour(item), 40));
    panel.grid.showPictures([&](std::uint32_t item) { return pictures.at(item - 1).get(); });
    panel.grid.showAffordable([](std::uint32_t) { return true; });

    const wrn::scene::Image picture = gpu.draw(screen, kWidth, kHeight);
    gpu.save(picture, "buy_mode.png");
    const int subPanel = panel.subPanels[0];
    // The first pixel column right of the sub-panel. origin gives a place on the screen, while x,
    // used further down, is relative to the parent window.
    const int edge = screen.origin(subPanel).x + screen.width(subPanel);
    EXPECT_EQ(screen.origin(panel.grid.window).x, edge);
    // The panel is as wide as the grid's place in it plus the grid's width, with nothing after the
    // grid.
    EXPECT_EQ(screen.width(ui.buyPanel), screen.x(panel.grid.window) + screen.width(panel.grid.window));
    auto pixel = [&](int x, int y) {
        return gpu.pixel(picture, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
    };
    const Rgba buyColour{fixture::kBuy.colour[0], fixture::kBuy.colour[1], fixture::kBuy.colour[2], 255};
    const wrn::ui::Point first = screen.origin(panel.grid.cells[0][0]);
    EXPECT_EQ(first.x, edge + fixture::kAreaX);
    // The panel's own colour from the sub-panel's edge to the first cell, then the cell's frame and picture.
    for (int x = edge; x < first.x; x += 6)
        EXPECT_TRUE(gpu.near(pixel(x, first.y + 22), buyColour, 2)) << x;
    EXPECT_TRUE(gpu.near(pixel(first.x, first.y + 22), Rgba{40, 170, 80, 255}, 2));
    EXPECT_TRUE(gpu.near(pixel(first.x + 22, first.y + 22), itemColour(1), 2));
    // Past the panel's end the screen is clear.
    const int end = screen.origin(ui.buyPanel).x + screen.width(ui.buyPanel);
    // Four pixels past the panel nothing is drawn, so the clear colour shows; a panel wider than
    // its grid would put its own colour here.
    EXPECT_TRUE(gpu.near(pixel(end + 4, first.y + 22), Rgba{0, 0, 0, 255}, 2));
}

// Build mode of the sample install on panel 0: the wall tools in the grid from the sub-panel's right edge on.
TEST_F(CatalogPixels, buildModeShowsTheWallToolsFromTheFirstPanelsRightEdge) {
    ASSERT_NE(gpu.renderer, nullptr);
    SampleLotUi shown(folder / "sample");
    wrn::ui::Screen& screen = *shown.screenPointer;
    LotUi& ui = *shown.uiPointer;
    BuildPanel& panel = ui.buildModePanel;
    panel.setTools({1, 2, 3});
    ui.setMode(LotUi::build);
    ASSERT_EQ(ui.clicked(screen.find(panel.categoryFrame, 0xA100)), LotUi::Action::none);
    ASSERT_EQ(panel.grid.items, (std::vector<std::uint32_t>{1, 2, 3}));
    std::vector<Picture> pictures;
    for (std::uint32_t item = 1; item <= 3; ++item)
        pictures.push_back(plain(itemColour(item), 40));
    panel.grid.showPictures([&](std::uint32_t item) { return pictures.at(item - 1).get(); });
    panel.grid.showAffordable([](std::uint32_t item) { return item != 2; });

    const wrn::scene::Image picture = gpu.draw(screen, kWidth, kHeight);
    gpu.save(picture, "build_mode.png");
    const int subPanel = panel.subPanels[0];
    const int edge = screen.origin(subPanel).x + screen.width(subPanel);
    EXPECT_EQ(screen.origin(panel.grid.window).x, edge);
    const Rgba buildColour{fixture::kBuild.colour[0], fixture::kBuild.colour[1], fixture::kBuild.colour[2], 255};
    for (std::size_t i = 0; i < 3; ++i) {
        const wrn::ui::Point cell = screen.origin(panel.grid.cells[0][i]);
        const Rgba look = i == 1 ? Rgba{190, 40, 40, 255} : Rgba{40, 170, 80, 255};
        EXPECT_TRUE(gpu.near(
            gpu.pixel(picture, static_cast<std::uint32_t>(cell.x), static_cast<std::uint32_t>(cell.y + 22)), look, 2))
            << i;
    }
    const wrn::ui::Point first = screen.origin(panel.grid.cells[0][0]);
    // The pixel just right of the sub-panel must already have the build panel's colour, so there
    // is no gap between the sub-panel and the grid.
    EXPECT_TRUE(gpu.near(gpu.pixel(picture, static_cast<std::uint32_t>(edge), static_cast<std::uint32_t>(first.y + 22)),
                         buildColour, 2));
}

// Buy mode on the sample lot, its catalog made from the live lot's object types: category 0x8 lists the phone and
// the TV, cheapest first, each cell showing the object's own picture from the game's files, framed as affordable
// while the household's funds pay for it.
TEST_F(CatalogPixels, buyModeOnTheSampleLotShowsTheObjectsPicturesCheapestFirst) {
    using namespace wrn::test::sample;
    ASSERT_NE(gpu.renderer, nullptr);
    // The live lot brings its own sample install; the UI files go into that same install, so that
    // objects and screens read one set of files.
    wrn::test::LiveLotFixture lot;
    wrn::test::writeSampleUi(lot.sample().install());
    wrn::content::UiData data(lot.sample().install());
    wrn::ui::Fonts fonts(lot.sample().install());
    wrn::ui::Screen screen(data, fonts);
    screen.screenSize = {kWidth, kHeight};
    LotUi ui(screen, kWidth, kHeight);
    // A stopped clock: the grid makes pictures for 12 ms a frame, which a busy machine spends on the first one.
    ui.steadyClock = [] { return std::chrono::steady_clock::time_point{}; };
    ui.open();
    ui.hasFamily = true;
    ui.setMode(LotUi::buy);
    // showCatalogs makes the buy catalog from the lot's types, so it has to come before the click
    // that lists a category.
    ui.showCatalogs(*lot.life);
    BuyPanel& panel = ui.buyModePanel;
    ASSERT_EQ(ui.clicked(screen.find(panel.categoryFrame, 0xA400)), LotUi::Action::none);
    ASSERT_EQ(panel.grid.items, (std::vector<std::uint32_t>{kPhoneGuid, kTvGuid}));
    ASSERT_EQ(wrn::sim::funds(lot.life->globals()), kHouseholdFunds) << "the sample lot keeps its household's funds";

    auto rgba = [](const fixture::PanelColour& c) { return Rgba{c[0], c[1], c[2], c[3]}; };
    const Rgba affordable = rgba(fixture::kAffordableColour);
    const Rgba unaffordable = rgba(fixture::kUnaffordableColour);
    struct Case {
        const char* name;
        std::int32_t funds;
        Rgba phoneFrame;
        Rgba tvFrame;
    };
    // With 100 the phone's price is covered and the TV's isn't, so the frames differ while the
    // pictures stay the same.
    for (const Case& row : {Case{"the sample's funds", kHouseholdFunds, affordable, affordable},
                            Case{"enough for the phone only", 100, affordable, unaffordable}}) {
        // New funds reach the frames through the next showCatalogs, so both calls come before the
        // drawing.
        wrn::sim::setFunds(lot.life->globals(), row.funds);
        ui.showCatalogs(*lot.life);
        const wrn::scene::Image picture = gpu.draw(screen, kWidth, kHeight);
        gpu.save(picture, row.funds == kHouseholdFunds ? "buy_catalog.png" : "buy_catalog_poor.png");
        auto pixel = [&](wrn::ui::Point at, int dx, int dy) {
            return gpu.pixel(picture, static_cast<std::uint32_t>(at.x + dx), static_cast<std::uint32_t>(at.y + dy));
        };
        for (std::size_t i = 0; i < panel.grid.items.size(); ++i) {
            // The expected colour is looked up by the listed item's guid and not by its place, so
            // a change of order can't pair a cell with the wrong facts.
            const auto facts = std::find_if(std::begin(kCatalog), std::end(kCatalog),
                                            [&](const CatalogFacts& f) { return f.guid == panel.grid.items[i]; });
            ASSERT_NE(facts, std::end(kCatalog));
            const wrn::ui::Point cell = screen.origin(panel.grid.cells[0][i]);
            // Three points on the diagonal, all inside the picture, catch one that is shifted or
            // drawn too small.
            for (const auto& [dx, dy] : {std::pair{14, 14}, std::pair{22, 22}, std::pair{30, 30}})
                EXPECT_TRUE(
                    gpu.near(pixel(cell, dx, dy), Rgba{facts->colour[0], facts->colour[1], facts->colour[2], 255}, 2))
                    << row.name << ": " << facts->name << " at " << dx << ", " << dy;
            const Rgba& frame = facts->guid == kPhoneGuid ? row.phoneFrame : row.tvFrame;
            for (const auto& [dx, dy] : {std::pair{0, 22}, std::pair{22, 0}, std::pair{43, 22}, std::pair{22, 43}})
                EXPECT_TRUE(gpu.near(pixel(cell, dx, dy), frame, 2))
                    << row.name << ": " << facts->name << "'s frame at " << dx << ", " << dy;
        }
    }
}

// Build mode on the sample lot, its lists from the sample's build scripts and patterns: the walls category shows the
// sample wall tool's picture in the grid's first cell, and the floor coverings each floor's picture, drawn from its
// texture (a flat colour of its own) since the save folder keeps no covering pictures.
TEST_F(CatalogPixels, buildModeOnTheSampleLotShowsTheWallToolsAndTheFloorCoveringsPictures) {
    using namespace wrn::test::sample;
    ASSERT_NE(gpu.renderer, nullptr);
    wrn::test::LiveLotFixture lot;
    const std::filesystem::path install = lot.sample().install();
    wrn::test::writeSampleUi(install);
    wrn::content::UiData data(install);
    wrn::ui::Fonts fonts(install);
    wrn::ui::Screen screen(data, fonts);
    screen.screenSize = {kWidth, kHeight};
    LotUi ui(screen, kWidth, kHeight);
    ui.open();
    ui.hasFamily = true;
    ui.setFolders(data, install, wrn::content::findProducts(install), lot.sample().save());
    const auto floorColour = [](std::uint32_t guid) {
        return guid == kTileFloor ? Rgba{40, 90, 220, 255} : Rgba{200, 140, 60, 255};
    };
    // plain returns a shared pointer that dies with the statement, so the pixels are copied into
    // the result.
    ui.coveringTexture = [&](std::uint32_t guid, bool) -> std::optional<wrn::tga::Pixels> {
        return *plain(floorColour(guid), 64);
    };
    ui.setMode(LotUi::build);
    // Called on both sides of the click: the first call makes the lists, the click puts the wall
    // tools in the grid, and the second call gives the grid's cells their pictures.
    ui.showCatalogs(*lot.life);
    BuildPanel& panel = ui.buildModePanel;
    ASSERT_EQ(ui.clicked(screen.find(panel.categoryFrame, 0xA100)), LotUi::Action::none);
    ASSERT_EQ(panel.grid.items, (std::vector<std::uint32_t>{1})) << "the sample's one wall tool";
    ui.showCatalogs(*lot.life);
    const wrn::scene::Image walls = gpu.draw(screen, kWidth, kHeight);
    gpu.save(walls, "build_walls.png");
    const wrn::ui::Point tool = screen.origin(panel.grid.cells[0][0]);
    const Rgba toolColour{kWallToolColour[0], kWallToolColour[1], kWallToolColour[2], 255};
    for (const int d : {14, 22, 30})
        EXPECT_TRUE(
            gpu.near(gpu.pixel(walls, static_cast<std::uint32_t>(tool.x + d), static_cast<std::uint32_t>(tool.y + d)),
                     toolColour, 2))
            << "the wall tool's picture at " << d;

    ASSERT_EQ(ui.clicked(screen.find(panel.categoryFrame, 0xA400)), LotUi::Action::none);
    // The floor coverings lie two clicks deep: the category, then a button in its sub-panel, which
    // is the fourth and so at index 3.
    ASSERT_EQ(ui.clicked(screen.find(panel.subPanels.at(3), 0xB4A0)), LotUi::Action::none);
    ASSERT_EQ(panel.grid.items, (std::vector<std::uint32_t>{kTileFloor, kWoodFloor}));
    ui.showCatalogs(*lot.life);
    const wrn::scene::Image floors = gpu.draw(screen, kWidth, kHeight);
    gpu.save(floors, "build_floors.png");
    for (std::size_t i = 0; i < 2; ++i) {
        const wrn::ui::Point cell = screen.origin(panel.grid.cells[0][i]);
        EXPECT_TRUE(gpu.near(
            gpu.pixel(floors, static_cast<std::uint32_t>(cell.x + 22), static_cast<std::uint32_t>(cell.y + 22)),
            floorColour(panel.grid.items[i]), 2))
            << "floor " << i;
    }
    // No cell was clicked: listing the floors already picks the first item, the tile.
    EXPECT_EQ(ui.chosenFloor, kTileFloor) << "the list's first pick";
}

} // namespace
} // namespace app

namespace app {
namespace {

constexpr std::uint32_t kColouredChair = 0x0000E911; // drawn with "Chair_cres": its seat and frame recolour
constexpr std::uint32_t kColouredTable = 0x0000E912; // drawn with "table": its top recolours

// The chair's seat in three colours and its frame in two, the table's top in two.
wrn::test::HandLotOptions colouredLot() {
    using wrn::test::recolourMaterial;
    // The order within a subset is the order of its swatches in the row. The full names, such as
    // seat_red, are the keys of kSwatchColours and have to match it.
    wrn::test::HandLotOptions options;
    options.materials = {recolourMaterial(1, "Chair_cres", "seat", "seat_red", "red", 0, true),
                         recolourMaterial(2, "Chair_cres", "seat", "seat_green", "green"),
                         recolourMaterial(3, "Chair_cres", "seat", "seat_blue", "blue"),
                         recolourMaterial(4, "Chair_cres", "frame", "frame_oak", "oak", 0, true),
                         recolourMaterial(5, "Chair_cres", "frame", "frame_ash", "ash"),
                         recolourMaterial(6, "table", "top", "top_white", "white", 0, true),
                         recolourMaterial(7, "table", "top", "top_black", "black")};
    return options;
}

// Each colour's swatch in the design-mode file is a plain square of a colour of its own.
const std::map<std::string, Rgba> kSwatchColours{
    {"seat_red", {220, 40, 40, 255}},   {"seat_green", {40, 200, 60, 255}},  {"seat_blue", {40, 60, 220, 255}},
    {"frame_oak", {180, 130, 60, 255}}, {"frame_ash", {200, 200, 170, 255}}, {"top_white", {245, 245, 245, 255}},
    {"top_black", {20, 20, 20, 255}}};

// The swatches the lot screens form from the recolour catalog and the design-mode file: a chair's description with
// its seat and frame rows, then the design dialog of a table on the lot with its one row.
TEST_F(CatalogPixels, theColourRowsAndTheDesignDialogShowEachChoicesSwatch) {
    ASSERT_NE(gpu.renderer, nullptr);
    SampleLotUi shown(folder / "sample");
    wrn::ui::Screen& screen = *shown.screenPointer;
    LotUi& ui = *shown.uiPointer;
    wrn::test::HandLot lot(colouredLot());
    // The object's model is called "chair" while its subsets belong to "Chair_cres", and it is the
    // second name that the materials and the thumbnail keys use. Another model gets an empty list,
    // which leaves it nothing to recolour.
    lot.life->designSubsetSource = [](const std::string& model) {
        if (model == "chair")
            return std::vector<wrn::scene::Assets::DesignSubset>{{"seat", "Chair_cres"}, {"frame", "Chair_cres"}};
        if (model == "table") return std::vector<wrn::scene::Assets::DesignSubset>{{"top", "table"}};
        return std::vector<wrn::scene::Assets::DesignSubset>{};
    };
    lot.addType(kColouredChair, {{72, 0}});
    lot.addType(kColouredTable, {{72, 1}});
    {
        // The block ends the life of the ObjectThumbnails object before the LotUi is pointed at
        // the folder. An empty package is written first, and the swatches are then stored into it.
        wrn::test::RawPackageBuilder empty;
        empty.indexMinorVersion = 2;
        wrn::test::writeFile(folder / "DesignModeThumbnails.package", empty.build());
        wrn::content::ObjectThumbnails file(folder / "DesignModeThumbnails.package");
        // Walks the lot's own recolour entries instead of repeating the list, so a material added
        // to colouredLot without a colour in kSwatchColours throws at at().
        for (const wrn::content::RecolourMaterial& material : lot.life->simulation->recolours().entries) {
            const std::string model = material.subset == "top" ? "table" : "Chair_cres";
            // The key is formed from group, model, subset and name; a swatch turns up later only
            // if the screens form the same key from the lot's materials.
            const std::uint32_t key = wrn::content::ObjectThumbnails::colourKey(wrn::test::hand_lot::kGroup, model,
                                                                                material.subset, material.name);
            ASSERT_TRUE(file.store(wrn::test::hand_lot::kGroup, key, *plain(kSwatchColours.at(material.name), 44)));
        }
    }
    // The test writes no file of this name. The swatches come from DesignModeThumbnails.package in
    // the same folder, so this path has to keep pointing there.
    ui.setObjectThumbnails(folder / "ObjectThumbnails.package");
    ui.setMode(LotUi::buy);

    const int catalog = screen.find(ui.buyPanel, fixture::kCatalogWindow);
    ASSERT_GE(catalog, 0);
    screen.setVisible(catalog, true);
    CatalogGrid grid;
    grid.attach(screen, catalog);
    grid.setItems({kColouredChair, kColouredTable}, 1);
    grid.fit();
    // Set by hand where a click on the chair's cell would set it; showCatalog then reads it and
    // opens the description.
    grid.clickedItem = kColouredChair;
    ui.showCatalog(*lot.life, grid);
    ASSERT_TRUE(screen.visible(grid.popup));
    ASSERT_EQ(grid.stripCount, 2u);

    const wrn::scene::Image rows = gpu.draw(screen, kWidth, kHeight);
    gpu.save(rows, "colour_rows.png");
    // 20 pixels in from the picture window's corner is inside the swatch, away from the border of
    // its cell.
    auto swatchAt = [&](const wrn::scene::Image& image, const SwatchStrip& strip, std::size_t k) {
        const wrn::ui::Point at = screen.origin(childWindow(screen, strip.cells.at(k), SwatchStrip::kPicture));
        return gpu.pixel(image, static_cast<std::uint32_t>(at.x + 20), static_cast<std::uint32_t>(at.y + 20));
    };
    const std::vector<std::vector<std::string>> chairRows{{"seat_red", "seat_green", "seat_blue"},
                                                          {"frame_oak", "frame_ash"}};
    for (std::size_t row = 0; row < chairRows.size(); ++row)
        for (std::size_t k = 0; k < chairRows[row].size(); ++k)
            EXPECT_TRUE(gpu.near(swatchAt(rows, grid.strips[row], k), kSwatchColours.at(chairRows[row][k]), 2))
                << chairRows[row][k];

    // The popup has to be gone before the second drawing, or it could cover the dialog.
    grid.closeDescription();
    // The dialog works on an object that stands on the lot, so a table is made and named by its
    // id; the catalog's description needed just the type.
    const std::uint32_t table = wrn::test::idOf(lot.make(kColouredTable));
    ASSERT_TRUE(ui.openDesign(*lot.life, table, 600, 420, 15));
    ASSERT_EQ(ui.designDialog.stripCount, 1u);
    const wrn::scene::Image dialog = gpu.draw(screen, kWidth, kHeight);
    gpu.save(dialog, "design_dialog.png");
    EXPECT_TRUE(gpu.near(swatchAt(dialog, ui.designDialog.strips[0], 0), kSwatchColours.at("top_white"), 2));
    EXPECT_TRUE(gpu.near(swatchAt(dialog, ui.designDialog.strips[0], 1), kSwatchColours.at("top_black"), 2));
}

} // namespace
} // namespace app
