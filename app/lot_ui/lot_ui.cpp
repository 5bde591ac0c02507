/*
 * Loads the windows shown over a lot and fits them to the screen. load() advances loadStage: at 0
 * it reads the scripts, at 1 it places the panels, looks up their controls and attaches the panel
 * objects, and at 2 it is done. Stage 1 is skipped when a panel that ready() asks for is missing.
 * Windows are integer handles with -1 for none, and anchor() lines panels up with the control
 * panel through marker texts, so that one has to be placed first.
 */
#include "app/lot_ui/lot_ui.h"

#include "app/start/version.h"
#include "diag/log.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <utility>

namespace app {

namespace {

constexpr std::string_view kMarkerEnd = ":bl";

} // namespace

// "0x4000:bl" gives 0x4000, while ":bl" and "0x:bl" give nothing because no digits remain.
std::optional<std::uint32_t> anchorMarkerId(std::string_view text) {
    if (text.size() <= kMarkerEnd.size() || !text.ends_with(kMarkerEnd)) return std::nullopt;
    std::string_view digits = text.substr(0, text.size() - kMarkerEnd.size());
    if (digits.starts_with("0x") || digits.starts_with("0X")) digits.remove_prefix(2);
    // Eight digits fill the 32 bits exactly, so the shifts below lose none.
    if (digits.empty() || digits.size() > 8) return std::nullopt;
    std::uint32_t id = 0;
    for (const char c : digits) {
        // The cast matters: the character tests are undefined for a negative char.
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
        const int digit = std::isdigit(static_cast<unsigned char>(c))
                              ? c - '0'
                              : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
        id = id << 4 | static_cast<std::uint32_t>(digit);
    }
    return id;
}

std::string replaceFirstPlaceholder(std::string_view text, std::string_view value) {
    std::string result(text);
    if (const std::size_t at = result.find("%s"); at != std::string::npos) result.replace(at, 2, value);
    return result;
}

LotUi::LotUi(wrn::ui::Screen& screen, std::int32_t width, std::int32_t height)
    : screen(screen), width(width), height(height) {}

void LotUi::setFolders(wrn::content::UiData& uiData, std::filesystem::path installFolder,
                       std::vector<wrn::content::Product> products, const std::filesystem::path& saveFolder) {
    this->installFolder = std::move(installFolder);
    this->products = std::move(products);
    buildThumbnails = saveFolder / "Thumbnails" / "BuildModeThumbnails.package";
    // Dropping a future waits for its task, which reads the old file.
    coveringColours.reset();
    coveringPicturesTask = {};
    fencePicturesTask = {};
    // These caches remember misses as well, so a picture absent under the old folders would stay
    // absent if they were kept.
    coveringPictures.clear();
    fencePictures.clear();
    // Reads the member, since the parameter of the same name has been moved from.
    gameOptions.readSettings(this->installFolder, saveFolder);
    audioOptions.readSettings(this->installFolder, saveFolder);
    graphicsOptions.readSettings(uiData, this->installFolder, saveFolder);
}

// Drops what was read or built with the old folder. The reward lists go too and wants are marked
// for rebuilding.
void LotUi::setObjectThumbnails(std::filesystem::path folder) {
    objectThumbnailsPath = std::move(folder);
    objectThumbnails.reset();
    objectPictures.clear();
    careerIcons.clear();
    wantsDirty = true;
    aspirationRewards.reset();
    careerRewards.clear();
}

bool LotUi::ready() const { return controlPanel >= 0 && livePanel >= 0 && optionsPanel >= 0; }

int LotUi::child(int window, std::uint32_t id) const {
    for (const int each : screen.children(window))
        if (screen.id(each) == id) return each;
    return -1;
}

// Sets every direct child either way, so a kept one is shown even if it was hidden. A kept handle
// of -1 matches nothing.
void LotUi::keepOnly(int window, std::span<const int> kept) {
    for (const int each : screen.children(window))
        screen.setVisible(each, std::find(kept.begin(), kept.end(), each) != kept.end());
}

// Does one stage per call, so the caller has to keep calling until loadStage is 2.
void LotUi::load() {
    if (loadStage == 0) {
        loadScripts();
        return;
    }
    if (loadStage == 1) finishLoading();
}

int LotUi::loadScript(std::uint32_t instance, int y) {
    // A damaged script costs the lot UI that window, as a missing one does, not the lot.
    try {
        return screen.load(kScriptGroup, instance, 0, y, -1);
    } catch (const std::runtime_error& error) {
        wrn::diag::write(wrn::diag::Level::warning,
                         fmt::format("lot UI: the script 0x{:08X} can't be read: {}", instance, error.what()));
        return -1;
    }
}

void LotUi::loadScripts() {
    controlPanel = loadScript(kControlScript, 0);
    livePanel = loadScript(kLiveScript, 0);
    petPanel = loadScript(kPetScript, 0);
    optionsPanel = loadScript(kOptionsScript, 0);
    // Set before the option pages load, because they work through this menu.
    optionsMenu.menuWindow = optionsPanel;
    optionsMenu.openPage = -1;
    if (optionsPanel >= 0) {
        gameOptions.load(GameOptionsPanel::lot);
        audioOptions.load();
        graphicsOptions.load(GraphicsOptionsPanel::lot);
    }
    buyPanel = loadScript(kBuyScript, 0);
    buildPanel = loadScript(kBuildScript, 0);
    heldPanel = loadScript(kHeldScript, 0);
    hoodPanel = loadScript(kHoodScript, 40);
    hoodStrip = screen.find(hoodPanel, kHoodStrip);
    hoodToggle = screen.find(hoodPanel, kHoodToggle);
    hoodTipTemplate = screen.tip(screen.find(hoodStrip, 5));
    close();
    // Without the control, live and options panels the stage goes straight to 2, and
    // finishLoading, which relies on them, never runs.
    loadStage = ready() ? 1 : 2;
}

void LotUi::finishLoading() {
    // Set before the work, so an exception part way doesn't make the next load() repeat it.
    loadStage = 2;
    // Sits on the bottom edge: a panel 168 high on a 768 screen goes to y 600. The anchoring below
    // measures against this position.
    screen.move(controlPanel, 0, height - screen.height(controlPanel));
    for (const int panel : {livePanel, petPanel, optionsPanel, buyPanel, buildPanel, heldPanel})
        anchor(panel);
    buyModePanel.attach(screen, buyPanel);
    buildModePanel.attach(screen, buildPanel);
    screen.raise(controlPanel);

    liveClock = screen.find(livePanel, kClock);
    livePause = screen.find(livePanel, kPause);
    liveSpeedNormal = screen.find(livePanel, kSpeedNormal);
    liveSpeedHigh = screen.find(livePanel, kSpeedHigh);
    liveSpeedUltra = screen.find(livePanel, kSpeedUltra);
    // The speed buttons are kept through their parent, since keepOnly compares only the panel's
    // direct children.
    const std::array liveKept{liveClock, livePause, screen.parent(liveSpeedNormal)};
    keepOnly(livePanel, liveKept);
    liveZora.attach(screen, livePanel);

    // The pet panel is optional, as ready() doesn't ask for it.
    if (petPanel >= 0) {
        petClock = screen.find(petPanel, kClock);
        petPause = screen.find(petPanel, kPause);
        petSpeedNormal = screen.find(petPanel, kSpeedNormal);
        petSpeedHigh = screen.find(petPanel, kSpeedHigh);
        petSpeedUltra = screen.find(petPanel, kSpeedUltra);
        const std::array petKept{screen.parent(petSpeedNormal), child(petPanel, kPetKept)};
        keepOnly(petPanel, petKept);
        livePet.attach(screen, petPanel);
        screen.setVisible(screen.find(petPanel, kPortraitFrame), false);
    }

    readPortraitFrame();
    skewer.attach(screen, controlPanel);
    queuePanel.attach(screen);
    pauseFrame.attach(screen, width, height);

    screen.setVisible(screen.find(livePanel, kPortraitFrame), false);
    screen.setVisible(screen.find(livePanel, kLiveExtra), false);
    screen.setVisible(screen.find(livePanel, kPetsBackground), false);
    screen.setVisible(screen.find(livePanel, kPeopleBackground), true);
    screen.setChecked(screen.find(controlPanel, kLiveButton), true);
    screen.setVisible(screen.find(optionsPanel, kOptionsHidden), false);

    fundsLabel = child(controlPanel, kFunds);
    wallMenu = child(controlPanel, kWallMenu);
    for (std::size_t i = 0; i < cameraButtons.size(); ++i)
        cameraButtons[i] = child(controlPanel, kCameraButtons[i]);
    screen.setVisible(wallMenu, false);

    setUpVersion(releaseBuild());
}

// A script that can't be read costs a warning and leaves portraitWindows as it was.
void LotUi::readPortraitFrame() {
    try {
        if (const auto script = screen.data().script(kScriptGroup, kLiveScript))
            portraitWindows = readPortraitWindows(*script, screen.data());
    } catch (const std::runtime_error& error) {
        wrn::diag::write(wrn::diag::Level::warning,
                         fmt::format("lot UI: the live panel's portrait can't be read: {}", error.what()));
    }
}

void LotUi::setSize(std::int32_t newWidth, std::int32_t newHeight) {
    // Taken before height is overwritten. Going from 768 to 1080 moves each panel down by 312,
    // which keeps its distance from the bottom edge.
    const std::int32_t down = newHeight - height;
    width = newWidth;
    height = newHeight;
    pauseFrame.layout(width, height);
    // Before loading ends only the size is stored, and finishLoading places the panels by it.
    if (loadStage != 2 || !ready()) return;
    for (const int panel : {controlPanel, livePanel, petPanel, optionsPanel, buyPanel, buildPanel, heldPanel})
        if (panel >= 0) screen.move(panel, screen.x(panel), screen.y(panel) + down);
    if (versionLabel >= 0) screen.move(versionLabel, width - screen.width(versionLabel) - 5, 5);
}

// Adds up the offsets of the control and all its parents: x 10 in a window at x 200 gives 210. A
// handle of -1 gives 0.
int LotUi::left(int handle) const {
    int sum = 0;
    for (int h = handle; h >= 0; h = screen.parent(h))
        sum += screen.x(h);
    return sum;
}

int LotUi::top(int handle) const {
    int sum = 0;
    for (int h = handle; h >= 0; h = screen.parent(h))
        sum += screen.y(h);
    return sum;
}

namespace {

// The first descendant of the window, depth first, whose text is a ":bl" marker.
int markerIn(const wrn::ui::Screen& screen, int window) {
    for (const int each : screen.children(window)) {
        const std::string text = screen.text(each);
        // Only the ending is tested, so a marker with bad digits still ends the search, and
        // anchor() then leaves the window where it is.
        if (text.size() > kMarkerEnd.size() && text.ends_with(kMarkerEnd)) return each;
        if (const int below = markerIn(screen, each); below >= 0) return below;
    }
    return -1;
}

} // namespace

// Does nothing for a missing window, marker or control, so callers can pass panels that failed to
// load.
void LotUi::anchor(int window) {
    if (window < 0) return;
    const int marker = markerIn(screen, window);
    if (marker < 0) return;
    const std::optional<std::uint32_t> id = anchorMarkerId(screen.text(marker));
    if (!id) return;
    const int control = screen.find(controlPanel, *id);
    if (control < 0) return;
    // Shifts the window by the gap between control and marker: with the control at 300, the window
    // at 0 and its marker at 40, the window goes to 260 and the marker lands on 300.
    screen.move(window, left(control) + screen.x(window) - left(marker), top(control) + screen.y(window) - top(marker));
}

void LotUi::setUpVersion(bool release) {
    if (release && !testingCheats) return;
    const int label = screen.findTop(kVersionLabel);
    if (label < 0) return;
    std::string_view version = buildVersion();
    // Cuts build details, so "1.2+abc" becomes "1.2"; without a "+" the whole text stays.
    if (release) version = version.substr(0, version.find('+'));
    screen.setText(label, "v" + std::string(version));
    // Fitted before the move, because the new width decides where the right-aligned label starts.
    screen.fitToText(label);
    screen.move(label, width - screen.width(label) - 5, 5);
    // Stored last, so setSize moves only a label that was placed here.
    versionLabel = label;
}

// The same slot holds the same tool in both lists, so their order must match. The arrays are
// static, which keeps the returned span valid after the call.
std::span<const std::uint32_t> LotUi::sharedButtons() const {
    static constexpr std::array<std::uint32_t, 9> kBuy{0xCC607031, 0xCC607030, 0xCC607032, 0xAE,      0xCC607035,
                                                       0xCC607036, 0xCC6070AF, 0xCC607033, 0xCC607034};
    static constexpr std::array<std::uint32_t, 9> kBuild{0xA5, 0xAB, 0xA4, 0xAE, 0xAA, 0xA3, 0xAF, 0xA1, 0xA2};
    if (mode == buy) return kBuy;
    if (mode == build) return kBuild;
    return {};
}

} // namespace app
