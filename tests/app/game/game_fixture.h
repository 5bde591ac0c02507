/*
 * Lets a test run a whole Game without a window, a graphics card or installed game data, and look
 * into its state. GameTest writes a synthetic install, and its makeGame builds the Game over a
 * FrameRenderer and the functions of a ScriptedPlatform. Those two note calls in one shared log,
 * so a test can check the order of drawing calls against platform calls. What the game is told
 * (events, time, window state, results of drawing) comes from plain fields the test sets.
 * GameTestAccess reads, writes and calls the Game's members directly. Options, sound and UI
 * entries have to be chosen before makeGame, which takes them up.
 */
#pragma once

#include "app/game/game.h"
#include "app/widgets/description_box.h"

#include "content/ui/ui_data.h"
#include "support/lot_ui_scripts.h"
#include "support/neighborhood_ui_scripts.h"
#include "support/recording_sound_port.h"
#include "support/sample_ui.h"
#include "support/stub_renderer.h"
#include "support/synthetic_install.h"
#include "support/temp_folder.h"
#include "support/ui_package.h"
#include "ui/fonts/fonts.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace app {

// Reaches the Game's state the way only tests may.
struct GameTestAccess {
    // `auto&` hands out the member itself with its own type, so a test can assign through it, as
    // in hoodRefresh(game) = task. Accessors that return a plain value give a copy taken at the
    // call, which does not follow the game afterwards.
    static auto& assets(Game& game) { return game.assets; }
    static auto& tilePictures(Game& game) { return game.tilePictures; }
    static auto& hoodRefresh(Game& game) { return game.hoodRefresh; }
    static auto& hoodBuild(Game& game) { return game.hoodBuild; }
    static auto& lotBuild(Game& game) { return game.lotBuild; }
    static auto& lotSimulation(Game& game) { return game.lotSimulation; }
    static auto& lotFreeing(Game& game) { return game.lotFreeing; }
    static auto& surroundings(Game& game) { return game.surroundingsTask; }
    // The worker number goes through at(), which throws for a number outside the table, so a wrong
    // index ends the test with an exception instead of reading a stray element.
    static auto& houseBuild(Game& game, int worker) { return game.houseWorkers.at(worker).task; }
    // The ground around the lot, its fading and the neighbour houses.
    static auto& surroundingsTable(Game& game) { return game.surroundings; }
    static auto& surroundingsKey(Game& game) { return game.surroundingsKey; }
    static auto& skirtSource(Game& game) { return game.skirtSource; }
    static auto& fadedImposters(Game& game) { return game.fadedImposters; }
    static auto& lotViewOptions(Game& game) { return game.lotViewOptions; }
    static auto& houses(Game& game) { return game.houses; }
    static auto& housesToBuild(Game& game) { return game.housesToBuild; }
    static auto& houseWorker(Game& game, int worker) { return game.houseWorkers.at(worker); }
    // The same member as sharedImages further down, here open to writing; that one is read-only.
    static auto& sharedImagesTable(Game& game) { return game.sharedImages; }
    static void showMargin(Game& game, std::int32_t margin) { game.showMargin(margin); }
    // The ring is taken by value and moved on into the game. A test that wants to compare against
    // it afterwards has to keep what it needs beforehand. The other accessors that take a built
    // part by value work the same way.
    static void addSurroundings(Game& game, Game::SurroundingsBuilt ring) { game.addSurroundings(std::move(ring)); }
    // A copy of the flags as they are now. Call it again after a step that changes what is shown,
    // since the earlier vector stays as it was.
    static std::vector<std::uint8_t> lotShownFlags(const Game& game) { return game.lotShownFlags(); }
    static void applyLotViewOptions(Game& game) { game.applyLotViewOptions(); }
    static void fadeProps(Game& game, const std::array<float, 3>& eye) { game.fadeProps(eye); }
    static void unfadeImposters(Game& game) { game.unfadeImposters(); }
    static void applyNeighborHouses(Game& game) { game.applyNeighborHouses(); }
    static void startNeighborHouses(Game& game) { game.startNeighborHouses(); }
    static void showNeighborHouses(Game& game) { game.showNeighborHouses(); }
    static void buildNextNeighborHouse(Game& game, std::size_t worker) { game.buildNextNeighborHouse(worker); }
    static void addNeighborHouse(Game& game, Game::NeighborBuilt house) { game.addNeighborHouse(std::move(house)); }
    static std::vector<std::array<float, 4>> tilesTakenFrom(const Game& game, const wrn::scene::LotFootprint& lot) {
        return game.tilesTakenFrom(lot);
    }
    static auto& bakersFreeing(Game& game) { return game.bakersFreeing; }
    // The imposter baker.
    static auto& imposterBaker(Game& game) { return game.imposterBaker; }
    static bool& impostersHigh(Game& game) { return game.impostersHigh; }
    static bool& shownPoolStyleSea(Game& game) { return game.shownPoolStyleSea; }
    static bool& shownPoolStylePonds(Game& game) { return game.shownPoolStylePonds; }
    // Asks for the path from a const game, with the folder and the style given by the caller, so a
    // test can compare both styles without changing the game's own options.
    static std::filesystem::path imposterCache(const Game& game, const std::filesystem::path& folder, bool realistic) {
        return game.imposterCache(folder, realistic);
    }
    static void startImposterBaker(Game& game, bool high) { game.startImposterBaker(high); }
    static void stepImposterBaker(Game& game) { game.stepImposterBaker(); }
    static void freeImposterBaker(Game& game) { game.freeImposterBaker(); }
    static std::uint64_t& lastFrame(Game& game) { return game.lastFrame; }
    static std::uint64_t& lastTimingsReport(Game& game) { return game.lastTimingsReport; }
    static bool& lotShown(Game& game) { return game.lotShown; }
    static bool& hoodShown(Game& game) { return game.hoodShown; }
    static std::uint32_t& playedLotNumber(Game& game) { return game.playedLotNumber; }
    static wrn::ui::Screen& screen(Game& game) { return game.screen; }
    // The game keeps ownership. The pointer is null while the game holds no such part and dangles
    // once the game replaces or frees it, so fetch it again after a step that may do so.
    static LotUi* lotUi(Game& game) { return game.lotUi.get(); }
    static PieMenuUi* pieMenuUi(Game& game) { return game.pieMenuUi.get(); }
    static GameSeams& seams(Game& game) { return game.seams; }
    static Orbit& orbit(Game& game) { return game.orbit; }
    // The button state is handed out as copies, so tests change it by sending events. The left
    // button's flag alone has a second, writable accessor, heldLeftButton.
    static std::uint8_t heldButtons(const Game& game) { return game.heldButtons; }
    static std::uint8_t swallowedButtons(const Game& game) { return game.swallowedButtons; }
    static bool leftButtonDown(const Game& game) { return game.leftButtonDown; }
    static bool& scriptedEvent(Game& game) { return game.scriptedEvent; }
    static bool& lotPlayed(Game& game) { return game.lotPlayed; }
    static bool& rotateCameraZora1Mode(Game& game) { return game.rotateCameraZora1Mode; }
    static bool running(const Game& game) { return game.running; }
    // Sets the flag and nothing else; no loop is started. A test that calls frame() by itself can
    // use it to see whether the frame cleared the flag.
    static void setRunning(Game& game) { game.running = true; }
    // A copy, unlike the window ids after it: those are references, so a test can pretend a window
    // is open by writing an id, or close it in the game's eyes.
    static std::int32_t menuWindow(const Game& game) { return game.menuWindow; }
    static std::int32_t& previewWindow(Game& game) { return game.previewWindow; }
    static std::int32_t& quitBoxWindow(Game& game) { return game.quitBoxWindow; }
    static std::int32_t& forSaleWindow(Game& game) { return game.forSaleWindow; }
    static std::int32_t& phoneBookWindow(Game& game) { return game.phoneBookWindow; }
    static std::int32_t& windowWidth(Game& game) { return game.windowWidth; }
    static std::int32_t& windowHeight(Game& game) { return game.windowHeight; }
    // Looks through the owning pointer without a check, so the part must exist already. The
    // accessors that return a pointer are the ones to ask when it may be absent.
    static LotPointer& lotPointer(Game& game) { return *game.lotPointer; }
    static Cursors& cursors(Game& game) { return *game.cursors; }
    // Both sizes in one value, width first, for comparing in a single expectation. To change them
    // use windowWidth and windowHeight above, which refer to the game's own fields.
    static std::pair<std::int32_t, std::int32_t> windowSize(const Game& game) {
        return {game.windowWidth, game.windowHeight};
    }
    static void frame(Game& game) { game.frame(); }

