/*
 * Builds and updates the interests, hobbies and chemistry pages from a Zora's person data.
 * Attaching a page finds its windows, and for interests and hobbies loads the cells from scripts;
 * until then, showing data does nothing. After that each page compares new data with what it last
 * drew and touches the windows that differ. Interests also handle clicks, which change the page
 * number or the half in use and then lay the cells out again.
 */
#include "app/catalog/child_window.h"
#include "app/panels/person_cells.h"
#include "app/panels/zoraology_panel.h"
#include "app/widgets/window_recipes.h"
#include "content/ui/ui_pictures.h"

#include <algorithm>

namespace app {

namespace {

// A half's id is also the base of its controls' ids: 0x1000 | 4 is the previous button of the
// small half, 0x2000 | 4 that of the large one.
constexpr std::uint32_t kSmallHalf = 0x1000;
constexpr std::uint32_t kLargeHalf = 0x2000;
constexpr std::uint32_t kCellArea = 6; // low half of 0x1006 and 0x2006
constexpr std::uint32_t kPrevious = 4;
constexpr std::uint32_t kNext = 5;
constexpr std::uint32_t kOtherHalf = 9;
// These ids are unique only within their parent (5 is used both in the bar holder and in a
// chemistry slot), so they are looked up from the parent window.
constexpr std::uint32_t kCellName = 1;
constexpr std::uint32_t kCellBarHolder = 2;
constexpr std::uint32_t kCellBar = 3;
constexpr std::uint32_t kFavouriteMark = 5; // in the bar holder
constexpr std::uint32_t kTokenMark = 7;
constexpr std::uint32_t kAttractionTip = 5;
constexpr std::uint32_t kAttractionPicture = 6;
constexpr int kMeterSteps = 10;

// Halves rounding down for negative values too: −3 gives −2, where plain division would give −1.
// Centring something wider than its space needs this.
int halfDown(int value) { return value >= 0 ? value / 2 : -((1 - value) / 2); }

int cellBar(const wrn::ui::Screen& screen, int cell) {
    return childWindow(screen, childWindow(screen, cell, kCellBarHolder), kCellBar);
}

void showMaximized(wrn::ui::Screen& screen, int half, std::uint32_t on, std::uint32_t off, bool maximized) {
    screen.setVisible(screen.find(half, on), maximized);
    screen.setVisible(screen.find(half, off), !maximized);
}

} // namespace

// The small half gets 3 rows (9 cells) and the large one 6 rows (18 cells, one for each interest).
// The closing layout draws the zeroed values, so `values` and the meters agree before any data
// comes. The parameter `page` is a window and hides the member of that name, which keeps its
// number.
void InterestsPage::attach(wrn::ui::Screen& on, int page) {
    screen = &on;
    window = page;
    values.assign(kInterestCount, 0);
    smallCells.clear();
    largeCells.clear();
    makeItems(on.find(on.find(page, kSmallHalf), kSmallHalf | kCellArea), 3, smallCells);
    makeItems(on.find(on.find(page, kLargeHalf), kLargeHalf | kCellArea), 6, largeCells);
    layout();
}

void InterestsPage::makeItems(int area, int rows, std::vector<Item>& cells) {
    if (area < 0) return;
    const int count = std::max(rows * 3, 1);
    for (int i = 0; i < count; ++i) {
        const int cell = loadScript(*screen, kPanelScripts, kInterestCellScript, 0, 0, area);
        // The cells made so far are kept when a load fails; layout takes its page size from their
        // count.
        if (cell < 0) return;
        const int width = screen->width(cell);
        const int height = screen->height(cell);
        // Three columns centred in the area. For an area 200 wide and cells 70 wide the row starts
        // at halfDown(−10) = −5, and cell 4 goes to column 1 of row 1, at x 65.
        screen->move(cell, width * (i % 3) + halfDown(screen->width(area) - 3 * width), (i / 3) * height);
        screen->setVisible(cell, false);
        cells.push_back({cell, MeterBar(*screen, cellBar(*screen, cell), kInterestBarPicture, false), -1});
    }
}

// All the values are stored before the layout runs, since it reads them back from `values`; equal
// data leaves the windows alone.
void InterestsPage::show(std::span<const std::int16_t> personData) {
    if (!screen) return;
    bool changed = false;
    for (int i = 0; i < kInterestCount; ++i) {
        const std::int16_t value = cellAt(personData, kFirstInterestCell + i);
        changed = changed || value != values[static_cast<std::size_t>(i)];
        values[static_cast<std::size_t>(i)] = value;
    }
    if (changed) layout();
}

// The window must lie inside this page, since its id alone does not tell which page it belongs to.
bool InterestsPage::clicked(int clicked) {
    if (!screen || clicked < 0 || !screen->inside(clicked, window)) return false;
    switch (screen->id(clicked)) {
    case kSmallHalf | kPrevious:
    case kLargeHalf | kPrevious:
        page = std::max(page - 1, 0);
        break;
    case kSmallHalf | kNext:
    case kLargeHalf | kNext:
        // No upper limit is needed here, because layout brings a page past the end back.
        ++page;
        break;
    case kSmallHalf | kOtherHalf:
        large = true;
        break;
    case kLargeHalf | kOtherHalf:
        large = false;
        break;
    default:
        return false;
    }
    layout();
    return true;
}

void InterestsPage::setMaximized(bool on) {
    if (!screen) return;
    showMaximized(*screen, screen->find(window, kSmallHalf), 0xA1, 0xA2, on);
    showMaximized(*screen, screen->find(window, kLargeHalf), 0xB1, 0xB2, on);
}

// Draws the half in use; the other half's cells are brought up to date when a click switches to
// it.
void InterestsPage::layout() {
    if (!screen) return;
    const int smallHalf = screen->find(window, kSmallHalf);
    const int largeHalf = screen->find(window, kLargeHalf);
    screen->setVisible(smallHalf, !large);
    screen->setVisible(largeHalf, large);
    std::vector<Item>& cells = large ? largeCells : smallCells;
    // At least 1, so that a half without cells still lets the loop below advance.
    const int perPage = std::max(static_cast<int>(cells.size()), 1);
    int first = page * perPage;
    // Steps back to a page that has interests. Page 1 of the small half starts at 9; switching to
    // the large half makes that 18, past the last interest, so it becomes page 0.
    while (first >= kInterestCount && page > 0) {
        first -= perPage;
        --page;
    }
    for (std::size_t i = 0; i < cells.size(); ++i) {
        Item& item = cells[i];
        const int interest = first + static_cast<int>(i);
        const bool shown = interest < kInterestCount;
        screen->setVisible(item.cell, shown);
        if (!shown) continue;
        // The name and tip change only when the cell takes another interest, but the meter below
        // is shown each time, since the value can change under the same interest.
        if (item.shownInterest != interest) {
            item.shownInterest = interest;
            const int name = childWindow(*screen, item.cell, kCellName);
            const std::string text = screen->data().text(kLiveTextGroup, kFirstInterestName + interest, 1);
            screen->setText(name, text);
            screen->setTip(name, text);
        }
        item.meter.show(values[static_cast<std::size_t>(interest)], kMeterSteps);
    }
    const int half = large ? largeHalf : smallHalf;
    const std::uint32_t base = large ? kLargeHalf : kSmallHalf;
    screen->setVisible(screen->find(half, base | kPrevious), page != 0);
    // In the small half 0 + 9 < 18 shows the next button on page 0, and 9 + 9 < 18 fails on page
    // 1.
    screen->setVisible(screen->find(half, base | kNext), first + perPage < kInterestCount);
}

// A cell stands for the same hobby for good, so its name is set once here. Two columns fill row by
// row: hobby 7 goes to the right column of row 3.
void HobbiesPage::attach(wrn::ui::Screen& on, int page) {
    screen = &on;
    window = page;
    cells.clear();
    const int area = on.find(on.find(page, kSmallHalf), kSmallHalf | kCellArea);
    if (area < 0) return;
    for (int i = 0; i < kHobbyCount; ++i) {
        const int cell = loadScript(on, kPanelScripts, kHobbyCellScript, 0, 0, area);
        if (cell < 0) return;
        const int width = on.width(cell);
        const int height = on.height(cell);
        on.move(cell, (i % 2 == 1 ? width : 0) + halfDown(on.width(area) - 2 * width), height * (i / 2));
        on.setText(childWindow(on, cell, kCellName), on.data().text(kLiveTextGroup, kFirstHobbyName + i, 1));
        cells.push_back({cell, MeterBar(on, cellBar(on, cell), kHobbyBarPicture, false), -1, {}, {}});
    }
}

// The value, favourite mark and token mark are each compared on their own, so a change in one
// leaves the other two windows untouched.
void HobbiesPage::show(std::span<const std::int16_t> personData, std::span<const std::int16_t> tokenValues) {
    if (!screen) return;
    const int favourite = cellAt(personData, kFavouriteHobbyCell);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        Item& item = cells[i];
        const int index = kFirstHobbyCell + static_cast<int>(i);
        const int value = cellAt(personData, index);
        if (value != item.value) {
            item.value = value;
            item.meter.show(value, kMeterSteps);
        }
        // The favourite is stored as a person data index, not a hobby number: 206 means the third
        // hobby. A favourite with a value of 0 or less gets no mark.
        const bool isFavourite = value > 0 && favourite == index;
        if (item.favourite != isFavourite) {
            item.favourite = isFavourite;
            screen->setVisible(childWindow(*screen, childWindow(*screen, item.cell, kCellBarHolder), kFavouriteMark),
                               isFavourite);
        }
        // The token values are matched against the same person data indices, 204 for the first
        // hobby.
        const bool isMarked = std::find(tokenValues.begin(), tokenValues.end(), index) != tokenValues.end();
        if (item.marked != isMarked) {
            item.marked = isMarked;
            screen->setVisible(childWindow(*screen, item.cell, kTokenMark), isMarked);
        }
    }
}

