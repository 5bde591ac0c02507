/*
 * Builds the reward cells once in attach and afterwards only shows, hides and refills them from
 * the stored Zora, tab and size. New data, a resize and a handled click each change that state and
 * then run layout, which derives the visibility of backgrounds, buttons and lists from it. Paging
 * is settled late: a click moves a list's page number freely and layoutList pulls it back into
 * range. Each cell remembers the item it last drew, so a repeated layout redoes pictures and texts
 * only where the item changed.
 */
#include "app/panels/rewards_panel.h"

#include "app/widgets/window_recipes.h"
#include "content/ui/ui_pictures.h"
#include "content/ui/ui_text.h"
#include "diag/log.h"

#include <algorithm>
#include <string>

namespace app {

namespace {

constexpr std::uint32_t kDisabledA = 0x80000000;
constexpr std::uint32_t kDisabledB = 0x90000000;
constexpr std::uint32_t kChecked = 0x70000000;
constexpr std::uint32_t kTab4Window = 0x19000000;
constexpr std::uint32_t kEmptyInventory = 0x16000000;
constexpr std::array<std::uint32_t, 3> kEmptyHidden{0x16001000, 0x16001001, 0x16001002};
constexpr std::uint32_t kEmptyShown = 0x16001003;
constexpr std::uint32_t kAspirationAvailable = 0xC0000000;
constexpr std::uint32_t kAspirationUnavailable = 0xD0000000;
constexpr std::uint32_t kCareerAvailable = 0xA0000000;
constexpr std::uint32_t kCareerUnavailable = 0xB0000000;
constexpr std::uint32_t kInventoryButton = 0x14000000;
constexpr std::uint32_t kTab4Button = 0x1A000000;
constexpr std::uint32_t kPoints = 161;
// The two on windows show together when the Zora's flag is true; the off window takes their place
// when it is false or absent.
constexpr std::uint32_t kFlagOn = 0xE0000000;
constexpr std::uint32_t kFlagOnToo = 0xE0000005;
constexpr std::uint32_t kFlagOff = 0xE0000001;

// Cell ids inside a cell.
constexpr std::uint32_t kCellBack = 0xA001;
constexpr std::uint32_t kCellPicture = 0xA002;
constexpr std::uint32_t kCellPrice = 0xA003;
constexpr std::uint32_t kCellIcon = 0xA006;
constexpr std::uint32_t kCellCount = 0x2000;

// A script with a huge cell area must not make millions of windows.
constexpr int kMostColumns = 64;

// Part n's ids are n + 1 in the fourth hexadecimal digit: 0x1006 for part 0, 0x2006 for part 1.
constexpr std::uint32_t partId(int part, std::uint32_t low) {
    // The shift binds tighter than the or, and low must stay below 0x1000 or it would change the
    // part digit.
    return (static_cast<std::uint32_t>(part) + 1) << 12 | low;
}

std::string grouped(std::int64_t n) { return wrn::content::groupedNumber(n); }

// An empty list gives false, so its button then shows the unavailable form.
bool anyAvailable(const std::vector<RewardsPanel::Item>& items) {
    return std::any_of(items.begin(), items.end(), [](const RewardsPanel::Item& item) { return item.available; });
}

} // namespace

int RewardsPanel::under(std::uint32_t id) const { return screen->find(page, id); }

// A negative page leaves the panel inert: layout returns early and show and setMaximized only
// store their values. Lists are made before layout because it reads their windows and parts.
void RewardsPanel::attach(wrn::ui::Screen& on, int window) {
    screen = &on;
    page = window;
    if (page < 0) return;
    makeList(tab3, kTab3List);
    makeList(tab2, kTab2List);
    makeList(tab1, kTab1List);
    on.setEnabled(under(kDisabledA), false);
    on.setEnabled(under(kDisabledB), false);
    on.setChecked(under(kChecked), true);
    layout();
}

// A mask picture that cannot be read becomes an empty one, so the list is still built.
void RewardsPanel::makeList(List& list, const ListSpec& spec) {
    list.window = under(spec.window);
    list.availableMask = screen->data().image(kRewardsPictureGroup, spec.availableMask).value_or(wrn::tga::Pixels{});
    list.unavailableMask =
        screen->data().image(kRewardsPictureGroup, spec.unavailableMask).value_or(wrn::tga::Pixels{});
    // This also sets every part's window back to -1 and drops its cell records, so the loops below
    // start from blank parts.
    list.parts.assign(spec.twoParts ? 2 : 1, {});
    // Every part is found before any cell is made: a cell's count window has the large part's id.
    for (int index = 0; index < std::ssize(list.parts); ++index)
        list.parts[static_cast<std::size_t>(index)].window =
            spec.twoParts ? screen->find(list.window, partId(index, 0)) : list.window;
    for (int index = 0; index < std::ssize(list.parts); ++index)
        makePart(list.parts[static_cast<std::size_t>(index)], spec.cellScript, index);
}

// Measures the cell script by loading one cell and removing it, then fills the area with a centred
// grid of hidden cells. With an area 200 wide and cells 60 wide there are 3 columns and a left
// margin of 10. Part 0 gets one row and part 1 two; a list with a single part therefore has one
// row.
void RewardsPanel::makePart(List::Part& part, std::uint32_t cellScript, int index) {
    const int area = screen->find(part.window, partId(index, 0x006));
    screen->setVisible(screen->find(part.window, partId(index, 0x008)), false);
    if (area < 0) return;
    const int probe = loadScript(*screen, kRewardsCellGroup, cellScript, 0, 0, area);
    if (probe < 0) return;
    // At least 1, because a script with a zero size would otherwise divide by zero below.
    const int cellWidth = std::max(1, screen->width(probe));
    const int cellHeight = std::max(1, screen->height(probe));
    screen->remove(probe);
    const int areaWidth = screen->width(area);
    // An area narrower than one cell gives no columns and so no cells, which layoutList copes
    // with.
    int columns = areaWidth / cellWidth;
    if (columns > kMostColumns) {
        WRN_WARN_ONCE("rewards panel: a cell grid wider than 64 columns is cut to 64");
        columns = kMostColumns;
    }
    const int left = (areaWidth - cellWidth * columns) / 2;
    const int rows = index == 0 ? 1 : 2;
    for (int i = 0; i < columns * rows; ++i) {
        // With 3 columns, cell 4 lands in column 1 of row 1. Cells are made row by row, which is
        // the order layoutList hands out items in.
        const int cell = loadScript(*screen, kRewardsCellGroup, cellScript, left + cellWidth * (i % columns),
                                    (i / columns) * cellHeight, area);
        if (cell < 0) continue;
        screen->setVisible(cell, false);
        // Both vectors grow together, so cells[i] and shown[i] always speak of the same cell even
        // when an earlier one failed to load.
        part.cells.push_back(cell);
        part.shown.emplace_back();
    }
}

// Equality compares pictures by pointer, so a picture changed in place behind the same pointer
// brings no redraw. A Zora given before attach is kept and drawn by attach's own layout.
void RewardsPanel::show(const Zora& next) {
    if (next == zora) return;
    zora = next;
    if (screen && page >= 0) layout();
}

// Only tabs 1, 2 and 4 depend on the Zora; any other number, 3 among them, counts as there.
bool RewardsPanel::available(std::int32_t which) const {
    switch (which) {
    case 1:
        return zora.tab1;
    case 2:
        return zora.tab2;
    case 4:
        return zora.tab4;
    default:
        return true;
    }
}

// Changes the tab without drawing it; the caller must run layout afterwards, as clicked does.
void RewardsPanel::selectTab(std::int32_t which) { tab = available(which) ? which : 3; }

void RewardsPanel::setMaximized(bool on) {
    if (on == maximized) return;
    maximized = on;
    if (screen && page >= 0) layout();
}

void RewardsPanel::layout() {
    if (!screen || page < 0) return;
    // A new Zora may lack the tab that was open. This must come first, since everything below
    // reads tab.
    if ((tab == 1 || tab == 2 || tab == 4) && !available(tab)) tab = 3;
    showBackground();
    const bool items3 = !zora.tab3Items.empty();
    screen->setVisible(tab1.window, tab == 1);
    screen->setVisible(tab2.window, tab == 2);
    screen->setVisible(tab3.window, tab == 3 && items3);
    screen->setVisible(under(kTab4Window), tab == 4);
    const int empty = under(kEmptyInventory);
    screen->setVisible(empty, tab == 3 && !items3);
    for (std::uint32_t id : kEmptyHidden)
        screen->setVisible(screen->find(empty, id), false);
    screen->setVisible(screen->find(empty, kEmptyShown), true);
    showButtons();
    // Only the list on view is filled. The others keep their old cells and catch up in the layout
    // that follows their selection.
    if (tab == 3 && items3) layoutList(tab3, zora.tab3Items);
    if (tab == 1) layoutList(tab1, zora.tab1Items);
    if (tab == 2) {
        showPoints();
        layoutList(tab2, zora.tab2Items);
    }
}

// Picks a row of kBackgrounds, then a column by the panel's size. Tab 2 maximised is row 1, column
// 1, so 0x30000000 shows and the other eleven are hidden. Tab 4 follows the inventory list's large
// state, as it has none of its own.
void RewardsPanel::showBackground() {
    std::size_t row = 5;
    if (tab == 1)
        row = 0;
    else if (tab == 2)
        row = 1;
    else if (tab == 4)
        row = tab3.large ? 2 : 3;
    else if (tab3.large && !zora.tab3Items.empty())
        row = 4;
    for (std::size_t r = 0; r < kBackgrounds.size(); ++r)
        for (std::size_t m = 0; m < 2; ++m)
            screen->setVisible(under(kBackgrounds[r][m]), r == row && (m == 1) == maximized);
}

// Each of the two reward buttons exists in two windows, of which one is visible: the available
// form as soon as one item in its list is available. Whether it can be pressed is a separate
// matter, decided by the Zora's tab flag.
void RewardsPanel::showButtons() {
    const bool aspirationReady = anyAvailable(zora.tab2Items);
    for (const std::uint32_t id : {kAspirationAvailable, kAspirationUnavailable}) {
        const int button = under(id);
        screen->setVisible(button, (id == kAspirationAvailable) == aspirationReady);
        screen->setEnabled(button, zora.tab2);
        for (std::size_t n = 0; n < kAspirations.size(); ++n) {
            // Child ids start at 1: aspiration 16 is at index 2 and shows child 3. The test is
            // equality, so zero or several bits together show no child.
            const int child = screen->find(button, static_cast<std::uint32_t>(n + 1));
            screen->setVisible(child, zora.aspiration == kAspirations[n]);
            screen->setEnabled(child, zora.tab2);
            screen->setChecked(child, tab == 2);
        }
    }
    const bool careerReady = anyAvailable(zora.tab1Items);
    for (const std::uint32_t id : {kCareerAvailable, kCareerUnavailable}) {
        const int button = under(id);
        screen->setVisible(button, (id == kCareerAvailable) == careerReady);
        screen->setEnabled(button, zora.tab1);
        screen->setChecked(button, tab == 1);
    }
    screen->setChecked(under(kInventoryButton), tab == 3);
    const int fourth = under(kTab4Button);
    screen->setEnabled(fourth, zora.tab4);
    screen->setChecked(fourth, tab == 4);
}

void RewardsPanel::showPoints() {
    const std::string points = grouped(zora.points);
    const int text = screen->find(tab2.window, kPoints);
    // The text is set only when it differs, as layout runs far more often than the points change.
    if (screen->text(text) != points) screen->setText(text, points);
    const bool on = zora.flag.value_or(false);
    screen->setVisible(under(kFlagOn), on);
    screen->setVisible(under(kFlagOnToo), on);
    const int off = under(kFlagOff);
    screen->setVisible(off, !on);
    // An absent flag looks like a false one, but its window is disabled.
    screen->setEnabled(off, zora.flag.has_value());
}

// Shows one page of items in the part in use. The page number is shared by the normal and large
// parts, whose page sizes can differ, so it is corrected here each time.
void RewardsPanel::layoutList(List& list, const std::vector<Item>& items) {
    if (list.parts.empty()) return;
    const std::size_t used = list.parts.size() > 1 && list.large ? 1 : 0;
    if (list.parts.size() > 1) {
        screen->setVisible(list.parts[1].window, list.large);
        screen->setVisible(list.parts[0].window, !list.large);
    }
    List::Part& part = list.parts[used];
    // A part without cells counts as one per page, so the loop below still keeps the page within
    // the number of items.
    const std::int64_t perPage = std::max<std::int64_t>(1, std::ssize(part.cells));
    const std::int64_t count = std::ssize(items);
    std::int64_t first = perPage * list.page;
    // Steps back from pages past the end, after a next click or when items have gone. With 12
    // cells, 24 items and page 2, first is 24, so the page becomes 1 and first 12. An empty list
    // ends at page 0.
    while (first > 0 && first >= count) {
        --list.page;
        first -= perPage;
    }
    for (std::size_t i = 0; i < part.cells.size(); ++i) {
        const std::int64_t at = first + static_cast<std::int64_t>(i);
        const bool exists = at < count;
        screen->setVisible(part.cells[i], exists);
        // A hidden cell keeps its drawing and its record, so it needs no work if the same item
        // returns to it.
        if (exists) showItem(list, part.cells[i], items[static_cast<std::size_t>(at)], part.shown[i]);
    }
    const int index = static_cast<int>(used);
    screen->setVisible(screen->find(part.window, partId(index, 0x004)), list.page > 0);
    screen->setVisible(screen->find(part.window, partId(index, 0x005)), first + perPage < count);
}

// Draws the item into the cell unless the cell already holds an equal one; shown is that cell's
// record and is updated here.
void RewardsPanel::showItem(const List& list, int cell, const Item& item, std::optional<Item>& shown) {
    if (shown == item) return;
    shown = item;
    screen->setEnabled(screen->find(cell, kCellBack), item.available);
    const int picture = screen->find(cell, kCellPicture);
    screen->setVisible(picture, item.picture != nullptr);
    // An unavailable item is greyed before it is masked, and each state has its own mask.
    if (item.picture) {
        screen->setImage(
            picture, item.available ? wrn::content::masked(*item.picture, list.availableMask)
                                    : wrn::content::masked(wrn::content::greyed(*item.picture), list.unavailableMask));
    }
    // The icon window is optional in a cell script, so its absence is not an error.
    if (const int icon = screen->find(cell, kCellIcon); icon >= 0) {
        screen->setVisible(icon, item.icon != nullptr);
        if (item.icon) screen->setImage(icon, *item.icon);
    }
    // A cell that showed a priced reward keeps no stale tip for one without a price.
    screen->setTip(screen->find(cell, kCellPrice), item.price > 0 ? grouped(item.price) : std::string{});
    const int count = screen->find(cell, kCellCount);
    screen->setVisible(count, item.count > 1);
    // At a count of 1 or less the old text stays, unseen, in the hidden window.
    if (item.count > 1) screen->setText(count, "x" + std::to_string(item.count));
}

// Returns true when the click changed the panel, which has then been laid out again. Clicks
// outside the page or on other windows give false.
bool RewardsPanel::clicked(int window) {
    if (!screen || window < 0 || !screen->inside(window, page)) return false;
    const std::uint32_t id = screen->id(window);
    const std::uint32_t parentId = screen->id(screen->parent(window));
    // The aspiration button is pressed through its children, whose small ids mean little alone, so
    // the parent's id is tested.
    if (parentId == kAspirationAvailable || parentId == kAspirationUnavailable)
        selectTab(2);
    else if (id == kCareerAvailable || id == kCareerUnavailable)
        selectTab(1);
    else if (id == kInventoryButton)
        selectTab(3);
    else if (id == kTab4Button)
        selectTab(4);
    else if (!listClicked(tab == 1 ? tab1 : tab == 2 ? tab2 : tab3, id))
        return false;
    layout();
    return true;
}

// Handles the ids of both parts at once, as a one-part list simply has no 0x2000 windows to click.
// The caller must lay out afterwards.
bool RewardsPanel::listClicked(List& list, std::uint32_t id) {
    if (id == 0x1004 || id == 0x2004) {
        list.page = std::max(0, list.page - 1);
        return true;
    }
    if (id == 0x1005 || id == 0x2005) {
        // There is no upper limit here; layoutList brings a page past the end back.
        ++list.page;
        return true;
    }
    if ((id == 0x1009 || id == 0x2009) && list.parts.size() > 1) {
        // The button in the normal part opens the large one, and the button in the large part goes
        // back.
        list.large = id == 0x1009;
        return true;
    }
    return false;
}

} // namespace app