    // The main menu.
    static std::int32_t beaconWindow(Game& game) { return game.beaconWindow; }
    static auto& beacon(Game& game) { return game.beacon; }
    static auto& neighborhoods(Game& game) { return game.neighborhoods; }
    static const auto& tileWindows(Game& game) { return game.tileWindows; }
    static const auto& tileVideos(Game& game) { return game.tileVideos; }
    static std::int32_t& page(Game& game) { return game.page; }
    static std::int32_t pageCount(Game& game) { return game.pageCount; }
    static std::int32_t& chosenNeighborhood(Game& game) { return game.chosenNeighborhood; }
    // Reaches one level deeper, into the waiting flag of the first click's record; the rest of
    // that record stays out of the tests' reach.
    static bool firstClickWaits(Game& game) { return game.firstClick.waiting; }
    static bool worldTakesMouse(Game& game) { return game.worldTakesMouse; }
    static std::uint32_t& installedPacks(Game& game) { return game.installedPacks; }
    static void fitBackdrop(Game& game) { game.fitBackdrop(); }
    static void playBeacon(Game& game) { game.playBeacon(); }
    static void showBeacon(Game& game) { game.showBeacon(); }
    // The generator is passed by reference, so each call moves on the caller's random sequence.
    // Two calls with one generator continue the sequence; for the same choice again, start from a
    // generator with the same seed.
    static void pickMenuZora(Game& game, std::mt19937& random) { game.pickMenuZora(random); }
    static void showPage(Game& game) { game.showPage(); }
    static void showPreview(Game& game) { game.showPreview(); }
    static void menuClicked(Game& game, std::int32_t window, std::uint32_t id) { game.menuClicked(window, id); }
    static void showChooser(Game& game) { game.showChooser(); }
    static void closeChooser(Game& game) { game.closeChooser(); }
    static void openNeighborhood(Game& game) { game.openNeighborhood(); }

