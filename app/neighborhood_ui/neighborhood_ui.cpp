/*
 * Builds the neighborhood screen's windows from scripts, switches between its bins and options
 * box, and turns clicks into action codes for the caller. open first closes what was there, then
 * makes the root and bar, the two bins, the card windows, the tag and the options box, and hides
 * the parts that wait for a click. clicked handles bin, options and card changes itself and
 * returns a code only for what the caller must do. Handles of -1 mean no window, and lot 0 means
 * no lot.
 */
#include "app/neighborhood_ui/neighborhood_ui.h"

#include "app/widgets/window_recipes.h"
#include "diag/log.h"
#include "ui/screen/screen.h"

#include <algorithm>
#include <map>
#include <system_error>

namespace app {

namespace fs = std::filesystem;
using namespace neighborhood_ui_detail;

namespace {

constexpr std::uint32_t kRootScript = 0x49000000;
constexpr std::uint32_t kFamiliesBinScript = 0x49001004;
constexpr std::uint32_t kLotsBinScript = 0x49001003;
constexpr std::uint32_t kOptionsBoxScript = 0x49001028;

constexpr std::uint32_t kBar = 0x4BE6ED7D;
constexpr std::uint32_t kBarPanel = 0x4BE6ED7E;
constexpr std::uint32_t kNameLabel = 3;
constexpr std::uint32_t kNameFrame = 1;
constexpr std::uint32_t kOptionsButton = 0x2BF08BEC;
constexpr std::uint32_t kFamiliesButton = 0x2BE6F563;
constexpr std::uint32_t kLotsButton = 0x4BE6F571;
constexpr std::uint32_t kNightButton = 0x0FB31A16;
constexpr std::array<std::uint32_t, 4> kCameraButtons{0x2BE6FB52, 0x2BE6FB57, 0x2BE6FB48, 0x2BE6FB4E};
constexpr std::uint32_t kOptionsFrame = 0xA200;
constexpr std::uint32_t kQuitButton = 0xA220;
constexpr std::uint32_t kChooserButton = 0xA221;

constexpr std::int32_t kBinOffsetX = 112;
constexpr std::int32_t kBinOffsetY = -33;
constexpr std::int32_t kNameFramePadding = 25;

// Card windows the clicks look at.
constexpr std::uint32_t kForSaleEnter = 0xD005;
constexpr std::uint32_t kForSaleClose = 0xD007;
constexpr std::uint32_t kFirstApartmentButton = 0xD0122;
constexpr std::uint32_t kApartmentsEnter = 0xD0002;
constexpr std::uint32_t kFamilyEnter = 0xA002;
constexpr std::array<std::uint32_t, 3> kCloseButtons{0xA00A, 0xE007, 0xD000A};

// The entry of the folder whose name begins with the prefix and whose extension is ".package"; never throws.
bool holdsPackage(const fs::path& folder, const std::string& prefix) {
    // The error code keeps the directory calls from throwing, so a folder that is missing or can't
    // be read counts as holding no package.
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const fs::path name = it->path().filename();
        if (name.string().starts_with(prefix) && name.extension() == ".package") return true;
    }
    return false;
}

// The candidate of an id the sub-neighborhood table names: the first when the folder holds its file.
std::size_t chosenVersion(std::uint32_t id, std::size_t candidates, const fs::path& folder) {
    // An id outside the table, or fewer than two candidates, gives 0. For a table id with two or
    // more, the first is taken when the package is there and the second when it isn't.
    std::size_t chosen = 0;
    for (const auto& [rowId, name] : kSubNeighborhoods) {
        if (rowId != id || candidates < 2) continue;
        chosen = holdsPackage(folder, folderName(folder) + "_" + std::string(name)) ? 0 : 1;
    }
    return chosen;
}

} // namespace

