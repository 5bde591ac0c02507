#include "app/widgets/options_list.h"
#include "app/widgets/paint_fills.h"

#include "support/font_files.h"
#include "support/panel_scripts.h"

#include "fuzz_target.h"
#include "ui_screen_setting.h"

#include <algorithm>
#include <string>

// A dialog script's windows go into a Screen whose UI data holds the panels' bar and row pictures: their fills are
// painted, the first window holds an option list of a row per window, the list is scrolled and clicked over every
// window, and every window is freed again when the tree goes.
namespace {

wrn::fuzz::UiScreenSetting& setting() {
    static wrn::fuzz::UiScreenSetting made(
        wrn::ui::Fonts{"[Font Styles]\ndefault = Noto Sans, 11\nOptionsText = Noto Sans, 11\n",
                       {wrn::test::notoSansRegular()}},
        wrn::test::panels::resources());
    return made;
}

void exerciseList(wrn::ui::Screen& screen, int first, std::size_t windowCount) {
    app::OptionsList list;
    list.attach(screen, first, "");
    list.multiple = windowCount % 2 == 1;
    list.setRows(std::vector<std::string>(std::min<std::size_t>(windowCount, 64), "row"));
    wrn::fuzz::require(list.checks.size() == list.rowWindows.size(), "a check per row");
    for (int h = 0; h < static_cast<int>(screen.windows.size()); ++h) {
        if (std::find(screen.freeWindows.begin(), screen.freeWindows.end(), h) == screen.freeWindows.end())
            list.clicked(h);
    }
    for (int step = 0; step < 8; ++step) {
        const int x = step * 37 % 400;
        const int y = step * 53 % 300;
        list.mouseMove(x, y);
        list.rows.mouseDown(x, y, static_cast<unsigned long long>(step) * 200);
        list.rows.tick(static_cast<unsigned long long>(step) * 400);
        list.rows.wheel(x, y, step % 2 == 0 ? 120 : -120);
        list.rows.mouseUp(x, y);
        wrn::fuzz::require(list.rows.top >= 0 && list.rows.top <= list.rows.lastTop(), "a top past the rows");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return wrn::fuzz::exerciseScript(
        setting(), data, size, [](wrn::ui::Screen& screen, int first, const std::vector<wrn::ui::Window>& windows) {
            app::paintFills(screen, first, windows);
            for (int child : screen.children(first)) {
                const int slot = screen.windows[static_cast<std::size_t>(child)].image;
                if (slot >= 0 && screen.windows[static_cast<std::size_t>(child)].ownsImage)
                    wrn::fuzz::require(screen.textures[static_cast<std::size_t>(slot)].width == 1,
                                       "a fill of one pixel");
            }
            if (first >= 0) exerciseList(screen, first, screen.windows.size());
        });
}