    // The neighborhood.
    static auto& hoodBuilder(Game& game) { return game.hoodBuilder; }
    static Game::Built& built(Game& game) { return game.built; }
    static std::filesystem::path& hoodFolder(Game& game) { return game.hoodFolder; }
    static std::uint16_t& hoodIdentity(Game& game) { return game.hoodIdentity; }
    static std::uint16_t& previousHoodIdentity(Game& game) { return game.previousHoodIdentity; }
    static std::uint8_t& poolStyleSea(Game& game) { return game.poolStyleSea; }
    static std::uint8_t& poolStylePonds(Game& game) { return game.poolStylePonds; }
    // Sea first, ponds second. These are the values noted as shown, kept apart from the
    // poolStyleSea and poolStylePonds settings above, so a test can change a setting and see
    // whether the shown state has followed.
    static std::pair<bool, bool> shownWater(const Game& game) {
        return {game.shownPoolStyleSea, game.shownPoolStylePonds};
    }
    // A copy for checking; pendingLotOf further down gives the same member for writing.
    static std::uint32_t pendingLot(const Game& game) { return game.pendingLot; }
    static std::int32_t hoodCursor(const Game& game) { return game.hoodCursor; }
    static const auto& tagPoint(const Game& game) { return game.tagPoint; }
    static std::uint32_t taggedLot(const Game& game) { return game.taggedLot; }
    // The same flag as leftButtonDown, but as a reference, so a test can put the game in the
    // middle of a press without sending the event.
    static bool& heldLeftButton(Game& game) { return game.leftButtonDown; }
    static NeighborhoodUi& hoodUi(Game& game) { return *game.hoodUi; }
    static FreeCamera* freeCamera(Game& game) { return game.freeCamera.get(); }
    static std::array<float, 2> lotViewDirection(const Game& game) { return game.lotViewDirection; }
    static const std::vector<std::uint8_t>& shownInstances(const Game& game) { return game.shownInstances; }
    // The owner of the camera and not the camera, so a test can put one in or take it away.
    // freeCamera above gives the pointer inside, null when there is none.
    static auto& freeCameraPart(Game& game) { return game.freeCamera; }
    static wrn::scene::EffectTerrain& hoodTerrain(Game& game) { return game.hoodTerrain; }
    static FreeCamera::Ground hoodFreeGround(const Game& game) { return game.hoodFreeGround(); }
    static FreeCamera::Bounds hoodFreeBounds(const Game& game) { return game.hoodFreeBounds(); }
    static void stepNeighborhood(Game& game, std::uint64_t now) { game.stepNeighborhood(now); }
    static float& uiScale(Game& game) { return game.uiScale; }
    static void showNeighborhood(Game& game, Game::Built built) { game.showNeighborhood(std::move(built)); }
    static void refreshNeighborhood(Game& game) { game.refreshNeighborhood(); }
    static void applySeaWater(Game& game) { game.applySeaWater(); }
    static void toggleNight(Game& game) { game.toggleNight(); }
    static void placeBeacons(Game& game, std::uint64_t now) { game.placeBeacons(now); }
    static void lotClicked(Game& game, float x, float y) { game.lotClicked(x, y); }
    static void showLotTag(Game& game) { game.showLotTag(); }
    static void startFromOptions(Game& game) { game.startFromOptions(); }
    // Empty when the game finds no place on the UI for the lot, so check the result before reading
    // the point.
    static std::optional<wrn::ui::Point> lotCentreOnUi(const Game& game, std::uint32_t lot) {
        return game.lotCentreOnUi(lot);
    }
    // Entering a lot.
    static void enterLot(Game& game, std::uint32_t lot) { game.enterLot(lot); }
    static auto& lotServices(Game& game) { return game.lotServices; }
    static auto& lotTask(Game& game) { return game.lotTask; }
    // Read-only here; lotPackageOf near the end gives the same path for writing.
    static const std::filesystem::path& lotPackage(const Game& game) { return game.lotPackage; }
    static std::uint64_t lotEnteredAt(const Game& game) { return game.lotEnteredAt; }
    static auto& houseAssets(Game& game, int worker) { return game.houseWorkers.at(worker).assets; }
    static auto& houseAssetsTask(Game& game, int worker) { return game.houseWorkers.at(worker).assetsTask; }
    // Showing a lot and its frame.
    static void showLot(Game& game, LotBuilt shown) { game.showLot(std::move(shown)); }
    static void updateLot(Game& game, std::uint64_t now) { game.updateLot(now); }
    static const auto& sharedImages(const Game& game) { return game.sharedImages; }
    static const auto& hoodOrbit(const Game& game) { return game.hoodOrbit; }
    static const auto& lotPicker(const Game& game) { return game.lotPicker; }
    // One of two overloads told apart by const. A Game& picks the writable one below; to get this
    // read-only view the game must be passed as const.
    static const wrn::scene::Scene& lotScene(const Game& game) { return game.lotScene; }
    static double lotRunningTime(const Game& game) { return game.lotRunningTime; }
    static bool lotJustShown(const Game& game) { return game.lotJustShown; }
    // Tells only whether the part is there, which needs no knowledge of its type. lotLife below
    // hands out the part, and putLotLife puts a test's own one in.
    static bool hasLotLife(const Game& game) { return game.lotLife != nullptr; }
    static LotLife* lotLife(Game& game) { return game.lotLife.get(); }
    static void startLotLife(Game& game) { game.startLotLife(); }
    static void startTvStations(Game& game) { game.startTvStations(); }
    static void updateTvStations(Game& game) { game.updateTvStations(); }
    static auto& tvStations(Game& game) { return game.tvStations; }
    static auto& broadcasts(Game& game) { return game.broadcasts; }
    static double& tvClockMs(Game& game) { return game.tvClockMs; }
    static auto& tvReadsFreeing(Game& game) { return game.tvReadsFreeing; }
    static auto& drift(Game& game) { return game.drift; }
    static void stepHoodOrbit(Game& game, float dt) { game.stepHoodOrbit(dt); }
    static bool hasLotDaylight(const Game& game) { return game.lotDaylight != nullptr; }
    // The owner, so a test can reset or replace the part; hasLotDaylight above is enough to check
    // that it is there.
    static auto& lotDaylight(Game& game) { return game.lotDaylight; }
    // Read-only; releasedPreparedOf gives the same member for writing, for instance to empty it
    // between two checks.
    static const auto& releasedPrepared(const Game& game) { return game.releasedPrepared; }

