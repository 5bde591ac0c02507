#pragma once

#include "app/lot_ui/lot_ui.h"
#include "support/font_files.h"
#include "support/lot_ui_scripts.h"
#include "support/package_screen.h"
#include "ui/script/parse.h"

#include <memory>
#include <string_view>
#include <tuple>
#include <vector>

namespace app {

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 400;

// A lot UI over a screen whose UI package holds the lot scripts (less any left out) and extra resources.
class LotUiFixture : public wrn::test::PackageScreen {
protected:
    using Action = LotUi::Action;

    LotUiFixture() : PackageScreen(wrn::ui::Fonts{wrn::test::lot_ui::kLotUiStyles, {wrn::test::notoSansRegular()}}) {}

    LotUi& make(const std::vector<std::uint32_t>& without = {}, std::vector<wrn::test::RawEntry> extra = {}) {
        std::vector<wrn::test::RawEntry> resources = wrn::test::lot_ui::lotUiEntries(without);
        for (wrn::test::RawEntry& entry : extra)
            resources.push_back(std::move(entry));
        lotUi.reset();
        open(std::move(resources));
        lotUi = std::make_unique<LotUi>(*screen, kScreenWidth, kScreenHeight);
        return *lotUi;
    }

    // Loaded, opened and in live mode with a household.
    LotUi& opened() {
        LotUi& made = make();
        made.open();
        made.hasFamily = true;
        made.setMode(LotUi::live);
        return made;
    }

    // The script's windows added at (x, y) as top windows; the first one's handle.
    int addScript(std::string_view script, int x, int y) {
        return screen->addWindows(wrn::ui::parse(script), x, y, -1);
    }

    bool shown(int h) const { return screen->visible(h); }
    bool checked(int h) const { return screen->checked(h); }
    bool enabled(int h) const { return h >= 0 && at(h).state != 3; } // state 3: disabled
    int inControl(std::uint32_t id) const { return screen->find(lotUi->controlPanel, id); }

    // What a change of the screen would show: every window's flags and place.
    using WindowState = std::tuple<bool, bool, int, int, int, int, int, std::string>;
    std::vector<WindowState> state() const {
        std::vector<WindowState> all;
        for (const wrn::ui::Screen::Window& w : screen->windows)
            all.emplace_back(w.visible, w.checked, w.state, w.x, w.y, w.width, w.height, w.tip);
        return all;
    }

    std::unique_ptr<LotUi> lotUi;
};

} // namespace app
