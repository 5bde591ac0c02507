/*
 * Builds and colours the text rows that list dialogs put under a list window, and orders the names
 * in them. A row starts as a window recipe, is added under its list and then gets its text; the
 * handle that comes back is what the colouring later works on.
 */
#include "app/dialogs/list_dialog_rows.h"

#include "app/widgets/window_recipes.h"

#include <algorithm>

namespace app {

namespace {

// The "C" locale's tolower: the process's own locale may fold other bytes too.
unsigned char lowered(char byte) {
    // Through unsigned char, so that bytes from 0x80 up sort after ASCII instead of turning
    // negative where char is signed.
    const auto value = static_cast<unsigned char>(byte);
    return value >= 'A' && value <= 'Z' ? static_cast<unsigned char>(value - 'A' + 'a') : value;
}

} // namespace

int compareNames(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t k = 0; k < common; ++k) {
        const unsigned char left = lowered(a[k]);
        const unsigned char right = lowered(b[k]);
        if (left != right) return left < right ? -1 : 1;
    }
    // Equal over the shorter length, so the lengths decide: "Ann" against "anna" gives -1.
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

wrn::ui::Window listDialogRow(std::uint32_t id, int width, int height) {
    wrn::ui::Window row = listButton(id, areaOf(width, height), kListRowFont);
    const auto align = std::find_if(row.attributes.begin(), row.attributes.end(),
                                    [](const auto& attribute) { return attribute.first == "align"; });
    // Goes in just before "align", or at the end when the recipe has none.
    row.attributes.insert(align, {"gutters", "(4,0,0,0)"});
    return row;
}

int addListDialogRow(wrn::ui::Screen& screen, int list, std::uint32_t id, int width, int height,
                     const std::string& text) {
    if (list < 0) return -1;
    const int row = screen.addWindows({listDialogRow(id, width, height)}, 0, 0, list);
    screen.setText(row, text);
    return row;
}

void colourRows(wrn::ui::Screen& screen, const std::vector<int>& rows, std::size_t picked) {
    for (std::size_t k = 0; k < rows.size(); ++k)
        screen.setTextColor(rows[k], k == picked ? kPickedRowColor : kRowColor);
}

} // namespace app