    // The lot's mouse.
    static LotMouse& lotMouse(Game& game) { return game.lotMouseState; }
    static LotMouseServices& lotMouseServices(Game& game) { return game.lotMouseServices; }
    static wrn::scene::Scene& lotScene(Game& game) { return game.lotScene; }
    static bool openGroundMenu(Game& game, float x, float y) { return game.openGroundMenu(x, y); }
    static void lotMouseEvent(Game& game, const wrn::platform::Event& event, float x, float y) {
        game.lotMouse(event, x, y);
    }
    // The played lot's portraits and a scripted run on a lot.
    static PortraitServices& portraitServices(Game& game) { return game.portraitServices; }
    static wrn::scene::ScenePose& lotPose(Game& game) { return game.lotPose; }
    static std::vector<std::int16_t>& household(Game& game) { return game.household; }
    static bool& householdDrawn(Game& game) { return game.householdDrawn; }
    static std::optional<std::int16_t>& pendingRedraw(Game& game) { return game.pendingRedraw; }
    // These three take a seed, while drawZoraPortrait below takes a running generator. Passing the
    // same seed again gives the drawing code the same start, so results can be compared.
    static void drawHousehold(Game& game, std::uint64_t seed) { game.drawHousehold(seed); }
    static void redrawPortrait(Game& game, std::uint64_t seed) { game.redrawPortrait(seed); }
    static void drawNeighborPortrait(Game& game, std::uint64_t seed) { game.drawNeighborPortrait(seed); }
    // An empty result means that no picture was made. The generator is the caller's own and moves
    // on as the game draws numbers from it.
    static std::optional<wrn::tga::Pixels> drawZoraPortrait(Game& game, std::int16_t zora, std::mt19937& generator) {
        return game.drawZoraPortrait(zora, generator);
    }
    // `auto` without a reference: the place is returned by value, and its type is whatever the
    // game's method returns. The joints below work alike.
    static auto drawnZoraPlace(const Game& game, std::int16_t zora) { return game.drawnZoraPlace(zora); }
    static auto drawnZoraJoints(const Game& game, std::int16_t zora) { return game.drawnZoraJoints(zora); }
    static bool takePicture(Game& game) { return game.takePicture(); }
    static void clickPanels(Game& game) { game.clickPanels(); }
    static void finalLotSteps(Game& game) { game.finalLotSteps(); }
    static void leftClickPanel(Game& game, int x, int y) { game.leftClickPanel(x, y); }
    static std::int32_t& changeAppearanceWindow(Game& game) { return game.changeAppearanceWindow; }
    // The lot's keys and actions, the camera's Zora and the camera drags.
    static int lotKey(Game& game, const wrn::platform::Event& event) { return game.lotKey(event); }
    static void lotAction(Game& game, int action) { game.lotAction(action); }
    static LotActionServices& lotActions(Game& game) { return game.lotActions; }
    static LotView& lotView(Game& game) { return game.lotView; }
    static bool& lotUnsaved(Game& game) { return game.lotUnsaved; }
    static bool lotCeilings(const Game& game) { return game.lotCeilings; }
    static std::int16_t& trackedZora(Game& game) { return game.trackedZora; }
    static std::int32_t& hoodAfterQuit(Game& game) { return game.hoodAfterQuit; }
    // Leaving a lot and the quit box.
    static void leaveLot(Game& game) { game.leaveLot(); }
    // The neighborhood is optional, and an empty one is passed on as it is. A test has to cover
    // both, since the game gets no number to go to in the second case.
    static void leaveFor(Game& game, std::optional<unsigned long> hood) { game.leaveFor(hood); }
    static void askToLeave(Game& game, std::optional<unsigned long> hood) { game.askToLeave(hood); }
    static void openQuitBox(Game& game, bool offerSaving, bool leaving) { game.openQuitBox(offerSaving, leaving); }
    static void closeQuitBox(Game& game) { game.closeQuitBox(); }
    static void windowClicked(Game& game, std::int32_t window) { game.windowClicked(window); }
    static QuitBox& quitBox(Game& game) { return *game.quitBox; }
    // Three states: empty, true and false. Check has_value() first, because an optional that holds
    // false still counts as filled.
    static const std::optional<bool>& pausedBeforeQuitBox(const Game& game) { return game.pausedBeforeQuitBox; }
    static std::int32_t& currentNeighborhood(Game& game) { return game.currentNeighborhood; }
    static std::uint32_t& pendingLotOf(Game& game) { return game.pendingLot; }
    static auto& releasedPreparedOf(Game& game) { return game.releasedPrepared; }
    static DialogBox& forSaleBox(Game& game) { return game.forSaleBox; }
    // Overloaded on const with the copy near the end of the struct. With a Game& this one is
    // chosen and can be assigned to.
    static std::int32_t& savingPopupWindow(Game& game) { return game.savingPopupWindow; }
    static std::optional<Orbit::Point> zoraRoot(const Game& game, std::int16_t zora, std::string_view joint) {
        return game.zoraRoot(zora, joint);
    }
    static bool centreOnZora(Game& game, std::int16_t zora) { return game.centreOnZora(zora); }
    static void trackZora(Game& game, std::int16_t zora) { game.trackZora(zora); }
    static void followZoraStorey(Game& game) { game.followZoraStorey(); }
    static void cameraDrag(Game& game, const wrn::platform::Event& event, float x, float y) {
        game.cameraDrag(event, x, y);
    }
    static void endCameraDrag(Game& game) { game.endCameraDrag(); }
    static bool rotating(const Game& game) { return game.rotating; }
    static bool panning(const Game& game) { return game.panning; }
    static std::int32_t rotationMarker(const Game& game) { return game.rotationMarker; }
    // The owner itself, so a test can check it for null, replace the part or free it. moneyText
    // and handSeams below are plain references to members of the game.
    static PartOwner<BuyHand>& buyHand(Game& game) { return game.buyHand; }
    static PartOwner<CheatConsole>& cheatConsole(Game& game) { return game.cheatConsole; }
    static DescriptionBox& previewDescription(Game& game) { return *game.previewDescription; }
    // Two conditions: the tile must lie within the table, which at() checks, and its box must have
    // been made, which nothing here checks.
    static DescriptionBox& tileBox(Game& game, std::size_t tile) { return *game.tileBoxes.at(tile); }
    static HandSeams& handSeams(Game& game) { return game.handSeams; }
    static MoneyText& moneyText(Game& game) { return game.moneyText; }
    static auto& wallManager(Game& game) { return game.wallManager; }
    static auto& postTransModels(Game& game) { return game.postTransModels; }
    static void wallsChanged(Game& game) { game.wallsChanged(); }
    static void groundChanged(Game& game) { game.groundChanged(); }
    static void lotShapeChanged(Game& game) { game.lotShapeChanged(); }
    static auto& buildStepStarts(Game& game) { return game.buildStepStarts; }
    static auto terrainObjects(Game& game, int x, int y, int level) { return game.terrainObjects(x, y, level); }
    static bool modelHasPostTrans(Game& game, const std::string& name) { return game.modelHasPostTrans(name); }
    // Returns the game's two answers for one instance together, in the order its own method gives
    // them.
    static std::pair<bool, bool> instanceStands(const Game& game, int instance) {
        return game.instanceStands(instance);
    }
    static Game::LotCamera lotCamera(const Game& game) { return game.lotCamera; }
    static Game::LotCamera toggledLotCamera(const Game& game) { return game.toggledLotCamera; }
    static const auto& lotCameraStates(const Game& game) { return game.lotCameraStates; }
    // The tips over the lot.
    static auto& worldTip(Game& game) { return game.worldTip; }
    static const std::string& eyedropTipText(const Game& game) { return game.eyedropTipText; }
    static void keepWorldTip(Game& game, std::uint64_t now) { game.keepWorldTip(now); }
    static auto& lotRecord(Game& game) { return game.lotRecord; }
    // The wall tool and demolition.
    static auto& wallTool(Game& game) { return game.wallTool; }
    static auto& wallPreview(Game& game) { return game.wallPreview; }
    static auto& demolishPreview(Game& game) { return game.demolishPreview; }
    static auto& builtWalls(Game& game) { return game.builtWalls; }
    static auto& fenceHeights(Game& game) { return game.fenceHeights; }
    static auto& selectionImages(Game& game) { return game.selectionImages; }
    static auto& litRail(Game& game) { return game.litRail; }
    // Goes through a method of the game and not straight to a member, so whatever that method does
    // happens on this access too.
    static WallDrawing& wallDrawing(Game& game) { return game.wallDrawingState(); }
    static auto& toolEffects(Game& game) { return game.toolEffects; }
    static auto& costLabels(Game& game) { return game.costLabels; }
    static GamePlatform& platform(Game& game) { return game.platform; }
    // The floor tool.
    static auto& floorTool(Game& game) { return game.floorTool; }
    static auto& laidFloors(Game& game) { return game.laidFloors; }
    static auto& columnList(Game& game) { return game.columnList; }
    // Platforms.
    static auto& platformRecords(Game& game) { return game.platformRecords; }
    static auto& platformTool(Game& game) { return game.platformTool; }
    // The tile's arguments come in the order level, x, y, unlike terrainObjects above, which takes
    // x, y, level. All are ints, so a swapped pair compiles without a word.
    static bool smashPlatform(Game& game, int level, int x, int y) { return game.smashPlatform(level, x, y); }
    static bool smashPlatformSide(Game& game, const wrn::content::WallSegment& wall) {
        return game.smashPlatformSide(wall);
    }
    // The stairs tool.
    static auto& stairsHover(Game& game) { return game.stairsHover; }
    static auto& stairsPress(Game& game) { return game.stairsPress; }
    static bool stairsHeld(const Game& game) { return game.stairsHeld; }
    static auto& stairsTarget(Game& game) { return game.stairsTarget; }
    static auto& builtStairs(Game& game) { return game.builtStairs; }
    static bool& buildRecordsChanged(Game& game) { return game.buildRecordsChanged; }
    static auto& twistedList(Game& game) { return game.twistedList; }
    // The terrain tools.
    static auto& levelTool(Game& game) { return game.levelTool; }
    static auto& sculptTool(Game& game) { return game.sculptTool; }
    static auto& terrainHistory(Game& game) { return game.terrainHistory; }
    static int levelCost(Game& game, const Game::PlatformCorner& a, const Game::PlatformCorner& b) {
        return game.levelCost(a, b);
    }
    static void stopFloorTool(Game& game) { game.stopFloorTool(); }
    static void smashFloor(Game& game, int level, const std::array<float, 2>& point) { game.smashFloor(level, point); }
    // The columns are returned by value, worked out for this call. After a change to floors or
    // walls ask again instead of reusing the earlier result.
    static Game::ColumnTiles liveColumns(Game& game) { return game.liveColumns(); }
    static void supportChanged(Game& game) { game.supportChanged(); }
    // The plan comes back by value and showPlannedWalls below takes one, so a test can make a
    // plan, alter it and show it without going through the mouse.
    static WallTool::Plan wallPlan(const Game& game, WallTool::Mode mode) { return game.wallPlan(mode); }
    static void showPlannedWalls(Game& game, const WallTool::Plan& plan) { game.showPlannedWalls(plan); }
    static void showDemolishPlan(Game& game, const std::vector<Game::Piece>& pieces) { game.showDemolishPlan(pieces); }
    static void stopWallTool(Game& game) { game.stopWallTool(); }
    static float fenceHeight(Game& game, std::uint32_t guid) { return game.fenceHeight(guid); }
    // Two results: the refusals are returned, and `objects` is handed to the game by reference to
    // be filled. Use a fresh vector for each call if the objects of one segment are to be checked
    // alone.
    static std::vector<int> demolishRefusals(Game& game, const wrn::content::WallSegment& segment,
                                             std::vector<std::uint32_t>& objects) {
        return game.demolishRefusals(segment, objects);
    }
    static bool keepDemolished(Game& game) { return game.keepDemolished(); }
    static void smashWall(Game& game, const wrn::scene::WallInfo& info, const std::array<float, 2>& point) {
        game.smashWall(info, point);
    }
    static void smashSection(Game& game, const Game::Piece& piece, const std::array<float, 2>& point) {
        game.smashSection(piece, point);
    }
    static int selectionImage(Game& game, const std::string& name) { return game.selectionImage(name); }
    // The sound.
    static SoundPort* sound(Game& game) { return game.sound.get(); }
    static void ensureAudio(Game& game) { game.ensureAudio(); }
    static void applyAudioOptions(Game& game) { game.applyAudioOptions(); }
    static bool waitForAudioIndex(Game& game) { return game.waitForAudioIndex(); }
    static auto soundPlace(const Game& game, std::int16_t object) { return game.soundPlace(object); }
    static void onSoundEvent(Game& game, const std::string& name, std::int16_t object, bool stop) {
        game.onSoundEvent(name, object, stop);
    }
    static void onAnimationSound(Game& game, std::int16_t zora, const std::string& name) {
        game.onAnimationSound(zora, name);
    }
    static void playPressSound(Game& game, int window) { game.playPressSound(window); }
    // `wasPaused` is the state before the key was handled, given by the caller. The action itself
    // is not run here, so a test can try both states for one key.
    static void playKeySound(Game& game, int action, bool wasPaused) { game.playKeySound(action, wasPaused); }
    static void playPuckSounds(Game& game, bool zoomIn, bool zoomOut, bool rotate) {
        game.playPuckSounds(zoomIn, zoomOut, rotate);
    }
    static void updateAudio(Game& game) { game.updateAudio(); }
    static void wireLotLife(Game& game) { game.wireLotLife(); }

