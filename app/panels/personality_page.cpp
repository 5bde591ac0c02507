/*
 * Ties eleven meter bars to the windows of a page and sets them, three marks and a sign picture
 * from a span of person cells. `attach` has to come first, since `show` does nothing without a
 * screen. It also forgets the last sign, so that the next `show` loads the picture for the new
 * page.
 */
#include "app/panels/personality_page.h"

#include "app/catalog/child_window.h"
#include "app/panels/person_cells.h"
#include "content/ui/ui_text.h"

namespace app {

namespace {

constexpr std::uint32_t kBarChild = 3;
constexpr std::uint32_t kSecondRowChild = 170;
constexpr int kSignCell = 70;
constexpr int kMarksCell = 81;
constexpr int kVerticalCell = 82;

} // namespace

void PersonalityPage::attach(wrn::ui::Screen& on, int window) {
    screen = &on;
    page = window;
    shownSign = -1;
    for (std::size_t i = 0; i < kTraitRows.size(); ++i) {
        const int row = on.find(window, kTraitRows[i].row);
        bars[i] = MeterBar(on, childWindow(on, row, kBarChild), kTraitBarPicture, false);
        // The second bar sits one level deeper, inside the row's child 170. Row i fills slots i
        // and 5 + i, so row 1 owns bars 1 and 6.
        const int second = childWindow(on, childWindow(on, row, kSecondRowChild), kBarChild);
        bars[kTraitRows.size() + i] = MeterBar(on, second, kSecondBarPicture, false);
    }
    bars.back() =
        MeterBar(on, childWindow(on, on.find(window, kVerticalBarWindow), kBarChild), kVerticalBarPicture, true);
}

void PersonalityPage::show(std::span<const std::int16_t> data) {
    if (!screen) return;
    for (std::size_t i = 0; i < kTraitRows.size(); ++i) {
        bars[i].show(cellAt(data, kTraitRows[i].traitCell), 10);
        bars[kTraitRows.size() + i].show(cellAt(data, kTraitRows[i].secondCell), 10);
    }
    // The vertical bar runs backwards: a cell of 300 shows 700 of 1000, and an absent cell, read
    // as 0, shows a full bar.
    bars.back().show(1000 - cellAt(data, kVerticalCell), 1000);
    showMarks(cellAt(data, kMarksCell));
    const int chosen = cellAt(data, kSignCell);
    // A stored sign from 1 to 12 wins; any other value has the sign worked out from the five trait
    // cells, passed in a different order from `kTraitRows`.
    showSign(chosen >= 1 && chosen <= 12
                 ? chosen
                 : wrn::content::nearestZodiacSign(cellAt(data, 6), cellAt(data, 2), cellAt(data, 5), cellAt(data, 7),
                                                   cellAt(data, 3)));
}

void PersonalityPage::showMarks(std::int16_t marks) {
    // The two bits are independent: 0x11 shows both marks, and the third mark appears only when
    // neither bit is set.
    const bool high = (marks & 0x10) != 0;
    const bool low = (marks & 0x1) != 0;
    screen->setVisible(screen->find(page, 0x1009), high);
    screen->setVisible(screen->find(page, 0x100B), low);
    screen->setVisible(screen->find(page, 0x100A), !high && !low);
}

void PersonalityPage::showSign(int sign) {
    if (sign == shownSign || sign < 1 || sign > 12) return;
    // Remembered before the lookups, so a missing window or picture isn't looked up again while
    // the sign stays the same.
    shownSign = sign;
    const int window = screen->find(page, kSignWindow);
    if (window < 0) return;
    if (std::optional<wrn::tga::Pixels> picture =
            screen->data().image(kMeterPictureGroup, kSignPictures[static_cast<std::size_t>(sign - 1)]))
        screen->setImage(window, std::move(*picture));
}

} // namespace app
