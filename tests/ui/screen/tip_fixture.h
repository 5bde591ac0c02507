#pragma once

#include "ui/screen/quad_matchers.h"
#include "ui/screen/screen_fixture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace wrn::ui {

// The styles the tips draw in, all Noto Sans: the hover tip's title and body (the body by its id) and the spot and
// world tips' "Default". The body's 12-pixel line height keeps 41 lines in a tip.
inline constexpr const char* kTipStyles = "[Font Styles]\n"
                                          "Default = Noto Sans, 11\n"
                                          "HoverTipTitle = Noto Sans, 13, bold\n"
                                          "HoverTipBody = Noto Sans, 12, , 0xA85F1A83\n";

inline constexpr std::uint32_t kPopupGroup = 0xA99D8A11;
inline constexpr std::uint32_t kBubbleGroup = 0x499DB772;
inline constexpr std::uint32_t kBubbleInstance = 0x14416191;

// The colour of cell (column, row) of the bubble picture.
inline std::vector<std::uint8_t> cellColour(int column, int row) {
    return {static_cast<std::uint8_t>(column * 50 + 5), static_cast<std::uint8_t>(row * 50 + 5), 200, 255};
}

// A bubble picture of 5 x 5 flat-coloured cells of `cell` pixels a side.
inline tga::Pixels bubblePicture(int cell) {
    const auto side = static_cast<std::uint32_t>(cell * 5);
    tga::Pixels picture{side, side, {}};
    for (std::uint32_t y = 0; y < side; ++y) {
        for (std::uint32_t x = 0; x < side; ++x) {
            const std::vector<std::uint8_t> colour = cellColour(static_cast<int>(x) / cell, static_cast<int>(y) / cell);
            picture.rgba.insert(picture.rgba.end(), colour.begin(), colour.end());
        }
    }
    return picture;
}

// A stored texture against the picture it was made from (the Screen colour-clears what it stores).
inline void expectPicture(const tga::Pixels& stored, tga::Pixels made) {
    colourClearTexels(made);
    EXPECT_EQ(stored.width, made.width);
    EXPECT_EQ(stored.height, made.height);
    EXPECT_TRUE(stored.rgba == made.rgba);
}

inline test::RawEntry bubbleEntry() {
    const tga::Pixels picture = bubblePicture(8);
    return test::pictureEntry(kBubbleGroup, kBubbleInstance, rgbaTga(40, 40, picture.rgba));
}

class TipTest : public ScreenTest {
protected:
    TipTest() { fonts = Fonts(kTipStyles, {test::notoSansRegular(), test::notoSansBold()}); }

    const FontStyle& titleStyle() const { return style("HoverTipTitle"); }
    const FontStyle& bodyStyle() const { return style("0xa85f1a83"); }
    const tga::Pixels& picture(int slot) const { return screen->textures.at(static_cast<std::size_t>(slot)); }

    // A shown window at (x, y) of the size with the tip.
    int tipped(int x, int y, int width, int height, const std::string& tip) {
        const int h =
            addScript("<LEGACY iid=IGZWinGen area=(" + std::to_string(x) + "," + std::to_string(y) + "," +
                      std::to_string(x + width) + "," + std::to_string(y + height) + ") winflag_visible=yes>");
        screen->setTip(h, tip);
        return h;
    }
};

} // namespace wrn::ui
