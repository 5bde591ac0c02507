/*
 * Drives the catalog grid and the design dialog with a UI package rebuilt for each input. The
 * entry point puts the input in as one script, writes the package, loads a new Screen from it and
 * runs both exercises on that screen, the grid first. The setting and its package file are shared
 * by all runs in the process, so the file must be rewritten before UiData reads it. Mostly the
 * code only has to survive; the one explicit check is that the modal window is given back.
 */
#include "app/catalog/catalog_grid.h"
#include "app/catalog/design_dialog.h"
#include "app/widgets/window_recipes.h"

#include "content/ui/ui_data.h"
#include "support/lot_ui_scripts.h"
#include "support/ui_package.h"
#include "ui/screen/screen.h"

#include "fuzz_target.h"
#include "lot_screen_setting.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

// The input stands for one of the catalog widgets' five scripts (its first byte picks which): the catalog window,
// the cell, the description popup, the swatch or the design dialog, beside the other four as the tests write them.
// The grid is attached, filled, fitted, paged, described and clicked over every window; the dialog is opened,
// clicked and closed, and must give the modal window back.
namespace {

namespace catalogScripts = wrn::test::lot_ui;

// The catalog window is a panel's child in the game; here it is a script of its own.
constexpr std::uint32_t kCatalogWindowScript = 0x898F42CD;
// The order gives the first byte its meaning: 7 % 5 = 2 picks the popup. The seeds number their
// scripts in the same order, so a change here must be made there too.
constexpr std::array<std::uint32_t, 5> kCatalogScripts{kCatalogWindowScript, catalogScripts::kCellScript,
                                                       catalogScripts::kPopupScript, catalogScripts::kSwatchScript,
                                                       catalogScripts::kDesignScript};

// All swatches share one 2 by 2 picture of 16 bytes, four per pixel. The last swatch of a row is
// the chosen one, or index 0 when the row is empty.
std::vector<app::SwatchStrip::Choices> fuzzColourRows(std::size_t rows, std::size_t each) {
    auto swatch = std::make_shared<const wrn::tga::Pixels>(wrn::tga::Pixels{2, 2, std::vector<std::uint8_t>(16, 9)});
    app::SwatchStrip::Choices row;
    row.swatches.assign(each, swatch);
    row.previews.assign(each, swatch);
    row.chosen = each > 0 ? each - 1 : 0;
    return std::vector<app::SwatchStrip::Choices>(rows, row);
}

void exerciseCatalogGrid(wrn::ui::Screen& screen, int catalog) {
    app::CatalogGrid grid;
    unsigned long long ms = 0;
    // Time stands still except where ms is raised below, so a run gives the same result each time.
    grid.clock = [&ms] { return ms; };
    grid.attach(screen, catalog);
    const wrn::tga::Pixels cellPicture{2, 2, std::vector<std::uint8_t>(16, 200)};
    // Covers an empty grid, a single item and longer lists. Item 0 returns at every seventh place,
    // so 30 items hold it at 0, 7, 14, 21 and 28, which tests duplicates.
    for (const std::uint32_t count : {0u, 1u, 30u, 300u}) {
        std::vector<std::uint32_t> items(count);
        for (std::uint32_t i = 0; i < count; ++i)
            items[i] = i % 7 == 0 ? 0 : i;
        grid.setItems(items, count);
        grid.fit();
        grid.showPictures([&](std::uint32_t item) { return item % 2 ? &cellPicture : nullptr; });
        grid.showAffordable([](std::uint32_t item) { return item % 3 != 0; });
        grid.pickFirst();
        grid.showItem(count / 2);
        for (std::size_t rows = 0; rows <= 3; ++rows) {
            // The rows grow with their number: none, then 1 of 4 swatches, 2 of 8 and 3 of 12.
            const std::vector<app::SwatchStrip::Choices> colours = fuzzColourRows(rows, rows * 4);
            grid.showDescription(
                {"name", "price", "text", rows % 2 ? "ratings" : "", &cellPicture, colours, rows != 1});
            grid.showStripPictures(colours);
            grid.chosenColours();
        }
        const int windows = static_cast<int>(screen.windows.size());
        // The count is taken beforehand, so windows that the clicks add can't keep the loop going.
        // The second test is for clicks that shrink the list.
        for (int h = 0; h < windows && static_cast<std::size_t>(h) < screen.windows.size(); ++h) {
            grid.clicked(h);
            grid.itemAt(h);
            const wrn::ui::Point at = screen.origin(h);
            grid.mouseButton(at.x, at.y, true);
            // The clock moves on between press and release, so tick runs with the button still
            // held.
            ms += 301;
            grid.tick();
            grid.mouseAt(at.x + 1, at.y + 1);
            grid.mouseButton(at.x, at.y, false);
        }
        grid.setJoined(count % 2 == 0);
        grid.closeDescription();
    }
}

void exerciseDesignDialog(wrn::ui::Screen& screen) {
    app::DesignDialog dialog;
    // Cleared so that the check at the end judges the dialog alone, whatever the grid exercise
    // left behind.
    screen.modal = -1;
    for (std::size_t rows = 0; rows <= 3; ++rows) {
        // Rounds follow each other without a close, so the dialog is opened again while it may
        // still be open, and the single close at the end must do for all of them.
        if (!dialog.open(screen, 300, 200, "title", "text", fuzzColourRows(rows, 7))) continue;
        const int windows = static_cast<int>(screen.windows.size());
        for (int h = 0; h < windows && static_cast<std::size_t>(h) < screen.windows.size(); ++h) {
            bool accepted = false;
            dialog.clicked(screen, h, accepted);
        }
        dialog.showPictures(fuzzColourRows(rows, 7));
        dialog.chosen();
    }
    dialog.close(screen);
    wrn::fuzz::require(screen.modal == -1, "the design dialog kept the modal window after closing");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    wrn::fuzz::LotScreenSetting& made = wrn::fuzz::lotScreenSetting();
    const std::uint32_t replaced = kCatalogScripts[data[0] % kCatalogScripts.size()];
    std::vector<wrn::test::RawEntry> entries = catalogScripts::catalogEntries({replaced});
    const std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
    entries.push_back(wrn::test::scriptEntry(
        catalogScripts::kLotScriptGroup, kCatalogWindowScript,
        replaced == kCatalogWindowScript ? input
                                         : catalogScripts::catalogWindowText(kCatalogWindowScript, 92, 140, true)));
    // The window script was added above in either case; adding it here as well would put two
    // entries with the same key in the package.
    if (replaced != kCatalogWindowScript)
        entries.push_back(wrn::test::scriptEntry(catalogScripts::kLotScriptGroup, replaced, input));
    wrn::test::writePackage(made.res / "UI" / "ui.package", std::move(entries));
    wrn::content::UiData ui(made.install.install());
    wrn::ui::Screen screen(ui, made.fonts);
    screen.screenSize = {640, 400};
    // The handle goes on unchecked, so the grid has to cope with whatever comes of loading a
    // broken script.
    const int catalog = app::loadScript(screen, catalogScripts::kLotScriptGroup, kCatalogWindowScript, 0, 200, -1);
    exerciseCatalogGrid(screen, catalog);
    exerciseDesignDialog(screen);
    return 0;
}
