/*
 * Builds the game controller and holds a few of its small helpers. The constructor first sizes the
 * UI, then connects the callbacks in `seams` to Game methods, and after that makes the screens and
 * tools that these callbacks reach. The scene assets load on a background thread while the main
 * thread goes on. Saved settings are applied once the lot screen has its folders, and sound and
 * the log of empty parts come last. Several callbacks test their part when called, because they
 * are connected before it is made.
 */
#include "app/game/game.h"

#include "app/camera/camera_height.h"
#include "app/cursors/cursors.h"
#include "app/dialogs/cheat_console.h"
#include "app/game/graphics_options.h"
#include "app/game/ui_scale.h"
#include "app/lot/lot_pointer.h"
#include "app/lot_light/lot_light_base.h"
#include "app/lot_ui/lot_ui.h"
#include "app/neighborhood/neighborhood_life.h"
#include "app/neighborhood_ui/neighborhood_ui.h"
#include "app/panels/pie_menu.h"
#include "app/tools/buy_hand.h"
#include "content/install/installed_packs.h"
#include "content/settings/user_props.h"
#include "scene/assets/assets.h"

#include <fmt/format.h>

#include <cmath>
#include <stdexcept>

namespace app {
namespace {

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    // The separator depends on the text so far, not on a counter: "a" and "b" give "a, b", and an
    // empty list gives an empty string.
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

} // namespace

// `ui`, `renderer` and `options` are kept as references, so the caller's objects must outlive the
// game. `platform` is moved into the member, so the body must use `this->platform`; the bare name
// is the emptied parameter.
Game::Game(wrn::content::UiData& ui, wrn::ui::Fonts& fonts, wrn::render::IRenderer& renderer,
           const std::filesystem::path& install, const MenuOptions& options, GamePlatform platform)
    : ui(ui), renderer(renderer), install(install), options(options), platform(std::move(platform)),
      windowWidth(options.windowWidth), windowHeight(options.windowHeight), screen(ui, fonts) {
    // The UI's size can differ from the window's, so both are kept. This comes before the menu and
    // the screens, which are laid out with `uiWidth` and `uiHeight`.
    const UiScale scale = uiScaleFor(options.uiScale, windowWidth, windowHeight);
    uiScale = scale.factor;
    uiWidth = scale.width;
    uiHeight = scale.height;

    // The callbacks from here on capture `this`. That holds because a Game can be neither copied
    // nor moved, so its address stays the same for its whole life.
    seams.menuClicked = [this](std::int32_t window, std::uint32_t id) { menuClicked(window, id); };
    seams.showChooser = [this] { showChooser(); };
    seams.fitBackdrop = [this] { fitBackdrop(); };
    seams.lotClicked = [this](float x, float y) { lotClicked(x, y); };
    seams.toggleNight = [this] { toggleNight(); };
    seams.enterLot = [this](std::uint32_t lot) { enterLot(lot); };
    seams.lotMouse = [this](const wrn::platform::Event& event, float x, float y) { lotMouse(event, x, y); };
    seams.saveLot = [this] { return saveLot(); };
    wireLotMouse();
    // The lot screen is made further down, so it is looked up at the time of the call; until then
    // the answer is an empty list.
    handSeams.designedColours = [this](bool restore) {
        return lotUi ? lotUi->designedColours(restore) : std::vector<wrn::content::RecolourChoice>{};
    };
    seams.setLotPickPoint = [this](float x, float y) { lotMouseState.pickPoint = std::array<float, 2>{x, y}; };
    // The object is read from `lotMouseState` only after the menu has opened, and is narrowed to
    // 16 bits. An empty optional means that no menu opened, which differs from a menu on object 0.
    seams.openGroundMenu = [this](int x, int y) {
        if (!openGroundMenu(static_cast<float>(x), static_cast<float>(y))) return std::optional<std::int16_t>{};
        return std::optional<std::int16_t>(static_cast<std::int16_t>(lotMouseState.pieObject));
    };
    seams.lotKey = [this](const wrn::platform::Event& event) { return lotKey(event); };
    seams.lotAction = [this](int action) { lotAction(action); };
    seams.lotHotkey = [this](LotHotkey hotkey, const wrn::platform::Event& event) { runLotHotkey(hotkey, event); };
    wireLotActions();
    // Set after `wireLotActions`, so this handler stands even if that call fills the same slot.
    lotActions.saveLotShown = [this](LotActionServices::SaveDone done) { saveLotShown(std::move(done)); };
    seams.lotViewKey = [this](wrn::platform::Key key) { return lotView.key(key, orbit); };
    seams.cameraDrag = [this](const wrn::platform::Event& event, float x, float y) { cameraDrag(event, x, y); };
    seams.fadeOutMusic = [this](const std::string& name, double milliseconds) {
        if (audio) audio->fadeOutMusic(name, milliseconds);
    };
    seams.startMusic = [this](const std::string& name) {
        if (audio) audio->startMusic(name);
    };
    hoodBuilder = buildNeighborhoodTask;

    gameWide.emplace(options.saveFolder);
    setUpMenu();
    // The menu's Zora differ from run to run.
    std::mt19937 random(static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count()));
    pickMenuZora(random);
    setUpTiles();
    showPage();
    setUpNeighborhoodUi();
    pieMenuUi = makePart<PieMenuUi>(screen, ui);
    // `this->platform` is needed here: the parameter of the same name was moved from in the
    // initialiser list.
    cursors = makePart<Cursors>(this->install, ui, this->platform.createCursor);
    seams.showCursor = [this](int cursor) {
        if (cursors) cursors->show(cursor);
    };
    seams.showDragArrow = [this](float angle) {
        if (cursors) cursors->showDragArrow(angle);
    };
    lotPointer = makePart<LotPointer>();
    wireLeaving();
    seams.forSaleBox = [this] { openForSaleBox(); };
    // The task gets its own copy of the folder and so touches no member of the game from its
    // thread. `share` lets several readers wait for the one result, where a plain future gives it
    // once. An exception in the load is kept and thrown at whoever asks for the value.
    assets = std::async(std::launch::async, [folder = this->install] {
                 return std::make_shared<wrn::scene::Assets>(folder);
             }).share();
    setUpPreview();
    std::vector<wrn::content::Product> products = wrn::content::findProducts(this->install);
    // The mask must be taken before `setFolders` below, which moves the product list away.
    installedPacks = wrn::content::installedPacksMask(products);
    lotUi = makePart<LotUi>(screen, uiWidth, uiHeight);
    buyHand = makePart<BuyHand>();
    cameraHeight = makePart<CameraHeight>();
    cheatConsole = makePart<CheatConsole>();
    wireGameDialogs();
    wireLotPictures();
    lotUi->setFolders(ui, this->install, std::move(products), options.saveFolder);
    wireHandGlue();
    hoodUi->audioOptions.takeSettings(lotUi->audioOptions);
    hoodUi->gameOptions.takeSettings(lotUi->gameOptions);
    // The lot screen's page gets the window size and UI scale first, since the neighborhood
    // screen's page takes its settings from it two lines on.
    lotUi->graphicsOptions.setWindowSize(windowWidth, windowHeight);
    lotUi->graphicsOptions.setUiScale(options.uiScale);
    hoodUi->graphicsOptions.takeSettings(lotUi->graphicsOptions);
    seams.graphicsOptionsAccepted = [this] { applyGraphicsPage(hoodUi->graphicsOptions); };
    // The capture copies the handler already in the slot before the assignment replaces it. Other
    // pages still go to that handler, and only "Graphics" is shown here. Whatever sets the earlier
    // handler has to run before this line.
    seams.openOptionsPage = [this, act = seams.openOptionsPage](const std::string& page) {
        if (page != "Graphics") return act(page);
        hoodUi->graphicsOptions.show(true);
    };
    seams.gameOptionsAccepted = [this] { applyGameOptions(hoodUi->gameOptions); };
    screen.onPress = [this](int window) { playPressSound(window); };
    seams.audioOptionsAccepted = [this] { applyAudioPage(hoodUi->audioOptions); };
    setUpPortraitServices();
    // The first flag says that a storey above can still be shown, the second that one below can.
    // With storeys 0 to 2 and storey 2 shown, the pair is false, true.
    seams.storeyLimits = [this] {
        return std::optional<std::array<bool, 2>>(
            {lotView.storey<lotView.highestStorey, lotView.storey> lotView.lowestStorey});
    };
    seams.ceilingsShown = [this] { return std::optional<bool>(lotCeilings); };
    // A setting that is missing from the saved properties counts as off.
    rotateCameraZora1Mode =
        wrn::content::readUserProps(options.saveFolder).flag("rotateCameraZora1Mode").value_or(false);
    uiScalePercent = options.uiScale;
    // The window opened at the saved display's size; its water, sky, frame limit and look start here.
    const GraphicsOptionsPanel::Display& saved = lotUi->graphicsOptions.current;
    // Either source turns the pool look on: with realistic water off and `poolStylePonds` given in
    // the options, the result is 1. The sky below follows the saved display alone.
    poolStylePonds = saved.realisticWater || options.poolStylePonds ? 1 : 0;
    poolStyleSea = saved.realisticWater || options.poolStyleSea ? 1 : 0;
    realisticSky = saved.realisticSky ? 1 : 0;
    frameLimit = saved.frameLimit;
    drawDisplay(renderer, saved);
    const LotLightOptions lotLight = lotLightOptions();
    lotLightSwitches = {lotLight.heightMapShadows, lotLight.portalLighting};
    applyGraphicsOptions();
    // `frameLimit` has to hold the saved value by now, as this turns it into screen waits and
    // clock pacing.
    applyFrameLimit();

