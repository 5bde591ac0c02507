/*
 * Runs the overlay rows of the appearance dialog: setUpRows ties makeupRows to their windows,
 * fillOverlayRow fetches a row's choices once, and showOverlayRow draws one page of them as cells.
 * Clicks enter at clickedOverlay, which turns the page or hands the choice to pickOverlay. The
 * rows share wornOverlays, a list of names from which the ticks are worked out again at each
 * drawing. setUpRows has to come before filling or clicking, since it gives the rows the ids by
 * which their windows are found.
 */
#include "app/dialogs/change_appearance_dialog.h"

#include "app/widgets/window_recipes.h"
#include "content/ui/ui_data.h"
#include "content/ui/ui_pictures.h"

#include <algorithm>

namespace app {

// An entry holds a row's window id, its kinds and its sub kinds, the last two handed to the lister
// unchanged. The second and third rows share kind 7 and are told apart by sub kind, 6 against 7.
const std::array<ChangeAppearanceDialog::MakeupRow, 4> ChangeAppearanceDialog::kMakeupRows{{
    {0x6CA52068, {6}, {}},
    {0xAD474C78, {7}, {6}},
    {0x6CA52069, {7}, {7}},
    {0x6CA52067, {2}, {}},
}};

namespace {

// Stored in the none choice as its number. The code below recognises none by its empty name, not
// by this value.
constexpr std::uint32_t kNoneNumber = 0xFFFF;

} // namespace

// Neither refills nor redraws: a row already marked filled keeps the choices it got from the
// earlier lister.
void ChangeAppearanceDialog::setOverlays(OverlayLister lister, std::vector<std::string> worn) {
    overlayLister = std::move(lister);
    wornOverlays = std::move(worn);
}

void ChangeAppearanceDialog::setUpRows(wrn::ui::Screen& screen) {
    // The index also runs over kMakeupRows, so makeupRows may not have more than its 4 entries.
    for (std::size_t r = 0; r < makeupRows.size(); ++r) {
        OverlayRow& row = makeupRows[r];
        row = OverlayRow{};
        row.id = kMakeupRows[r].id;
        row.kinds = kMakeupRows[r].kinds;
        row.subKinds = kMakeupRows[r].subKinds;
        const int rowWindow = screen.find(window, row.id);
        row.bar.attach(screen, screen.find(rowWindow, kRowBar), kPanelPictures, kRowTrack, kRowThumb, true);
        const std::vector<std::string> lines = screen.childTexts(screen.find(rowWindow, kRowConstants));
        // perPage is read first because it is an argument when columns is read. Both are divisors
        // in showOverlayRow, so neither may be zero.
        row.perPage = gridSize(lines, "kOverlayGridNumPerPage", 4, 64);
        row.columns = gridSize(lines, "kOverlayGridNumColumns", 4, row.perPage);
    }
}

// Forgets the rows' state without removing their cell windows from the screen.
void ChangeAppearanceDialog::resetRows() { makeupRows = {}; }

void ChangeAppearanceDialog::fillOverlayRow(wrn::ui::Screen& screen, OverlayRow& row) {
    // The lister is asked once per row; later calls keep the choices and the page and just redraw.
    if (!row.filled) {
        row.filled = true;
        row.first = 0;
        row.choices.clear();
        if (row.offersNone) row.choices.push_back({"", kNoneNumber, std::nullopt});
        if (overlayLister) {
            std::vector<OverlayChoice> offered = overlayLister(row.kinds, row.subKinds);
            row.choices.insert(row.choices.end(), std::make_move_iterator(offered.begin()),
                               std::make_move_iterator(offered.end()));
        }
        // A row without overlays offers nothing, not a lone none.
        if (row.offersNone && row.choices.size() == 1) row.choices.clear();
    }
    showOverlayRow(screen, row);
}

const std::optional<wrn::tga::Pixels>& ChangeAppearanceDialog::overlayPictureOf(wrn::ui::Screen& screen,
                                                                                const OverlayChoice& choice) {
    // Results are kept by name, failures included, so a choice without a usable picture is not
    // looked up again.
    if (auto known = overlayPictures.find(choice.name); known != overlayPictures.end()) return known->second;
    std::optional<wrn::tga::Pixels> picture;
    if (choice.picture && choice.picture->type == wrn::content::kUiPictureType) {
        const std::optional<wrn::tga::Pixels> mask = screen.data().image(kPanelPictures, kOverlayMask);
        const std::optional<wrn::tga::Pixels> shown =
            screen.data().image(choice.picture->group, choice.picture->instance);
        // The picture is scaled to the mask's size before masking, so both have the same width and
        // height.
        if (mask && shown && mask->width != 0 && shown->width != 0)
            picture = wrn::content::masked(wrn::content::cubicScaled(*shown, mask->width, mask->height), *mask);
    }
    return overlayPictures.emplace(choice.name, std::move(picture)).first->second;
}

void ChangeAppearanceDialog::showOverlayRow(wrn::ui::Screen& screen, OverlayRow& row) {
    for (int cell : row.cells)
        screen.remove(cell);
    row.cells.clear();
    const int rowWindow = window < 0 ? -1 : screen.find(window, row.id);
    if (rowWindow < 0) return;
    const auto worn = [&](const std::string& name) {
        return std::ranges::find(wornOverlays, name) != wornOverlays.end();
    };
    // The none cell is ticked when no named choice of this row is worn; overlays worn from other
    // rows do not count.
    const bool nothingWorn =
        std::ranges::none_of(row.choices, [&](const OverlayChoice& c) { return !c.name.empty() && worn(c.name); });

    const int grid = screen.find(rowWindow, kRowGrid);
    const std::size_t end = std::min(row.first + row.perPage, row.choices.size());
    for (std::size_t i = row.first; grid >= 0 && i < end; ++i) {
        const auto k = static_cast<int>(i - row.first);
        const auto columns = static_cast<int>(row.columns);
        const int cell = loadScript(screen, kPanelScripts, kOverlayCellScript, k % columns * kOverlayPitch,
                                    k / columns * kOverlayPitch, grid);
        if (cell < 0) continue;
        row.cells.push_back(cell);
        const OverlayChoice& choice = row.choices[i];
        const bool none = choice.name.empty();
        screen.setVisible(screen.find(cell, kNoneMark), none);
        screen.setChecked(screen.find(cell, kPickButton), none ? nothingWorn : worn(choice.name));
        if (none) continue;
        if (const std::optional<wrn::tga::Pixels>& picture = overlayPictureOf(screen, choice))
            screen.setImage(screen.find(cell, kCellPicture), *picture);
    }

    screen.setVisible(screen.find(rowWindow, kNextOverlays), row.first + row.perPage < row.choices.size());
    screen.setVisible(screen.find(rowWindow, kPreviousOverlays), row.first > 0);
    screen.setEnabled(screen.find(rowWindow, kRowChoices), !row.choices.empty());
    // Rounds up, so 9 choices at 8 a page make 2 pages. The bar counts whole pages, not overlays.
    const auto pages = static_cast<int>((row.choices.size() + row.perPage - 1) / row.perPage);
    row.bar.count = pages;
    row.bar.visible = 1;
    row.bar.top = pages < 2 ? 0 : std::clamp(static_cast<int>(row.first / row.perPage), 0, pages - 1);
    row.bar.show(screen);
}

void ChangeAppearanceDialog::pickOverlay(wrn::ui::Screen& screen, OverlayRow& row, const OverlayChoice& choice) {
    const std::string name = choice.name;
    // Limits the changes to this row: names in wornOverlays that belong to other rows stay where
    // they are.
    const auto ofRow = [&](const std::string& worn) {
        return !worn.empty() &&
               std::ranges::any_of(row.choices, [&](const OverlayChoice& c) { return c.name == worn; });
    };
    const auto firstOfRow = std::ranges::find_if(wornOverlays, ofRow);
    // Worked out before the erase below, which would remove the name and make a worn overlay look
    // new.
    const bool alreadyWorn = !name.empty() && std::ranges::find(wornOverlays, name) != wornOverlays.end();
    if (name.empty() || alreadyWorn || firstOfRow == wornOverlays.end()) {
        // Taking the row's overlay off, or wearing its first one.
        std::erase_if(wornOverlays, ofRow);
        if (!name.empty() && !alreadyWorn) wornOverlays.push_back(name);
    } else {
        // Another overlay of the row takes the place of the one worn.
        const auto at = firstOfRow - wornOverlays.begin();
        // Keeps the old overlay's place in the list. If the row offers a, b and c, and {a, x, b,
        // y} is worn, picking c gives {c, x, y}.
        wornOverlays[static_cast<std::size_t>(at)] = name;
        // Starts one past the name just written, which is itself of the row and would otherwise be
        // removed.
        const auto later = std::remove_if(wornOverlays.begin() + at + 1, wornOverlays.end(), ofRow);
        wornOverlays.erase(later, wornOverlays.end());
    }
    overlaysChanged = true;
    showOverlayRow(screen, row);
    showZoraView(screen);
}

ChangeAppearanceDialog::OverlayRow* ChangeAppearanceDialog::overlayRowOf(const wrn::ui::Screen& screen, int h) {
    for (int at = h; at >= 0; at = screen.parent(at)) {
        const std::uint32_t id = screen.id(at);
        for (OverlayRow& row : makeupRows) {
            // An id of 0 marks a row that is not set up; without this test it would match windows
            // whose id is 0.
            if (row.id != 0 && row.id == id) return &row;
        }
    }
    return nullptr;
}

bool ChangeAppearanceDialog::clickedOverlay(wrn::ui::Screen& screen, int clickedWindow, std::uint32_t id) {
    OverlayRow* row = overlayRowOf(screen, clickedWindow);
    if (!row) return false;
    if (id == kPreviousOverlays) {
        // The offset is unsigned, so a step back past the start is cut to 0 instead of wrapping
        // round.
        row->first = row->first >= row->perPage ? row->first - row->perPage : 0;
    } else if (id == kNextOverlays) {
        if (row->first + row->perPage < row->choices.size()) row->first += row->perPage;
    } else {
        const auto cell = std::ranges::find(row->cells, screen.parent(clickedWindow));
        // For a click outside the cells this sum has no meaning; the end test on the next line
        // keeps it from being used.
        const std::size_t i = row->first + static_cast<std::size_t>(cell - row->cells.begin());
        if (cell != row->cells.end() && i < row->choices.size()) {
            const OverlayChoice choice = row->choices[i];
            pickOverlay(screen, *row, choice);
        }
        // pickOverlay has already redrawn the row. Clicks in the row that hit no cell are reported
        // as handled too.
        return true;
    }
    showOverlayRow(screen, *row);
    return true;
}

} // namespace app
