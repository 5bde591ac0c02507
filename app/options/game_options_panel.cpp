/*
 * Runs the Game Options page from stored settings to saved choices. readSettings() or
 * takeSettings() fills the settings, load() builds the page and its groups, and showChoices()
 * checks the buttons that match. A click passes through clicked(), which updates the settings in
 * memory, saves the option rows and Lot Imposters at once and sets `changed` for the owner to
 * collect with takeChanged(). Free will is not written to a file here but waits in pendingFreeWill
 * for takeFreeWill(). The groups hold window numbers, so they last only as long as the loaded
 * page.
 */
#include "app/options/game_options_panel.h"

#include "app/widgets/window_recipes.h"
#include "content/install/installed_packs.h"
#include "diag/log.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace app {

namespace {

constexpr std::size_t kMostValues = 16;
constexpr const char* kSavedButNothing = "Not working in Wrenhold yet. The choice is saved, but changes nothing.";
constexpr const char* kNotWorking = "Not working in Wrenhold yet.";
// Options named here get no tip. addGroups() puts kSavedButNothing on the buttons of the others,
// so an option that starts to take effect must be added here too.
constexpr std::array<std::string_view, 7> kKeysActedOn{
    "rotateCameraZora1Mode",       "force12HrTime",           "simInBackground",
    "LotSkirtSizeIncrease",        "EnableLotImpostersInLot", "EnableNeighborhoodOccupantsInLot",
    "neighborhoodPropFadeDistance"};
constexpr const char* kFadeKey = "neighborhoodPropFadeDistance";

constexpr int kGroupX = 118;
constexpr int kGroupY = 76;
constexpr std::array<const char*, 3> kImposterTexts{"Original", "High", "Real Houses"};
constexpr const char* kHighTip = "Every lot's imposter is drawn again from the lot, four times sharper, while the "
                                 "neighborhood is open. The pictures are kept in the WrenholdCache folder.";
constexpr const char* kRealHousesTip = "The nearest neighbors around a lot are real houses instead of flat imposters, "
                                       "and nothing fades. It takes much more memory. Only with the Extra Large View "
                                       "Distance.";

wrn::ui::Window windowOf(std::vector<std::pair<std::string, std::string>> attributes) {
    wrn::ui::Window window;
    window.attributes = std::move(attributes);
    return window;
}

// Buttons 1 to 3 sit at y 18, 34 and 50, below the 20 high caption, and the last ends at 65 within
// the group's 68.
wrn::ui::Window imposterButton(int i) {
    return radioRow(static_cast<std::uint32_t>(i), areaAt(0, 16 * i + 2, 110, 15));
}

// The result points into props, so it must not be used after that entry is changed or erased.
const std::string* valueOf(const wrn::content::UserProps& props, const std::string& key) {
    const auto found = props.values.find(key);
    return found == props.values.end() ? nullptr : &found->second;
}

// The group's buttons 1 … n, -1 where the control has none.
std::vector<int> buttonsOf(const wrn::ui::Screen& screen, const GameOptionsPanel::Group& group) {
    std::vector<int> buttons(group.option.values.size(), -1);
    for (const int child : screen.children(group.window)) {
        const std::uint32_t id = screen.id(child);
        // Id 0 must be ruled out before the subtraction, which would wrap around. When two
        // children share an id, the first one keeps the place.
        if (id >= 1 && id <= buttons.size() && buttons[id - 1] == -1) buttons[id - 1] = child;
    }
    return buttons;
}

} // namespace

void GameOptionsPanel::readSettings(const std::filesystem::path& installFolder, const std::filesystem::path& folder) {
    saveFolder = folder;
    user = wrn::content::readUserProps(folder);
    imposters = readLotImposters(wrn::content::readZelProps(folder));
    const std::optional<std::filesystem::path> defaults = wrn::content::newestDataFile(
        wrn::content::findProducts(installFolder), std::filesystem::path("Res") / "Config" / "globalProps.xml");
    global = defaults ? wrn::content::readPropsFile(*defaults) : wrn::content::UserProps{};
    rules = wrn::content::readGraphicsRules(installFolder);
    // This has to come last, since flag() looks in both user and global. pendingFreeWill is left
    // alone, so reading the settings does not count as a change of free will.
    freeWill = flag("freeWill", true);
}

// `changed` is not set, so copied settings are not reported as a new choice. Without a loaded page
// there are no groups and no imposter group, and showChoices() then draws nothing.
void GameOptionsPanel::takeSettings(const GameOptionsPanel& other) {
    saveFolder = other.saveFolder;
    user = other.user;
    global = other.global;
    rules = other.rules;
    imposters = other.imposters;
    showChoices();
}

bool GameOptionsPanel::flag(const std::string& key, bool fallback) const {
    return gameFlag(user, global, key, fallback);
}

