/*
 * Drives one Change Appearance dialog on a test screen and gives its tests their shared helpers.
 * The fake source stands behind both the overlay lister and the hair functions the dialog
 * receives, so a test fills the fake and the worn list first, opens the dialog next, and then
 * reads the results from the screen, the dialog or the fake's recorded calls. Control lookups
 * start at the dialog's window and therefore need it open.
 */
#pragma once

#include "app/dialogs/change_appearance_dialog.h"
#include "support/change_appearance_scripts.h"
#include "support/fake_appearance_source.h"
#include "support/panel_screen.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace app {

namespace appearance = wrn::test::appearance;
using Link = ChangeAppearanceDialog::Link;
using wrn::test::FakeAppearanceSource;

inline constexpr const char* kColour1 = "00000001-0000-0000-0000-000000000000";
inline constexpr const char* kColour2 = "00000002-0000-0000-0000-000000000000";
inline constexpr const char* kColour3 = "00000003-0000-0000-0000-000000000000";
inline constexpr const char* kColour5 = "00000005-0000-0000-0000-000000000000";
inline constexpr const char* kColour6 = "00000006-0000-0000-0000-000000000000";
inline constexpr const char* kNoColour = "00000000-0000-0000-0000-000000000000";

// `count` hairs from instance `from` on.
inline std::vector<Link> hairsFrom(std::uint32_t from, std::size_t count) {
    // For example, from 100 with a count of 2 gives the hairs of instances 100 and 101; a count of
    // 0 gives an empty list.
    std::vector<Link> made;
    for (std::size_t k = 0; k < count; ++k)
        made.push_back(FakeAppearanceSource::hair(from + static_cast<std::uint32_t>(k)));
    return made;
}

class ChangeAppearanceTest : public wrn::test::PanelScreen {
protected:
    static constexpr int kScreenWidth = 801;
    static constexpr int kScreenHeight = 601;

    // A test that needs other resources calls open again itself, before it opens the dialog.
    void SetUp() override {
        PanelScreen::SetUp();
        open(appearance::resources());
    }

    bool openDialog() { return dialog.open(*screen, kScreenWidth, kScreenHeight); }

    // Opens the dialog and gives it the Zora's colour and slots with the fake's functions.
    void openWith(const std::string& colour, const ChangeAppearanceDialog::HairSlots& slots = {}) {
        // A failed assertion here leaves only this helper; the calling test runs on.
        ASSERT_TRUE(openDialog());
        dialog.setOverlays(fake.lister(), worn);
        dialog.setHairs(*screen, colour, slots, fake.source());
    }

    int control(std::uint32_t id) const { return screen->find(dialog.window, id); }
    // The index counts the hair cells that exist now; one past the end throws instead of finding a
    // wrong window.
    int cellChild(std::size_t k, std::uint32_t child) const { return screen->find(dialog.hairCells.at(k), child); }
    ChangeAppearanceDialog::Clicked click(std::uint32_t id) { return dialog.clicked(*screen, control(id)); }
    ChangeAppearanceDialog::Clicked pickCell(std::size_t k) { return dialog.clicked(*screen, cellChild(k, 5)); }

    // A disabled window is in button state 3.
    bool enabled(int h) const { return at(h).state != 3; }

    // The checked swatches among 0x8800 to 0x8804.
    std::vector<std::uint32_t> checkedSwatches() const {
        // Ids are gathered in ascending order, so an expected list has to be ascending too.
        std::vector<std::uint32_t> checked;
        for (std::uint32_t id = 0x8800; id <= 0x8804; ++id) {
            if (screen->checked(control(id))) checked.push_back(id);
        }
        return checked;
    }

    // The picture's four bytes at (x, y); empty without a picture.
    std::vector<std::uint8_t> pixelOf(int h, std::uint32_t x, std::uint32_t y) const {
        const int slot = at(h).image;
        if (slot < 0) return {};
        const wrn::tga::Pixels& picture = screen->textures.at(static_cast<std::size_t>(slot));
        // Rows lie one after another at four bytes a pixel: in a picture 40 wide, (20, 5) starts
        // at byte (5 * 40 + 20) * 4 = 880. The caller keeps x and y inside the picture.
        const std::size_t from = (std::size_t{y} * picture.width + x) * 4;
        return {picture.rgba.begin() + static_cast<std::ptrdiff_t>(from),
                picture.rgba.begin() + static_cast<std::ptrdiff_t>(from + 4)};
    }
    wrn::ui::Size pictureSize(int h) const {
        const int slot = at(h).image;
        if (slot < 0) return {};
        const wrn::tga::Pixels& picture = screen->textures.at(static_cast<std::size_t>(slot));
        return {static_cast<int>(picture.width), static_cast<int>(picture.height)};
    }

    // Declared before the dialog and so destroyed after it, because the dialog holds functions
    // that record their calls here.
    FakeAppearanceSource fake;
    std::vector<std::string> worn;
    ChangeAppearanceDialog dialog;
};

inline std::vector<std::uint8_t> appearanceBytes(const appearance::Colour& colour) {
    return {colour.begin(), colour.end()};
}

} // namespace app