namespace neighborhood_ui_detail {

std::vector<std::int32_t> childrenWithId(const wrn::ui::Screen& screen, std::int32_t window, std::uint32_t id) {
    // Looks at direct children only and returns all that share the id, because one parent can hold
    // several windows with the same id.
    std::vector<std::int32_t> found;
    for (int child : screen.children(window))
        if (screen.id(child) == id) found.push_back(child);
    return found;
}

void chooseVersions(wrn::ui::Screen& screen, std::int32_t window, const fs::path& neighborhoodFolder,
                    const std::vector<std::uint32_t>& fixedIds) {
    // Leaves one window showing in each group of siblings that share an id. Id 0 and groups of one
    // are left as they are, and a fixed id shows its first window whether or not it was visible
    // before.
    std::map<std::uint32_t, std::vector<std::int32_t>> groups;
    for (int child : screen.children(window))
        if (screen.id(child) != 0) groups[screen.id(child)].push_back(child);
    for (const auto& [id, group] : groups) {
        if (group.size() < 2) continue;
        if (std::find(fixedIds.begin(), fixedIds.end(), id) != fixedIds.end()) {
            for (std::size_t k = 0; k < group.size(); ++k)
                screen.setVisible(group[k], k == 0);
            continue;
        }
        // Only windows visible now can be chosen, so whatever must stay hidden has to be hidden
        // before this runs. Of three siblings with the second hidden, the candidates are the first
        // and third, and a choice of 1 shows the third.
        std::vector<std::int32_t> candidates;
        std::copy_if(group.begin(), group.end(), std::back_inserter(candidates),
                     [&](std::int32_t child) { return screen.visible(child); });
        const std::size_t chosen = chosenVersion(id, candidates.size(), neighborhoodFolder);
        for (std::size_t k = 0; k < candidates.size(); ++k)
            screen.setVisible(candidates[k], k == chosen);
    }
}

std::int32_t anchorMark(const wrn::ui::Screen& screen, std::int32_t window) {
    // Goes depth first, testing a child's own text before its children, and returns the first
    // match or -1. The length test asks for at least one character before the three of the ending.
    for (int child : screen.children(window)) {
        const std::string text = screen.text(child);
        if (text.size() >= 4 && (text.ends_with(":tl") || text.ends_with(":bl"))) return child;
        if (const std::int32_t below = anchorMark(screen, child); below != -1) return below;
    }
    return -1;
}

std::array<std::int32_t, 2> absolutePlace(const wrn::ui::Screen& screen, std::int32_t window) {
    // Positions are relative to the parent, so the sum runs up to the top: a window at (10, 5) in
    // a parent at (100, 200) is at (110, 205).
    std::array<std::int32_t, 2> place{};
    for (std::int32_t h = window; h != -1; h = screen.parent(h)) {
        place[0] += screen.x(h);
        place[1] += screen.y(h);
    }
    return place;
}

} // namespace neighborhood_ui_detail

NeighborhoodUi::NeighborhoodUi(wrn::ui::Screen& screen, wrn::content::UiData& ui, std::int32_t width,
                               std::int32_t height)
    : screen(screen), ui(ui), width(width), height(height) {}

void NeighborhoodUi::open(const fs::path& neighborhoodFolder, std::string_view name, Content content) {
    // Nothing of an earlier neighborhood may remain, since the members below are filled anew.
    close();
    root = loadScript(screen, kScriptGroup, kRootScript, 0, 0, -1);
    screen.resize(root, width, height);
    bar = screen.find(root, kBar);
    // Puts the bar at the bottom edge. openBins and openOptionsBox work from its place, so this
    // has to come before them.
    screen.move(bar, 0, height - screen.height(bar));
    chooseVersions(screen, bar, neighborhoodFolder, {});
    for (std::int32_t panel : childrenWithId(screen, root, kBarPanel))
        if (screen.visible(panel)) chooseVersions(screen, panel, neighborhoodFolder, {});

    const std::int32_t label = screen.findShown(root, kNameLabel);
    screen.setText(label, name);
    if (const std::int32_t parent = screen.parent(label); parent != -1) {
        const std::int32_t frame = screen.find(parent, kNameFrame);
        // The frame ends 25 past the name: with the frame at 10, the label at 30 and a text 120
        // wide, it becomes 165 wide. Label and frame have the same parent, so their x values can
        // be compared.
        screen.resize(frame, screen.x(label) + screen.textWidth(label) - screen.x(frame) + kNameFramePadding,
                      screen.height(frame));
    }

    openBins(neighborhoodFolder, content);
    makeCardWindows();
    cards = std::move(content.cards);
    shownLot = 0;
    makeTag();
    openOptionsBox();
    // The bins, tag and options box are top-level windows made after the root, so the root is
    // raised once they all exist.
    screen.raise(root);
    bin = Bin::none;
}

