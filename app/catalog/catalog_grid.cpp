/*
 * Lays a catalog's items out in pages of cells, sizes the half in use to the item count, and
 * answers clicks on cells, page buttons and the grow and shrink controls. Cells, layouts and bars
 * are kept per half, while page, items and shown serve whichever half is in use. attach() must
 * come first; setItems() then brings a list, and fit() turns its length into columns. Page changes
 * end in showPage(), which resets shown, so pictures and affordability have to be handed in again
 * through showPictures() and showAffordable().
 */
#include "app/catalog/catalog_grid.h"

#include "app/catalog/child_window.h"
#include "app/widgets/window_recipes.h"
#include "platform/lifecycle.h"

#include <algorithm>

namespace app {

unsigned long long CatalogGrid::defaultClock() { return wrn::platform::ticksNs() / 1'000'000; }

// Never below 1, because showPage() and showItem() divide by it and a half has no cells until
// fit() has made some.
int CatalogGrid::perPage() const { return std::max<int>(1, static_cast<int>(cells[half()].size())); }

void CatalogGrid::attach(wrn::ui::Screen& onScreen, int catalogWindow) {
    // Attached once in a lot UI's life; a fresh start keeps no handle of another screen.
    std::function<unsigned long long()> keptClock = std::move(clock);
    *this = CatalogGrid{};
    // The reset would otherwise leave defaultClock in place of a clock set before attaching.
    clock = std::move(keptClock);
    screen = &onScreen;
    window = catalogWindow;
    if (window < 0) return;
    attachPopup();
    for (const std::uint32_t id : kCatalogHidden)
        screen->setVisible(screen->find(window, id), false);
    for (std::size_t h = 0; h < halves.size(); ++h)
        attachHalf(h);
}

// Records positions and widths as loaded, the base for each later fit(), so it has to run before
// anything is resized.
void CatalogGrid::attachHalf(std::size_t h) {
    const int halfWindow = screen->find(window, kHalves[h]);
    halves[h] = halfWindow;
    Layout& layout = layouts[h];
    layout.area = screen->find(halfWindow, kAreas[h]);
    layout.halfWidth = screen->width(halfWindow);
    layout.areaWidth = screen->width(layout.area);
    screen->setVisible(layout.area, true);
    screen->setVisible(screen->find(halfWindow, kHalfHidden), false);
    screen->setVisible(childWindow(*screen, screen->find(halfWindow, kRemoveBoxes[h]), kRemoveBoxHidden), false);
    bars[h].attach(*screen, screen->find(halfWindow, kScrollbars[h]), kPictureGroup, kBarTrack, kBarThumb, true);
    if (halfWindow < 0) return;
    // Children that start at or beyond the area's right edge shift with it; those left of it stay
    // put. Without an area there is no edge to compare with, so just the stretched children are
    // kept.
    const int areaRight = screen->x(layout.area) + layout.areaWidth;
    for (const int child : screen->children(halfWindow)) {
        const std::uint32_t id = screen->id(child);
        const bool stretched = child == layout.area || id == kStretched[h][0] || id == kStretched[h][1];
        if (!stretched && (layout.area < 0 || screen->x(child) < areaRight)) continue;
        layout.parts.push_back({child, screen->x(child), screen->width(child), stretched});
    }
}

// Shows the first page in the cells the half already has. Columns aren't worked out here, so fit()
// has to follow for the width to suit the new list.
void CatalogGrid::setItems(std::vector<std::uint32_t> list, std::uint64_t key) {
    if (!attached()) return;
    items = std::move(list);
    catalogKey = key;
    large = largeCatalogs.contains(key);
    page = 0;
    checked.reset();
    screen->setVisible(popup, false);
    uncheckAll();
    showPage();
}

void CatalogGrid::fit() {
    if (!attached()) return;
    const std::size_t h = half();
    const Layout& layout = layouts[h];
    const int areaHeight = screen->height(layout.area);
    // The area's height comes from the script; rows are capped to what the screen can show, so a huge area can't
    // ask for millions of cells.
    const int screenRows = std::max(1, screen->screenSize.height / kCellPitch);
    // The + 4 is there because the last cell needs no gap after it: a height of 140 gives 144 / 48
    // = 3 rows. Ten items then want 4 columns, rounded up.
    const int rows = std::min(std::max(1, (areaHeight + 4) / kCellPitch), screenRows);
    const std::int64_t count = static_cast<std::int64_t>(items.size());
    const std::int64_t wanted = (count + rows - 1) / rows;
    const int halfX = screen->origin(halves[h]).x;
    // The room is what lies right of the half's left edge, less the part of the half that isn't
    // area. A screen of 800 with halfX 100, halfWidth 300 and areaWidth 140 leaves 544, which is
    // 11 columns.
    const int fits =
        std::max(1, (screen->screenSize.width + layout.areaWidth - halfX - layout.halfWidth + 4) / kCellPitch);
    const int columns = wanted <= 0 ? 1 : static_cast<int>(std::min<std::int64_t>(fits, wanted));

    // Measured against the loaded area: 4 columns over a loaded 140 give 192 - 140 - 4 = 48. Parts
    // are set from their loaded x or width, so repeated calls don't add up, and a negative growth
    // narrows the half.
    const int growth = columns * kCellPitch - layout.areaWidth - 4;
    for (const Part& part : layout.parts) {
        if (part.stretched)
            screen->resize(part.window, part.width + growth, screen->height(part.window));
        else
            screen->move(part.window, part.x + growth, screen->y(part.window));
    }
    screen->resize(halves[h], layout.halfWidth + growth, screen->height(halves[h]));
    screen->resize(window, layout.halfWidth + growth, screen->height(window));

    if (static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns) != cells[h].size())
        remakeCells(h, rows, columns);
    // Needed even when the cells are kept, since a switch of half changes which cells are in use.
    showPage();
}

