/*
 * Runs a modal picker over a list of entries, shown as pages of portrait cells or as text rows.
 * open() loads the window, builds a cell and a row for each entry, then sorts and shows them.
 * entries, cells and rowWindows are parallel: index k means the same entry in all three, so a sort
 * reorders them together and pickedEntry indexes each. A click changes the sort, view, page or
 * pick and refreshes the windows, until OK or cancel ends the question; clicked() itself doesn't
 * close the window.
 */
#include "app/dialogs/phone_book_dialog.h"

#include "app/dialogs/list_dialog_rows.h"
#include "app/widgets/paint_fills.h"
#include "app/widgets/window_recipes.h"
#include "content/ui/ui_pictures.h"
#include "content/ui/ui_text.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <utility>

namespace app {

namespace {

constexpr std::uint32_t kPortrait = 1; // cell children
constexpr std::uint32_t kPickButton = 2;
constexpr std::uint32_t kMarkA = 3;
constexpr std::uint32_t kMarkB = 4;
constexpr std::uint32_t kMarkC = 5;
constexpr std::uint32_t kMarkD = 6;
constexpr std::uint32_t kIconC = 0xA9590171;
constexpr std::uint32_t kIconD = 0xA9590166;
constexpr std::uint32_t kIconA = 0xA9590161;
constexpr std::uint32_t kIconB = 0xA9590157;
constexpr int kIconTop = 5;
constexpr int kIconSide = 10;

// A picture may be null, or there but zero wide; neither is drawn.
bool hasPicture(const wrn::tga::Pixels* picture) { return picture && picture->width != 0; }

// The portrait scaled to the mask and cut by it, or as it is with an empty mask.
wrn::tga::Pixels cutTo(const wrn::tga::Pixels& picture, const wrn::tga::Pixels& mask) {
    if (mask.width == 0) return picture;
    return wrn::content::masked(wrn::content::scaled(picture, mask.width, mask.height), mask);
}

wrn::ui::Window rowIcon(int x, std::uint32_t instance) {
    wrn::ui::Window icon;
    icon.attributes = {{"iid", "IGZWinBMP"},
                       {"winflag_visible", "yes"},
                       {"area", areaAt(x, kIconTop, kIconSide, kIconSide)},
                       {"image", imageName(kPanelPictures, instance)}};
    return icon;
}

// Only the left square of the icon's picture shows.
void addIcon(wrn::ui::Screen& screen, int row, int x, std::uint32_t instance) {
    // Instance 0 means the entry has no such icon; the row is -1 when there was no list window to
    // hold it.
    if (row < 0 || instance == 0) return;
    const int icon = screen.addWindows({rowIcon(x, instance)}, x, kIconTop, row);
    // The picture's height gives the side, so a 40 × 10 strip shows its left 10 × 10.
    const int side = screen.imageSize(icon).height;
    screen.setImagePart(icon, {0, 0, side, side});
}

} // namespace

// The last name only breaks ties: "Al Zorn" comes before "Bea Adams". Names that differ only in
// case count as equal and give false both ways, as a stable sort needs.
bool compareByName(const PhoneBookDialog::Entry& a, const PhoneBookDialog::Entry& b) {
    const int first = compareNames(a.firstName, b.firstName);
    if (first != 0) return first < 0;
    return compareNames(a.lastName, b.lastName) < 0;
}

bool compareByRelationship(const PhoneBookDialog::Entry& a, const PhoneBookDialog::Entry& b) {
    // Flag C or D outranks the number: a flagged entry with relationship 10 comes before an
    // unflagged one with 90. Within each group the higher number comes first, then the name order
    // decides.
    const bool markedA = a.flagC || a.flagD;
    const bool markedB = b.flagC || b.flagD;
    if (markedA != markedB) return markedA;
    if (a.relationship != b.relationship) return a.relationship > b.relationship;
    return compareByName(a, b);
}

bool compareByChemistry(const PhoneBookDialog::Entry& a, const PhoneBookDialog::Entry& b) {
    if (a.chemistry != b.chemistry) return a.chemistry > b.chemistry;
    return compareByName(a, b);
}

bool PhoneBookDialog::open(wrn::ui::Screen& screen, int width, int height, const std::string& title,
                           const std::string& caption, std::vector<Entry> offered) {
    // Gives an earlier opening's modal window back first, so that savedModal below can't pick up
    // this dialog's own window.
    close(screen);
    window = loadScript(screen, kPanelScripts, kScript, 0, 0, -1);
    if (window < 0) return false;
    savedModal = screen.modal;
    entries = std::move(offered);
    captionTemplate = caption;
    // Has to be read before makeCells(), which cuts the portraits with it.
    cellMask = screen.data().image(kPanelPictures, kCellMask).value_or(wrn::tga::Pixels{});

    screen.setText(screen.find(window, kTitle), title);
    screen.setText(screen.find(window, kEmptiedText), "");
    screen.setVisible(screen.find(window, kHidden), false);
    paintFills(screen, window, kPanelScripts, kScript);

    // Sorted before the cells and rows are made, so the row ids count up in name order. Later
    // sorts move the handles and leave the ids as they are.
    std::stable_sort(entries.begin(), entries.end(), compareByName);
    makeCells(screen);
    makeRows(screen);
    // sortEntries() carries the pick over, so it has to be set first; the entries are in name
    // order already and the pick stays on the first.
    pickedEntry = 0;
    sortEntries(screen, byName);
    showView(screen, true);

    // A 500 wide window on an 800 wide screen goes to x = 150; one wider than the screen gets a
    // negative x.
    screen.move(window, (width - screen.width(window)) / 2, (height - screen.height(window)) / 2);
    screen.raise(window);
    screen.modal = window;
    return true;
}

void PhoneBookDialog::close(wrn::ui::Screen& screen) {
    // A second close stops here; otherwise it would write savedModal, by then -1, over whatever
    // window is modal now.
    if (window < 0) return;
    screen.remove(window);
    screen.modal = savedModal;
    window = savedModal = -1;
    entries.clear();
    cells.clear();
    rowWindows.clear();
    // The rows' handles went with the window and may soon name other windows.
    rows = ListBoxRows{};
    pickedEntry = page = 0;
}

// Only OK and cancel return true and touch the answer; other clicks are dealt with here and leave
// it as it was.
bool PhoneBookDialog::clicked(wrn::ui::Screen& screen, int clickedWindow, std::optional<short>& answer) {
    if (clickedWindow < 0 || window < 0) return false;
    switch (screen.id(clickedWindow)) {
    case kByNameButton:
        sortEntries(screen, byName);
        return false;
    case kByRelationshipButton:
        sortEntries(screen, byRelationship);
        return false;
    case kByChemistryButton:
        sortEntries(screen, byChemistry);
        return false;
    case kPictureViewButton:
        showView(screen, true);
        return false;
    case kListViewButton:
        showView(screen, false);
        return false;
    case kPreviousPage:
        // page is unsigned: a step below 0 would wrap to a huge number and hide every cell.
        if (page > 0) {
            --page;
            showPage(screen);
        }
        return false;
    case kNextPage:
        // The limit lies in showPage(), which hides this button once no cells follow the page
        // shown.
        ++page;
        showPage(screen);
        return false;
    case kOk:
        // picked() gives 0 when there is no entry, so 0 is answered as none.
        answer = picked() != 0 ? std::optional<short>(picked()) : std::nullopt;
        return true;
    case kCancel:
        answer.reset();
        return true;
    default:
        break;
    }
    // No fixed id matched, so the click may be on an entry. The cells come from one script and
    // share their child ids, so the button is looked up inside each cell and compared by handle.
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const bool cellButton =
            k < cells.size() && cells[k] >= 0 && screen.find(cells[k], kPickButton) == clickedWindow;
        const bool row = k < rowWindows.size() && rowWindows[k] == clickedWindow;
        if (cellButton || row) {
            pickedEntry = k;
            showPicked(screen);
            break;
        }
    }
    return false;
}

