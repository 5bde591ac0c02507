/*
 * Edits a text that a toolkit window displays, with caret, selection, double click, scroll bar and
 * keyboard focus. The text, caret and anchor held here are the master copy, and show() pushes them
 * to the window after a change. The selection is what lies between anchor and caret, in either
 * order, and is empty when they are equal. Scrolling goes both ways: showBar() reads the window's
 * position into the bar, and followBar() writes the bar's position back. Typing and keys count
 * only while the box has focus, which a press in the text gives it.
 */
#include "app/widgets/description_box.h"

#include "app/widgets/text_editing.h"
#include "app/widgets/window_recipes.h"
#include "platform/events.h"

#include <algorithm>

namespace app {

namespace edit = text_editing;
using wrn::platform::Key;

// Focus changes go through these two members, which start out as the platform's own functions.
DescriptionBox::DescriptionBox()
    : startTextInput(wrn::platform::startTextInput), stopTextInput(wrn::platform::stopTextInput) {}

void DescriptionBox::attach(wrn::ui::Screen& screen, int textWindow, std::size_t maxCharacters, bool oneLine) {
    window = textWindow;
    maxLength = maxCharacters;
    singleLine = oneLine;
    // Reset before the early return, so a box attached again without a bar doesn't keep the old
    // one.
    bar = GameScrollBar{};
    if (singleLine || window < 0 || screen.children(window).empty()) return;
    // The window's first child carries the bar and is moved to the right edge: in a window 300
    // wide, a bar 16 wide sits at 284.
    const int holder = screen.children(window).front();
    const int barWidth = GameScrollBar::width(screen, kBarGroup, kBarTrack, kBarThumb);
    screen.resize(holder, barWidth, screen.height(holder));
    screen.move(holder, screen.width(window) - barWidth, 0);
    bar.attach(screen, holder, kBarGroup, kBarTrack, kBarThumb, false);
}

void DescriptionBox::setText(wrn::ui::Screen& screen, const std::string& newText) {
    text = newText;
    caret = anchor = text.size();
    if (focused) {
        focused = false;
        stopTextInput();
    }
    // A drag or half a double click begun on the old text must not go on in the new one, where its
    // indexes mean something else.
    selecting = false;
    clickPending = false;
    screen.setTopLine(window, 0);
    show(screen);
}

void DescriptionBox::show(wrn::ui::Screen& screen) {
    if (window < 0) return;
    screen.setText(window, text);
    if (focused) {
        screen.setSelection(window, anchor, caret);
        screen.setCaret(window, caret);
    } else {
        // Without focus the window shows neither selection nor caret, but both indexes keep their
        // values here.
        screen.setSelection(window, 0, 0);
        screen.setCaret(window, std::nullopt);
    }
    // Comes last because the line count depends on the text just set.
    showBar(screen);
}

void DescriptionBox::unfocus(wrn::ui::Screen& screen) {
    if (focused) {
        focused = false;
        stopTextInput();
    }
    show(screen);
}

void DescriptionBox::showBar(wrn::ui::Screen& screen) {
    if (singleLine || window < 0) return;
    bar.count = screen.lineCount(window);
    bar.visible = screen.visibleLines(window);
    bar.top = bar.count <= bar.visible ? 0 : std::clamp(screen.topLine(window), 0, bar.lastTop());
    bar.show(screen);
    followBar(screen);
}

void DescriptionBox::followBar(wrn::ui::Screen& screen) {
    if (singleLine || window < 0) return;
    if (screen.topLine(window) != bar.top) screen.setTopLine(window, bar.top);
}

bool DescriptionBox::inText(const wrn::ui::Screen& screen, int x, int y) const {
    if (window < 0 || !screen.shown(window)) return false;
    if (!pointIn(screen.origin(window), {screen.width(window), screen.height(window)}, x, y)) return false;
    // The bar lies inside the window's rectangle, so a point on it has to be ruled out separately.
    return bar.hit(screen, x, y) == GameScrollBar::kNone;
}

// The toolkit may answer inside a character; the caret keeps to character starts.
std::size_t DescriptionBox::indexAt(wrn::ui::Screen& screen, int x, int y) const {
    return edit::characterStart(text, screen.textIndexAt(window, x, y));
}

void DescriptionBox::focus() {
    // Keeps text input to one start for each focus, matched by the one stop when focus is lost.
    if (focused) return;
    focused = true;
    startTextInput();
}

bool DescriptionBox::mouseDown(wrn::ui::Screen& screen, int x, int y, unsigned long long ms, bool extend) {
    if (window < 0 || !screen.shown(window)) return false;
    // The bar is asked first, so a press on it neither moves the caret nor takes focus.
    if (bar.mouseDown(screen, x, y, ms)) {
        followBar(screen);
        return true;
    }
    if (!inText(screen, x, y)) return false;
    caret = indexAt(screen, x, y);
    // When extending, the anchor stays put and the selection stretches from it to the press.
    if (!extend) anchor = caret;
    // The second of two quick presses selects a word and clears clickPending, so a third quick
    // press counts as a first one again. A time earlier than the last press also starts over.
    if (!clickPending || ms < lastClickTime || ms - lastClickTime > kDoubleClickMs) {
        clickPending = true;
        lastClickTime = ms;
    } else {
        clickPending = false;
        selectWord();
    }
    selecting = true;
    focus();
    show(screen);
    return true;
}

void DescriptionBox::mouseMove(wrn::ui::Screen& screen, int x, int y) {
    if (window < 0) return;
    if (selecting) {
        const std::size_t at = indexAt(screen, x, y);
        // Skips the redraw while the pointer stays within the same index.
        if (at == caret) return;
        caret = at;
        show(screen);
        return;
    }
    bar.mouseMove(screen, x, y);
    followBar(screen);
}

void DescriptionBox::mouseUp(wrn::ui::Screen& screen, int x, int y) {
    selecting = false;
    if (bar.pressed == GameScrollBar::kNone) return;
    bar.pressed = GameScrollBar::kNone;
    bar.hover = bar.hit(screen, x, y);
    bar.showFrame(screen);
}

bool DescriptionBox::wheel(wrn::ui::Screen& screen, int x, int y, int delta) {
    if (window < 0 || singleLine || dragging() || selecting || !inText(screen, x, y)) return false;
    // The minus sign turns the direction round: a delta of 120 gives -1, one line up, and -300
    // gives 3 lines down. Only the top is held here; showBar() holds the bottom.
    screen.setTopLine(window, std::max(screen.topLine(window) + delta / -100, 0));
    showBar(screen);
    return true;
}

// Repeats paging while the bar's track is held down, once more than kRepeatMs has passed since the
// press or the last repeat.
void DescriptionBox::tick(wrn::ui::Screen& screen, unsigned long long ms) {
    if (bar.pressed != GameScrollBar::kTrackBefore && bar.pressed != GameScrollBar::kTrackAfter) return;
    if (ms <= bar.pressTime + kRepeatMs) return;
    bar.pressTime = ms;
    // With the pointer off the pressed part, paging pauses but the press goes on, and the wait has
    // already been restarted above.
    if (bar.hover != bar.pressed) return;
    const int before = bar.top;
    bar.page(screen);
    if (bar.top != before) followBar(screen);
}

void DescriptionBox::selectWord() {
    const edit::Selection word = edit::wordAt(text, {anchor, caret});
    anchor = word.anchor;
    caret = word.caret;
}

// False means nothing was selected, which lets Backspace and Delete fall back to a single
// character.
bool DescriptionBox::eraseSelection() {
    if (anchor == caret) return false;
    caret = anchor = edit::erase(text, anchor, caret);
    return true;
}

// Takes the last line start that isn't past the caret: with starts 0, 10 and 20, caret 15 gives 10
// and caret 20 gives 20.
std::size_t DescriptionBox::lineStart(const wrn::ui::Screen& screen) const {
    std::size_t start = 0;
    for (std::size_t line : screen.lineStarts(window)) {
        if (line > caret) break;
        start = line;
    }
    return edit::characterStart(text, start);
}

std::size_t DescriptionBox::lineEnd(const wrn::ui::Screen& screen) const {
    std::size_t end = text.size();
    for (std::size_t line : screen.lineStarts(window)) {
        if (line > caret) {
            end = std::min(line, text.size());
            break;
        }
    }
    // Stops before the line break and not behind it: in "Hello\nyou" with caret 2, the next line
    // starts at 6 and the end becomes 5.
    if (end > 0 && text[end - 1] == '\n') --end;
    // For "Hi\n" with the caret at 3, the step back gives 2; the maximum keeps End from moving the
    // caret backwards.
    return std::max(end, caret);
}

void DescriptionBox::type(wrn::ui::Screen& screen, const std::string& input) {
    if (!focused) return;
    // Erased first, so the input replaces the selection and the room it frees counts towards
    // maxLength.
    eraseSelection();
    caret = edit::insertCharacters(text, caret, input, maxLength);
    anchor = caret;
    show(screen);
}

void DescriptionBox::moveCaret(std::size_t to, bool shift) {
    caret = to;
    if (!shift) anchor = caret;
}

void DescriptionBox::key(wrn::ui::Screen& screen, Key pressed, bool shift, bool control) {
    if (!focused) return;
    switch (pressed) {
    case Key::Escape:
        // Escape drops the selection but keeps the focus.
        anchor = caret;
        break;
    case Key::Backspace:
        if (!eraseSelection() && caret > 0)
            caret = anchor = edit::erase(text, edit::previousCharacter(text, caret), caret);
        break;
    case Key::Delete:
        // The character behind the caret goes, so the caret's own index stays right.
        if (!eraseSelection() && caret < text.size()) edit::erase(text, caret, edit::nextCharacter(text, caret));
        anchor = caret;
        break;
    case Key::Home:
        // Control, or a box of one line, goes to the end of the whole text instead of the
        // displayed line; End mirrors this.
        moveCaret(control || singleLine ? 0 : lineStart(screen), shift);
        break;
    case Key::End:
        moveCaret(control || singleLine ? text.size() : lineEnd(screen), shift);
        break;
    case Key::Left:
        moveCaret(control ? edit::previousWordStart(text, caret) : edit::previousCharacter(text, caret), shift);
        break;
    case Key::Right:
        moveCaret(control ? edit::nextWordStart(text, caret) : edit::nextCharacter(text, caret), shift);
        break;
    default:
        // Other keys change nothing, so the redraw is skipped.
        return;
    }
    show(screen);
}

} // namespace app