// Leaves shown describing the removed cells, so showPage() must follow, as it does in fit().
void CatalogGrid::remakeCells(std::size_t h, int rows, int columns) {
    for (const int cell : cells[h])
        screen->remove(cell);
    cells[h].clear();
    const int area = layouts[h].area;
    // Centres the rows: a height of 150 with 3 rows gives (150 - 144 + 4) / 2 = 5.
    const int top = (screen->height(area) - rows * kCellPitch + 4) / 2;
    for (int i = 0; i < rows * columns; ++i) {
        const int x = i % columns * kCellPitch;
        const int y = top + i / columns * kCellPitch;
        const int cell = loadScript(*screen, kScriptGroup, kCellScript, x, y, area);
        screen->setImagePart(childWindow(*screen, cell, kCellFrame), kAffordableLook);
        screen->setVisible(cell, false);
        cells[h].push_back(cell);
    }
}

void CatalogGrid::showPage() {
    if (!attached()) return;
    const std::size_t h = half();
    screen->setVisible(halves[h], true);
    screen->setVisible(halves[1 - h], false);
    const int each = perPage();
    const std::int64_t count = static_cast<std::int64_t>(items.size());
    // Steps back from a page past the end, so callers may raise page without checking: with 12
    // cells and 25 items, page 5 falls to 2. An empty list ends at page 0.
    while (std::int64_t{page} * each >= count && page > 0)
        --page;

    const std::vector<int>& shownCells = cells[h];
    // Forgets pictures and looks, since the cells may now stand for other items. The frames aren't
    // touched and keep their last look until showAffordable() runs.
    shown.assign(shownCells.size(), Shown{});
    for (std::size_t i = 0; i < shownCells.size(); ++i) {
        const std::int64_t index = std::int64_t{page} * each + static_cast<std::int64_t>(i);
        const bool filled = index < count;
        const int cell = shownCells[i];
        screen->setVisible(cell, filled);
        screen->setVisible(childWindow(*screen, cell, kCellPicture), false);
        shown[i].item = filled ? items[static_cast<std::size_t>(index)] : 0;
        screen->setChecked(childWindow(*screen, cell, kCellCheck), shown[i].item != 0 && checked == shown[i].item);
    }
    screen->setVisible(screen->find(halves[h], kPrevious[h]), page > 0);
    screen->setVisible(screen->find(halves[h], kNext[h]), (std::int64_t{page} + 1) * each < count);

    const std::int64_t pages = (count + each - 1) / each;
    GameScrollBar& shownBar = bars[h];
    shownBar.count = static_cast<int>(pages);
    shownBar.visible = 1;
    // Kept equal to page, which is how followBar() tells a move of the bar from a page change made
    // here. An empty list has 0 pages and still gives 0.
    shownBar.top = static_cast<int>(std::min<std::int64_t>(std::max(page, 0), std::max<std::int64_t>(pages, 1) - 1));
    shownBar.show(*screen);
    if (h == 0) screen->setVisible(screen->find(halves[0], kGrow), count > each);
}

bool CatalogGrid::clicked(int clickedWindow) {
    if (!attached() || clickedWindow < 0) return false;
    int reached = clickedWindow;
    while (reached >= 0 && reached != window && reached != popup)
        reached = screen->parent(reached);
    // Tested before the popup, because a failed load leaves popup at -1, which would match a walk
    // that ran off the top.
    if (reached < 0) return false;
    if (reached == popup) return popupClicked(clickedWindow);

    const std::uint32_t id = screen->id(clickedWindow);
    // The id alone could belong to another window in the catalog, so the parent must also be a
    // cell in use. An empty cell falls through and closes the description like a click elsewhere.
    if (id == kCellCheck) {
        const std::vector<int>& shownCells = cells[half()];
        const auto cell = std::find(shownCells.begin(), shownCells.end(), screen->parent(clickedWindow));
        const std::size_t at = static_cast<std::size_t>(cell - shownCells.begin());
        if (cell != shownCells.end() && at < shown.size() && shown[at].item != 0) {
            clickedItem = shown[at].item;
            checked = shown[at].item;
            recheck();
            return true;
        }
    }
    closeDescription();
    if (id == kPrevious[0] || id == kPrevious[1]) {
        page = page < 2 ? 0 : page - 1;
        showPage();
    } else if (id == kNext[0] || id == kNext[1]) {
        // May pass the last page; showPage() brings it back.
        ++page;
        showPage();
    } else if (id == kGrow || id == kShrink) {
        // Has to change before fit(), which lays out the half that half() names.
        large = id == kGrow;
        if (large)
            largeCatalogs.insert(catalogKey);
        else
            largeCatalogs.erase(catalogKey);
        fit();
    }
    // The click landed in the catalog, so it counts as taken even where nothing reacted.
    return true;
}

