/*
 * Keeps the scroll position as a fraction of the range and converts it to a line for the list and
 * to a row for the thumb. press remembers the part under the mouse and makes the first step, move
 * drags the thumb or notes whether the mouse left the part, tick repeats the step while it is
 * held, and release ends it. The returned flags say whether something moved, so the owner knows
 * when to update.
 */
#include "ui/widgets/scroll_bar.h"

#include <algorithm>

namespace wrn::ui {

namespace {

constexpr int kArrowRows = 16;
constexpr int kThumbRows = 16;
constexpr int kMinHeight = 50;
constexpr int kShortHeight = 49;
constexpr std::uint64_t kRepeatMs = 200;

} // namespace

// 49 is the smallest height that keeps the thumb's travel, height - 48, above zero, and dragTo
// divides by that.
void ScrollBar::setHeight(int h) { height = h < kMinHeight ? kShortHeight : h; }

// 100 lines with 10 shown give positions 0 to 90, one line per arrow step and 91 / 11 = 8 lines
// per page step. The value isn't touched, so the position scales with the new range.
void ScrollBar::setLines(int lines, int shown) {
    if (shown <= 0) return;
    maxPosition = std::max(lines - shown, 0);
    arrowSteps = maxPosition;
    pages = std::max(lines, 0) / shown + 1;
}

int ScrollBar::position() const {
    if (maxPosition == 0) return 0;
    // The half rounds to the nearest line, so a line stored as a fraction comes back as itself
    // despite small float errors.
    return static_cast<int>(value * static_cast<float>(maxPosition) + 0.5f);
}

bool ScrollBar::setPosition(int p) {
    if (maxPosition == 0) {
        if (p != 0) value = 0;
        return false;
    }
    const int before = position();
    if (p == before) return false;
    value = static_cast<float>(std::clamp(p, 0, maxPosition)) / static_cast<float>(maxPosition);
    return position() != before;
}

int ScrollBar::thumbTop() const {
    if (maxPosition == 0) return kArrowRows;
    // 48 is the two arrows plus the thumb, so at value 1 the thumb ends where the lower arrow
    // begins.
    return kArrowRows + static_cast<int>(value * static_cast<float>(height - 48));
}

ScrollBar::Part ScrollBar::partAt(int y) const {
    const int thumb = thumbTop();
    if (y < kArrowRows) return Part::upArrow;
    if (y < thumb) return Part::trackAbove;
    if (y < thumb + kThumbRows) return Part::thumb;
    if (y < height - kArrowRows) return Part::trackBelow;
    return Part::downArrow;
}

bool ScrollBar::step(Part part) {
    const int arrowStep = arrowSteps == 0 ? 0 : maxPosition / arrowSteps;
    const int pageStep = pages == 0 ? 0 : (maxPosition + 1) / pages;
    int delta = 0;
    switch (part) {
    case Part::upArrow:
        delta = -arrowStep;
        break;
    case Part::downArrow:
        delta = arrowStep;
        break;
    case Part::trackAbove:
        delta = -pageStep;
        break;
    case Part::trackBelow:
        delta = pageStep;
        break;
    case Part::none:
    case Part::thumb:
        break;
    }
    if (delta == 0) return false;
    if (maxPosition == 0) {
        value = 0;
        return false;
    }
    const int before = position();
    const int next = std::clamp(before + delta, 0, maxPosition);
    value = static_cast<float>(next) / static_cast<float>(maxPosition);
    return position() != before;
}

bool ScrollBar::setValue(float v) {
    const float before = value;
    value = std::clamp(v, 0.0f, 1.0f);
    return value != before;
}

bool ScrollBar::dragTo(int y) {
    // The thumb's centre follows the mouse.
    if (y < 24) return setValue(0);
    // At height 148 and y 74 this is 50 of a travel of 100, so the value is 0.5 and the thumb, at
    // 66, has its middle under the mouse.
    const int centre = std::min(height - 32, y - 8) - kArrowRows;
    return setValue(static_cast<float>(centre) / static_cast<float>(height - 48));
}

bool ScrollBar::press(int y, std::uint64_t time) {
    pressedPart = partAt(y);
    pressInside = true;
    lastRepeat = time;
    return step(pressedPart);
}

bool ScrollBar::move(int y, bool overBar) {
    if (pressedPart == Part::none) return false;
    if (pressedPart == Part::thumb) return dragTo(y);
    pressInside = overBar && partAt(y) == pressedPart;
    return false;
}

bool ScrollBar::release(int y) {
    // The last drag has to come before the pressed part is cleared.
    const bool changed = pressedPart == Part::thumb && dragTo(y);
    pressedPart = Part::none;
    pressInside = false;
    return changed;
}

bool ScrollBar::tick(std::uint64_t time) {
    if (pressedPart == Part::none || pressedPart == Part::thumb || !pressInside) return false;
    // A clock reading before the press is no time held.
    if (time < lastRepeat || time - lastRepeat <= kRepeatMs) return false;
    // Counting on from now, not from when the repeat was due, gives a late tick one step and no
    // burst to catch up.
    lastRepeat = time;
    return step(pressedPart);
}

} // namespace wrn::ui