void NeighborhoodUi::openBins(const fs::path& neighborhoodFolder, Content& content) {
    // With the bar at (0, 500), both bins open at (112, 467).
    const std::int32_t binX = screen.x(bar) + kBinOffsetX;
    const std::int32_t binY = screen.y(bar) + kBinOffsetY;

    familiesBin = loadScript(screen, kScriptGroup, kFamiliesBinScript, binX, binY, -1);
    chooseVersions(screen, familiesBin, neighborhoodFolder, {0x6D13DDA1, 0xA});
    const std::vector<std::int32_t> repeated = childrenWithId(screen, familiesBin, 0x8EA600A9);
    // The first stays in sight and the others are hidden, but all of them are disabled.
    for (std::size_t k = 0; k < repeated.size(); ++k) {
        screen.setVisible(repeated[k], k == 0);
        screen.setEnabled(repeated[k], false);
    }
    const std::int32_t familiesPanel = screen.find(familiesBin, 0xB);
    screen.setVisible(screen.find(familiesPanel, 0x2000), false);
    // The new strip has no items, as layoutStrip needs, and the pictures are moved into their
    // member before it reads them there.
    familiesStrip = {screen.find(familiesPanel, 0x1000), {}};
    familyPictures = std::move(content.familyPictures);
    livedInLots = std::move(content.livedInLots);
    layoutStrip(familiesStrip, familyPictures);
    screen.setVisible(familiesBin, false);

    lotsBin = loadScript(screen, kScriptGroup, kLotsBinScript, binX, binY, -1);
    const std::vector<std::int32_t> first = childrenWithId(screen, lotsBin, 0xC200);
    for (std::size_t k = 0; k < first.size(); ++k)
        screen.setVisible(first[k], k == 0);
    // These are hidden before chooseVersions runs on the bin, which would otherwise count them as
    // candidates.
    for (std::uint32_t hidden : {0xD200u, 0xD000u, 0x1111D000u, 0xF000u})
        for (std::int32_t child : childrenWithId(screen, lotsBin, hidden))
            screen.setVisible(child, false);
    const std::int32_t lotsPanel = screen.find(lotsBin, 0xC000);
    screen.setVisible(lotsPanel, true);
    chooseVersions(screen, lotsBin, neighborhoodFolder, {});
    for (std::int32_t child : childrenWithId(screen, lotsBin, 0xC100))
        screen.setChecked(child, true);
    screen.setChecked(screen.find(lotsPanel, 0xC600), true);
    const std::int32_t lotsInner = screen.find(lotsPanel, 0xC300);
    screen.setVisible(screen.find(lotsInner, 0x2000), false);
    lotsStrip = {screen.find(lotsInner, 0x1000), {}};
    catalogPictures = std::move(content.catalogPictures);
    layoutStrip(lotsStrip, catalogPictures);
    screen.setVisible(lotsBin, false);
}

void NeighborhoodUi::openOptionsBox() {
    optionsBox = loadScript(screen, kScriptGroup, kOptionsBoxScript, 0, 0, -1);
    if (optionsBox == -1) return;
    if (const std::int32_t anchor = anchorMark(screen, optionsBox); anchor != -1) {
        // The anchor's text names a window in the bar, and the box is shifted until the anchor
        // lies on that window. With the box at (0, 0), the anchor at (10, 80) and the target at
        // (40, 560), the box moves to (30, 480). Without an anchor or a target it stays where it
        // was loaded.
        const std::optional<std::uint32_t> target = wrn::ui::hexNumber(screen.text(anchor));
        const std::int32_t into = target ? screen.find(bar, *target) : -1;
        if (into != -1) {
            const auto to = absolutePlace(screen, into);
            const auto from = absolutePlace(screen, anchor);
            screen.move(optionsBox, screen.x(optionsBox) + to[0] - from[0], screen.y(optionsBox) + to[1] - from[1]);
        }
    }
    screen.setVisible(optionsBox, false);
    // Cuts the box off at the frame's right edge and leaves its height alone.
    if (const std::int32_t frame = screen.find(optionsBox, kOptionsFrame); frame != -1)
        screen.resize(optionsBox, screen.x(frame) + screen.width(frame), screen.height(optionsBox));
    optionsMenu.menuWindow = optionsBox;
    optionsMenu.openPage = -1;
    gameOptions.load(GameOptionsPanel::neighborhood);
    graphicsOptions.load(GraphicsOptionsPanel::neighborhood);
    audioOptions.load();
}

