#pragma once

#include "app/widgets/game_scroll_bar.h"
#include "platform/keys.h"
#include "ui/screen/screen.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace app {

// A text window of a loaded script as an editable field: caret, selection by mouse or keys, a double click that
// selects a word, typing up to a length in characters and, for a multi-line field, the game's scroll bar in the
// window's first child and wheel scrolling. Offsets are UTF-8 bytes, always on character starts. The owner routes
// events to it and unfocuses it when its screen hides.
class DescriptionBox {
public:
    static constexpr std::uint32_t kBarGroup = 0x499DB772;
    static constexpr std::uint32_t kBarTrack = 0x0DDD0150;
    static constexpr std::uint32_t kBarThumb = 0xCCC30015;
    static constexpr unsigned long long kDoubleClickMs = 500;
    static constexpr unsigned long long kRepeatMs = 300;

    void attach(wrn::ui::Screen& screen, int window, std::size_t maxLength, bool singleLine);
    // The length limit binds typing only, so a longer text given here is kept whole.
    void setText(wrn::ui::Screen& screen, const std::string& text);
    void show(wrn::ui::Screen& screen);
    void unfocus(wrn::ui::Screen& screen);
    void showBar(wrn::ui::Screen& screen);
    void followBar(wrn::ui::Screen& screen);
    bool inText(const wrn::ui::Screen& screen, int x, int y) const;

    // `extend` (Shift) moves the caret and keeps the anchor.
    bool mouseDown(wrn::ui::Screen& screen, int x, int y, unsigned long long ms, bool extend);
    void mouseMove(wrn::ui::Screen& screen, int x, int y);
    void mouseUp(wrn::ui::Screen& screen, int x, int y);
    // `delta` is the platform's wheel amount times 120: 120 scrolls one line up.
    bool wheel(wrn::ui::Screen& screen, int x, int y, int delta);
    void tick(wrn::ui::Screen& screen, unsigned long long ms);

    void selectWord();
    bool eraseSelection();
    std::size_t lineStart(const wrn::ui::Screen& screen) const;
    std::size_t lineEnd(const wrn::ui::Screen& screen) const;

    void type(wrn::ui::Screen& screen, const std::string& input);
    void key(wrn::ui::Screen& screen, wrn::platform::Key key, bool shift, bool control);

    bool dragging() const { return bar.pressed != GameScrollBar::kNone; }

    int window = -1;
    GameScrollBar bar;
    std::size_t maxLength = 0; // in characters
    bool singleLine = true;
    std::string text;
    std::size_t caret = 0;
    std::size_t anchor = 0;
    bool focused = false;
    bool selecting = false; // the left button went down in the text and is still held
    unsigned long long lastClickTime = 0;
    bool clickPending = false;
    // Text input follows the focus; tests put counters here.
    std::function<void()> startTextInput;
    std::function<void()> stopTextInput;

    DescriptionBox();

private:
    std::size_t indexAt(wrn::ui::Screen& screen, int x, int y) const;
    void focus();
    void moveCaret(std::size_t to, bool shift);
};

} // namespace app
