/*
 * Runs the dialog's window: opening and closing, tabs, the paged hair grid, the colour swatches
 * and the turning Zora view. A window below 0 means closed. Two states stay apart: shownColour,
 * shownHairs and hairPage are what the grid browses, while hairSlots, workingTone and wornOverlays
 * are the look being built, which the view draws. open comes first, since it starts by wiping both
 * if a window is still up; setHairs then supplies the source and the look. Clicks rebuild the
 * grid, its marks or the view, and drags leave the drawing to the next update.
 */
#include "app/dialogs/change_appearance_dialog.h"

#include "app/widgets/paint_fills.h"
#include "app/widgets/window_recipes.h"
#include "content/ui/ui_pictures.h"
#include "scene/zora/hair_choice.h"
#include "scene/zora/outfit_catalog.h"

#include <algorithm>

namespace app {

namespace {

// The swatch buttons and the pictures their parents' child 1 shows, cut by the swatch mask.
constexpr std::array<std::pair<std::uint32_t, std::uint32_t>, 5> kSwatchPictures{
    {{0x8800, 0xCA2A0015}, {0x8801, 0xCA2A0010}, {0x8802, 0xCA2A0000}, {0x8803, 0xCA2A0005}, {0x8805, 0xCA2A0017}}};
constexpr std::uint32_t kSwatchPicture = 1;

bool hasPicture(const std::optional<wrn::tga::Pixels>& picture) { return picture && picture->width != 0; }

// The stock swatch of a colour, 0 for none.
std::uint32_t stockSwatch(const std::string& colour) {
    // No match gives 0, which is no swatch's id, so checkSwatch then unchecks them all.
    for (const auto& [swatch, stock] : ChangeAppearanceDialog::kSwatches) {
        if (sameColour(colour, stock)) return swatch;
    }
    return 0;
}

} // namespace

bool sameColour(const std::string& a, const std::string& b) {
    return wrn::scene::catalogGuid(a) == wrn::scene::catalogGuid(b);
}

bool sameHair(const wrn::scenegraph::Link& a, const wrn::scenegraph::Link& b) {
    return a.type == b.type && a.group == b.group && a.instance == b.instance && a.instanceHigh == b.instanceHigh;
}

std::size_t ChangeAppearanceDialog::gridSize(const std::vector<std::string>& lines, std::string_view name, int fallback,
                                             std::size_t most) {
    // The lower limit comes before the cast, as a negative int would turn into a huge size, and it
    // keeps the column count off zero, by which showHairPage divides. With most at 64, a script's
    // 0 gives 1 and 200 gives 64.
    const int value = std::max(wrn::ui::Screen::constantOf(lines, name, fallback), 1);
    return std::min(static_cast<std::size_t>(value), most);
}

bool ChangeAppearanceDialog::open(wrn::ui::Screen& screen, int screenWidth, int screenHeight) {
    // Closing first puts back the modal window of an earlier opening, so savedModal below does not
    // record this dialog's own window.
    close(screen);
    window = loadScript(screen, kPanelScripts, kScript, 0, 0, -1);
    if (window < 0) return false;
    savedModal = screen.modal;
    paintFills(screen, window, kPanelScripts, kScript);
    screen.move(window, (screenWidth - screen.width(window)) / 2, (screenHeight - screen.height(window)) / 2);
    screen.raise(window);
    cutSwatches(screen);
    screen.modal = window;

    setUpRows(screen);
    const std::vector<std::string> lines = screen.childTexts(screen.parent(screen.find(window, kHairGrid)));
    hairsPerPage = gridSize(lines, "kHairGridNumPerPage", 8, 64);
    hairColumns = gridSize(lines, "kHairGridNumColumns", 2, hairsPerPage);
    showTab(screen, hairTab);
    // No hairs are set yet, so this draws no cells and hides both page arrows until setHairs fills
    // the grid.
    showHairPage(screen);
    return true;
}

void ChangeAppearanceDialog::close(wrn::ui::Screen& screen) {
    // Without this test, closing a closed dialog would set the screen's modal window to -1 and
    // take it from whichever window holds it.
    if (window < 0) return;
    screen.remove(window);
    screen.modal = savedModal;
    window = savedModal = -1;
    shownHairs.clear();
    source = HairSource{};
    shownColour.clear();
    workingTone.clear();
    customHairs.clear();
    hairCells.clear();
    hairPictures.clear();
    hairSlots = HairSlots{};
    turn = 0.0f;
    turning = viewDirty = false;
    hairPage = 0;
    tab = hairTab;
    overlayLister = nullptr;
    wornOverlays.clear();
    overlayPictures.clear();
    overlaysChanged = false;
    resetRows();
}

void ChangeAppearanceDialog::setHairs(wrn::ui::Screen& screen, const std::string& colour, const HairSlots& slots,
                                      HairSource given) {
    source = std::move(given);
    workingTone = colour;
    hairSlots = slots;
    // The cached pictures came from the previous source and are keyed by hair alone, so they go
    // when the source changes.
    hairPictures.clear();
    customHairs = source.hairsOfColour ? source.hairsOfColour(kCustomColour, true) : std::vector<Link>{};
    screen.setEnabled(screen.find(window, kCustomSwatch), !customHairs.empty());
    pickColour(screen, colour);
    // A colour outside the stock swatches has no swatch to check, so the custom hairs replace the
    // grid pickColour has just filled. With no custom hairs that grid stays, and no swatch is
    // checked.
    if (stockSwatch(colour) == 0 && !customHairs.empty()) pickCustom(screen);
    showZoraView(screen);
}

void ChangeAppearanceDialog::setTabs(wrn::ui::Screen& screen, const std::array<bool, 8>& offered) {
    for (std::size_t k = 0; k < kTabs.size(); ++k)
        screen.setEnabled(screen.find(window, kTabs[k].button), k == 0 || offered[k]);
    showTab(screen, hairTab);
}

void ChangeAppearanceDialog::showTab(wrn::ui::Screen& screen, Tab shown) {
    tab = shown;
    for (std::size_t k = 0; k < kTabs.size(); ++k) {
        screen.setChecked(screen.find(window, kTabs[k].button), k == tab);
        // Panels are compared, not tab numbers, because several tabs share one. Tabs 3 and 4 both
        // use 0x2CEDF328: comparing k with tab would show it at 3 and hide it again at 4.
        screen.setVisible(screen.find(window, kTabs[k].panel), kTabs[k].panel == kTabs[tab].panel);
    }
    if (tab != overlayTab) return;
    for (OverlayRow& row : makeupRows)
        fillOverlayRow(screen, row);
}

void ChangeAppearanceDialog::update(wrn::ui::Screen& screen) {
    // turnTo only sets viewDirty, so several mouse moves between two updates cost one drawing.
    if (viewDirty) showZoraView(screen);
}

void ChangeAppearanceDialog::cutSwatches(wrn::ui::Screen& screen) {
    const std::optional<wrn::tga::Pixels> mask = screen.data().image(kPanelPictures, kSwatchMask);
    if (!mask) return;
    for (const auto& [swatch, instance] : kSwatchPictures) {
        const int button = screen.find(window, swatch);
        if (button < 0) continue;
        const int picture = screen.find(screen.parent(button), kSwatchPicture);
        if (picture < 0) continue;
        if (std::optional<wrn::tga::Pixels> shown = screen.data().image(kPanelPictures, instance))
            screen.setImage(picture, wrn::content::masked(*shown, *mask));
    }
}

void ChangeAppearanceDialog::checkSwatch(wrn::ui::Screen& screen, std::uint32_t swatch) {
    for (std::uint32_t id = 0x8800; id <= kCustomSwatch; ++id)
        screen.setChecked(screen.find(window, id), id == swatch);
}

void ChangeAppearanceDialog::pickColour(wrn::ui::Screen& screen, const std::string& colour) {
    shownColour = colour;
    shownHairs = source.hairsOfColour ? source.hairsOfColour(colour, false) : std::vector<Link>{};
    // The old index could lie past the end of the new list. workingTone and hairSlots are
    // untouched: this changes what is on offer, not what is worn.
    hairPage = 0;
    checkSwatch(screen, stockSwatch(colour));
    showHairPage(screen);
}

// Only the custom hairs show: hairs of the colour shown before would look like custom ones.
void ChangeAppearanceDialog::pickCustom(wrn::ui::Screen& screen) {
    shownHairs = customHairs;
    hairPage = 0;
    checkSwatch(screen, kCustomSwatch);
    showHairPage(screen);
}

const std::optional<wrn::tga::Pixels>& ChangeAppearanceDialog::hairPictureOf(wrn::ui::Screen& screen,
                                                                             const Link& hair) {
    const auto key = std::tuple{hair.type, hair.group, hair.instance, hair.instanceHigh};
    // Failures are cached too, as an empty picture, so a hair without one is not asked for again
    // whenever its page shows. The returned reference stays valid as the map grows, until
    // hairPictures is cleared.
    if (auto known = hairPictures.find(key); known != hairPictures.end()) return known->second;
    std::optional<wrn::tga::Pixels> picture = source.hairPicture ? source.hairPicture(hair) : std::nullopt;
    if (!hasPicture(picture)) {
        picture.reset();
    } else if (std::optional<wrn::tga::Pixels> mask = screen.data().image(kPanelPictures, kHairMask);
               hasPicture(mask)) {
        // Brought to the mask's size first so the two line up; without a mask the picture stays as
        // drawn.
        picture = wrn::content::masked(wrn::content::scaled(*picture, mask->width, mask->height), *mask);
    }
    return hairPictures.emplace(key, std::move(picture)).first->second;
}

void ChangeAppearanceDialog::showHairPage(wrn::ui::Screen& screen) {
    if (window < 0) return;
    for (int cell : hairCells)
        screen.remove(cell);
    hairCells.clear();
    const int grid = screen.find(window, kHairGrid);
    // With 10 hairs and 8 to a page, the first page covers 0 to 7 and the second, from 8, ends at
    // 10 rather than 16.
    const std::size_t end = std::min(hairPage + hairsPerPage, shownHairs.size());
    for (std::size_t i = hairPage; grid >= 0 && i < end; ++i) {
        const auto k = static_cast<int>(i - hairPage);
        const auto columns = static_cast<int>(hairColumns);
        // Cells fill row by row: with 2 columns, k = 3 lands in column 1 of row 1, counted from 0,
        // at 75, 75.
        const int cell = loadScript(screen, kPanelScripts, kHairCellScript, k % columns * kHairPitch,
                                    k / columns * kHairPitch, grid);
        if (cell < 0) continue;
        hairCells.push_back(cell);
        if (const std::optional<wrn::tga::Pixels>& picture = hairPictureOf(screen, shownHairs[i]))
            screen.setImage(screen.find(cell, kCellPicture), *picture);
    }
    markChosen(screen);
    screen.setVisible(screen.find(window, kNextHairs), hairPage + hairsPerPage < shownHairs.size());
    screen.setVisible(screen.find(window, kPreviousHairs), hairPage > 0);
}

void ChangeAppearanceDialog::markChosen(wrn::ui::Screen& screen) {
    for (std::size_t k = 0; k < hairCells.size(); ++k) {
        const std::size_t i = hairPage + k;
        const bool chosen = hairSlots[0] && i < shownHairs.size() && sameHair(*hairSlots[0], shownHairs[i]);
        screen.setChecked(screen.find(hairCells[k], kPickButton), chosen);
    }
}

void ChangeAppearanceDialog::pickHair(wrn::ui::Screen& screen, const Link& hair) {
    const std::string tone = source.hairTone ? source.hairTone(hair) : std::string{};
    const bool toned = wrn::scene::catalogGuid(tone).find_first_not_of('0') != std::string::npos;
    // This may put a matching hair in slot 1, which the loop below must overwrite with the picked
    // one, so the tone is set first.
    if (toned && !sameColour(tone, workingTone)) setWorkingTone(tone);
    const std::uint32_t swatch = stockSwatch(workingTone);
    checkSwatch(screen, swatch != 0 ? swatch : kCustomSwatch);
    for (std::optional<Link>& slot : hairSlots) {
        // A slot without a hair stays empty.
        if (slot) slot = hair;
    }
    markChosen(screen);
    showZoraView(screen);
}

void ChangeAppearanceDialog::setWorkingTone(const std::string& tone) {
    // A tone that is not stock leaves everything as it was; such a tone becomes the working one
    // only through setHairs.
    if (!wrn::scene::isStockHairTone(tone)) return;
    workingTone = tone;
    if (!hairSlots[0] || !hairSlots[1] || !source.outfitHair) return;
    // Slot 0 keeps its hair, and with it the mark in the grid, while slot 1 is matched to it in
    // the new tone. If no match comes back, slot 1 keeps the hair it had.
    if (std::optional<Link> matching = source.outfitHair(*hairSlots[0], 1, tone, false)) hairSlots[1] = matching;
}

int ChangeAppearanceDialog::zoraViewWindow(const wrn::ui::Screen& screen) const {
    return window < 0 ? -1 : screen.find(window, kZoraView);
}

void ChangeAppearanceDialog::showZoraView(wrn::ui::Screen& screen) {
    const int view = zoraViewWindow(screen);
    // Returning here leaves viewDirty set, so update tries again.
    if (view < 0 || !source.zoraView || screen.width(view) < 1 || screen.height(view) < 1) return;
    viewDirty = false;
    // A downloaded script may give the view any size; the picture is drawn again on every change.
    const wrn::ui::Size size = canvasSize(screen, view);
    std::optional<wrn::tga::Pixels> picture =
        source.zoraView(hairSlots, wornOverlays, workingTone, static_cast<unsigned>(size.width),
                        static_cast<unsigned>(size.height), turn);
    if (hasPicture(picture)) screen.setImage(view, std::move(*picture));
}

bool ChangeAppearanceDialog::overZoraView(const wrn::ui::Screen& screen, int x, int y) const {
    const int view = zoraViewWindow(screen);
    if (view < 0 || !screen.shown(view)) return false;
    return pointIn(screen.origin(view), {screen.width(view), screen.height(view)}, x, y);
}

void ChangeAppearanceDialog::startTurn(int x) {
    turning = true;
    lastX = x;
}

void ChangeAppearanceDialog::turnTo(int x) {
    if (!turning || x == lastX) return;
    // Adds the movement since the last call: a drag from 100 to 150 adds 0.5, whether it comes as
    // one move or many. The sum carries over into the next drag until the dialog closes.
    turn += static_cast<float>(x - lastX) * 0.01f;
    lastX = x;
    viewDirty = true;
}

wrn::ui::Point ChangeAppearanceDialog::endTurn(const wrn::ui::Screen& screen) {
    turning = false;
    const int view = zoraViewWindow(screen);
    if (view < 0) return {};
    const wrn::ui::Point origin = screen.origin(view);
    return {origin.x + screen.width(view) / 2, origin.y + screen.height(view) / 2};
}

ChangeAppearanceDialog::Clicked ChangeAppearanceDialog::clicked(wrn::ui::Screen& screen, int clickedWindow) {
    if (window < 0 || clickedWindow < 0) return {};
    const std::uint32_t id = screen.id(clickedWindow);
    // The dialog stays open here: the caller still has to read the picks before close clears them.
    if (id == kOk) return {true, true};
    if (id == kCancel) return {true, false};
    // kPickButton is the same id in overlay and hair cells, so the id alone cannot settle the
    // click: the overlay rows are asked first, the hair grid next.
    if ((id == kPreviousOverlays || id == kNextOverlays || id == kPickButton) &&
        clickedOverlay(screen, clickedWindow, id))
        return {};
    if (id == kPickButton && clickedHairCell(screen, clickedWindow)) return {};
    for (std::size_t k = 0; k < kTabs.size(); ++k) {
        if (kTabs[k].button != id) continue;
        showTab(screen, static_cast<Tab>(k));
        return {};
    }
    if (id == kPreviousHairs) {
        // hairPage is unsigned, so going back from less than a full page is held at 0 rather than
        // wrapping round.
        hairPage = hairPage >= hairsPerPage ? hairPage - hairsPerPage : 0;
        showHairPage(screen);
    } else if (id == kNextHairs) {
        if (hairPage + hairsPerPage < shownHairs.size()) {
            hairPage += hairsPerPage;
            showHairPage(screen);
        }
    } else if (id == kCustomSwatch && !customHairs.empty()) {
        pickCustom(screen);
    } else if (const auto swatch = std::ranges::find(kSwatches, id, &decltype(kSwatches)::value_type::first);
               swatch != kSwatches.end()) {
        clickedSwatch(screen, clickedWindow, swatch->second);
    }
    return {};
}

bool ChangeAppearanceDialog::clickedHairCell(wrn::ui::Screen& screen, int clickedWindow) {
    // The button's parent is its cell, and the cell's place in the list plus the page start gives
    // the hair: the third cell on the page from 8 is hair 10.
    const auto cell = std::ranges::find(hairCells, screen.parent(clickedWindow));
    if (cell == hairCells.end()) return false;
    const std::size_t i = hairPage + static_cast<std::size_t>(cell - hairCells.begin());
    if (i >= shownHairs.size()) return false;
    const Link hair = shownHairs[i];
    pickHair(screen, hair);
    return true;
}

void ChangeAppearanceDialog::clickedSwatch(wrn::ui::Screen& screen, int clickedWindow, const std::string& colour) {
    // A matching colour alone is not enough: after pickCustom, shownColour still names this colour
    // while its swatch is unchecked, and the click must bring its hairs back.
    if (sameColour(colour, shownColour) && screen.checked(clickedWindow)) return;
    // Worked out before setWorkingTone changes the tone it compares with. The view is drawn again
    // only for a new tone, as other hairs on offer leave the look the same.
    const bool newTone = !sameColour(colour, workingTone);
    if (newTone) setWorkingTone(colour);
    pickColour(screen, colour);
    if (newTone) showZoraView(screen);
}

} // namespace app