void PhoneBookDialog::updatePictures(wrn::ui::Screen& screen, const PictureOf& pictureOf) {
    if (window < 0) return;
    bool pickedChanged = false;
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const wrn::tga::Pixels* picture = pictureOf(entries[k].id);
        // Addresses are compared, not pixels, so a call with unchanged portraits does no image
        // work.
        if (picture == entries[k].picture) continue;
        entries[k].picture = picture;
        showPicture(screen, k);
        pickedChanged = pickedChanged || k == pickedEntry;
    }
    // The picked entry's separate portrait is redrawn once, after the loop, and only when its own
    // picture changed.
    if (pickedChanged) showPicked(screen);
}

std::int16_t PhoneBookDialog::picked() const { return pickedEntry < entries.size() ? entries[pickedEntry].id : 0; }

void PhoneBookDialog::sortEntries(wrn::ui::Screen& screen, Sort order) {
    sort = order;
    // Taken before the reordering, as pickedEntry is only an index and may mean another entry
    // afterwards.
    const std::int16_t pickedId = picked();
    // Indices are sorted instead of the entries, so that one order can be applied to all three
    // vectors. With shown = {2, 0, 1}, old entry 2 comes first together with its cell and its row.
    std::vector<std::size_t> shown(entries.size());
    std::iota(shown.begin(), shown.end(), std::size_t{0});
    const std::array comparisons{compareByName, compareByRelationship, compareByChemistry};
    // The values of Sort index this array, so both must keep the same order; at() throws for a
    // value outside it.
    const auto comesFirst = comparisons.at(static_cast<std::size_t>(order));
    std::stable_sort(shown.begin(), shown.end(),
                     [&](std::size_t a, std::size_t b) { return comesFirst(entries[a], entries[b]); });
    std::vector<Entry> sortedEntries;
    std::vector<int> sortedCells;
    std::vector<int> sortedRows;
    for (const std::size_t k : shown) {
        sortedEntries.push_back(std::move(entries[k]));
        // -1 stands in for a cell or row that isn't there, so that the three vectors keep one
        // length.
        sortedCells.push_back(k < cells.size() ? cells[k] : -1);
        sortedRows.push_back(k < rowWindows.size() ? rowWindows[k] : -1);
    }
    entries = std::move(sortedEntries);
    cells = std::move(sortedCells);
    rowWindows = std::move(sortedRows);

    const auto same = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.id == pickedId; });
    // The pick follows its id; if the id isn't found, the first entry is picked.
    pickedEntry = same == entries.end() ? 0 : static_cast<std::size_t>(same - entries.begin());
    // Back to the first page, even if the picked entry now sits on a later one.
    page = 0;
    screen.setChecked(screen.find(window, kByNameButton), order == byName);
    screen.setChecked(screen.find(window, kByRelationshipButton), order == byRelationship);
    screen.setChecked(screen.find(window, kByChemistryButton), order == byChemistry);
    rows.setRows(rowWindows);
    showPage(screen);
    showPicked(screen);
}

