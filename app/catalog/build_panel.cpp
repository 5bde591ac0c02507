/*
 * Turns clicks and item lookups into an open panel number and a chosen button for that panel, then
 * rebuilds the view from those two. `layout` finds the table row for the chosen button, collects
 * that row's items for the grid and sizes the windows around it. Clicks, the list setters and
 * `openOn` change the state first and lay out afterwards, and the grid is asked to pick or show an
 * item after it has received the new list. Requests for the wall tool or a brush size are left in
 * public fields.
 */
#include "app/catalog/build_panel.h"

#include "app/catalog/panel_ends.h"

#include <algorithm>
#include <string_view>

namespace app {

namespace {

bool contains(const std::vector<std::uint32_t>& list, std::uint32_t item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// One shared bit in each field is enough. An entry with categories 0x1 and subcategories 0x28
// matches {0x1, 0x20} as well as {0x1, 0x8}, while {0x4, 0} takes any entry with category bit 0x4.
bool matches(const BuildPanel::Entry& entry, const BuildPanel::Mask& mask) {
    return (entry.categories & mask.categories) != 0 &&
           (mask.subcategories == 0 || (entry.subcategories & mask.subcategories) != 0);
}

// What `shownList` says for a row's kind.
int shownListOf(BuildPanel::Kind kind) {
    // Kinds 0 to 5 equal their `shownList` number. Platforms (8) and elevation tools (9) become 6
    // and 7, the raw values of the fireplace and staircase kinds, so those two must be mapped to 0
    // to avoid being taken for them.
    switch (kind) {
    case BuildPanel::platformList:
        return 6;
    case BuildPanel::elevationList:
        return 7;
    case BuildPanel::fireplaceList:
    case BuildPanel::staircaseList:
        return 0;
    default:
        return kind;
    }
}

} // namespace

void BuildPanel::attach(wrn::ui::Screen& onScreen, int panelWindow) {
    if (!attachWindows(onScreen, panelWindow, kArea, kCategoryFrame)) return;
    // The index in `subPanels` is the panel number. Panel 9, for example, is window 0xBA00 with
    // back button 0xBA10.
    for (std::uint32_t i = 0; i < kPanels; ++i) {
        subPanels.push_back(screen->find(area, kFirstSubPanel + 0x100 * i));
        screen->setButtonGroup(screen->find(subPanels.back(), kFirstBack + 0x100 * i), 1);
    }
    screen->setButtonGroup(screen->find(window, kHome), 1);
    chosen.assign(kPanels, 0);
    // Each panel starts on its first row that has a button, so table order sets the defaults:
    // panel 3 starts on 0xB420. Panels 1, 10 and 11 have only a buttonless row and stay at 0.
    for (const CatalogButton& row : catalogButtons()) {
        std::uint32_t& first = chosen[static_cast<std::size_t>(row.panel)];
        if (first == 0) first = row.button;
    }
    screen->setTiled(screen->find(window, kFiller), true);
    screen->setVisible(screen->find(window, kLeftPiece), true);
    for (const std::uint32_t id : kHidden)
        screen->setVisible(screen->find(window, id), false);
    screen->setVisible(screen->find(window, kAlsoHidden), false);
    grid.attach(*screen, screen->find(window, kGridWindow));
}

// Like the other list setters, this replaces the whole list and may be called before `attach`; the
// items are kept until a later layout shows them.
void BuildPanel::setCatalog(std::vector<Entry> entries) {
    catalog = std::move(entries);
    if (attached()) layout();
}
void BuildPanel::setCoverings(std::vector<CoveringEntry> entries) {
    coverings = std::move(entries);
    if (attached()) layout();
}
void BuildPanel::setHalfWalls(std::vector<std::uint32_t> items) {
    halfWalls = std::move(items);
    if (attached()) layout();
}
void BuildPanel::setFences(std::vector<std::uint32_t> items) {
    fences = std::move(items);
    if (attached()) layout();
}
void BuildPanel::setFireplaces(std::vector<std::uint32_t> items) {
    fireplaces = std::move(items);
    if (attached()) layout();
}
void BuildPanel::setStaircases(std::vector<std::uint32_t> items) {
    staircases = std::move(items);
    if (attached()) layout();
}
void BuildPanel::setPlatforms(std::vector<std::uint32_t> items) {
    platforms = std::move(items);
    if (attached()) layout();
}
void BuildPanel::setElevation(std::vector<std::uint32_t> items) {
    elevationTools = std::move(items);
    if (attached()) layout();
}
void BuildPanel::setTools(std::vector<std::uint32_t> items) {
    wallTools = std::move(items);
    if (attached() && shownList == wallToolList) layout();
}

// Leaves `chosen` untouched, so a panel opened again still shows the button picked last.
void BuildPanel::open() {
    if (!attached()) return;
    panel = -1;
    grid.closeDescription();
    layout();
}

// Null for the category list and for a panel that has no row, such as panel 8; `layout` then shows
// the end cap in place of a fitted grid.
const BuildPanel::CatalogButton* BuildPanel::shownRow() const {
    if (panel < 0 || panel >= static_cast<int>(kPanels)) return nullptr;
    const std::uint32_t button = chosen[static_cast<std::size_t>(panel)];
    const CatalogButton* withoutButton = nullptr;
    for (const CatalogButton& row : catalogButtons()) {
        if (row.panel != panel) continue;
        if (row.button == button && button != 0) return &row;
        if (row.button == 0 && !withoutButton) withoutButton = &row;
    }
    return withoutButton;
}

bool BuildPanel::rowOpen(int panelIndex, Kind kind) const {
    if (panel != panelIndex) return false;
    const std::uint32_t button = chosen[static_cast<std::size_t>(panelIndex)];
    for (const CatalogButton& row : catalogButtons())
        if (row.panel == panelIndex && row.button == button) return row.kind == kind;
    return false;
}

bool BuildPanel::fencesOpen() const { return rowOpen(9, fenceList); }
bool BuildPanel::staircaseListOpen() const { return rowOpen(5, staircaseList); }

std::vector<std::uint32_t> BuildPanel::listOf(const CatalogButton& row) const {
    std::vector<std::uint32_t> list;
    switch (row.kind) {
    case wallCoverings:
    case floorCoverings:
        // A row without a covering category takes every covering of its side. The null test must
        // come first, because a string_view can't be built from a null pointer.
        for (const CoveringEntry& entry : coverings)
            if (entry.wall == (row.kind == wallCoverings) &&
                (!row.coveringCategory || entry.category == std::string_view(row.coveringCategory)))
                list.push_back(entry.item);
        break;
    case wallToolList:
        list = wallTools;
        break;
    case halfWallList:
        list = halfWalls;
        break;
    case fenceList:
        list = fences;
        break;
    case fireplaceList:
        list = fireplaces;
        break;
    case staircaseList:
        list = staircases;
        break;
    case platformList:
        list = platforms;
        break;
    case elevationList:
        list = elevationTools;
        break;
    case catalogEntries:
        break;
    }
    // Tool and covering rows have a pair count of 0 and add nothing here. For the others the items
    // come grouped by mask, in catalog order within each mask.
    for (std::size_t k = 0; k < row.pairCount; ++k)
        for (const Entry& entry : catalog)
            if (matches(entry, row.pairs[k])) list.push_back(entry.item);
    return list;
}

// The steps depend on each other from left to right: the area takes its width from the visible
// frame, the end pieces are laid from the area's edge, and the window's width is read last, after
// the grid has been fitted.
void BuildPanel::layout() {
    if (!attached()) return;
    const bool listShown = panel < 0;
    screen->setVisible(categoryFrame, listShown);
    screen->setChecked(screen->find(window, kHome), listShown);
    for (std::size_t i = 0; i < subPanels.size(); ++i)
        screen->setVisible(subPanels[i], static_cast<int>(i) == panel);
    const int frame = listShown ? categoryFrame : subPanels[static_cast<std::size_t>(panel)];
    screen->resize(area, rightEdge(*screen, frame), screen->height(area));

    const CatalogButton* row = shownRow();
    if (!listShown) {
        const int subPanel = subPanels[static_cast<std::size_t>(panel)];
        if (panel == 0) screen->setEnabled(screen->find(subPanel, kHalfWallsButton), !halfWalls.empty());
        if (panel == 9) screen->setEnabled(screen->find(subPanel, kFencesButton), !fences.empty());
        // `row` points into the same static table, so comparing addresses checks exactly the shown
        // row's button and unchecks the panel's others.
        for (const CatalogButton& each : catalogButtons())
            if (each.panel == panel && each.button != 0)
                screen->setChecked(screen->find(subPanel, each.button), &each == row);
    }
    std::vector<std::uint32_t> list;
    bool joined = false;
    shownList = 0;
    if (row) {
        list = listOf(*row);
        shownList = shownListOf(row->kind);
        joined = row->button == 0;
    }
    layEnds(joined, row != nullptr);
    const std::uint32_t button = row ? row->button : 0;
    // The key differs for each panel and button: fences on panel 9 give 0x90000BA50. The category
    // list and a panel without a row share key 0.
    const std::uint64_t key = row ? std::uint64_t{static_cast<std::uint32_t>(panel)} << 32 | button : 0;
    grid.setItems(std::move(list), key);
    if (row) grid.fit();
    const int endCap = screen->find(window, kEndCap);
    screen->setVisible(endCap, !row);
    screen->resize(window, rightEdge(*screen, row ? grid.window : endCap), screen->height(window));
}

// `joined` is set for a row without a button, where the grid follows the left piece with no choice
// of buttons. Exactly one of the two left pieces is visible, and that one is handed on for
// placing.
void BuildPanel::layEnds(bool joined, bool withRow) {
    const int leftPiece = screen->find(window, kLeftPiece);
    const int joinedPiece = screen->find(window, kJoinedLeftPiece);
    screen->setVisible(leftPiece, !joined);
    screen->setVisible(joinedPiece, joined);
    grid.setJoined(joined);
    layPanelEnds(*screen, joined ? joinedPiece : leftPiece, screen->find(window, kFiller),
                 screen->find(window, kEndCap), grid.window, rightEdge(*screen, area), withRow);
}

// An empty result from `clickBeforeButtons` leaves the click to the code below, which reports it
// as handled even when no button matches.
bool BuildPanel::clicked(int clickedWindow) {
    if (const std::optional<bool> handled = clickBeforeButtons(clickedWindow, grid)) return *handled;
    const int parent = screen->parent(clickedWindow);
    const std::uint32_t id = screen->id(clickedWindow);
    if (id == kHome && parent == window) {
        panel = -1;
        layout();
        return true;
    }
    // Category ids run from 0xA100 to 0xAC00 in steps of 0x100, so 0xAA00 gives panel 9. The
    // low-byte test rejects other ids in that range.
    if (parent == categoryFrame && id >= kFirstCategory && id < kFirstCategory + 0x100 * kPanels && (id & 0xFF) == 0) {
        panel = static_cast<int>((id - kFirstCategory) / 0x100);
        // `fencesOpen` reads `panel`, so the new panel must be stored first. Panel 9 asks for the
        // wall tool only if fences were its last choice.
        wallToolAsked = panel == 0 ? true : fencesOpen();
        layout();
        grid.pickFirst();
        return true;
    }
    if (screen->id(parent) == kBrushBox) {
        for (std::size_t size = 0; size < kBrushButtons.size(); ++size) {
            if (kBrushButtons[size] != id) continue;
            brushSizeAsked = static_cast<int>(size);
            setBrushSize(static_cast<int>(size));
            return true;
        }
    }
    if (panel >= 0 && parent == subPanels[static_cast<std::size_t>(panel)]) {
        if ((id & 0xFF) == 0x10) {
            panel = -1;
            layout();
            return true;
        }
        // Buttonless rows hold 0, so the test for a non-zero id keeps a window with id 0 from
        // choosing one of them. Other windows in the sub-panel leave the choice as it was and only
        // cause a new layout.
        const bool ofARow =
            std::any_of(catalogButtons().begin(), catalogButtons().end(),
                        [&](const CatalogButton& row) { return row.panel == panel && row.button == id && id != 0; });
        if (ofARow) {
            chosen[static_cast<std::size_t>(panel)] = id;
            wallToolAsked = id == 0xB120 || id == kHalfWallsButton || id == kFencesButton;
        }
        layout();
        if (ofARow) grid.pickFirst();
    }
    return true;
}

// `panelIndex` must be from 0 to 11, since it indexes `chosen` unchecked. The layout has to run
// before `showItem`, so that the grid already holds the list with the item.
void BuildPanel::openOn(int panelIndex, std::uint32_t button, std::uint32_t item) {
    panel = panelIndex;
    chosen[static_cast<std::size_t>(panelIndex)] = button;
    grid.closeDescription();
    layout();
    grid.showItem(item);
}

// Fireplaces and staircases are searched first because their rows are tool lists without masks,
// which the catalog search below can't find. Nothing changes when the result is false.
bool BuildPanel::showItem(std::uint32_t item) {
    if (!attached()) return false;
    if (contains(fireplaces, item)) {
        openOn(9, 0xBA30, item);
        return true;
    }
    if (contains(staircases, item)) {
        openOn(5, 0xB640, item);
        return true;
    }
    const auto entry = std::find_if(catalog.begin(), catalog.end(), [&](const Entry& e) { return e.item == item; });
    if (entry == catalog.end()) return false;
    // The first matching row in table order wins. An entry with 0x8 and 0x1 opens 0xB320 rather
    // than 0xB360, which also lists it but stands later in the table.
    for (const CatalogButton& row : catalogButtons()) {
        for (std::size_t k = 0; k < row.pairCount; ++k) {
            if (!matches(*entry, row.pairs[k])) continue;
            openOn(row.panel, row.button, item);
            return true;
        }
    }
    return false;
}

// Picks the row of the covering's own category, else the row that lists the whole side. A floor
// covering in "wood" opens 0xB440; one with an unlisted category, or an item not in `coverings`,
// opens 0xB4A0.
void BuildPanel::showCovering(std::uint32_t item, bool wall) {
    if (!attached()) return;
    const int panelIndex = wall ? 4 : 3;
    const Kind kind = wall ? wallCoverings : floorCoverings;
    const auto entry = std::find_if(coverings.begin(), coverings.end(),
                                    [&](const CoveringEntry& e) { return e.item == item && e.wall == wall; });
    std::uint32_t byCategory = 0;
    std::uint32_t uncategorised = 0;
    for (const CatalogButton& row : catalogButtons()) {
        if (row.panel != panelIndex || row.kind != kind) continue;
        if (!row.coveringCategory)
            uncategorised = row.button;
        else if (!byCategory && entry != coverings.end() && entry->category == std::string_view(row.coveringCategory))
            byCategory = row.button;
    }
    openOn(panelIndex, byCategory ? byCategory : uncategorised, item);
}

// `openOn` doesn't touch `wallToolAsked`, so the request is made here, as a click on the fences
// button would.
void BuildPanel::showFence(std::uint32_t item) {
    if (!attached()) return;
    openOn(9, kFencesButton, item);
    wallToolAsked = true;
}

// A size outside 0 to 2 leaves all three buttons unchecked.
void BuildPanel::setBrushSize(int size) {
    if (!attached()) return;
    for (std::size_t k = 0; k < kBrushButtons.size(); ++k)
        screen->setChecked(screen->find(window, kBrushButtons[k]), static_cast<int>(k) == size);
}

// Changes only the check mark of the chosen button, not the choice itself. The next `layout`
// checks that button again, so a call that turns it off has to follow the layout.
void BuildPanel::setWallTool(bool on) {
    if (!attached() || !(panel == 0 || (panel == 9 && fencesOpen()))) return;
    screen->setChecked(
        screen->find(subPanels[static_cast<std::size_t>(panel)], chosen[static_cast<std::size_t>(panel)]), on);
}

} // namespace app
