#include "app/lot_ui/lot_ui.h"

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

// The input stands for the script the household column or the panel portrait is read from (its first byte picks the
// control panel, either thumbnail script or the live panel), beside the other lot scripts as the tests write them:
// the lot UI loads it, takes a household of five, and goes through selection, tracking, moods, away icons, clicks,
// modes and the free camera before a closing that must leave no column behind.
namespace {

namespace skewerScripts = wrn::test::lot_ui;

constexpr std::array<std::uint32_t, 4> kSkewerReplaced{skewerScripts::kControl.script,
                                                       skewerScripts::kSkewerFirstScript,
                                                       skewerScripts::kSkewerSecondScript, skewerScripts::kLive.script};

std::vector<app::Skewer::Member> fuzzHousehold() {
    const wrn::tga::Pixels small{16, 16, std::vector<std::uint8_t>(16 * 16 * 4, 128)};
    return {{1, small, false, false},
            {2, std::nullopt, false, true},
            {3, small, true, true},
            {4, small, true, false},
            {5, wrn::tga::Pixels{1025, 1, std::vector<std::uint8_t>(1025 * 4, 1)}, false, false}};
}

void exerciseSkewer(app::LotUi& ui, wrn::ui::Screen& screen) {
    ui.open();
    ui.showHousehold(fuzzHousehold());
    for (std::int16_t zora = 0; zora <= 5; ++zora) {
        ui.skewer.select(zora);
        ui.showTracked(zora);
        ui.skewer.setMood(zora, zora * 40 - 100);
        ui.skewer.setAwayIcons(zora, 0x3FFu >> zora, zora % 2 == 0);
        ui.skewer.setPressable(zora, zora % 2 == 1);
        ui.skewer.setName(zora, "name");
    }
    ui.setPortrait(3, wrn::tga::Pixels{8, 8, std::vector<std::uint8_t>(8 * 8 * 4, 9)});
    const int count = static_cast<int>(screen.windows.size());
    for (int h = 0; h < count; ++h) {
        if (static_cast<std::size_t>(h) >= screen.windows.size()) break;
        ui.clicked(h);
        ui.rightClicked(h, nullptr, false);
    }
    ui.show("Monday 1:00 am", wrn::sim::Speed::ultra, true, -5);
    for (const std::int32_t mode : {app::LotUi::buy, app::LotUi::live})
        ui.setMode(mode);
    ui.hideForFreeCamera(true);
    ui.hideForFreeCamera(false);
    ui.showHousehold({});
    ui.showHousehold(fuzzHousehold());
    ui.close();
    wrn::fuzz::require(ui.skewer.entries.empty(), "household thumbnails left after closing");
    wrn::fuzz::require(ui.skewer.frame < 0 || !screen.visible(ui.skewer.frame), "the column shown after closing");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    wrn::fuzz::LotScreenSetting& made = wrn::fuzz::lotScreenSetting();
    const std::uint32_t replaced = kSkewerReplaced[data[0] % kSkewerReplaced.size()];
    std::vector<wrn::test::RawEntry> entries;
    for (wrn::test::RawEntry& entry : skewerScripts::lotUiEntries())
        if (entry.instance != replaced) entries.push_back(std::move(entry));
    entries.push_back(wrn::test::scriptEntry(skewerScripts::kLotScriptGroup, replaced,
                                             std::string(reinterpret_cast<const char*>(data + 1), size - 1)));
    wrn::test::writePackage(made.res / "UI" / "ui.package", std::move(entries));
    wrn::content::UiData ui(made.install.install());
    wrn::ui::Screen screen(ui, made.fonts);
    app::LotUi lotUi(screen, 640, 400);
    exerciseSkewer(lotUi, screen);
    return 0;
}