void GameOptionsPanel::load(Place place) {
    // Clears the old page and its groups first, because addGroups() appends to the list and would
    // otherwise leave entries for removed windows.
    remove();
    page = loadScript(screen, kPanelScripts, kScript, 0, 0, menu.menuWindow);
    if (page < 0) {
        page = -1;
        WRN_WARN_ONCE("game options: the panel's script is missing, so Game Options opens nothing");
        return;
    }
    menu.placePage(page);
    addGroups();
    buildImposterGroup();
    for (const std::uint32_t id : kDoingNothing)
        screen.setTip(control(id), kNotWorking);
    screen.setVisible(control(kLotOnly), place == lot);
    screen.setVisible(control(kNeighborhoodOnly), place == neighborhood);
    for (const std::uint32_t id : kAlwaysDisabled)
        screen.setEnabled(control(id), false);
    showFreeWill();
    showChoices();
}

void GameOptionsPanel::addGroups() {
    for (std::uint32_t id = kFirstCaptionControl; id <= kLastCaptionControl; ++id) {
        const int window = control(id);
        if (window < 0) continue;
        std::optional<wrn::content::OptionControl> option = wrn::content::parseOptionCaption(screen.text(window));
        if (!option || option->values.size() > kMostValues) continue;
        // The option is moved into the list, so the code below reads it through `group`. That
        // reference holds only until the next push_back, which may move the whole list.
        groups.push_back({window, std::move(*option)});
        const Group& group = groups.back();
        if (std::find(kKeysActedOn.begin(), kKeysActedOn.end(), group.option.name) != kKeysActedOn.end()) continue;
        for (const int button : buttonsOf(screen, group))
            screen.setTip(button, kSavedButNothing);
    }
}

void GameOptionsPanel::buildImposterGroup() {
    // Without this control there is no parent to build under. imposterGroup then stays -1, and
    // showImposters() and clicked() pass the group over.
    const int beside = control(kImpostersBeside);
    if (beside < 0) return;
    wrn::ui::Window group =
        windowOf({{"iid", "IGZWinGen"}, {"winflag_visible", "yes"}, {"area", areaAt(kGroupX, kGroupY, 170, 68)}});
    group.children.push_back(label("(0,0,170,20)", "(2,0,0,0)"));
    for (int i = 1; i <= 3; ++i)
        group.children.push_back(imposterButton(i));
    imposterGroup = screen.addWindows({group}, kGroupX, kGroupY, screen.parent(beside));
    // The parts come in the order they were added: the caption first, then the buttons with ids 1
    // to 3. Text i therefore belongs to parts[i + 1], and parts[2] is "High".
    const std::vector<int>& parts = screen.children(imposterGroup);
    if (parts.size() < 4) return;
    screen.setText(parts[0], "Lot Imposters");
    for (std::size_t i = 0; i < kImposterTexts.size(); ++i) {
        const int button = parts[i + 1];
        screen.move(button, 0, 16 * static_cast<int>(i + 1) + 2);
        screen.setText(button, kImposterTexts[i]);
    }
    screen.setTip(parts[2], kHighTip);
    screen.setTip(parts[3], kRealHousesTip);
}

void GameOptionsPanel::remove() {
    // The menu is closed while `page` still holds the number it is compared with; after the reset
    // below the comparison could no longer match.
    if (page >= 0 && menu.openPage == page) menu.close();
    screen.remove(page);
    page = -1;
    imposterGroup = -1;
    groups.clear();
}

void GameOptionsPanel::show(bool on) {
    // Nothing to do without a page, or when it is already open or closed as asked.
    if (page < 0 || (menu.openPage == page) == on) return;
    if (!on) {
        menu.close();
        return;
    }
    showChoices();
    menu.open(page, OptionsMenu::kGameButton);
}

void GameOptionsPanel::showChoices() {
    for (const Group& group : groups)
        showGroup(group);
    showImposters();
}

void GameOptionsPanel::showGroup(const Group& group) {
    // The user's own value wins. A radio option without one falls back to the game's defaults,
    // which are looked up under the plain option name and not under savedKey(). Other kinds
    // without a saved value show nothing checked.
    const std::string* stored = valueOf(user, group.option.savedKey());
    if (!stored && group.option.kind == wrn::content::OptionControl::Kind::radio)
        stored = valueOf(global, group.option.name);
    const std::optional<std::size_t> on = stored ? group.option.buttonFor(*stored) : std::nullopt;
    // Real houses do away with fading, so the fade buttons are greyed out, but only while real
    // houses are both chosen and allowed.
    const bool fadeOff = group.option.name == kFadeKey && imposters == LotImposters::realHouses && realHousesAllowed();
    const std::vector<int> buttons = buttonsOf(screen, group);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        // buttonFor() counts from 1, so value 2 checks buttons[1]. An empty `on` equals no number
        // and unchecks the whole group.
        screen.setChecked(buttons[i], on == i + 1);
        if (group.option.name == kFadeKey) screen.setEnabled(buttons[i], !fadeOff);
    }
}

