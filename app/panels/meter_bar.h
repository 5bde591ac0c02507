#pragma once

#include "formats/picture/pixels.h"
#include "ui/screen/screen.h"

#include <cstdint>

// A small bar on a window showing a value from 0 to 1000 in whole steps, drawn from one picture: horizontal bars
// grow to the right, vertical ones upward from the bottom.
namespace app {

inline constexpr std::uint32_t kMeterPictureGroup = 0x499DB772;
inline constexpr std::uint32_t kLiveTextGroup = 0x7F96C284; // the live panel's STR# tables

// The picture at (x, y) on a transparent canvas of width × height (each side kept to what a canvas may be).
wrn::tga::Pixels barPicture(const wrn::tga::Pixels& picture, int width, int height, int x, int y);

class MeterBar {
public:
    MeterBar() = default;
    // Takes the window's size now as the bar's full size (0 × 0 without a window).
    MeterBar(wrn::ui::Screen& screen, int window, std::uint32_t picture, bool vertical);

    void show(int value, int steps);

    wrn::ui::Screen* screen = nullptr;
    int window = -1;
    int width = 0;
    int height = 0;
    bool vertical = false;
    int shownLength = -1;
    wrn::tga::Pixels fill;
};

} // namespace app
