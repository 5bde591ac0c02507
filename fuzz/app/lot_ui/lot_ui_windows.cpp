#include "app/lot_ui/lot_ui.h"

#include "content/ui/ui_data.h"
#include "support/lot_ui_scripts.h"
#include "support/ui_package.h"
#include "ui/screen/screen.h"

#include "fuzz_target.h"
#include "lot_screen_setting.h"

#include <memory>
#include <string>
#include <vector>

// The input stands for one of the lot screens' eight scripts (its first byte picks which), beside the other seven
// as the tests write them: the lot UI loads and opens them, goes through every mode, and anchors, clicks and moves
// the mouse over every window.
namespace {

namespace lotScripts = wrn::test::lot_ui;

void exerciseLotUi(app::LotUi& ui, wrn::ui::Screen& screen) {
    ui.load();
    ui.open();
    ui.hasFamily = true;
    ui.setNeighborhood("Pleasant Bay %s");
    for (const std::int32_t mode : {app::LotUi::buy, app::LotUi::build, app::LotUi::options, app::LotUi::live})
        ui.setMode(mode);
    const int count = static_cast<int>(screen.windows.size());
    for (int h = 0; h < count; ++h) {
        if (static_cast<std::size_t>(h) >= screen.windows.size()) break;
        ui.anchor(h);
        ui.clicked(h);
        ui.mouseMoved(screen.x(h), screen.y(h));
    }
    for (std::int32_t key = -1; key <= 3; ++key)
        ui.modeKey(key);
    ui.openWallMenu();
    ui.mouseMoved(-1, -1);
    ui.setSize(320, 200);
    ui.hideForFreeCamera(true);
    ui.hideForFreeCamera(false);
    ui.heldCameraButton();
    ui.close();
    wrn::fuzz::require(screen.modal == -1, "a modal window left after closing");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    wrn::fuzz::LotScreenSetting& made = wrn::fuzz::lotScreenSetting();
    const std::uint32_t replaced = lotScripts::kLotScripts[data[0] % lotScripts::kLotScripts.size()];
    std::vector<wrn::test::RawEntry> entries = lotScripts::lotUiEntries({replaced});
    entries.push_back(wrn::test::scriptEntry(lotScripts::kLotScriptGroup, replaced,
                                             std::string(reinterpret_cast<const char*>(data + 1), size - 1)));
    wrn::test::writePackage(made.res / "UI" / "ui.package", std::move(entries));
    wrn::content::UiData ui(made.install.install());
    wrn::ui::Screen screen(ui, made.fonts);
    app::LotUi lotUi(screen, 640, 400);
    exerciseLotUi(lotUi, screen);
    return 0;
}