    // The graphics options, frame pacing and effects.
    static void tickGraphicsOptions(Game& game, std::uint64_t ms) { game.tickGraphicsOptions(ms); }
    static void applyGraphicsOptions(Game& game) { game.applyGraphicsOptions(); }
    static void applyDisplayOptions(Game& game) { game.applyDisplayOptions(); }
    static void applyFrameLimit(Game& game) { game.applyFrameLimit(); }
    static void paceFrame(Game& game) { game.paceFrame(); }
    static void applyEffectOptions(Game& game) { game.applyEffectOptions(); }
    static std::int32_t& frameLimit(Game& game) { return game.frameLimit; }
    static std::int32_t keepCount(const Game& game) { return game.keepCount; }
    static std::int32_t pacingRate(const Game& game) { return game.pacingRate; }
    // Writable, so a test can put the deadline in the past or at 0 and then see what paceFrame
    // makes of it. keepCount and pacingRate above are copies of the chosen plan.
    static std::uint64_t& nextDeadline(Game& game) { return game.nextDeadline; }
    static double screenRefreshRate(const Game& game) { return game.screenRefreshRate; }
    static std::uint8_t& realisticSky(Game& game) { return game.realisticSky; }
    static std::int32_t& uiScalePercent(Game& game) { return game.uiScalePercent; }
    static void startHoodEffects(Game& game) { game.startHoodEffects(); }
    static void updateHoodEffects(Game& game, float seconds) { game.updateHoodEffects(seconds); }
    static void placeEffectModels(Game& game) { game.placeEffectModels(); }
    static auto& hoodEffects(Game& game) { return game.hoodEffects; }
    static auto& lotEffects(Game& game) { return game.lotEffects; }
    static void startLotEffects(Game& game) { game.startLotEffects(); }
    static void stopLotEffects(Game& game) { game.stopLotEffects(); }
    static void updateLotEffects(Game& game, float seconds) { game.updateLotEffects(seconds); }
    static void doEffectCommand(Game& game, const wrn::sim::EffectCommand& command) { game.doEffectCommand(command); }
    static std::string makeEffectScore(Game& game, int score) { return game.makeEffectScore(score); }
    static bool makeEffectPicture(Game& game, const wrn::sim::EffectCommand& command) {
        return game.makeEffectPicture(command);
    }
    static void updateLotEffectConditions(Game& game) { game.updateLotEffectConditions(); }
    static const auto& particleBatches(const Game& game) { return game.particleBatches; }
    // Returned by value with the type of the game's method, so the result is a snapshot and not a
    // live list.
    static auto runningEffectsOf(const Game& game) { return game.runningEffectsOf(); }

