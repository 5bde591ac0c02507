/*
 * Builds the Graphics page from the game's script, adds groups of radio rows in code, and turns
 * clicks on it into checked buttons or calls that apply, keep or put back. The settings have to be
 * read or taken from another panel first, since `load` ends by showing them. Loading then sets up
 * the script's windows, adds the new groups below them and stretches the page to make room.
 * Windows are looked up by id at each use, starting from `page`, which is -1 while nothing is
 * loaded. The quality levels come from the saved user options, and the rules text turns a level
 * into the properties that other code asks for.
 */
#include "app/options/graphics_options_panel.h"

#include "app/options/option_values.h"
#include "app/widgets/window_recipes.h"
#include "content/settings/graphics_rules.h"
#include "diag/log.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

namespace app {

namespace {

using wrn::content::GraphicsGroup;
using wrn::content::kGraphicsGroups;

constexpr std::uint32_t kTexts = 0x7F232750; // the STR# table group of the built rows' texts
constexpr std::uint32_t kTextsInstance = 0x80;
constexpr int kGroupWidth = 163;
constexpr int kRowWidth = 83;
constexpr int kRowHeight = 16;
constexpr int kFirstRowY = 24;
constexpr int kGap = 4; // between a group and the window it stands below
constexpr int kStripTop = 300;
constexpr int kStripWidth = 681;
constexpr int kLowerStripHeight = 126;
constexpr const char* kSkyTip =
    "Not in the original game: the game's skies recoloured. It shows the next time a lot or neighborhood opens.";
constexpr const char* kWaterTip = "Not in the original game: ponds and the sea are drawn like pools, with waves, a "
                                  "colour that deepens with the water and caustics, on lots and in the neighborhood.";
constexpr const char* kTerrainTip = "Not in the original game: the neighborhood's ground pictures are drawn smaller, "
                                    "so more of their detail shows, and they repeat more often.";

// A window described only by attributes, the form the script's own windows have, so built windows
// go through the same `addWindows` call.
wrn::ui::Window windowOf(std::vector<std::pair<std::string, std::string>> attributes) {
    wrn::ui::Window window;
    window.attributes = std::move(attributes);
    return window;
}

// The saved options carry the prefix "option" before the group's name, so a lookup by the bare
// name would find nothing and fall back to the default.
std::string savedKey(const GraphicsGroup& group) { return std::string("option") + group.option; }

// Null for a name that is no quality group; both property lookups below test for it.
const GraphicsGroup* groupNamed(std::string_view option) { return wrn::content::graphicsGroupNamed(option); }

// The index comes from the address, so the group must be an element of `kGraphicsGroups` itself. A
// loop that copied its groups would give a meaningless number here.
std::size_t indexOf(const GraphicsGroup& group) { return static_cast<std::size_t>(&group - kGraphicsGroups.data()); }

} // namespace

// Fills all that the page shows before it is loaded. The rules stay as text and are read again at
// each property lookup, so a changed level needs no other refresh.
void GraphicsOptionsPanel::readSettings(wrn::content::UiData& uiData, const std::filesystem::path& installFolder,
                                        const std::filesystem::path& folder) {
    saveFolder = folder;
    rules = wrn::content::readGraphicsRules(installFolder);
    user = wrn::content::readUserProps(folder);
    boxTitle = uiData.text(0x7FA7DC7C, 0x0001u << 16 | 0x12, 1);
    // A text's key has the instance in the upper half and the number in the lower: 0x80 and 0x10
    // give 0x00800010.
    boxMessage = uiData.text(kTexts, kTextsInstance << 16 | 0x10, 1);
    keepText = uiData.text(0x7FA7DC7C, 0x008Eu << 16 | 3, 1);
    putBackText = uiData.text(0x7FA7DC7C, 0x008Eu << 16 | 4, 1);
    current = savedDisplay(folder);
    // The saved size is held apart from the current display, so the two can differ later.
    savedSize = {current.width, current.height};
}

// Copies settings only. The page, the open box, its countdown and the `changed` flags stay this
// panel's own, so a change the other panel reported isn't reported a second time here. Without a
// loaded page the final refresh does nothing, and `load` shows the copied values later.
void GraphicsOptionsPanel::takeSettings(const GraphicsOptionsPanel& other) {
    saveFolder = other.saveFolder;
    rules = other.rules;
    user = other.user;
    boxTitle = other.boxTitle;
    boxMessage = other.boxMessage;
    keepText = other.keepText;
    putBackText = other.putBackText;
    current = other.current;
    savedSize = other.savedSize;
    mostSmoothEdges = other.mostSmoothEdges;
    showChoices();
}

// The order matters: the script's lower windows are noted before rows are added, the lists are
// attached before they are filled, and the checks are set last, when the rows exist. A missing
// script leaves `page` at -1, which the other methods take as nothing to do.
void GraphicsOptionsPanel::load(Place place) {
    remove();
    page = loadScript(screen, kPanelScripts, kScript, 0, 0, menu.menuWindow);
    if (page < 0) {
        page = -1;
        WRN_WARN_ONCE("graphics options: the panel's script is missing, so Graphics opens nothing");
        return;
    }
    menu.placePage(page);
    const bool inLot = place == lot;
    // The first quality group and this control work only in a lot; in the neighborhood they stay
    // visible but disabled.
    screen.setEnabled(control(kLotOnly), inLot);
    for (const GraphicsGroup::Button& each : kGraphicsGroups[0].buttons)
        screen.setEnabled(groupRow(kGraphicsGroups[0].control, each.control), inLot);
    screen.setText(control(kRateTitle), "Frame Rate");
    // The label has id 0, so it can't be found by id and is picked out among the box's children.
    for (const int child : screen.children(control(kFullscreenBox)))
        if (screen.id(child) == 0) screen.setText(child, "Fullscreen");
    // Noted before the built groups exist. Those may also stand below 300, and if they were in
    // this list they would be moved down along with the windows that make way for them.
    std::vector<int> below;
    for (const int child : screen.children(page))
        if (screen.y(child) > kStripTop) below.push_back(child);
    widenRateList();
    if (const int list = control(kSizeList); list >= 0) sizeList.attach(screen, list, std::string());
    if (const int list = control(kRateList); list >= 0) rateList.attach(screen, list, std::string());
    listFrameRates();
    listScreenSizes();
    buildRows();
    // The bottom edge of the lowest of these groups, in page coordinates; a group that wasn't
    // built is skipped.
    int lowest = 0;
    for (const std::uint32_t id : {kOcclusionGroup, kHalfSizeGroup, kSkyGroup, kWaterGroup, kTerrainGroup}) {
        const int group = control(id);
        if (group >= 0) lowest = std::max(lowest, pageOrigin(group).y + screen.height(group));
    }
    makeTaller(below, lowest);
    setTips();
    showChoices();
}

// Built groups are children of the page, while their anchors may sit deeper, so an anchor's own x
// and y can't be used directly. For a window at (5,10) in a holder at (100,40) the result is
// (105,50). A negative handle gives (0,0).
wrn::ui::Point GraphicsOptionsPanel::pageOrigin(int window) const {
    wrn::ui::Point at{0, 0};
    for (int each = window; each >= 0 && each != page; each = screen.parent(each)) {
        at.x += screen.x(each);
        at.y += screen.y(each);
    }
    return at;
}

void GraphicsOptionsPanel::widenRateList() {
    const int sizes = control(kSizeList);
    const int rates = control(kRateList);
    if (sizes < 0 || rates < 0 || screen.width(rates) >= screen.width(sizes)) return;
    const int holder = screen.parent(rates);
    // Copied before the loop because the list is among the children compared: once it is resized,
    // its live width would no longer match that of its twins.
    const int x = screen.x(rates);
    const int y = screen.y(rates);
    const int width = screen.width(rates);
    const int height = screen.height(rates);
    // The list's twins (its frame and back pictures) stand exactly where it does and widen with it.
    for (const int child : screen.children(holder))
        if (screen.x(child) == x && screen.y(child) == y && screen.width(child) == width &&
            screen.height(child) == height)
            screen.resize(child, screen.width(sizes), height);
    if (holder == page) return;
    // How far the widened list would stick out of its holder. At x 10, with a new width of 150 in
    // a holder 120 wide, it is 40, and the holder grows to 160. The page itself is never widened.
    const int grow = x + screen.width(sizes) - screen.width(holder);
    if (grow > 0) screen.resize(holder, screen.width(holder) + grow, screen.height(holder));
}

// The smooth edge rows come first because they set the height of the box that Sky is placed under.
// Each later group hangs below the one before it, so a missing anchor gives -1 and drops the rest
// of that column too.
void GraphicsOptionsPanel::buildRows() {
    buildSmoothEdgeRows();
    const std::string none = tableText(kTexts, kTextsInstance, 3);
    std::vector<Row> sizes;
    // The row ids and the scales are parallel arrays: row i stands for scale i, so they must keep
    // the same order and length.
    for (std::size_t i = 0; i < kUiSizeRows.size(); ++i)
        sizes.emplace_back(kUiSizeRows[i], fmt::format("{}%", wrn::content::kUiScales[i]));
    addGroupBelow(control(kRateList), kUiSizeGroup, "UI Size", sizes);
    const int occlusion = addGroupBelow(control(kSizeList), kOcclusionGroup, "Ambient Occlusion",
                                        {{kOcclusionRows[0], none},
                                         {kOcclusionRows[1], "Light"},
                                         {kOcclusionRows[2], tableText(kTexts, kTextsInstance, 5)},
                                         {kOcclusionRows[3], "Dark"}});
    addGroupBelow(occlusion, kHalfSizeGroup, "AO Quality", {{kFullSizeRow, "Full Size"}, {kHalfSizeRow, "Half Size"}});
    // Sky and Water share these row ids, so a row must be looked up inside its group; a search
    // from the page could find the other group's.
    const std::vector<Row> looks{{kClassicRow, "Classic"}, {kRealisticRow, "Realistic"}};
    const int sky = addGroupBelow(control(kSmoothBox), kSkyGroup, "Sky", looks);
    const int water = addGroupBelow(sky, kWaterGroup, "Water", looks);
    addGroupBelow(water, kTerrainGroup, "Terrain Detail",
                  {{kTerrainRows[0], "Classic"}, {kTerrainRows[1], "Fine"}, {kTerrainRows[2], "Finer"}});
}

// Reuses the script's box: hides three of its children and puts four rows in their place. The last
// row starts at 15 + 3 * 16 = 63 and ends at 79, inside the new height of 86.
void GraphicsOptionsPanel::buildSmoothEdgeRows() {
    const int smoothBox = control(kSmoothBox);
    if (smoothBox < 0) return;
    screen.resize(smoothBox, kGroupWidth, 86);
    for (const int child : screen.children(smoothBox))
        if (std::find(kSmoothBoxHidden.begin(), kSmoothBoxHidden.end(), screen.id(child)) != kSmoothBoxHidden.end())
            screen.setVisible(child, false);
    for (std::size_t i = 0; i < kSmoothRows.size(); ++i) {
        const std::string text =
            i == 0 ? tableText(kTexts, kTextsInstance, 3) : fmt::format("{}x", wrn::content::kSmoothEdgeSamples[i]);
        addRadioRow(smoothBox, kSmoothRows[i], 15 + kRowHeight * static_cast<int>(i), text, 0);
    }
}

int GraphicsOptionsPanel::addGroupBelow(int anchor, std::uint32_t id, std::string_view title,
                                        const std::vector<Row>& rows) {
    if (anchor < 0) return -1;
    const wrn::ui::Point at = pageOrigin(anchor);
    return addChoiceGroup(id, at.x, at.y + screen.height(anchor) + kGap, title, rows);
}

// The height leaves 24 for the title and 16 for each row. Two rows give 56, with the rows at 24
// and 40. The position is relative to the page.
int GraphicsOptionsPanel::addChoiceGroup(std::uint32_t id, int x, int y, std::string_view title,
                                         const std::vector<Row>& rows) {
    const int height = kRowHeight * static_cast<int>(rows.size()) + kFirstRowY;
    const int group = screen.addWindows({windowOf({{"iid", "IGZWinGen"},
                                                   {"id", controlId(id)},
                                                   {"winflag_visible", "yes"},
                                                   {"area", fmt::format("(0,0,{},{})", kGroupWidth, height)}})},
                                        x, y, page);
    addGroupTitle(group, title);
    for (std::size_t i = 0; i < rows.size(); ++i)
        addRadioRow(group, rows[i].first, kFirstRowY + kRowHeight * static_cast<int>(i), rows[i].second, 0);
    return group;
}

// The title is a button used as a label. It reaches down to 30 while the first row starts at 24,
// so it ignores the mouse and leaves clicks on the overlap to the row.
int GraphicsOptionsPanel::addGroupTitle(int group, std::string_view title) {
    const int window = screen.addWindows({windowOf({{"iid", "IGZWinBtn"},
                                                    {"area", fmt::format("(0,{},155,{})", 0, 30)},
                                                    {"winflag_visible", "yes"},
                                                    {"winflag_ignoremouse", "yes"},
                                                    {"font", "OptionsText"},
                                                    {"colorfontnormal", kTextNormalColour},
                                                    {"showcaption", "yes"},
                                                    {"gutters", "(3,0,0,0)"},
                                                    {"align", "left"}})},
                                         0, 0, group);
    screen.setText(window, title);
    return window;
}

int GraphicsOptionsPanel::addRadioRow(int parent, std::uint32_t id, int y, std::string_view text, int x) {
    const int row = screen.addWindows({radioRow(id, areaAt(x, y, kRowWidth, kRowHeight))}, x, y, parent);
    screen.setText(row, text);
    return row;
}

// Moves the script's lower windows down until the highest of them stands 4 below the built groups,
// and lengthens the page by as much. With `lowest` at 420 and the highest at 310 the shift is 114;
// when there is room already it is 0, never negative. The child list is taken before the strips
// are added, so its first two entries are still the script's own.
void GraphicsOptionsPanel::makeTaller(const std::vector<int>& windowsBelow, int lowest) {
    const std::vector<int> children = screen.children(page);
    if (children.size() < 2 || windowsBelow.empty()) return;
    int top = screen.y(windowsBelow.front());
    for (const int window : windowsBelow)
        top = std::min(top, screen.y(window));
    const int shift = std::max(0, lowest - top + kGap);
    for (const int window : windowsBelow)
        screen.move(window, screen.x(window), screen.y(window) + shift);
    screen.resize(page, screen.width(page), screen.height(page) + shift);
    // The background's strip under the script's upper windows stretches over the gap, and its lower part follows.
    const int second = children[1];
    const auto strip = [&](int y, int height, const wrn::ui::Edges& part) {
        const int window =
            screen.addWindows({windowOf({{"iid", "IGZWinBMP"},
                                         {"winflag_visible", "yes"},
                                         {"winflag_mousetrans", "yes"},
                                         {"winflag_pbuff", "yes"},
                                         {"winflag_pbufftrans", "yes"},
                                         {"winflag_alphablend", "yes"},
                                         {"image", imageName(kPanelPictures, kStripPicture)},
                                         {"area", fmt::format("(0,{},{},{})", y, kStripWidth, y + height)}})},
                              0, y, page);
        screen.placeUnder(window, second);
        screen.setImagePart(window, part);
    };
    // The two strips must meet. The first runs from 300 to 304 + shift and stretches two picture
    // rows, 301 to 303; the second starts there and shows rows 304 to 430 at their own height of
    // 126. Changing one of these numbers means changing its partners, or a seam shows.
    strip(kStripTop, shift + kGap, {0, kStripTop + 1, kStripWidth, kStripTop + 3});
    strip(shift + kStripTop + kGap, kLowerStripHeight, {0, kStripTop + kGap, kStripWidth, 430});
    // The original background is cut at 300, where the strips take over.
    screen.resize(children[0], kStripWidth, kStripTop);
    screen.setImagePart(children[0], {0, 0, kStripWidth, kStripTop});
}

void GraphicsOptionsPanel::setTips() {
    for (const GraphicsGroup& group : kGraphicsGroups) {
        if (!group.tip) continue;
        for (std::size_t i = 0; i < group.buttonCount; ++i)
            screen.setTip(button(group, i), group.tip);
    }
    // Only the choices that differ from the game's look get these tips; the Classic rows have
    // none.
    screen.setTip(groupRow(kSkyGroup, kRealisticRow), kSkyTip);
    screen.setTip(groupRow(kWaterGroup, kRealisticRow), kWaterTip);
    for (const std::uint32_t row : {kTerrainRows[1], kTerrainRows[2]})
        screen.setTip(groupRow(kTerrainGroup, row), kTerrainTip);
}

// The number must fit in 16 bits, or it would run into the instance above it.
std::string GraphicsOptionsPanel::tableText(std::uint32_t group, std::uint32_t instance, std::uint32_t number) const {
    return screen.data().text(group, instance << 16 | number, 1);
}

int GraphicsOptionsPanel::button(const GraphicsGroup& group, std::size_t i) const {
    return groupRow(group.control, group.buttons[i].control);
}

// Also the first step of `load`, so it must work with no page loaded. The box and the menu are
// closed while the page still exists, and only then is its handle given up.
void GraphicsOptionsPanel::remove() {
    closeBox();
    if (page >= 0 && menu.openPage == page) menu.close();
    screen.remove(page);
    page = -1;
    // The lists' rows went with the page; their handles may be given to other windows now.
    sizeList = OptionsList{};
    rateList = OptionsList{};
}

void GraphicsOptionsPanel::closeBox() { box.close(screen); }

// Does nothing when the page is already in the wanted state. Opening sets the checks anew from the
// saved values, so quality picks left without Apply are gone the next time the page opens.
void GraphicsOptionsPanel::show(bool on) {
    if (page < 0 || (menu.openPage == page) == on) return;
    if (!on) {
        menu.close();
        return;
    }
    showChoices();
    menu.open(page, OptionsMenu::kGraphicsButton);
}

// A saved level that matches no button leaves the whole group unchecked, and `checkedSetting` then
// returns -1 for it.
void GraphicsOptionsPanel::showChoices() {
    if (page < 0) return;
    for (const GraphicsGroup& group : kGraphicsGroups) {
        const std::int32_t level = setting(indexOf(group));
        for (std::size_t i = 0; i < group.buttonCount; ++i)
            screen.setChecked(button(group, i), group.buttons[i].level == level);
    }
    showDisplay();
}

// A value that isn't a whole number counts as unsaved. The index is checked: one past the end
// throws.
std::int32_t GraphicsOptionsPanel::setting(std::size_t group) const {
    const GraphicsGroup& each = kGraphicsGroups.at(group);
    const auto found = user.values.find(savedKey(each));
    if (found == user.values.end()) return each.defaultLevel;
    return wholeNumber(found->second).value_or(each.defaultLevel);
}

std::int32_t GraphicsOptionsPanel::checkedSetting(std::size_t group) const {
    const GraphicsGroup& each = kGraphicsGroups.at(group);
    for (std::size_t i = 0; i < each.buttonCount; ++i)
        if (screen.checked(button(each, i))) return each.buttons[i].level;
    return -1;
}

// Changes only the checks of the quality groups. The saved options and the display rows stay as
// they are, and `setting` goes on returning the old level.
void GraphicsOptionsPanel::pickDefaults() {
    for (const GraphicsGroup& group : kGraphicsGroups)
        for (std::size_t i = 0; i < group.buttonCount; ++i)
            screen.setChecked(button(group, i), group.buttons[i].level == group.defaultLevel);
}

// Anything but the exact text "false" counts as on, including an unknown option, a missing
// property and values such as "0" or "False".
bool GraphicsOptionsPanel::propOn(std::string_view option, std::string_view property) const {
    const GraphicsGroup* group = groupNamed(option);
    if (!group) return true;
    const auto props = wrn::content::graphicsOptionProps(rules, option, setting(indexOf(*group)));
    const auto found = props.find(std::string(property));
    return found == props.end() || found->second != "false";
}

// The fallback covers three cases: an unknown option, a property the level doesn't set, and a
// value that isn't a whole number.
std::int32_t GraphicsOptionsPanel::propNumber(std::string_view option, std::string_view property,
                                              std::int32_t fallback) const {
    const GraphicsGroup* group = groupNamed(option);
    if (!group) return fallback;
    const auto props = wrn::content::graphicsOptionProps(rules, option, setting(indexOf(*group)));
    const auto found = props.find(std::string(property));
    return found == props.end() ? fallback : wholeNumber(found->second).value_or(fallback);
}

// True means the click was used up, which holds for any click inside the page, even on a window
// that does nothing. The tests run from the narrowest to the widest, and the quality buttons come
// last because they need a search through all groups.
bool GraphicsOptionsPanel::clicked(int window) {
    if (page < 0 || window < 0) return false;
    // While the box is open it alone takes clicks, so neither the page nor the menu button can
    // change the set that awaits an answer. Any button of the box other than Keep puts the old set
    // back.
    if (box.isOpen()) {
        if (!box.ownsButton(screen, window)) return false;
        if (screen.id(window) == kKeep)
            keep();
        else
            putBack();
        return true;
    }
    if (window == screen.find(menu.menuWindow, OptionsMenu::kGraphicsButton)) {
        if (menu.openPage == page)
            menu.close();
        else
            show(true);
        return true;
    }
    if (!screen.inside(window, page)) return false;
    const std::uint32_t id = screen.id(window);
    const int parent = screen.parent(window);
    if (id == kDefaults) {
        pickDefaults();
    } else if (id == kApply) {
        apply();
    } else if (id == kWindowed || id == kFullscreen) {
        checkFullscreen(id == kFullscreen);
    } else if (parent == control(kSmoothBox) &&
               std::find(kSmoothRows.begin(), kSmoothRows.end(), id) != kSmoothRows.end()) {
        // The smooth edge rows stand in the script's box, which `ownGroup` doesn't know, so their
        // checks are switched here, one on and the others off.
        for (const std::uint32_t row : kSmoothRows)
            screen.setChecked(screen.find(parent, row), row == id);
    } else if (ownGroup(parent)) {
        pick(parent, window);
    } else if (!sizeList.clicked(window) && !rateList.clicked(window)) {
        clickedQualityButton(window);
    }
    return true;
}

// A click counts only if its parent is a quality group and its id is one of that group's buttons;
// labels and pictures in the group change nothing.
void GraphicsOptionsPanel::clickedQualityButton(int window) {
    const int parent = screen.parent(window);
    const std::uint32_t id = screen.id(window);
    for (const GraphicsGroup& group : kGraphicsGroups) {
        if (parent != control(group.control)) continue;
        for (std::size_t i = 0; i < group.buttonCount; ++i)
            if (group.buttons[i].control == id) pick(parent, window);
    }
}

// The size list is asked first, and the rate list only if the first didn't take the press. The
// press is stamped with the time of the last tick, since no time comes with the event.
bool GraphicsOptionsPanel::mouseDown(int x, int y) {
    if (page < 0 || menu.openPage != page || box.isOpen()) return false;
    return sizeList.rows.mouseDown(x, y, lastTickMs) || rateList.rows.mouseDown(x, y, lastTickMs);
}

void GraphicsOptionsPanel::mouseMove(int x, int y) {
    sizeList.mouseMove(x, y);
    rateList.mouseMove(x, y);
}

// Unlike a press, a release goes to both lists whether or not the page is open, so a list that
// took the press also hears of its end.
void GraphicsOptionsPanel::mouseUp(int x, int y) {
    sizeList.rows.mouseUp(x, y);
    rateList.rows.mouseUp(x, y);
}

bool GraphicsOptionsPanel::wheel(int x, int y, int amount) {
    if (page < 0 || menu.openPage != page || box.isOpen()) return false;
    return sizeList.rows.wheel(x, y, amount) || rateList.rows.wheel(x, y, amount);
}

// True only for a direct child of the page, so a row inside a built group doesn't count, nor does
// the script's smooth edge box.
bool GraphicsOptionsPanel::ownGroup(int window) const {
    if (page < 0 || window < 0 || screen.parent(window) != page) return false;
    return std::find(kOwnGroups.begin(), kOwnGroups.end(), screen.id(window)) != kOwnGroups.end();
}

// Reading clears the flag, so one change is reported once; a second call returns false until the
// flag is set again.
bool GraphicsOptionsPanel::takeChanged() { return std::exchange(changed, false); }

} // namespace app
