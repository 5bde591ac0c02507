/*
 * Fills a scrolling list with option rows and tracks which are picked or checked. `setRows` builds
 * the windows from a row script or in code, then gives their handles to `rows`, which handles
 * placing and scrolling. Handles, controls and checks share the row index, so they must be rebuilt
 * together. An empty `rowControls` marks code-built rows, and `clicked` chooses its path by that.
 */
#include "app/widgets/options_list.h"

#include "diag/log.h"

#include <algorithm>
#include <utility>

namespace app {

// Clears the rows and the pick but leaves `enabled` and `multiple` as the owner set them.
void OptionsList::attach(wrn::ui::Screen& onScreen, int listWindow, const RowStyle& rowStyle) {
    screen = &onScreen;
    window = listWindow;
    rowImage = kDefaultRowImage;
    style = rowStyle;
    lastToggled = -1;
    picked = -1;
    rowWindows.clear();
    rowControls.clear();
    checks.clear();
    rows.attach(onScreen, window, style.layout, kBarImages);
}

void OptionsList::attach(wrn::ui::Screen& onScreen, int listWindow, const std::string& image) {
    attach(onScreen, listWindow, RowStyle{});
    // Has to follow the other `attach`, which puts the default picture back.
    if (!image.empty()) rowImage = image;
}

void OptionsList::setRows(std::vector<std::string> texts) {
    if (!screen) return;
    // The old windows go first, while their handles are still known; `rows` merely swaps its list
    // of handles.
    for (int row : rowWindows)
        screen->remove(row);
    rowWindows.clear();
    rowControls.clear();
    picked = -1;
    checks.assign(texts.size(), false);
    if (style.rowScriptInstance != 0) {
        if (!scriptRows(texts)) {
            // A failure partway leaves the rows loaded so far in `rowWindows`, so they are removed
            // here and the list ends up empty rather than partly filled.
            for (int row : rowWindows)
                screen->remove(row);
            rowWindows.clear();
            rowControls.clear();
            checks.clear();
            WRN_WARN_ONCE("options list: the row script can't be loaded, so the list is empty");
        }
    } else {
        codeRows(texts);
    }
    rows.setRows(rowWindows);
    showChecks();
}

// Stops at the first row that fails to load and leaves the cleanup to `setRows`.
bool OptionsList::scriptRows(const std::vector<std::string>& texts) {
    for (const std::string& text : texts) {
        const int row = loadScript(*screen, style.rowScriptGroup, style.rowScriptInstance, 0, 0, window);
        if (row == -1) return false;
        RowControls controls;
        controls.check = screen->find(row, kCheck);
        controls.text = screen->find(row, kText);
        controls.pickedMark = screen->find(row, kPickedMark);
        controls.hiddenMark = screen->find(row, kHiddenMark);
        controls.hoverMark = screen->find(row, kHoverMark);
        controls.pickedBack = screen->find(row, kPickedBack);
        const int pickedText = screen->find(row, kPickedText);
        controls.textWidth = screen->width(controls.text);
        // Without control 7 a picked row keeps its normal text width.
        controls.pickedTextWidth = pickedText == -1 ? controls.textWidth : screen->width(pickedText);
        screen->setText(controls.text, text);
        for (int mark : {controls.pickedMark, controls.hiddenMark, controls.hoverMark, controls.pickedBack})
            screen->setVisible(mark, false);
        // Both lists grow together, so index k means the same row in each.
        rowWindows.push_back(row);
        rowControls.push_back(controls);
    }
    return true;
}

void OptionsList::codeRows(const std::vector<std::string>& texts) {
    // The list's width as found at attach: the window has since grown by the bar beside it.
    const int width = style.width < 1 ? rows.listWidth : style.width;
    for (const std::string& text : texts) {
        // Ids follow the row order: the third row gets `kFirstOptionRow` + 2.
        const auto id = kFirstOptionRow + static_cast<std::uint32_t>(rowWindows.size());
        const int row = screen->addWindows({optionRow(id, width, style.height, rowImage, style.gutters, style.align)},
                                           0, 0, window);
        screen->setText(row, text);
        screen->setEnabled(row, enabled);
        rowWindows.push_back(row);
    }
}

void OptionsList::setChecks(const std::vector<bool>& flags) {
    // Sized by the rows, not by `flags`: with 4 rows and 2 flags the last two rows are unchecked,
    // and surplus flags are ignored.
    checks.assign(rowWindows.size(), false);
    for (std::size_t row = 0; row < checks.size() && row < flags.size(); ++row)
        checks[row] = flags[row];
    if (screen) showChecks();
}

// A row of -1 clears the pick: no index equals it, so single mode shows every row unchecked, and
// `showRow` leaves the scroll position alone.
void OptionsList::pick(int row) {
    picked = row;
    rows.showRow(row);
    showChecks();
}

void OptionsList::showChecks() {
    if (!screen) return;
    for (std::size_t k = 0; k < rowWindows.size(); ++k) {
        const int row = static_cast<int>(k);
        const bool on = multiple ? k < checks.size() && checks[k] : row == picked;
        // A script row shows its state on its check control, while a code-built row is itself the
        // check button.
        screen->setChecked(k < rowControls.size() ? rowControls[k].check : rowWindows[k], on);
    }
}

// Affects script rows alone, since the loop runs over `rowControls`. The picked row's text takes
// the width of control 7, and the other rows get back the width they were loaded with.
void OptionsList::showPicked() {
    if (!screen) return;
    for (std::size_t k = 0; k < rowControls.size(); ++k) {
        const RowControls& controls = rowControls[k];
        const bool isPicked = static_cast<int>(k) == picked;
        screen->setVisible(controls.pickedBack, isPicked);
        screen->setVisible(controls.pickedMark, isPicked);
        screen->setVisible(controls.hiddenMark, false);
        screen->resize(controls.text, isPicked ? controls.pickedTextWidth : controls.textWidth,
                       screen->height(controls.text));
    }
}

void OptionsList::setEnabled(bool on) {
    // Remembered even before `attach`, because `codeRows` applies it to the rows it builds later.
    enabled = on;
    if (!screen) return;
    for (int row : rowWindows)
        screen->setEnabled(row, on);
}

bool OptionsList::clicked(int clickedWindow) {
    // Negative handles must be refused here: a control the row script lacks is stored as -1 and
    // would otherwise match in `clickedScriptRow`.
    if (!screen || clickedWindow < 0) return false;
    if (!rowControls.empty()) return clickedScriptRow(clickedWindow);
    const auto found = std::find(rowWindows.begin(), rowWindows.end(), clickedWindow);
    if (found == rowWindows.end()) return false;
    const int row = static_cast<int>(found - rowWindows.begin());
    if (multiple) {
        checks[static_cast<std::size_t>(row)] = !checks[static_cast<std::size_t>(row)];
        lastToggled = row;
        showChecks();
    } else {
        pick(row);
    }
    return true;
}

// The check and the text act separately: the check toggles its own flag without moving the pick,
// and the text moves the pick without changing a flag.
bool OptionsList::clickedScriptRow(int clickedWindow) {
    for (std::size_t k = 0; k < rowControls.size(); ++k) {
        const RowControls& controls = rowControls[k];
        const int row = static_cast<int>(k);
        if (clickedWindow == controls.check) {
            checks[k] = !checks[k];
            lastToggled = row;
            showChecks();
            return true;
        }
        if (clickedWindow == controls.text) {
            lastToggled = -1;
            picked = row;
            showPicked();
            return true;
        }
        // These clicks are claimed as the list's own but change neither the pick nor a check.
        if (clickedWindow == controls.pickedMark || clickedWindow == controls.hiddenMark ||
            clickedWindow == rowWindows[k]) {
            lastToggled = -1;
            return true;
        }
    }
    return false;
}

void OptionsList::mouseMove(int x, int y) {
    if (!screen) return;
    // Comes first because dragging the bar can scroll the rows, and the hover test below needs
    // their new places.
    rows.mouseMove(x, y);
    for (std::size_t k = 0; k < rowControls.size(); ++k) {
        const int row = rowWindows[k];
        // A row scrolled out of view counts as not hovered, so its mark is turned off even if the
        // pointer is within its old area.
        const bool over =
            screen->shown(row) && pointIn(screen->origin(row), {screen->width(row), screen->height(row)}, x, y);
        const int mark = rowControls[k].hoverMark;
        if (mark != -1 && screen->visible(mark) != over) screen->setVisible(mark, over);
    }
}

} // namespace app