    // Saving the played lot.
    // A template, so that the live lot's type is needed only by the tests that put one in.
    template <class Life> static void putLotLife(Game& game, std::unique_ptr<Life> life) {
        // The pointer is turned into a LotLife* and the owner gets its own way to free it: cast
        // back to Life* and delete that. The part is thus destroyed as the type it was made as,
        // whatever LotLife's destructor is. Life must derive from LotLife, and the cast back does
        // not work through a virtual base. release() gives up the first owner, so the part is not
        // freed twice.
        game.lotLife = PartOwner<LotLife>(life.release(), [](LotLife* part) { delete static_cast<Life*>(part); });
    }
    static std::filesystem::path& lotPackageOf(Game& game) { return game.lotPackage; }
    static wrn::scene::Transform& lotPlacement(Game& game) { return game.lotPlacement; }
    static auto& viewToRestore(Game& game) { return game.viewToRestore; }
    static Orbit::Point& restoreFocus(Game& game) { return game.restoreFocus; }
    static float& restoreYaw(Game& game) { return game.restoreYaw; }
    static const SavingPopup& savingPopup(const Game& game) { return game.savingPopup; }
    static std::int32_t savingPopupWindow(const Game& game) { return game.savingPopupWindow; }
    static void runShownSave(Game& game) { game.runShownSave(); }

    static std::vector<std::int32_t*> dialogWindows(Game& game) {
        // Pointers into the game, so a test can go through the dialogs in a loop, for instance
        // giving one an id while the others stay closed. They hold only as long as this Game
        // lives. A new dialog window has to be added here by hand, or such loops pass it by.
        return {&game.quitBoxWindow,          &game.objectErrorWindow, &game.babyNameWindow,
                &game.phoneBookWindow,        &game.typePickerWindow,  &game.changeAppearanceWindow,
                &game.behaviourMessageWindow, &game.forSaleWindow,     &game.savingPopupWindow,
                &game.designDialogWindow};
    }
};

namespace gametest {

// The stub renderer noting the calls a frame makes, in order, into a log the platform shares.
class FrameRenderer : public wrn::test::StubRenderer {
public:
    ~FrameRenderer() override;
    // Keeps a reference to the log, not a copy, so the log must be made before the renderer and
    // outlive it. GameTest's order of members sees to that.
    explicit FrameRenderer(std::vector<std::string>& log) : log(log) {}

    void setSprites(const std::vector<std::pair<int, const wrn::scene::Image*>>& pictures) override {
        log.push_back("setSprites");
        // Cleared on each call, so `uploaded` holds the slots of the latest call, in the order
        // given. Two calls with slots 1, 2 and then 3 leave just 3. The image pointers are not
        // kept.
        uploaded.clear();
        for (const auto& [slot, image] : pictures)
            uploaded.push_back(slot);
    }
    void showSprites(std::vector<wrn::render::Sprite>& sprites, bool worldShown) override {
        log.push_back("showSprites");
        // Address and contents are taken before the base gets the vector, because it receives it
        // by non-const reference and may change it. The addresses show whether the caller hands
        // over the same buffer from frame to frame.
        spriteData.push_back(sprites.data());
        lastSprites = sprites;
        RendererState::showSprites(sprites, worldShown);
    }
    bool draw(const wrn::render::Camera& camera) override {
        log.push_back("draw");
        cameras.push_back(camera);
        // False unless the test sets `draws`, so by default the game is told that the frame was
        // not drawn, though its camera is noted all the same.
        return draws;
    }
    // Writes no file. Size and path are those of the latest call, while the camera joins the same
    // list as draw's, so a picture and a frame together give two entries. The answer comes from
    // `writes`, which can be set to false to play a failed write.
    bool drawToFile(const wrn::render::Camera& camera, unsigned width, unsigned height,
                    const std::filesystem::path& path) override {
        log.push_back("drawToFile");
        cameras.push_back(camera);
        pictureSize = {width, height};
        picturePath = path;
        return writes;
    }