void CatalogGrid::closeDescription() {
    if (!attached()) return;
    checked.reset();
    screen->setVisible(popup, false);
    uncheckAll();
}

// Covers both halves, as the hidden one may still hold a check from before a switch.
void CatalogGrid::uncheckAll() {
    for (const std::vector<int>& halfCells : cells)
        for (const int cell : halfCells)
            screen->setChecked(childWindow(*screen, cell, kCellCheck), false);
}

void CatalogGrid::recheck() {
    const std::vector<int>& shownCells = cells[half()];
    for (std::size_t i = 0; i < shownCells.size() && i < shown.size(); ++i)
        screen->setChecked(childWindow(*screen, shownCells[i], kCellCheck),
                           shown[i].item != 0 && checked == shown[i].item);
}

void CatalogGrid::choose(std::uint32_t item) {
    if (!attached()) return;
    checked = item;
    recheck();
}

// Turns to the page that holds the item: index 25 at 12 per page gives page 2. An item not in the
// list leaves the page alone but is still remembered in checked.
void CatalogGrid::showItem(std::uint32_t item) {
    if (!attached()) return;
    checked = item;
    const auto found = std::find(items.begin(), items.end(), item);
    if (found == items.end()) {
        recheck();
        return;
    }
    page = static_cast<int>((found - items.begin()) / perPage());
    showPage();
}

// Reports through pickedItem, apart from the clickedItem of a real click, and doesn't turn the
// page.
void CatalogGrid::pickFirst() {
    if (!attached()) return;
    const auto first = std::find_if(items.begin(), items.end(), [](std::uint32_t item) { return item != 0; });
    if (first == items.end()) return;
    pickedItem = *first;
    checked = *first;
    recheck();
}

// Can be called repeatedly: cells that have their picture are skipped, and a null from pictureOf
// leaves the cell to be asked for again next time.
void CatalogGrid::showPictures(const std::function<const wrn::tga::Pixels*(std::uint32_t)>& pictureOf) {
    if (!attached() || !screen->shown(window)) return;
    const std::vector<int>& shownCells = cells[half()];
    for (std::size_t i = 0; i < shownCells.size() && i < shown.size(); ++i) {
        if (shown[i].item == 0 || shown[i].pictureShown) continue;
        const wrn::tga::Pixels* picture = pictureOf(shown[i].item);
        if (!picture) continue;
        const int child = childWindow(*screen, shownCells[i], kCellPicture);
        screen->setImage(child, *picture);
        screen->setVisible(child, true);
        shown[i].pictureShown = true;
    }
}

// The old picture stays on show until showPictures() next asks for this item.
void CatalogGrid::pictureChanged(std::uint32_t item) {
    for (Shown& cell : shown)
        if (cell.item == item) cell.pictureShown = false;
}

void CatalogGrid::showAffordable(const std::function<bool(std::uint32_t)>& canAfford) {
    if (!attached() || !screen->shown(window)) return;
    const std::vector<int>& shownCells = cells[half()];
    for (std::size_t i = 0; i < shownCells.size() && i < shown.size(); ++i) {
        if (shown[i].item == 0) continue;
        const bool affordable = canAfford(shown[i].item);
        // An unset look equals neither true nor false, so the first call after showPage() sets the
        // frame whatever it looked like.
        if (shown[i].affordable == affordable) continue;
        shown[i].affordable = affordable;
        screen->setImagePart(childWindow(*screen, shownCells[i], kCellFrame),
                             affordable ? kAffordableLook : kUnaffordableLook);
    }
}

// Climbs from the given window, so a cell's picture or frame leads to its item too. The first cell
// met decides, and an empty one gives nothing.
std::optional<std::uint32_t> CatalogGrid::itemAt(int at) const {
    if (!attached()) return std::nullopt;
    const std::vector<int>& shownCells = cells[half()];
    for (int reached = at; reached >= 0; reached = screen->parent(reached)) {
        const auto cell = std::find(shownCells.begin(), shownCells.end(), reached);
        if (cell == shownCells.end()) continue;
        const std::size_t i = static_cast<std::size_t>(cell - shownCells.begin());
        if (i < shown.size() && shown[i].item != 0) return shown[i].item;
        return std::nullopt;
    }
    return std::nullopt;
}

void CatalogGrid::setJoined(bool joined) {
    if (!attached()) return;
    screen->setVisible(screen->find(halves[0], kNotJoined), !joined);
    screen->setVisible(screen->find(halves[0], kJoined), joined);
}

} // namespace app
