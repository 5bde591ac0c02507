#pragma once

// A Screen over a synthetic install whose one UI package holds what the test writes (scripts as text, pictures,
// STR# texts), with fonts that draw every style the panels name in Noto Sans. Needs wrn_ui.

#include "content/downloads/downloads.h"
#include "content/ui/ui_data.h"
#include "support/font_files.h"
#include "support/synthetic_install.h"
#include "support/temp_folder.h"
#include "support/ui_package.h"
#include "ui/fonts/fonts.h"
#include "ui/screen/screen.h"
#include "ui/script/parse.h"

#include <gtest/gtest.h>

#include <memory>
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

class PanelScreen : public testing::Test {
protected:
    void SetUp() override { noDownloads(); }
    void TearDown() override { noDownloads(); }

    void noDownloads() {
        std::filesystem::create_directories(emptySaves);
        content::loadDownloads(emptySaves, {});
    }

    // The screen over a UI package of these resources, written again on each call.
    ui::Screen& open(std::vector<RawEntry> resources = {}) {
        screen.reset();
        writePackage(install.addRes("The Zora 2") / "UI" / "ui.package", std::move(resources));
        data = std::make_unique<content::UiData>(install.install());
        screen = std::make_unique<ui::Screen>(*data, fonts);
        return *screen;
    }

    // The script's windows added at (x, y) under the parent; the first one's handle.
    int addScript(std::string_view script, int x = 0, int y = 0, int parent = -1) {
        return screen->addWindows(ui::parse(script), x, y, parent);
    }

    const ui::Screen::Window& at(int h) const { return screen->windows.at(static_cast<std::size_t>(h)); }
    // The first pixel of the window's picture, or nothing without one.
    std::vector<std::uint8_t> firstPixel(int h) const {
        const int slot = at(h).image;
        if (slot < 0) return {};
        const std::vector<std::uint8_t>& rgba = screen->textures.at(static_cast<std::size_t>(slot)).rgba;
        return {rgba.begin(), rgba.begin() + std::min<std::ptrdiff_t>(4, std::ssize(rgba))};
    }

    SyntheticInstall install;
    TempFolder scratch;
    std::filesystem::path emptySaves = scratch / "NoDownloads";
    ui::Fonts fonts{kPanelStyles, {notoSansRegular()}};
    std::unique_ptr<content::UiData> data;
    std::unique_ptr<ui::Screen> screen;
};

} // namespace wrn::test