    ensureAudio();
    // A run that takes a picture starts without the splash music. `audio` can still be empty after
    // `ensureAudio`, hence the test.
    if (audio && options.picturePath.empty()) audio->startMusic("splash");
    playStartSound();
    // Asked last, so that parts made during construction are not reported as empty.
    if (const std::vector<std::string> missing = missingParts(); !missing.empty())
        wrn::diag::write(wrn::diag::Level::info, "not part of this version yet: " + joined(missing));
}

// The neighborhood's screen, with no window until a neighborhood is shown; its clicks, lots, bins, card and tag.
void Game::setUpNeighborhoodUi() {
    // Made before the callbacks below, which use `hoodUi` without a null test; it must exist
    // whenever one of them can run.
    hoodUi = makePart<NeighborhoodUi>(screen, ui, uiWidth, uiHeight);
    seams.neighborhoodClicked = [this](std::int32_t window) { return hoodUi->clicked(window); };
    seams.lotToEnter = [this] { return hoodUi->lotToEnter(); };
    seams.hideCard = [this] { hoodUi->hideCard(); };
    seams.lotClickable = [this](std::uint32_t lot) { return hoodUi->clickable(lot); };
    seams.lotForSale = [this](std::uint32_t lot) { return hoodUi->forSale(lot); };
    seams.binOpen = [this] { return hoodUi->bin != NeighborhoodUi::Bin::none; };
    seams.showCard = [this](std::uint32_t lot, wrn::ui::Point at) { hoodUi->showCard(lot, at.x, at.y); };
    seams.showTag = [this](std::uint32_t lot, std::optional<std::array<float, 2>> at) {
        // The screen places in whole units: the tag's point is rounded, where a card's is truncated.
        if (!at) return hoodUi->showTag(0, 0, 0);
        // `lround` takes halves away from zero: 10.5 becomes 11 and -10.5 becomes -11. A missing
        // point has already returned above, with lot 0 at 0, 0.
        hoodUi->showTag(lot, static_cast<std::int32_t>(std::lround((*at)[0])),
                        static_cast<std::int32_t>(std::lround((*at)[1])));
    };
}

