#pragma once

#include "ui/screen/screen.h"

#include "support/font_files.h"
#include "support/package_screen.h"
#include "support/tga_builder.h"
#include "ui/script/parse.h"

#include <string>
#include <vector>

namespace wrn::ui {

// Noto Sans for every style but "game", which is Nimbus Sans (Type 1, with the game's line metrics); windows
// without a font take "default".
inline constexpr const char* kScreenStyles = "[Font Styles]\n"
                                             "default = Noto Sans, 11\n"
                                             "caption = Noto Sans, 11\n"
                                             "heading = Noto Sans, 13, bold\n"
                                             "tall = Noto Sans, 100\n"
                                             "game = Nimbus Sans, 12, linespacing=3\n";

inline constexpr std::uint32_t kUiGroup = 0x7F001234;

// A picture of 32-bit pixels given as R, G, B, A, rows from the top.
inline std::vector<std::uint8_t> rgbaTga(std::uint16_t width, std::uint16_t height,
                                         const std::vector<std::uint8_t>& rgba) {
    return test::rgbaTgaFile(width, height, rgba);
}

// A package screen in the styles above.
class ScreenTest : public test::PackageScreen {
protected:
    ScreenTest()
        : PackageScreen(Fonts{kScreenStyles, {test::notoSansRegular(), test::notoSansBold(), test::nimbusSans()}}) {}

    // The first window of the script, added at the top level.
    int addScript(std::string_view script, int parent = -1) {
        std::vector<ui::Window> windows = parse(script);
        return screen->addWindows(windows, x(windows), y(windows), parent);
    }

    static int x(const std::vector<ui::Window>& windows) {
        std::vector<std::int64_t> area = windows.at(0).list("area");
        return area.size() == 4 ? static_cast<int>(area[0]) : 0;
    }
    static int y(const std::vector<ui::Window>& windows) {
        std::vector<std::int64_t> area = windows.at(0).list("area");
        return area.size() == 4 ? static_cast<int>(area[1]) : 0;
    }

    const tga::Pixels& textPicture(int h) const {
        return screen->textures.at(static_cast<std::size_t>(at(h).textTexture));
    }
    const FontStyle& style(std::string_view name) const { return fonts.style(name); }
};

} // namespace wrn::ui