void HobbiesPage::setMaximized(bool on) {
    if (!screen) return;
    showMaximized(*screen, screen->find(window, kSmallHalf), 0xA1, 0xA2, on);
}

// The number within the group is written with its decimal digits as hex digits. Attraction 26 is
// the 12th of the group starting at 15, so its picture is 0x30020000 | 0x12 = 0x30020012.
std::uint32_t attractionPicture(int attraction) {
    int first = 1;
    for (const AttractionGroup& group : kGroups) {
        if (attraction >= first && attraction < first + group.bits) {
            const auto n = static_cast<std::uint32_t>(attraction - first + 1);
            return group.pictureBase | (n / 10) * 16 | (n % 10);
        }
        first += group.bits;
    }
    return 0;
}

// Hides the slots still holding an attraction and records them as empty, so the next show fills
// them afresh.
void ChemistryPage::attach(wrn::ui::Screen& on, int page) {
    screen = &on;
    window = page;
    const int area = on.find(page, kChemistryArea);
    for (std::size_t slot = 0; slot < kSlots.size(); ++slot) {
        if (shown[slot] == 0) continue;
        shown[slot] = 0;
        on.setVisible(on.find(area, kSlots[slot]), false);
    }
}

// Walks the groups with `first` as the attraction that bit 0 stands for. Turn-ons 1, 3 and 31 put
// 1 and 3 in the first two slots and leave 31 out; of several turn-offs the lowest is shown.
void ChemistryPage::show(std::span<const std::int16_t> personData) {
    if (!screen) return;
    std::vector<int> turnOns;
    int turnOff = 0;
    int first = 1;
    for (const AttractionGroup& group : kGroups) {
        const auto on = static_cast<std::uint16_t>(cellAt(personData, group.turnOnCell));
        const auto off = static_cast<std::uint16_t>(cellAt(personData, group.turnOffCell));
        for (int bit = 0; bit < group.bits; ++bit) {
            if (on & (1u << bit)) turnOns.push_back(first + bit);
            if (turnOff == 0 && (off & (1u << bit))) turnOff = first + bit;
        }
        first += group.bits;
    }
    showSlot(0, turnOns.size() > 0 ? turnOns[0] : 0);
    showSlot(1, turnOns.size() > 1 ? turnOns[1] : 0);
    showSlot(2, turnOff);
}

