/*
 * Shows the buy catalog filtered by one category bit and one sub-category bit, both set by clicks
 * or by looking up an item. Each change ends in `layout`, which picks the visible frame, refreshes
 * the sub-category buttons, hands the matching items to the grid and fits the window around it.
 * The choice of sub-category is stored per category, so going back to the category list doesn't
 * lose it.
 */
#include "app/catalog/buy_panel.h"

#include "app/catalog/panel_ends.h"

#include <algorithm>

namespace app {

void BuyPanel::attach(wrn::ui::Screen& onScreen, int panelWindow) {
    if (!attachWindows(onScreen, panelWindow, kArea, kCategoryFrame)) return;
    // Sub-panels are stored in the order of `kCategoryList`, so one index serves that table,
    // `subPanels` and `subcategory`.
    for (const Category& row : kCategoryList)
        subPanels.push_back(screen->find(area, row.subPanel));
    subcategory.assign(kCategoryList.size(), 0);
    screen->setTiled(screen->find(window, kFiller), true);
    for (const std::uint32_t id : kHidden)
        screen->setVisible(screen->find(window, id), false);
    screen->setVisible(screen->find(window, kLeftPiece), true);
    screen->setVisible(area, true);
    grid.attach(*screen, screen->find(window, kGridWindow));
}

void BuyPanel::setCatalog(std::vector<Entry> entries) {
    catalog = std::move(entries);
    if (attached()) layout();
}

void BuyPanel::open() {
    if (!attached()) return;
    category = -1;
    grid.closeDescription();
    layout();
}

// Sub-category 0 stands for "all" and skips the second test. With category 0x4 and sub-category
// 0x2, an entry needs both bits, though it may carry others as well.
bool BuyPanel::matches(const Entry& entry, std::int32_t category, std::uint32_t subcategory) {
    const auto bits = static_cast<std::uint32_t>(category);
    return (entry.categories & bits) != 0 && (subcategory == 0 || (entry.subcategories & subcategory) != 0);
}

bool BuyPanel::anyMatch(std::int32_t category, std::uint32_t subcategory) const {
    return std::any_of(catalog.begin(), catalog.end(),
                       [&](const Entry& entry) { return matches(entry, category, subcategory); });
}

// Category bit 0x20 gives index 5. The value -1 equals no bit in the table, so the category list
// gives -1 too.
int BuyPanel::categoryIndex() const {
    for (std::size_t i = 0; i < kCategoryList.size(); ++i)
        if (static_cast<std::int32_t>(kCategoryList[i].bit) == category) return static_cast<int>(i);
    return -1;
}

void BuyPanel::layout() {
    if (!attached()) return;
    const int index = categoryIndex();
    const bool withCategory = index >= 0;
    screen->setVisible(categoryFrame, !withCategory);
    screen->setVisible(screen->find(window, kCategoryMark), !withCategory);
    // For the category list the index is -1, which hides every sub-panel.
    for (std::size_t i = 0; i < subPanels.size(); ++i)
        screen->setVisible(subPanels[i], static_cast<int>(i) == index);
    const int frame = withCategory ? subPanels[static_cast<std::size_t>(index)] : categoryFrame;
    screen->resize(area, rightEdge(*screen, frame), screen->height(area));

    std::vector<std::uint32_t> listed;
    std::uint32_t chosen = 0;
    if (withCategory) {
        showSubcategories(static_cast<std::size_t>(index));
        chosen = subcategory[static_cast<std::size_t>(index)];
        for (const Entry& entry : catalog)
            if (matches(entry, category, chosen)) listed.push_back(entry.item);
    }
    layEnds(withCategory);
    // Category 0x20 with sub-category 0x2 gives key 0x2000000002, so each pair has its own key.
    // The category list's -1 fills the upper half with ones and can't equal a category's key.
    grid.setItems(std::move(listed), std::uint64_t{static_cast<std::uint32_t>(category)} << 32 | chosen);
    // The grid must be fitted before its right edge is read for the window's width.
    if (withCategory) grid.fit();
    const int last = withCategory ? grid.window : screen->find(window, kEndCap);
    screen->setVisible(screen->find(window, kEndCap), !withCategory);
    screen->resize(window, rightEdge(*screen, last), screen->height(window));
}

// Children that aren't in the table, such as the back button, are left alone. A button is enabled
// only if some object would be listed under it; the "all" button needs just one object in the
// category.
void BuyPanel::showSubcategories(std::size_t index) {
    const int subPanel = subPanels[index];
    const std::uint32_t chosen = subcategory[index];
    for (const int button : screen->children(subPanel)) {
        const std::uint32_t id = screen->id(button);
        const auto row = std::find_if(kSubcategories.begin(), kSubcategories.end(),
                                      [&](const Subcategory& pair) { return pair.button == id; });
        if (row == kSubcategories.end()) continue;
        screen->setEnabled(button, anyMatch(category, row->bit));
        screen->setChecked(button, row->bit == chosen);
    }
}

void BuyPanel::layEnds(bool withCategory) {
    layPanelEnds(*screen, screen->find(window, kLeftPiece), screen->find(window, kFiller),
                 screen->find(window, kEndCap), grid.window, rightEdge(*screen, area), withCategory);
}

// Once `clickBeforeButtons` leaves a click to this method, the answer is true whether or not a
// button matched.
bool BuyPanel::clicked(int clickedWindow) {
    if (const std::optional<bool> handled = clickBeforeButtons(clickedWindow, grid)) return *handled;
    const int parent = screen->parent(clickedWindow);
    const std::uint32_t id = screen->id(clickedWindow);
    if (parent == categoryFrame) {
        for (const Category& row : kCategoryList) {
            if (row.button != id) continue;
            category = static_cast<std::int32_t>(row.bit);
            layout();
            return true;
        }
    }
    const int index = categoryIndex();
    if (index >= 0 && parent == subPanels[static_cast<std::size_t>(index)]) {
        if ((id & 0xFF) == kBackLowByte) {
            category = -1;
        } else {
            // An id that isn't in the table keeps the current sub-category. 0xB170 carries bit 0
            // and so returns its category to "all".
            for (const Subcategory& pair : kSubcategories)
                if (pair.button == id) subcategory[static_cast<std::size_t>(index)] = pair.bit;
        }
        layout();
    }
    return true;
}

// The lookups that can fail come before any change of state, so a false result leaves the panel as
// it was.
bool BuyPanel::showItem(std::uint32_t item) {
    if (!attached()) return false;
    const auto entry =
        std::find_if(catalog.begin(), catalog.end(), [&](const Entry& candidate) { return candidate.item == item; });
    if (entry == catalog.end()) return false;
    // An object in several categories opens in the first by table order: categories 0x90 open
    // 0x10, sub-panel 0xB500.
    const auto row = std::find_if(kCategoryList.begin(), kCategoryList.end(),
                                  [&](const Category& candidate) { return (entry->categories & candidate.bit) != 0; });
    if (row == kCategoryList.end()) return false;
    std::uint32_t chosen = 0;
    // Only buttons of the category's own sub-panel count, and table order decides between several.
    // In 0xB700, sub-categories 0xA choose 0x8, because 0xB740 stands before 0xB750. Without a
    // match the choice stays "all", which still lists the item.
    for (const Subcategory& pair : kSubcategories) {
        if ((pair.button & ~0xFFu) == row->subPanel && pair.bit != 0 && (entry->subcategories & pair.bit) != 0) {
            chosen = pair.bit;
            break;
        }
    }
    category = static_cast<std::int32_t>(row->bit);
    subcategory[static_cast<std::size_t>(row - kCategoryList.begin())] = chosen;
    grid.closeDescription();
    layout();
    grid.showItem(item);
    return true;
}

} // namespace app
