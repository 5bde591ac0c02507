/*
 * Runs one row of swatches over a window that already exists. attach loads the cell windows,
 * hidden; set and setPictures store choices; clicked turns the page or moves the chosen mark. All
 * but attach end in show when they change something, and show redraws the row from choices and
 * page. attach has to come first, since show and clicked do nothing without a screen and a window.
 */
#include "app/catalog/swatch_strip.h"

#include "app/catalog/child_window.h"
#include "app/widgets/window_recipes.h"

#include <algorithm>

namespace app {

void SwatchStrip::attach(wrn::ui::Screen& onScreen, int stripWindow, std::size_t count) {
    screen = &onScreen;
    window = stripWindow;
    cells.clear();
    if (window < 0) return;
    const int first = onScreen.find(window, kFirstSwatch);
    const int x = onScreen.x(first);
    const int y = onScreen.y(first);
    for (std::size_t i = 0; i < count; ++i) {
        // Cells stand kPitch apart from the first swatch's place: cell 2 lies 100 to its right.
        const int cell = loadScript(onScreen, kScriptGroup, kSwatchScript, x + kPitch * static_cast<int>(i), y, window);
        onScreen.setVisible(childWindow(onScreen, cell, kUnused), false);
        onScreen.setVisible(cell, false);
        cells.push_back(cell);
    }
}

void SwatchStrip::set(const Choices* given) {
    if (!given) {
        choices.reset();
    } else if (choices && given == &*choices) {
        // Its own stored value: nothing to copy, the chosen index is already there.
    } else {
        choices = *given;
    }
    // Turns to the page that holds the chosen swatch: with five cells, choice 7 is on page 1. The
    // test for cells also keeps the division from a zero count.
    page = choices && !cells.empty() ? static_cast<int>(choices->chosen / cells.size()) : 0;
    show();
}

void SwatchStrip::setPictures(const Choices& given) {
    // Equal lengths keep chosen and page valid, so neither is touched here.
    if (!choices || choices->swatches.size() != given.swatches.size() ||
        choices->previews.size() != given.previews.size())
        return;
    choices->swatches = given.swatches;
    choices->previews = given.previews;
    show();
}

void SwatchStrip::show() {
    if (!screen || window < 0) return;
    // Zero without choices, so exists is false for each cell and choices isn't read below. With
    // five cells, seven choices and page 1, first is 5: two cells show choices 5 and 6, three
    // hide, and only the previous button stays.
    const std::size_t last = choiceCount();
    const std::size_t first = cells.size() * static_cast<std::size_t>(page);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const std::size_t choice = first + i;
        const bool exists = choice < last;
        screen->setVisible(cells[i], exists);
        const int picture = childWindow(*screen, cells[i], kPicture);
        const std::shared_ptr<const wrn::tga::Pixels>& swatch =
            exists ? choices->swatches[choice] : std::shared_ptr<const wrn::tga::Pixels>{};
        if (swatch) screen->setImage(picture, *swatch);
        screen->setVisible(picture, swatch != nullptr);
        screen->setChecked(childWindow(*screen, cells[i], kCheck), exists && choice == choices->chosen);
    }
    screen->setVisible(screen->find(window, kPrevious), first > 0);
    screen->setVisible(screen->find(window, kNext), first + cells.size() < last);
}

std::optional<std::size_t> SwatchStrip::clicked(int clickedWindow, bool& handled) {
    handled = false;
    if (!screen || window < 0 || !choices || clickedWindow < 0) return std::nullopt;
    const std::uint32_t id = screen->id(clickedWindow);
    // The id alone isn't enough, as a window elsewhere may carry the same one; it must be this
    // strip's own button.
    if ((id == kPrevious || id == kNext) && screen->find(window, id) == clickedWindow) {
        page = id == kPrevious ? std::max(page - 1, 0) : page + 1;
        show();
        handled = true;
        return std::nullopt;
    }
    if (id != kCheck) return std::nullopt;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // The check button has the same id in each cell, so its parent tells which cell was
        // clicked.
        if (cells[i] < 0 || screen->parent(clickedWindow) != cells[i]) continue;
        const std::size_t choice = static_cast<std::size_t>(page) * cells.size() + i;
        if (choice >= choiceCount()) return std::nullopt;
        choices->chosen = choice;
        show();
        handled = true;
        return choice;
    }
    return std::nullopt;
}

} // namespace app
