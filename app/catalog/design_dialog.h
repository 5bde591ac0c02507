#pragma once

#include "app/catalog/swatch_strip.h"
#include "ui/screen/screen.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace app {

// The modal design dialog in which the player picks an object's colours, one or two rows of swatches, and accepts
// or cancels. While open it is the screen's modal window; closing it gives back the modal window it found.
class DesignDialog {
public:
    static constexpr std::uint32_t kScriptGroup = 0xA99D8A11;
    static constexpr std::uint32_t kScript = 0x3C605F85;
    static constexpr std::uint32_t kTitle = 0xA3000;
    static constexpr std::uint32_t kText = 0xA6001;
    static constexpr std::array<std::uint32_t, 2> kStripWindows{0xA4000, 0xA5000};
    static constexpr std::uint32_t kStripHidden = 10; // a child of each strip window
    static constexpr std::uint32_t kTwoRowFrame = 0xA1000;
    static constexpr std::uint32_t kOneRowFrame = 0xA2000;
    static constexpr std::uint32_t kButtonBar = 0xA6000;
    static constexpr std::uint32_t kAccept = 0xA6002;
    static constexpr std::uint32_t kCancel = 0xA6003;
    static constexpr std::size_t kSwatches = 5;

    // Opens at the point, standing above and left of it where the screen has room; false when the script is
    // missing. An open dialog is closed first.
    bool open(wrn::ui::Screen& screen, int x, int y, std::string_view title, std::string_view text,
              const std::vector<SwatchStrip::Choices>& choicesList);
    void close(wrn::ui::Screen& screen);
    // True for accept or cancel, with `accepted` telling which; the caller then closes the dialog.
    bool clicked(wrn::ui::Screen& screen, int clickedWindow, bool& accepted);
    std::vector<std::size_t> chosen() const;
    void showPictures(const std::vector<SwatchStrip::Choices>& choicesList);

    bool isOpen() const { return window >= 0; }

    int window = -1;
    int savedModal = -1;
    std::array<SwatchStrip, 2> strips;
    std::size_t stripCount = 0;
    bool changed = false; // a swatch was picked; the game controller takes and clears it
};

} // namespace app