// The menu and its description window keep to the middle of the UI; the division truncates toward zero.
void Game::centreMenu() {
    // A UI 1000 wide and a menu 801 wide give 99. A menu wider than the UI gets a negative
    // position and hangs over both sides equally, to within a unit.
    menuX = (uiWidth - screen.width(menuWindow)) / 2;
    menuY = (uiHeight - screen.height(menuWindow)) / 2;
    screen.move(menuWindow, menuX, menuY);
    // The description window takes the menu's corner and is not centred by its own size, so the
    // two stay aligned.
    screen.move(previewWindow, menuX, menuY);
}

void Game::playStartSound() {
    if (!audio || options.soundToPlay.empty()) return;
    // The returned length doubles as the result: zero or less is logged as a sound that did not
    // play.
    const double seconds = audio->playName(options.soundToPlay);
    if (seconds > 0)
        wrn::diag::write(wrn::diag::Level::info,
                         fmt::format("audio: played {} for {:.2f} s", options.soundToPlay, seconds));
    else
        wrn::diag::write(wrn::diag::Level::info, fmt::format("audio: {} did not play", options.soundToPlay));
}

// The live lot, the lot's daylight, the TV stations, both views' effects and the imposter baker are made with what
// they show, so their absence before it is no missing part.
std::vector<std::string> Game::missingParts() const {
    // The flag is true when the owner is empty. A new part has to be added here by hand, in the
    // order of its declaration in the class, or its absence goes unreported.
    const std::pair<const char*, bool> parts[] = {
        {"preview description box", !previewDescription},
        {"camera height", !cameraHeight},
        {"Change Appearance", !changeAppearance},
        {"cheat console", !cheatConsole},
        {"quit box", !quitBox},
        {"game dialogs", !gameDialogs},
        {"buy hand", !buyHand},
        {"lot UI", !lotUi},
        {"pie menu UI", !pieMenuUi},
        {"neighborhood UI", !hoodUi},
        {"cursors", !cursors},
    };
    std::vector<std::string> names;
    for (const auto& [name, empty] : parts)
        if (empty) names.emplace_back(name);
    return names;
}

