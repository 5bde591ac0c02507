#pragma once

// A package screen with fonts that draw every style the panels name in Noto Sans. Needs wrn_ui.

#include "support/font_files.h"
#include "support/package_screen.h"
#include "ui/script/parse.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace wrn::test {

inline constexpr const char* kPanelStyles = "[Font Styles]\n"
                                            "Default = Noto Sans, 11\n"
                                            "OptionsText = Noto Sans, 11\n"
                                            "PhoneBooksListBox = Noto Sans, 11\n"
                                            "DefaultFont13 = Noto Sans, 13\n"
                                            "CheatConsole = Noto Sans, 11\n"
                                            "PanelText = Noto Sans, 11, , 0x2966548b\n";

class PanelScreen : public PackageScreen {
protected:
    PanelScreen() : PackageScreen(ui::Fonts{kPanelStyles, {notoSansRegular()}}) {}

    // The script's windows added at (x, y) under the parent; the first one's handle.
    int addScript(std::string_view script, int x = 0, int y = 0, int parent = -1) {
        return screen->addWindows(ui::parse(script), x, y, parent);
    }

    // The first pixel of the window's picture, or nothing without one.
    std::vector<std::uint8_t> firstPixel(int h) const {
        const int slot = at(h).image;
        if (slot < 0) return {};
        const std::vector<std::uint8_t>& rgba = screen->textures.at(static_cast<std::size_t>(slot)).rgba;
        return {rgba.begin(), rgba.begin() + std::min<std::ptrdiff_t>(4, std::ssize(rgba))};
    }
};

} // namespace wrn::test
