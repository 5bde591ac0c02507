#pragma once

#include "platform/keys.h"
#include "ui/screen/screen.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace app {

// The game's question for the names of newborn Zora: one name box per baby (up to four on screen) holding its
// default name, edited with the keys and typed text the controller routes here, at most 18 characters a name.
// Modal while open. Offsets are UTF-8 bytes on character starts.
class BabyNameDialog {
public:
    struct Baby {
        bool flag = false; // picks which of the box's two pictures shows
        std::string name;  // the default name
    };
    struct Box {
        int window = -1; // -1 for a baby without a box on screen
        std::string text;
        std::size_t caret = 0;
        std::size_t anchor = 0; // the other end of the selection
    };

    static constexpr std::uint32_t kScript = 0x2D91050A;
    static constexpr std::uint32_t kFirstPanel = 0xCDC2CAA4; // 13 panels up to 0xCDC2CAB0
    static constexpr std::uint32_t kPanelCount = 13;
    static constexpr std::uint32_t kOneBabyPanel = 0xCDC2CAA5;
    static constexpr std::uint32_t kTwinsPanel = 0xCDC2CAA6;
    static constexpr std::uint32_t kFlagPicture = 26;   // + box
    static constexpr std::uint32_t kNoFlagPicture = 42; // + box
    static constexpr std::uint32_t kOk = 0xA000;
    static constexpr std::size_t kShownBoxes = 4;
    static constexpr std::size_t kMaxCharacters = 18;

    BabyNameDialog();

    // False, opening nothing, when the script is missing.
    bool open(wrn::ui::Screen& screen, int width, int height, const std::vector<Baby>& babies);
    void close(wrn::ui::Screen& screen);
    bool isOpen() const { return window >= 0; }
    // Every box's text in box order; boxes without a window keep their default name.
    std::vector<std::string> names() const;
    bool clickedOk(const wrn::ui::Screen& screen, int clickedWindow) const;
    void mouseDown(wrn::ui::Screen& screen, int x, int y);
    void mouseMoved(wrn::ui::Screen& screen, int x, int y);
    void key(wrn::ui::Screen& screen, wrn::platform::Key pressed);
    void text(wrn::ui::Screen& screen, const std::string& typed);
    void focus(wrn::ui::Screen& screen, std::size_t box);
    void show(wrn::ui::Screen& screen, std::size_t box);
    bool eraseSelection();

    int window = -1;
    int savedModal = -1;
    std::vector<Box> boxes;
    std::size_t focused = 0;
    bool dragging = false; // from a press in a box until the controller sees the left button released
    // Text input is on while the dialog is open; tests put counters here.
    std::function<void()> startTextInput;
    std::function<void()> stopTextInput;

private:
    Box* editedBox();
    void showAll(wrn::ui::Screen& screen);
};

} // namespace app