wrn::render::Camera Game::menuCamera() {
    wrn::render::Camera camera;
    // With z up, the eye stands about 17.3 units from the origin and looks down on it at roughly
    // 35 degrees.
    camera.eye = {10, -10, 10};
    camera.target = {0, 0, 0};
    camera.fovY = 0.7f;
    camera.fovX = 0;
    camera.far = 500;
    camera.near = 0;
    camera.up = {0, 0, 1};
    return camera;
}

bool Game::dialogOpen() const {
    // A dialog whose window is not in this list does not count as open. The ids are copied at the
    // call, so the answer holds for that moment only.
    const std::int32_t windows[] = {quitBoxWindow,     objectErrorWindow,      babyNameWindow,         phoneBookWindow,
                                    typePickerWindow,  changeAppearanceWindow, behaviourMessageWindow, forSaleWindow,
                                    savingPopupWindow, designDialogWindow};
    for (const std::int32_t window : windows)
        if (window >= 0) return true;
    return false;
}

Game::~Game() = default;

GamePlatform::GamePlatform() = default;
GamePlatform::GamePlatform(const GamePlatform&) = default;
GamePlatform::GamePlatform(GamePlatform&&) noexcept = default;
GamePlatform& GamePlatform::operator=(const GamePlatform&) = default;
GamePlatform& GamePlatform::operator=(GamePlatform&&) noexcept = default;
GamePlatform::~GamePlatform() = default;

} // namespace app
