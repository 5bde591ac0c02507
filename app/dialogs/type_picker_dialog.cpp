/*
 * Runs a modal picker over a list of named options, one text row each. open() sorts the options,
 * builds the rows in that order and picks the first; a click on a row moves the pick, and OK
 * answers with that option's value. options and rowWindows are parallel, so picked indexes both.
 * clicked() doesn't close the dialog itself.
 */
#include "app/dialogs/type_picker_dialog.h"

#include "app/dialogs/list_dialog_rows.h"
#include "app/widgets/paint_fills.h"
#include "app/widgets/window_recipes.h"

#include <algorithm>
#include <utility>

namespace app {

bool TypePickerDialog::open(wrn::ui::Screen& screen, int width, int height, const std::string& title,
                            const std::string& caption, std::vector<Option> choices, const wrn::tga::Pixels* picture) {
    // Gives an earlier opening's modal window back before savedModal is read below.
    close(screen);
    window = loadScript(screen, kPanelScripts, kScript, 0, 0, -1);
    if (window < 0) return false;
    savedModal = screen.modal;
    options = std::move(choices);
    // Has to come before the rows are built, which take their order and ids from it. Names that
    // differ only in case keep the order they were offered in.
    std::stable_sort(options.begin(), options.end(),
                     [](const Option& a, const Option& b) { return compareNames(a.name, b.name) < 0; });

    paintFills(screen, window, kPanelScripts, kScript);
    screen.setText(screen.find(window, kTitle), title);
    screen.setText(screen.find(window, kCaption), caption);
    if (picture && picture->width != 0) screen.setImage(screen.find(window, kPicture), *picture);

    const int list = screen.find(window, kList);
    rows.attach(screen, list, kRowHeight, {kPanelPictures, kListBarTrack, kListBarThumb});
    for (std::size_t k = 0; k < options.size(); ++k)
        rowWindows.push_back(addListDialogRow(screen, list, kFirstRow + static_cast<std::uint32_t>(k), rows.listWidth,
                                              kRowHeight, options[k].name));
    rows.setRows(rowWindows);
    picked = 0;
    showPicked(screen);

    screen.move(window, (width - screen.width(window)) / 2, (height - screen.height(window)) / 2);
    screen.raise(window);
    screen.modal = window;
    return true;
}

void TypePickerDialog::close(wrn::ui::Screen& screen) {
    if (window < 0) return;
    screen.remove(window);
    screen.modal = savedModal;
    window = savedModal = -1;
    options.clear();
    rowWindows.clear();
    // The rows' handles went with the window and may soon name other windows.
    rows = ListBoxRows{};
    picked = 0;
}

bool TypePickerDialog::clicked(wrn::ui::Screen& screen, int clickedWindow, std::optional<unsigned int>& answer) {
    if (clickedWindow < 0 || window < 0) return false;
    const std::uint32_t id = screen.id(clickedWindow);
    if (id == kOk) {
        // picked is 0 for an empty list too, so emptiness is checked before indexing.
        answer = options.empty() ? std::nullopt : std::optional<unsigned int>(options[picked].value);
        return true;
    }
    if (id == kCancel) {
        answer.reset();
        return true;
    }
    // A row that wasn't built is held as -1 and can't match, as negative handles have returned
    // above.
    const auto row = std::find(rowWindows.begin(), rowWindows.end(), clickedWindow);
    if (row != rowWindows.end()) {
        picked = static_cast<std::size_t>(row - rowWindows.begin());
        showPicked(screen);
    }
    return false;
}

void TypePickerDialog::showPicked(wrn::ui::Screen& screen) { colourRows(screen, rowWindows, picked); }

} // namespace app
