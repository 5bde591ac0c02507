#pragma once

#include "../game/game_fixture.h"

#include "support/program_output.h"
#include "support/reia_builder.h"
#include "support/sample_ui.h"
#include "support/stb_pictures.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace app::gametest {

// The game over the sample's menu, with neighborhoods written into the save folder before it is made.
class MenuTest : public GameTest {
protected:
    MenuTest() {
        writeUi(wrn::test::sampleMenuEntries());
        wroteUi = true;
    }

    std::filesystem::path neighborhoodsFolder() const { return install.save() / "Neighborhoods"; }

    void addHood(const wrn::test::MenuNeighborhood& hood) {
        wrn::test::writeMenuNeighborhood(neighborhoodsFolder(), hood);
    }
    // "N00<k>" named "Hood <k>" with a looping picture of one frame of a colour that tells it apart.
    void addHoods(int count) {
        for (int k = 1; k <= count; ++k)
            addHood({"N00" + std::to_string(k), "Hood " + std::to_string(k), "", videoOf(hoodColour(k)), {}});
    }
    static std::array<std::uint8_t, 3> hoodColour(int k) {
        return {static_cast<std::uint8_t>(20 * k), 100, static_cast<std::uint8_t>(200 - 10 * k)};
    }
    static std::vector<std::uint8_t> videoOf(std::array<std::uint8_t, 3> colour) {
        return wrn::test::flatVideo(32, 32, 1, 1, {colour});
    }
    static std::vector<std::uint8_t> pngOf(const std::uint8_t (&rgb)[3]) {
        std::vector<std::uint8_t> rgba;
        for (int i = 0; i < 16 * 8; ++i)
            rgba.insert(rgba.end(), {rgb[0], rgb[1], rgb[2], 255});
        return wrn::test::stbPng({16, 8, rgba});
    }

    wrn::ui::Screen& screen() { return GameTestAccess::screen(*game); }
    int menu() { return GameTestAccess::menuWindow(*game); }
    int preview() { return GameTestAccess::previewWindow(*game); }
    int inMenu(std::uint32_t id) { return screen().find(menu(), id); }
    int inPreview(std::uint32_t id) { return screen().find(preview(), id); }
    int inTile(int tile, std::uint32_t id) {
        return screen().find(GameTestAccess::tileWindows(*game)[static_cast<std::size_t>(tile)], id);
    }

    // Where a window stands on the screen.
    wrn::ui::Point placeOf(int h) {
        wrn::ui::Point at;
        for (int w = h; w != -1; w = screen().parent(w)) {
            at.x += screen().x(w);
            at.y += screen().y(w);
        }
        return at;
    }
    // A press and a release at the window's centre; a clicked window goes to the menu, as the game's clicks do.
    void click(int h) {
        const wrn::ui::Point at = placeOf(h);
        const int x = at.x + screen().width(h) / 2;
        const int y = at.y + screen().height(h) / 2;
        screen().mouse(x, y, true, 0);
        if (const std::optional<int> clicked = screen().mouse(x, y, false, 0))
            GameTestAccess::menuClicked(*game, *clicked, screen().id(*clicked));
    }
    // The colour at the centre of the picture a window shows; transparent black without one.
    std::array<std::uint8_t, 4> colourOf(int h) {
        const int slot = screen().windows.at(static_cast<std::size_t>(h)).image;
        if (slot < 0) return {};
        const wrn::tga::Pixels& picture = screen().textures.at(static_cast<std::size_t>(slot));
        if (picture.width == 0) return {};
        const std::size_t at = (std::size_t{picture.height / 2} * picture.width + picture.width / 2) * 4;
        return {picture.rgba[at], picture.rgba[at + 1], picture.rgba[at + 2], picture.rgba[at + 3]};
    }
    static std::array<std::uint8_t, 4> opaque(std::array<std::uint8_t, 3> rgb) { return {rgb[0], rgb[1], rgb[2], 255}; }
    static std::array<std::uint8_t, 4> opaque(const std::uint8_t (&rgb)[3]) { return {rgb[0], rgb[1], rgb[2], 255}; }
};

} // namespace app::gametest
