#pragma once

#include "app/widgets/list_box_rows.h"
#include "formats/picture/pixels.h"
#include "ui/screen/screen.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

// The game's question for one of several named choices (an object type for the behaviour code): a sorted list of
// rows, the picked one green, answered with the picked choice's value or with nothing. Modal while open.
class TypePickerDialog {
public:
    struct Option {
        std::uint32_t value = 0; // what the answer carries
        std::string name;        // the row's text and the sort key
    };

    static constexpr std::uint32_t kScript = 0x8C159243;
    static constexpr std::uint32_t kTitle = 0x1000;
    static constexpr std::uint32_t kCaption = 0x2000;
    static constexpr std::uint32_t kPicture = 0x3001;
    static constexpr std::uint32_t kList = 0x4000;
    static constexpr std::uint32_t kOk = 0xAAAA;
    static constexpr std::uint32_t kCancel = 0xBBBB;
    static constexpr std::uint32_t kFirstRow = 0x00C10000; // row ids, + row
    static constexpr int kRowHeight = 21;

    // False, opening nothing, when the script is missing. A null picture or one 0 wide keeps the script's own.
    bool open(wrn::ui::Screen& screen, int width, int height, const std::string& title, const std::string& caption,
              std::vector<Option> choices, const wrn::tga::Pixels* picture);
    void close(wrn::ui::Screen& screen);
    bool isOpen() const { return window >= 0; }
    // True when the dialog is finished: OK sets the answer to the picked value (none without options), cancel to
    // none. A row click moves the pick.
    bool clicked(wrn::ui::Screen& screen, int clickedWindow, std::optional<unsigned int>& answer);
    void showPicked(wrn::ui::Screen& screen);

    int window = -1;
    int savedModal = -1;
    std::vector<Option> options; // in the shown order
    std::vector<int> rowWindows;
    ListBoxRows rows; // the controller forwards the list's mouse, wheel and ticks here
    std::size_t picked = 0;
};

} // namespace app