    // The neighborhood's calls, noted apart from the frame's log.
    Prepared prepare(const wrn::scene::Scene&) const override { return std::make_unique<wrn::test::StubPrepared>(); }
    void setPlace(std::size_t instance, const wrn::scene::Transform& place) override {
        // Notes which instance was moved, in order and with repeats. The place itself goes to the
        // base, which keeps the shown state.
        places.push_back(instance);
        RendererState::setPlace(instance, place);
    }
    void setImposterLight(const std::array<float, 3>& light) override {
        imposterLights.push_back(light);
        RendererState::setImposterLight(light);
    }
    void updateMeshVertices(const wrn::scene::Scene&, std::size_t mesh,
                            const std::vector<std::pair<unsigned, unsigned>>& ranges) override {
        // This one goes into the frame's log, so its position relative to draw can be checked.
        // Mesh and ranges are noted too, and nothing is passed on to the base.
        log.push_back("updateMeshVertices");
        vertexUpdates.emplace_back(mesh, ranges);
    }
    void setSeaLight(float light) override {
        // `calls` is inherited and separate from `log`. Order can be compared within either list,
        // but not between an entry of one and an entry of the other.
        calls.push_back("setSeaLight");
        seaLight = light;
    }
    void setObjectLighting(std::optional<wrn::scene::ObjectLighting> lighting) override {
        calls.push_back("setObjectLighting");
        // Noted by name only: the value is moved into the base, so read it from there.
        RendererState::setObjectLighting(std::move(lighting));
    }
    // The lot view's imposters and neighbour houses, noted apart from the frame's log.
    void setSurroundings(const wrn::scene::Scene& scene) override {
        calls.push_back("setSurroundings");
        // A scene without painted terrain is noted as (0, false), the same as painted terrain with
        // no imposter parts and the flag off. With 3 parts and the flag on the entry is (3, true).
        // The type of the zero is spelled out so that both branches give the same pair.
        surroundingsTaken.push_back(scene.paintedTerrain ? std::pair(scene.paintedTerrain->imposterParts.size(),
                                                                     scene.paintedTerrain->secondMode)
                                                         : std::pair(std::size_t{0}, false));
    }
    void setImposterAlpha(unsigned lot, float alpha) override {
        // Added for each call and not overwritten, so a fade shows as a run of entries for one
        // lot, with the latest alpha last.
        imposterAlphas.emplace_back(lot, alpha);
        RendererState::setImposterAlpha(lot, alpha);
    }
    std::unique_ptr<AdditionBase> prepareAddition(const wrn::scene::Scene&, const std::vector<int>&) const override {
        return std::make_unique<AdditionBase>();
    }
    void leaveOutPrepared(std::unique_ptr<AdditionBase>&, const std::vector<std::size_t>& images) const override {
        // The method is const, which is why the list is mutable. The addition is left with its
        // owner, unchanged, so the caller goes on holding it.
        leftOutImages.push_back(images);
    }
    void setImages(const wrn::scene::Scene&, const std::vector<int>& images, bool fade) override {
        calls.push_back("setImages");
        // The scene is not kept, so later changes to it do not alter what was noted: just the
        // image numbers and the fade flag of each call.
        imageUploads.emplace_back(images, fade);
    }
    // The screen's refresh rate as the test sets it, and presenting a frame again answered from a script (true once
    // it is used up).
    double screenRefreshRate() const override { return refreshRate; }
    bool showAgain() override {
        log.push_back("showAgain");
        // The call is logged before the answer is chosen, so failed tries show in the log as well.
        // Answers {false, true} give false, true, and then true for the calls after them.
        if (showAgainAnswers.empty()) return true;
        const bool shown = showAgainAnswers.front();
        showAgainAnswers.pop_front();
        return shown;
    }
    void setWaitForScreen(bool wait) override {
        calls.push_back("setWaitForScreen");
        waitsForScreen = wait;
    }
    // This setter and the three after it keep the latest value without noting the call. A test can
    // check the outcome, but not how often or in which order they came.
    void setKeepFrames(bool keep) override { keepsFrames = keep; }
    void setSmoothEdges(int samples) override { smoothEdges = samples; }
    void setAmbientOcclusion(float strength) override { occlusion = strength; }
    void setAmbientOcclusionHalfSize(bool half) override { occlusionHalfSize = half; }
    void showParticles(std::vector<wrn::scene::ParticleVertex>& vertices,
                       std::vector<wrn::render::ParticleBatch>& batches) override {
        calls.push_back("showParticles");
        // The base gets both vectors by non-const reference and may take their contents, so the
        // caller should not count on them afterwards.
        RendererState::showParticles(vertices, batches);
    }
    void show(std::vector<unsigned char> shownFlags) override {
        calls.push_back("show");
        // The flags are moved into the base, and the shown state is read there; here only the fact
        // of the call is noted, for comparing its order with other entries.
        RendererState::show(std::move(shownFlags));
    }

    std::vector<std::string>& log;
    std::vector<std::size_t> places;
    std::vector<std::pair<std::size_t, std::vector<std::pair<unsigned, unsigned>>>> vertexUpdates;
    std::vector<std::array<float, 3>> imposterLights;
    std::vector<std::pair<unsigned, float>> imposterAlphas;
    std::vector<std::pair<std::size_t, bool>> surroundingsTaken; // imposter parts and pool flag it was given
    mutable std::vector<std::vector<std::size_t>> leftOutImages;
    std::vector<std::pair<std::vector<int>, bool>> imageUploads;
    double refreshRate = 0;
    std::deque<bool> showAgainAnswers;
    bool waitsForScreen = false;
    bool keepsFrames = false;
    int smoothEdges = 0;
    // Below zero at first, so a test can tell a strength that was not set from one set to 0.
    // seaLight starts at -1 in the same way.
    float occlusion = -1;
    bool occlusionHalfSize = false;
    float seaLight = -1;
    bool draws = false;
    bool writes = true;
    std::vector<int> uploaded;
    // Addresses for comparing, not for reading: the vectors they came from may have grown or gone
    // since. The last contents are in lastSprites.
    std::vector<const void*> spriteData;
    std::vector<wrn::render::Sprite> lastSprites;
    std::vector<wrn::render::Camera> cameras;
    std::pair<unsigned, unsigned> pictureSize{};
    std::filesystem::path picturePath;
};

// The frames' events, the clock and the window's state, scripted; every platform call noted in the log.
struct ScriptedPlatform {
    // First member, and a reference, so the struct is made as ScriptedPlatform{log} with the other
    // fields at their defaults. The log must outlive it.
    std::vector<std::string>& log;
    std::deque<std::vector<wrn::platform::Event>> frames{}; // one list of events per frame; none once they are used up
    // Events of the current frame still to be handed out. When a frame starts with a list waiting,
    // that list replaces what is here.
    std::vector<wrn::platform::Event> pending{};
    bool minimized = false;
    std::uint64_t now = 1'000'000'000;
    // Null means that no window has the mouse, which is the start for each test. Point it at a
    // window to play the mouse being over the game.
    wrn::platform::Window* focus = nullptr;
    std::array<float, 2> mouse{};              // window pixels
    std::vector<std::array<float, 2>> warps{}; // where the mouse was moved to
    std::array<int, 2> windowSize{1280, 800};  // what the first window reports
    wrn::test::SoundRecord* sound = nullptr;   // set: the game's sound goes to a recording port over it

