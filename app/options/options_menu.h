#pragma once

#include "ui/screen/screen.h"

#include <cstdint>

// The options box in which the game, graphics and audio pages open one at a time. Opening a page hides the box's
// own part, checks the page's button and grows the box upward and sideways until the page fits; closing undoes all
// of it. The lot screens and the neighborhood screen each own one; the pages open and close it themselves.
namespace app {

class OptionsMenu {
public:
    static constexpr std::uint32_t kOwnPart = 0xA100;
    static constexpr std::uint32_t kPagesUnder = 0xA200;
    static constexpr std::uint32_t kGraphicsButton = 0xA241;
    static constexpr std::uint32_t kAudioButton = 0xA242;
    static constexpr std::uint32_t kGameButton = 0xA243;

    explicit OptionsMenu(wrn::ui::Screen& screen) : screen(screen) {}

    // Hides a page just loaded into the box and, when the box has both parts, stands it at the own part's x and
    // draws it under 0xA200.
    void placePage(std::int32_t page);
    void open(std::int32_t page, std::uint32_t button);
    void close();
    // Moves every child of the box but `except` down by dy and the box itself up by dy.
    void shiftParts(std::int32_t except, std::int32_t dy);

    wrn::ui::Screen& screen;
    std::int32_t menuWindow = -1;
    std::int32_t openPage = -1;
    std::uint32_t pageButton = 0;
    std::int32_t savedWidth = 0;
    std::int32_t savedHeight = 0;
    std::int32_t raisedBy = 0; // never negative
};

} // namespace app
