#pragma once

#include "ui/screen/screen.h"

#include <cstdint>

namespace app {

// The popup shown while a lot is saved: the game's own UI script, centred on the UI screen and made modal for the
// frames it stands.
class SavingPopup {
public:
    static constexpr std::uint32_t kScriptGroup = 0xA99D8A11;
    static constexpr std::uint32_t kScript = 0x49065010;

    // Closes an open popup first. An install without the script shows nothing.
    void open(wrn::ui::Screen& screen, int width, int height);
    // Removes the popup and gives the screen back the modal window it replaced.
    void close(wrn::ui::Screen& screen);
    bool isOpen() const { return window >= 0; }

    std::int32_t window = -1;       // the popup's top window, -1 when closed
    std::int32_t earlierModal = -1; // the screen's modal window before the popup opened
};

} // namespace app