void NeighborhoodUi::close() {
    // Text input stops with the box's windows.
    familyText.unfocus(screen);
    // The menu and its pages are taken down while the options box still exists, since the loop
    // below removes it.
    optionsMenu.close();
    graphicsOptions.remove();
    audioOptions.remove();
    gameOptions.remove();
    optionsMenu.menuWindow = -1;
    for (std::int32_t* window : {&root, &familiesBin, &lotsBin, &cardGlow, &pointerGlow, &card, &tag, &optionsBox}) {
        screen.remove(*window);
        *window = -1;
    }
    // The icon lies inside the tag and the bar inside the root, so they aren't in the loop and
    // only their handles are reset.
    tagIcon = -1;
    cardFrame = -1;
    bar = -1;
    familyText.attach(screen, -1, familyText.maxLength, false);
    familyTextShown = false;
    tagLines.clear();
    tagLot = 0;
    cards.clear();
    shownLot = 0;
    // Entries left here would name removed windows, and hideAll(true) would take the screen for
    // hidden already and do nothing.
    hiddenWindows.clear();
    familiesStrip = {};
    lotsStrip = {};
    bin = Bin::none;
}

void NeighborhoodUi::setSize(std::int32_t newWidth, std::int32_t newHeight) {
    // Taken before height is overwritten. Going from 600 to 768 moves the bar, bins and options
    // box down by 168, so they keep their distance from the bottom edge. The size is stored even
    // with no screen open, and the next open uses it.
    const std::int32_t down = newHeight - height;
    width = newWidth;
    height = newHeight;
    if (root == -1) return;
    screen.resize(root, width, height);
    for (std::int32_t window : {bar, familiesBin, lotsBin, optionsBox})
        screen.move(window, screen.x(window), screen.y(window) + down);
}

void NeighborhoodUi::checkBarButtons(std::uint32_t id, bool checked) {
    // The bar can hold several buttons with one id, so all of them are set and whichever is
    // visible shows the right state.
    for (std::int32_t button : childrenWithId(screen, bar, id))
        screen.setChecked(button, checked);
}

void NeighborhoodUi::showBin(Bin shown) {
    bin = shown;
    // Opening a bin closes the options box, but Bin::none leaves it alone, which lets
    // showOptions(true) call this to close the bins.
    if (bin != Bin::none && optionsBox != -1) {
        optionsMenu.close();
        screen.setVisible(optionsBox, false);
        checkBarButtons(kOptionsButton, false);
    }
    screen.setVisible(familiesBin, bin == Bin::families);
    screen.setVisible(lotsBin, bin == Bin::lots);
    checkBarButtons(kFamiliesButton, bin == Bin::families);
    checkBarButtons(kLotsButton, bin == Bin::lots);
}

void NeighborhoodUi::showOptions(bool show) {
    if (optionsBox == -1) return;
    if (show)
        showBin(Bin::none);
    else
        optionsMenu.close();
    screen.setVisible(optionsBox, show);
    checkBarButtons(kOptionsButton, show);
}

std::int32_t NeighborhoodUi::heldCameraButton() const {
    if (bar == -1) return 0;
    // Gives 1 to 4 by the order of kCameraButtons, the first held one if there are several, and 0
    // if none is held.
    for (std::size_t k = 0; k < kCameraButtons.size(); ++k)
        if (screen.held(screen.find(bar, kCameraButtons[k]))) return static_cast<std::int32_t>(k + 1);
    return 0;
}

bool NeighborhoodUi::inBar(std::int32_t window) const { return bar != -1 && screen.parent(window) == bar; }