void PhoneBookDialog::showView(wrn::ui::Screen& screen, bool pictures) {
    // Set before showPage() runs, which shows the page buttons in the picture view only.
    pictureView = pictures;
    screen.setVisible(screen.find(window, kPictureViewWindow), pictures);
    screen.setVisible(screen.find(window, kCellArea), pictures);
    screen.setVisible(screen.find(window, kList), !pictures);
    screen.setChecked(screen.find(window, kPictureViewButton), pictures);
    screen.setChecked(screen.find(window, kListViewButton), !pictures);
    showPage(screen);
}

void PhoneBookDialog::showPage(wrn::ui::Screen& screen) {
    const int area = screen.find(window, kCellArea);
    // At least one column and one row, so that an area smaller than a cell can't make pageSize 0,
    // the divisor below.
    const std::size_t columns = static_cast<std::size_t>(std::max(screen.width(area) / kCellPitch, 1));
    const std::size_t pageRows = static_cast<std::size_t>(std::max(screen.height(area) / kCellPitch, 1));
    const std::size_t pageSize = columns * pageRows;
    for (std::size_t k = 0; k < cells.size(); ++k) {
        // A missing cell still uses up its place, since places are counted from the entry's index.
        if (cells[k] < 0) continue;
        // With 3 columns and 2 rows a page holds 6: cell 10 is on page 1 at place 4, so in column
        // 1 and row 1, and moves to (52, 52).
        const std::size_t place = k % pageSize;
        screen.setVisible(cells[k], k / pageSize == page);
        screen.move(cells[k], static_cast<int>(place % columns) * kCellPitch,
                    static_cast<int>(place / columns) * kCellPitch);
    }
    screen.setVisible(screen.find(window, kPreviousPage), pictureView && page > 0);
    // Shown while cells remain beyond this page: 12 cells at 6 a page give 6 < 12 on page 0, but
    // 12 < 12 fails on page 1.
    screen.setVisible(screen.find(window, kNextPage), pictureView && pageSize * (page + 1) < cells.size());
}

