/*
 * Keeps a list's row windows and its scroll bar in step around one number, `top`. `attach`
 * measures the list and builds the bar, `setRows` hands over the rows, and `showRows` places them
 * and copies `top` into the bar. Mouse calls go the other way: the bar changes its own `top` and
 * `followBar` brings the rows after it.
 */
#include "app/widgets/list_box_rows.h"

#include "app/widgets/window_recipes.h"

#include <algorithm>
#include <utility>

namespace app {

void ListBoxRows::attach(wrn::ui::Screen& onScreen, int listWindow, const Layout& layout, BarImages images) {
    *this = ListBoxRows{};
    screen = &onScreen;
    list = listWindow;
    rowHeight = std::max(layout.rowHeight, 1);
    listWidth = onScreen.width(list);
    listHeight = onScreen.height(list);
    const int gap = layout.rowGap;
    if (gap < 1) {
        visibleRows = listHeight / rowHeight;
        pitch = rowHeight;
    } else {
        // Height left over is spread between the rows. A list 100 high with rows of 17 and a gap
        // of 3 fits 97 / 20 = 4 rows, and the pitch grows from 20 to 97 / 4 = 24.
        visibleRows = std::max((listHeight - gap) / (rowHeight + gap), 1);
        pitch = std::max(rowHeight, (listHeight - gap) / visibleRows);
    }
    firstRowY = std::max(gap, 0) + layout.rowTop;
    rowX = layout.rowLeft;

    const int barWidth = GameScrollBar::width(onScreen, images.group, images.track, images.thumb);
    const int barX = layout.placeBar ? layout.barX : listWidth + 3;
    const int barY = layout.placeBar ? layout.barY : 0;
    const int barLength = layout.placeBar ? layout.barLength : rowHeight * visibleRows;
    // The window grows to take in the bar, its child, while `listWidth` and `listHeight` keep the
    // sizes measured before.
    onScreen.resize(list, std::max(listWidth, barX + barWidth), std::max(listHeight, barY + barLength));
    if (list < 0) return;
    barHolder = onScreen.addWindows({holder(barWidth, barLength)}, barX, barY, list);
    bar.attach(onScreen, barHolder, images.group, images.track, images.thumb, false);
}

void ListBoxRows::attach(wrn::ui::Screen& onScreen, int listWindow, int height, BarImages images) {
    Layout layout;
    layout.rowHeight = height;
    attach(onScreen, listWindow, layout, images);
}

// Replaces the handles without removing the old windows, which is left to the caller.
void ListBoxRows::setRows(std::vector<int> rowWindows) {
    if (!screen) return;
    rows = std::move(rowWindows);
    top = 0;
    showRows();
}

void ListBoxRows::showRows() {
    if (!screen) return;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const int i = static_cast<int>(k);
        screen->setVisible(rows[k], i >= top && i < top + visibleRows);
        screen->move(rows[k], rowX, firstRowY + (i - top) * pitch);
    }
    bar.count = static_cast<int>(rows.size());
    bar.visible = visibleRows;
    bar.top = std::clamp(top, 0, lastTop());
    bar.show(*screen);
}

int ListBoxRows::lastTop() const { return std::max(static_cast<int>(rows.size()) - visibleRows, 0); }

void ListBoxRows::showRow(int row) {
    // Scrolls just far enough: with 10 rows, 5 visible and `top` 0, row 7 moves `top` to 3. A
    // negative row leaves `top` alone.
    if (row >= top + visibleRows)
        top = std::min(lastTop(), row - visibleRows + 1);
    else if (row >= 0 && row < top)
        top = row;
    showRows();
}

void ListBoxRows::followBar() {
    if (!screen || bar.top == top) return;
    top = bar.top;
    showRows();
}

bool ListBoxRows::mouseDown(int x, int y, unsigned long long ms) {
    if (!screen || !bar.mouseDown(*screen, x, y, ms)) return false;
    followBar();
    return true;
}

void ListBoxRows::mouseMove(int x, int y) {
    if (!screen) return;
    bar.mouseMove(*screen, x, y);
    followBar();
}

void ListBoxRows::mouseUp(int x, int y) {
    if (!screen || bar.pressed == GameScrollBar::kNone) return;
    bar.pressed = GameScrollBar::kNone;
    // A drag leaves `hover` untouched, so it is found anew here before the thumb's frame is
    // chosen.
    bar.hover = bar.hit(*screen, x, y);
    bar.showFrame(*screen);
}

void ListBoxRows::tick(unsigned long long ms) {
    if (!screen || (bar.pressed != GameScrollBar::kTrackBefore && bar.pressed != GameScrollBar::kTrackAfter)) return;
    if (ms <= bar.pressTime + kRepeatMs) return;
    // The wait restarts even if the pointer has left the pressed part; `hover` then holds back the
    // step itself.
    bar.pressTime = ms;
    if (bar.hover != bar.pressed) return;
    bar.page(*screen);
    followBar();
}

bool ListBoxRows::wheel(int x, int y, int delta) {
    if (!screen || list < 0 || !screen->shown(list)) return false;
    if (!pointIn(screen->origin(list), {screen->width(list), listHeight}, x, y)) return false;
    // Over the bar, or while it is pressed, the wheel is consumed without scrolling.
    if (delta == 0 || bar.hit(*screen, x, y) != GameScrollBar::kNone || bar.pressed != GameScrollBar::kNone)
        return true;
    top = std::clamp(delta > 0 ? top - 1 : top + 1, 0, lastTop());
    showRows();
    return true;
}

} // namespace app