std::int32_t NeighborhoodUi::clicked(std::int32_t window) {
    if (window < 0) return kNothing;
    // Its changes are taken each frame: the end of its countdown puts them back without a click.
    if (graphicsOptions.clicked(window)) return kNothing;
    if (audioOptions.clicked(window)) return audioOptions.takeChanged() ? kAudioOptionsChanged : kNothing;
    if (gameOptions.clicked(window)) return gameOptions.takeChanged() ? kGameOptionsChanged : kNothing;
    const std::uint32_t id = screen.id(window);
    if (id == 2) return kChooseNeighborhood;
    // Ids aren't unique on the screen, so the bar's buttons count only as direct children of the
    // bar.
    if (id == kOptionsButton && inBar(window)) {
        if (optionsBox == -1) return kNothing;
        showOptions(!screen.visible(optionsBox));
        return kNothing;
    }
    if (id == kNightButton && inBar(window)) return kToggleNight;
    if (optionsBox != -1 && window == screen.find(optionsBox, kQuitButton)) return kQuitBox;
    if (optionsBox != -1 && window == screen.find(optionsBox, kChooserButton)) return kChooseNeighborhood;
    if (id == kFamiliesButton && inBar(window)) {
        // A click on the button of the open bin closes it, and a click on the other button
        // switches straight over.
        showBin(bin != Bin::families ? Bin::families : Bin::none);
        return kNothing;
    }
    if (id == kLotsButton && inBar(window)) {
        showBin(bin == Bin::lots ? Bin::none : Bin::lots);
        return kNothing;
    }
    if (std::find(kCloseButtons.begin(), kCloseButtons.end(), id) != kCloseButtons.end()) {
        hideCard();
        return kNothing;
    }
    const std::int32_t parent = screen.parent(window);
    // The test for -1 matters: a window without a parent would otherwise match a part that find
    // can't find.
    if (card != -1 && parent != -1 && parent == screen.find(card, kForSalePart)) {
        if (id == kForSaleEnter) return lotToEnter() != 0 ? kEnterLot : kNothing;
        if (id == kForSaleClose) {
            hideCard();
            return kNothing;
        }
    }
    if (card != -1 && parent != -1 && parent == screen.find(card, kApartmentsPart)) {
        for (std::int32_t k = 1; k <= 4; ++k) {
            // The button ids lie 256 apart, so 0xD0322 is apartment 3. An apartment without a
            // tenant takes the click but isn't chosen.
            if (id != kFirstApartmentButton + 256 * static_cast<std::uint32_t>(k - 1)) continue;
            const LotCard* shown = cardOf(shownLot);
            if (shown && std::ssize(shown->tenants) >= k && shown->tenants[static_cast<std::size_t>(k - 1)])
                chooseApartment(k);
            return kNothing;
        }
    }
    if (id == kApartmentsEnter || id == kFamilyEnter) return lotToEnter() != 0 ? kEnterLot : kNothing;
    return kNothing;
}

const NeighborhoodUi::LotCard* NeighborhoodUi::cardOf(std::uint32_t lot) const {
    // The pointer leads into cards, which open and close replace or clear, so it mustn't be kept
    // across them.
    const auto found = cards.find(lot);
    return found == cards.end() ? nullptr : &found->second;
}

std::uint32_t NeighborhoodUi::lotToEnter() const {
    const LotCard* shown = cardOf(shownLot);
    // Without tenants the shown lot itself is entered. Otherwise it is the chosen tenant's
    // apartment lot, and 0, meaning nothing to enter, if no apartment is chosen, it has no tenant
    // or the tenant isn't at home.
    if (!shown || shown->tenants.empty()) return shownLot;
    if (chosenApartment < 1 || chosenApartment > std::ssize(shown->tenants)) return 0;
    const std::optional<LotCard::Tenant>& tenant = shown->tenants[static_cast<std::size_t>(chosenApartment - 1)];
    return tenant && tenant->atHome ? tenant->apartmentLot : 0;
}

void NeighborhoodUi::chooseApartment(std::int32_t apartment) {
    const std::int32_t part = screen.find(card, kApartmentsPart);
    // Sets all four buttons, so at most one is checked, and a number outside 1 to 4 clears them
    // all.
    for (std::int32_t k = 1; k <= 4; ++k)
        screen.setChecked(screen.find(part, kFirstApartmentButton + 256 * static_cast<std::uint32_t>(k - 1)),
                          k == apartment);
    chosenApartment = apartment;
}

bool NeighborhoodUi::clickable(std::uint32_t lot) const {
    const LotCard* shown = cardOf(lot);
    if (!shown) return false;
    // A lot for sale can be clicked unless it is an apartment building. Of the others, community
    // lots need the lots bin open, and the rest can be clicked with any bin.
    if (shown->markedForSale) return !shown->apartmentBuilding;
    return !shown->community || bin == Bin::lots;
}

bool NeighborhoodUi::forSale(std::uint32_t lot) const {
    const LotCard* shown = cardOf(lot);
    // This is the sale case of clickable, so a lot that passes here is clickable too.
    return shown && shown->markedForSale && !shown->apartmentBuilding;
}

void NeighborhoodUi::hideAll(bool hide) {
    if (!hide) {
        for (const auto& [window, shown] : hiddenWindows)
            screen.setVisible(window, shown);
        hiddenWindows.clear();
        return;
    }
    // A second hide must not record again: it would note every window as hidden, and showing them
    // later would bring none back.
    if (!hiddenWindows.empty()) return;
    for (std::int32_t window : {root, familiesBin, lotsBin, cardGlow, pointerGlow, card, tag, optionsBox}) {
        if (window == -1) continue;
        // The old visibility is kept with each window, so a closed bin or options box stays closed
        // when the rest returns.
        hiddenWindows.emplace_back(window, screen.visible(window));
        screen.setVisible(window, false);
    }
}

} // namespace app