void PhoneBookDialog::showPicked(wrn::ui::Screen& screen) {
    // Every button is set, not just the new one, so that the earlier pick loses its check.
    for (std::size_t k = 0; k < cells.size(); ++k)
        if (cells[k] >= 0) screen.setChecked(screen.find(cells[k], kPickButton), k == pickedEntry);
    colourRows(screen, rowWindows, pickedEntry);

    const int caption = screen.find(window, kPickedCaption);
    const int portrait = screen.find(window, kPickedPicture);
    // An empty list ends here: pickedEntry is 0 and so is the size.
    if (pickedEntry >= entries.size()) {
        screen.setText(caption, "");
        screen.setVisible(portrait, false);
        return;
    }
    const Entry& entry = entries[pickedEntry];
    const std::array names{fullName(entry.firstName, entry.lastName)};
    screen.setText(caption, wrn::content::formatted(captionTemplate, names));
    screen.setVisible(portrait, hasPicture(entry.picture));
    if (!hasPicture(entry.picture)) return;
    // This portrait has a mask of its own, read at each call, while cellMask is read once by
    // open() for all cells.
    const wrn::tga::Pixels mask = screen.data().image(kPanelPictures, kPickedMask).value_or(wrn::tga::Pixels{});
    screen.setImage(portrait, cutTo(*entry.picture, mask));
}

void PhoneBookDialog::showPicture(wrn::ui::Screen& screen, std::size_t entry) {
    // makeCells() calls this while cells is still growing, so the index is checked against both
    // vectors.
    if (entry >= entries.size() || entry >= cells.size() || cells[entry] < 0) return;
    const int portrait = screen.find(cells[entry], kPortrait);
    if (portrait < 0) return;
    const wrn::tga::Pixels* picture = entries[entry].picture;
    screen.setVisible(portrait, hasPicture(picture));
    if (hasPicture(picture)) screen.setImage(portrait, cutTo(*picture, cellMask));
}

void PhoneBookDialog::makeCells(wrn::ui::Screen& screen) {
    const int area = screen.find(window, kCellArea);
    for (std::size_t k = 0; k < entries.size(); ++k) {
        // Without the cell area a cell would stand on its own on the screen and outlive the dialog.
        const int cell = area < 0 ? -1 : loadScript(screen, kPanelScripts, kCellScript, 0, 0, area);
        // Pushed even when negative, so that index k keeps meaning entry k, and before
        // showPicture(), which reads cells[k].
        cells.push_back(cell);
        if (cell < 0) continue;
        const Entry& entry = entries[k];
        // A hides B and C hides D, so a cell shows at most two of the four marks.
        screen.setVisible(screen.find(cell, kMarkA), entry.flagA);
        screen.setVisible(screen.find(cell, kMarkB), entry.flagB && !entry.flagA);
        screen.setVisible(screen.find(cell, kMarkC), entry.flagC);
        screen.setVisible(screen.find(cell, kMarkD), entry.flagD && !entry.flagC);
        showPicture(screen, k);
    }
}

void PhoneBookDialog::makeRows(wrn::ui::Screen& screen) {
    const int list = screen.find(window, kList);
    // Attached before the rows are made, as they take their width from rows.listWidth.
    rows.attach(screen, list, kRowHeight, {kPanelPictures, kListBarTrack, kListBarThumb});
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const Entry& entry = entries[k];
        const int row = addListDialogRow(screen, list, kFirstRow + static_cast<std::uint32_t>(k), rows.listWidth,
                                         kRowHeight, fullName(entry.firstName, entry.lastName));
        // The same precedence as the cell marks: an entry with flags B, C and D gets kIconC at x =
        // 359 and kIconB at x = 375.
        addIcon(screen, row, kFirstIconX, entry.flagC ? kIconC : entry.flagD ? kIconD : 0);
        addIcon(screen, row, kSecondIconX, entry.flagA ? kIconA : entry.flagB ? kIconB : 0);
        rowWindows.push_back(row);
    }
}

} // namespace app