    // The functions made here capture `this`, so the struct must stay where it is and outlive the
    // game that uses them. They read the fields at each call, so a test can change `minimized`,
    // `mouse` or `windowSize` while the game runs. The exception is `sound`, which is looked at
    // once, here.
    GamePlatform platform() {
        GamePlatform p;
        p.pollEvent = [this](wrn::platform::Event& event) {
            // The game polls until it gets false, and that run of polls counts as one frame. The
            // first poll logs "events" once and takes the next list. For a list of two events the
            // polls answer true, true, false, with one log entry.
            if (!inFrame) {
                inFrame = true;
                log.push_back("events");
                if (!frames.empty()) {
                    pending = frames.front();
                    frames.pop_front();
                }
            }
            if (pending.empty()) {
                // Closes the frame, so that the next poll opens a new one. Without this the
                // following lists would not be taken up and later frames would have no "events"
                // entry.
                inFrame = false;
                return false;
            }
            // Taken from the front, so events arrive in the order the test listed them.
            event = pending.front();
            pending.erase(pending.begin());
            return true;
        };
        p.waitForEvent = [this](int ms) {
            log.push_back("wait " + std::to_string(ms));
            // Reports at once that no event came, without moving the clock. Lists in `frames` are
            // not handed out here, only through polling.
            return false;
        };
        p.firstWindowMinimized = [this] { return minimized; };
        p.mouseFocus = [this] { return focus; };
        p.showFirstWindow = [this] { log.push_back("show window"); };
        // Noted but not slept, and the clock stays where it is. Time passes through ticksNs alone,
        // so a wait shows in the log and not in the next reading.
        p.delayMs = [this](std::uint32_t ms) { log.push_back("delay " + std::to_string(ms)); };
        // Each reading moves time on by 1 ms, the first giving 1'001'000'000. How much time a
        // frame seems to take therefore depends on how often the game reads the clock; an added
        // reading shifts later times. Set `now` to jump ahead.
        p.ticksNs = [this] { return now += 1'000'000; };
        p.mousePosition = [this](float& x, float& y) {
            x = mouse[0];
            y = mouse[1];
        };
        // The target is noted, but `mouse` is not moved. A test in which the game reads the
        // position after a warp has to set `mouse` itself.
        p.warpMouse = [this](wrn::platform::Window&, float x, float y) { warps.push_back({x, y}); };
        p.showCursor = [this] { log.push_back("show cursor"); };
        p.hideCursor = [this] { log.push_back("hide cursor"); };
        p.firstWindowSize = [this](int& width, int& height) {
            width = windowSize[0];
            height = windowSize[1];
        };
        // Only the request is logged. `windowSize` keeps its value, so firstWindowSize goes on
        // giving the old size until the test changes it, as if the system had not yet answered.
        p.resizeFirstWindow = [this](int width, int height) {
            log.push_back("resize " + std::to_string(width) + " " + std::to_string(height));
        };
        p.setFirstWindowFullscreen = [this](bool on) { log.push_back(on ? "full screen" : "windowed"); };
        // With no record set, makeSound stays as GamePlatform starts it. The record is used by the
        // port for as long as the game may sound, so it must outlive the game.
        if (sound) p.makeSound = wrn::test::recordingSound(*sound);
        return p;
    }

    // True from a frame's first poll to the one that answers false. Kept here because it has to
    // last from one call of pollEvent to the next.
    bool inFrame = false;
};

inline wrn::platform::Event quitEvent() {
    wrn::platform::Event event;
    event.kind = wrn::platform::EventKind::Quit;
    return event;
}

// A synthetic install whose UI package holds a bare main menu (or a test's own UI), a save folder, and the menu options
// of a run without sound.
class GameTest : public testing::Test {
protected:
    // The members are made by now, so the install's paths can be used. No Game is made yet: the
    // test first changes options, UI or script and then calls makeGame.
    GameTest() {
        options.noAudio = true;
        options.saveFolder = install.save();
        std::filesystem::create_directories(install.save());
    }

    // Leaves `wroteUi` as it is. makeGame writes the bare menu to the same package when that flag
    // is false, so a test that calls this with its own entries sets the flag as well, as the two
    // methods below do.
    void writeUi(std::vector<wrn::test::RawEntry> entries) {
        wrn::test::writePackage(install.addRes("The Zora 2") / "UI" / "ui.package", std::move(entries));
    }
    // The bare main menu with the lot screens' scripts and the test's own entries.
    void writeMenuAndLotUi(std::vector<wrn::test::RawEntry> own = {}) {
        std::vector<wrn::test::RawEntry> entries = wrn::test::bareMenuEntries();
        for (wrn::test::RawEntry& entry : wrn::test::lot_ui::lotUiEntries())
            entries.push_back(std::move(entry));
        // The test's own entries go in last, after the menu and the lot scripts, and all three
        // groups end up in one package.
        for (wrn::test::RawEntry& entry : own)
            entries.push_back(std::move(entry));
        writeUi(std::move(entries));
        wroteUi = true;
    }
    // The bare main menu with the neighborhood screen's scripts, texts and pictures.
    void writeMenuAndHoodUi() {
        std::vector<wrn::test::RawEntry> entries = wrn::test::bareMenuEntries();
        for (wrn::test::RawEntry& entry : wrn::test::hood_ui::resources())
            entries.push_back(std::move(entry));
        writeUi(std::move(entries));
        wroteUi = true;
    }

    // The game's sound on through SDL's disk driver, which plays into a file of the install: no sound card needed.
    void playToDisk() {
        // The 1 replaces a value already in the environment. These settings hold for the whole
        // process and not just for this test, so pair the call with stopPlayingToDisk, and call it
        // before makeGame, while the sound is not yet open.
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", (install / "audio.raw").c_str(), 1);
        options.noAudio = false;
    }
    // The game gone, then the driver the environment chose back.
    void stopPlayingToDisk() {
        // The game goes first, so its sound is closed while the disk settings still hold.
        // References from makeGame are dangling after this. options.noAudio stays false, so
        // another game made in the same test has its sound on.
        game.reset();
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
    }

    // The game's sound on, through a recording port over `soundRecord`.
    void recordSound() {
        // Call it before makeGame: the platform's functions are put together there, and a record
        // set later would not reach the game.
        options.noAudio = false;
        scripted.sound = &soundRecord;
    }

    Game& makeGame() {
        // The UI data is read for the first game and kept for later ones in the same test, so
        // entries written after the first makeGame are not seen.
        if (!ui) {
            if (!wroteUi) writeUi(wrn::test::bareMenuEntries());
            ui = std::make_unique<wrn::content::UiData>(install.install());
        }
        // On a second call the new game is built before the old one is freed, so for a moment both
        // use the same renderer, platform script and options. References to the old game dangle
        // afterwards. The log is not cleared, so entries of the first game are still in it.
        game = std::make_unique<Game>(*ui, fonts, renderer, install.install(), options, scripted.platform());
        return *game;
    }

    // Members are destroyed in reverse order, so the install goes last, after the UI data and the
    // game made from its files. Keep whatever the game refers to above `game`.
    wrn::test::SyntheticInstall install;
    MenuOptions options;
    std::vector<std::string> log;
    // Both this and the script below bind to `log`, which has to stay declared before them.
    FrameRenderer renderer{log};
    ScriptedPlatform scripted{log};
    // A font list with its section heading and no styles under it, so the fixture needs no font
    // files.
    wrn::ui::Fonts fonts{"[Font Styles]\n", {}};
    std::unique_ptr<wrn::content::UiData> ui;
    wrn::test::SoundRecord soundRecord; // before the game, which may still call its port while it goes
    std::unique_ptr<Game> game;
    bool wroteUi = false;
};

} // namespace gametest
} // namespace app