// An attraction already in the slot returns at once, so the text and picture are fetched only on a
// change.
void ChemistryPage::showSlot(std::size_t slot, int attraction) {
    if (!screen || slot >= kSlots.size() || attraction == shown[slot]) return;
    shown[slot] = attraction;
    const int box = screen->find(screen->find(window, kChemistryArea), kSlots[slot]);
    screen->setVisible(box, attraction != 0);
    if (attraction == 0 || box < 0) return;
    screen->setTip(
        childWindow(*screen, box, kAttractionTip),
        screen->data().text(kChemistryTextGroup, kAttractionTips + static_cast<std::uint32_t>(attraction), 1));
    const int place = childWindow(*screen, box, kAttractionPicture);
    const std::optional<wrn::tga::Pixels> picture =
        screen->data().image(kMeterPictureGroup, attractionPicture(attraction));
    screen->setVisible(place, picture.has_value());
    if (!picture || place < 0) return;
    const wrn::ui::Size size = canvasSize(*screen, place);
    // The picture is centred in a canvas of the window's size; one larger than the window gets
    // negative offsets.
    screen->setImage(place, wrn::content::placed(*picture, static_cast<std::uint32_t>(size.width),
                                                 static_cast<std::uint32_t>(size.height),
                                                 halfDown(size.width - static_cast<int>(picture->width)),
                                                 halfDown(size.height - static_cast<int>(picture->height))));
}

} // namespace app
