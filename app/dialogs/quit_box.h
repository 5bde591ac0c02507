#pragma once

#include "app/dialogs/dialog_box.h"
#include "content/ui/ui_data.h"
#include "ui/screen/screen.h"

#include <cstdint>

namespace app {

// The game's one question before leaving a lot or quitting: two buttons, or three when there is something to save.
class QuitBox {
public:
    static constexpr std::uint32_t kYes = 0x5301814C;    // save first, or quit when there is nothing to save
    static constexpr std::uint32_t kNo = 0x53018149;     // don't save, or stay
    static constexpr std::uint32_t kCancel = 0x53018147; // only on a box that offers saving
    static constexpr std::uint32_t kTextGroup = 0x7FA7DC7C;
    static constexpr std::uint32_t kButtonTexts = 0x8E;
    static constexpr std::uint32_t kMessages = 0x99;
    static constexpr std::uint32_t kTitles = 0x1;
    static constexpr std::uint32_t kTitleLine = 0x12;

    // Gives the box's top window.
    std::int32_t open(wrn::ui::Screen& screen, wrn::content::UiData& uiData, int width, int height, bool offerSaving,
                      bool leaving);
    bool isOpen() const { return box.isOpen(); }

    DialogBox box;
    bool offersSaving = false;
    bool leaving = false;
};

} // namespace app