void GameOptionsPanel::showImposters() {
    if (page < 0 || imposterGroup < 0) return;
    // Relies on LotImposters counting 0, 1, 2 in the order of the buttons, as clicked() does with
    // its ids: high is 1 and checks button 2.
    const auto shown = static_cast<std::uint32_t>(shownImposters()) + 1;
    for (const int child : screen.children(imposterGroup)) {
        const std::uint32_t id = screen.id(child);
        if (id < 1 || id > 3) continue;
        screen.setChecked(child, id == shown);
        if (id == 3) screen.setEnabled(child, realHousesAllowed());
    }
}

bool GameOptionsPanel::clicked(int window) {
    if (page < 0 || window < 0) return false;
    // This button belongs to the menu and not to the page, so it is tested before the page's own
    // controls. It opens the page or, when already open, closes it.
    if (window == screen.find(menu.menuWindow, OptionsMenu::kGameButton)) {
        if (menu.openPage == page)
            menu.close();
        else {
            showChoices();
            menu.open(page, OptionsMenu::kGameButton);
        }
        return true;
    }
    const int parent = screen.parent(window);
    const std::uint32_t id = screen.id(window);
    if (imposterGroup >= 0 && parent == imposterGroup) {
        if (id == 1) chooseImposters(LotImposters::original);
        if (id == 2) chooseImposters(LotImposters::high);
        if (id == 3 && realHousesAllowed()) chooseImposters(LotImposters::realHouses);
        showChoices();
        return true;
    }
    for (const Group& group : groups) {
        if (parent != group.window) continue;
        if (id >= 1 && id <= group.option.values.size()) clickedButton(group, id);
        // Drawn again even when the click changed nothing, so the checks match the stored value.
        // Lot Imposters does the same above, since its choice also decides whether the fade
        // buttons are enabled.
        showChoices();
        return true;
    }
    if (id == kFreeWillOn || id == kFreeWillOff) {
        freeWill = id == kFreeWillOn;
        pendingFreeWill = freeWill;
        changed = true;
        showFreeWill();
        return true;
    }
    // Clicks on the rest of the page are reported as handled too.
    return screen.inside(window, page);
}

void GameOptionsPanel::clickedButton(const Group& group, std::uint32_t id) {
    const std::string key = group.option.savedKey();
    const std::string value = group.option.savedValue(id);
    const std::string* before = valueOf(user, key);
    // A missing value counts as empty text. Clicking the choice that is already stored neither
    // saves nor sets `changed`.
    if ((before ? *before : std::string()) == value) return;
    // Memory is updated before the file, so the choice still holds for this run when saving fails.
    user.values[key] = value;
    changed = true;
    const bool boolean = group.option.kind == wrn::content::OptionControl::Kind::radio && group.option.isBool;
    if (!wrn::content::saveUserProps(saveFolder, {{key, {value, boolean}}}))
        WRN_WARN_ONCE("game options: a choice could not be saved to userProps.xml");
}

bool GameOptionsPanel::takeChanged() { return std::exchange(changed, false); }

void GameOptionsPanel::showFreeWill() {
    if (page < 0) return;
    screen.setChecked(control(kFreeWillOn), freeWill);
    screen.setChecked(control(kFreeWillOff), !freeWill);
}

// Hands over a click once. Two clicks before the owner asks leave just the later state.
std::optional<bool> GameOptionsPanel::takeFreeWill() { return std::exchange(pendingFreeWill, std::nullopt); }

void GameOptionsPanel::chooseImposters(LotImposters choice) {
    if (choice == imposters) return;
    imposters = choice;
    changed = true;
    // Both flags are written together so that a former choice is not left true beside the new one:
    // high saves false and true, original saves false twice.
    const wrn::content::PropsToSave both{
        {"lotRealHouses", {choice == LotImposters::realHouses ? "true" : "false", true}},
        {"lotHighImposters", {choice == LotImposters::high ? "true" : "false", true}}};
    if (!wrn::content::saveZelProps(saveFolder, both)) WRN_WARN_ONCE("game options: Lot Imposters could not be saved");
}

bool GameOptionsPanel::realHousesAllowed() const { return app::realHousesAllowed(user); }

GameOptionsPanel::LotImposters GameOptionsPanel::shownImposters() const { return app::shownImposters(imposters, user); }

LotViewOptions GameOptionsPanel::lotView() const {
    const wrn::content::UserProps users = user; // read from a copy throughout
    return readLotView({users, global, rules}, imposters);
}

} // namespace app
