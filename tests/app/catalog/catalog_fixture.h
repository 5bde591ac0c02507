#pragma once

#include "app/catalog/catalog_grid.h"
#include "app/catalog/child_window.h"
#include "support/font_files.h"
#include "support/lot_ui_scripts.h"
#include "support/package_screen.h"
#include "support/panel_scripts.h"
#include "ui/script/parse.h"

#include <memory>
#include <string_view>
#include <vector>

namespace app {

using SharedPicture = std::shared_ptr<const wrn::tga::Pixels>;

// A plain picture of one colour, shared as the catalog code hands pictures out.
inline SharedPicture plainPicture(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint32_t side = 4) {
    wrn::tga::Pixels picture{side, side, {}};
    for (std::uint32_t i = 0; i < side * side; ++i)
        picture.rgba.insert(picture.rgba.end(), {red, green, blue, 255});
    return std::make_shared<const wrn::tga::Pixels>(std::move(picture));
}

// `count` choices whose swatch k is a plain picture of red k, and whose previews are of blue k.
inline SwatchStrip::Choices choicesOf(std::size_t count, std::size_t chosen = 0) {
    SwatchStrip::Choices made;
    for (std::size_t k = 0; k < count; ++k) {
        made.swatches.push_back(plainPicture(static_cast<std::uint8_t>(k + 1), 0, 0));
        made.previews.push_back(plainPicture(0, 0, static_cast<std::uint8_t>(k + 1)));
    }
    made.chosen = chosen;
    return made;
}

// A screen whose UI package holds the catalog widgets' scripts and pictures (less any left out).
class CatalogFixture : public wrn::test::PackageScreen {
protected:
    CatalogFixture() : PackageScreen(wrn::ui::Fonts{wrn::test::lot_ui::kLotUiStyles, {wrn::test::notoSansRegular()}}) {}

    wrn::ui::Screen& openCatalog(int width = 640, int height = 400, const std::vector<std::uint32_t>& without = {}) {
        wrn::ui::Screen& made = open(wrn::test::lot_ui::catalogEntries(without));
        made.screenSize = {width, height};
        return made;
    }

    int addScript(std::string_view script, int x, int y, int parent = -1) {
        return screen->addWindows(wrn::ui::parse(script), x, y, parent);
    }

    // The first pixel of the window's own picture; empty without one.
    std::vector<std::uint8_t> firstPixel(int h) const {
        const int slot = h < 0 ? -1 : at(h).image;
        if (slot < 0) return {};
        const std::vector<std::uint8_t>& rgba = screen->textures.at(static_cast<std::size_t>(slot)).rgba;
        return {rgba.begin(), rgba.begin() + 4};
    }
    int child(int window, std::uint32_t id) const { return childWindow(*screen, window, id); }
    bool shown(int h) const { return screen->visible(h); }
    bool checked(int h) const { return screen->checked(h); }
};

} // namespace app
