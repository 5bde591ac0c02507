/*
 * Shows a modal window with a title, a text and up to two rows of choices, and reports how it was
 * answered. open() builds the window and takes over screen.modal, clicked() says when accept or
 * cancel was hit, and close() gives the former modal window back. clicked() doesn't close the
 * dialog, so the caller can read chosen() first; close() drops the rows.
 */
#include "app/catalog/design_dialog.h"

#include "app/catalog/child_window.h"
#include "app/widgets/paint_fills.h"
#include "app/widgets/window_recipes.h"

#include <algorithm>
#include <string>

namespace app {

bool DesignDialog::open(wrn::ui::Screen& screen, int x, int y, std::string_view title, std::string_view text,
                        const std::vector<SwatchStrip::Choices>& choicesList) {
    // A dialog still open has to go first, or savedModal would record that dialog's own window.
    close(screen);
    window = loadScript(screen, kScriptGroup, kScript, 0, 0, -1);
    if (window < 0) return false;
    savedModal = screen.modal;
    paintFills(screen, window, kScriptGroup, kScript);
    screen.setText(screen.find(window, kTitle), title);
    screen.setText(screen.find(window, kText), text);

    // Choices past the second are ignored; with none at all the one-row frame is used.
    stripCount = std::min<std::size_t>(2, choicesList.size());
    for (std::size_t i = 0; i < strips.size(); ++i) {
        const int stripWindow = screen.find(window, kStripWindows[i]);
        screen.setVisible(childWindow(screen, stripWindow, kStripHidden), false);
        strips[i].attach(screen, stripWindow, kSwatches);
        strips[i].set(i < stripCount ? &choicesList[i] : nullptr);
    }

    const bool twoRows = stripCount == 2;
    const int frame = screen.find(window, twoRows ? kTwoRowFrame : kOneRowFrame);
    screen.setVisible(frame, true);
    screen.setVisible(screen.find(window, twoRows ? kOneRowFrame : kTwoRowFrame), false);
    if (!twoRows) screen.setVisible(screen.find(window, kStripWindows[1]), false);
    const int bar = screen.find(window, kButtonBar);
    screen.move(bar, screen.x(bar), screen.height(frame) - screen.height(bar));
    screen.resize(window, screen.width(frame), screen.height(frame));

    const int width = screen.width(window);
    const int height = screen.height(window);
    // Opens left of and above the point where there is room, tested per axis: a width of 200 takes
    // x 300 to 100, while x 150 stays 150.
    screen.move(window, width < x ? x - width : x, height < y ? y - height : y);
    screen.raise(window);
    screen.modal = window;
    return true;
}

void DesignDialog::close(wrn::ui::Screen& screen) {
    if (window < 0) return;
    screen.remove(window);
    screen.modal = savedModal;
    window = -1;
    savedModal = -1;
    stripCount = 0;
    strips = {};
}

// True means the dialog was answered, and accepted is written just then. A click on a row returns
// false even when the row handled it.
bool DesignDialog::clicked(wrn::ui::Screen& screen, int clickedWindow, bool& accepted) {
    if (window < 0 || clickedWindow < 0) return false;
    const std::uint32_t id = screen.id(clickedWindow);
    if ((id == kAccept || id == kCancel) && screen.inside(clickedWindow, window)) {
        accepted = id == kAccept;
        return true;
    }
    for (SwatchStrip& strip : strips) {
        bool handled = false;
        if (strip.clicked(clickedWindow, handled)) changed = true;
        if (handled) break;
    }
    return false;
}

// One index per row in use, 0 for a row without choices, and an empty list once the dialog is
// closed.
std::vector<std::size_t> DesignDialog::chosen() const {
    std::vector<std::size_t> indexes;
    for (std::size_t i = 0; i < stripCount; ++i)
        indexes.push_back(strips[i].choices ? strips[i].choices->chosen : 0);
    return indexes;
}

void DesignDialog::showPictures(const std::vector<SwatchStrip::Choices>& choicesList) {
    for (std::size_t i = 0; i < stripCount && i < choicesList.size(); ++i)
        strips[i].setPictures(choicesList[i]);
}

} // namespace app
