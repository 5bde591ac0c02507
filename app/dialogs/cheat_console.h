#pragma once

#include "platform/keys.h"
#include "sim/core/cheats.h"
#include "ui/screen/screen.h"
#include "ui/widgets/scroll_bar.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace app {

// The cheat console: a one-line entry across the top of the screen whose lines go to the simulation's cheat
// commands, a history walked with Up and Down, and an output box shown while expanded. Its windows are built in
// code; the game owns it, opens it with a key and forwards input while it is open.
class CheatConsole {
public:
    static constexpr std::uint32_t kPictureGroup = 0x499DB772;
    static constexpr std::uint32_t kPicture = 0x00001003; // arrows, track and thumb side by side
    static constexpr int kCollapsedHeight = 24;
    static constexpr int kExpandedHeight = 200;
    static constexpr int kOutputHeight = 171;
    static constexpr int kShownLines = 13;
    static constexpr int kLineHeight = 13;
    static constexpr std::size_t kMaxLine = 1024; // bytes
    static constexpr std::size_t kMaxOutput = 200;
    static constexpr std::size_t kMaxHistory = 100;

    void build(wrn::ui::Screen& screen, int width);
    void layout(wrn::ui::Screen& screen);
    void toggle(wrn::ui::Screen& screen, int width);
    void close(wrn::ui::Screen& screen);
    void focus(wrn::ui::Screen& screen, bool on);
    void showLine(wrn::ui::Screen& screen);
    void showOutput(wrn::ui::Screen& screen);
    void showScrollBar(wrn::ui::Screen& screen);
    void addOutput(const std::string& outputLine);
    void text(wrn::ui::Screen& screen, const std::string& typed);
    void key(wrn::ui::Screen& screen, wrn::platform::Key key, wrn::sim::CheatLot* lot);
    void run(wrn::ui::Screen& screen, wrn::sim::CheatLot* lot);
    // `lines` is the wheel amount times 3.
    bool scroll(wrn::ui::Screen& screen, int x, int y, int lines);
    bool mouseDown(wrn::ui::Screen& screen, int x, int y, bool left, std::uint64_t ms);
    void mouseMove(wrn::ui::Screen& screen, int x, int y);
    void mouseUp(wrn::ui::Screen& screen, int x, int y);
    bool onScrollBar(int x, int y) const;
    int scrollY(int y) const { return y - 4; }
    void tick(wrn::ui::Screen& screen, std::uint64_t ms);

    bool dragging() const { return scrollBar.pressedPart != wrn::ui::ScrollBar::Part::none; }
    int height() const { return expanded ? kExpandedHeight : kCollapsedHeight; }

    // The game's switches; without them cheats act on `ownProperties`, which nothing else reads.
    wrn::sim::CheatProperties* properties = nullptr;
    bool open = false;
    bool expanded = false;
    bool focused = false;
    std::array<int, 4> inputRectangle{}; // x, y, width, height on screen
    int frame = -1;
    int inputBorder = -1;
    int inputText = -1;
    int outputBox = -1;
    int upArrow = -1;
    int track = -1;
    int downArrow = -1;
    int thumb = -1;
    std::vector<int> lineWindows;
    wrn::ui::ScrollBar scrollBar;
    int width = 0;
    std::string line;
    std::size_t caret = 0;
    std::deque<std::string> output;
    std::vector<std::string> history;
    std::size_t historyIndex = 0;
    wrn::sim::CheatProperties ownProperties;
    // Text input follows the focus; tests put counters here.
    std::function<void()> startTextInput;
    std::function<void()> stopTextInput;

    CheatConsole();

private:
    int addWindow(wrn::ui::Screen& screen, int parent, const char* kind, int x, int y, int w, int h);
    void setFocus(bool on);
    void historyEntry(std::size_t index);
};

// Whether the cheat switch "testingCheatsEnabled" is on: the game's properties when the console has them, else its
// own; off without a console.
bool testingCheatsOn(const CheatConsole* console);

} // namespace app
