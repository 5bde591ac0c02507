#include "app/game/game.h"

#include "app/camera/camera_height.h"
#include "app/dialogs/cheat_console.h"
#include "app/lot/lot_pointer.h"
#include "app/lot_light/lot_daylight.h"
#include "app/lot_ui/lot_ui.h"
#include "app/neighborhood_ui/neighborhood_ui.h"
#include "app/tools/buy_hand.h"
#include "content/settings/lighting.h"
#include "diag/log.h"
#include "scene/assets/assets.h"

#include <fmt/format.h>

#include <utility>

namespace app {
namespace {

constexpr const char* kConstraintWidth = "constraintwidth";
constexpr double kMusicFadeMs = 6000;

} // namespace

void Game::showLot(LotBuilt shown) {
    endCameraDrag();
    lotScene = std::move(shown.scene);
    takeLotImageKeys(shown.imageKeys, shown.firstLotImage);
    lotRouteModels = std::move(shown.routeModels);
    lotRecord = std::move(shown.lot);
    postTransModels.clear(); // another lot may bring other models under the same names
    dropWallTool();
    // The floor tool's preview, supports and kept changes belong to the last lot's floors.
    floorTool = {};
    laidFloors.clear();
    platformRecords.clear();
    platformTool.reset(); // its marker and puffs played in the last lot's effects
    columnList.clear();
    twistedList.clear();
    // So do the stairs tool's state and kept changes, and whether the build records changed.
    stairsRay.reset();
    stairsHover.reset();
    stairsPress.reset();
    stairsHeld = false;
    stairsWaiting = false;
    stairsTarget.reset();
    stairsPick.reset();
    stairsShown = false;
    builtStairs.clear();
    buildRecordsChanged = false;
    // So do the terrain tools' state and strokes; the brushes' pictures stay read.
    if (sculptTool.loopSound && sound) sound->stop(*sculptTool.loopSound);
    levelTool = {};
    terrainHistory.clear();
    SculptToolState sculptKept = std::exchange(sculptTool, {});
    sculptTool.profiles = std::move(sculptKept.profiles);
    sculptTool.clock = std::move(sculptKept.clock);
    // The hand's history holds ids of the last lot's changes.
    if (buyHand) {
        *buyHand = BuyHand{};
        buyHand->wallsToggle = [this](unsigned id, bool redo) { toggleBuiltWalls(id, redo); };
        buyHand->floorsToggle = [this](unsigned id, bool redo) { toggleFloors(id, redo); };
        buyHand->terrainToggle = [this](unsigned id, bool redo) { toggleLevelled(id, redo); };
        buyHand->paintToggle = [this](unsigned id, bool redo) { togglePaint(id, redo); };
        buyHand->stairsToggle = [this](unsigned id, bool redo) { toggleStairs(id, redo); };
        buyHand->platformToggle = [this](unsigned id, bool redo) { togglePlatform(id, redo); };
    }
    stopLotEffects(); // the neighborhood's particles don't come onto the lot
    makeLotDaylight(shown);
    keepSurroundings(shown);
    setLotCameras(shown);

    freeCamera.reset();
    orbitBeforeFreeCamera.reset();
    freeCameraConfig = std::move(shown.freeCameraConfig);
    householdDrawn = false;
    lotJustShown = true;

    // The neighborhood's prepared scene is kept for leaving the lot; one released before goes at once.
    releasedPrepared.reset();
    built.prepared = renderer.swap(std::move(shown.prepared));
    lotPicker.prepare(lotScene);
    // The pointer starts over: nothing hovered, no tips, the build camera wanted.
    lotPointer = makePart<LotPointer>();
    lotMouseState.hoverObject = 0;
    screen.setSpotTip("");
    hideWorldTip();

    lotShownAt = platform.ticksNs();
    lotRunningTime = 0;
    wrn::diag::write(wrn::diag::Level::info, fmt::format("lot {} shown after {:.1f} s", playedLotNumber,
                                                         static_cast<double>(lotShownAt - lotEnteredAt) / 1e9));
    if (sound) seams.fadeOutMusic("nhood", kMusicFadeMs);
    leaveNeighborhoodScreen();

    // The staged load has had the lot task's frames; a lot built quicker than that finishes it here.
    lotUi->testingCheats = testingCheatsOn(cheatConsole.get());
    lotUi->load();
    lotUi->load();
    lotUi->open();
    if (options.bin == "audiooptions") {
        waitForAudioIndex(); // the page lists the stations the index knows
        lotUi->setMode(LotUi::options);
        lotUi->audioOptions.show(true);
    }
    lotUi->setNeighborhood(hoodName);
    lotShown = true;
}

// The first of a repeated key wins; keys past the scene's images are left out.
void Game::takeLotImageKeys(const std::vector<std::string>& keys, std::uint64_t firstImage) {
    sharedImages.clear();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::uint64_t index = firstImage + i;
        if (keys[i].empty() || index >= lotScene.images.size()) continue;
        sharedImages.emplace(keys[i], index);
    }
}

// The imposters take the lit state's environment colour, white without the state; the daylight comes with the
// lot's light inputs.
void Game::makeLotDaylight(const LotBuilt& shown) {
    Colour environment{1, 1, 1};
    if (const wrn::content::Lighting::State* state =
            wrn::content::findState(assets.get()->lighting, shown.lightingState))
        environment = state->environment;
    renderer.setImposterLight(environment);
    lotDaylight.reset();
    if (shown.lightInputs)
        lotDaylight = makePart<LotDaylight>(shown.lightInputs, shown.lightingState, environment, shown.placement);
}

// The ring the lot build made is kept under its margin's key, so that the lot view options can come back to it.
void Game::keepSurroundings(const LotBuilt& shown) {
    surroundings.clear();
    skirtSource = shown.skirtSource;
    surroundingsKey = shown.skirtMargin * 2 + (skirtSource && skirtSource->poolStyleSea ? 1 : 0);
    if (skirtSource) {
        Surroundings ring;
        ring.instanceCount = shown.firstLotInstance;
        ring.propCount = shown.neighborhoodInstances;
        if (lotScene.paintedTerrain) {
            ring.imposterParts = lotScene.paintedTerrain->imposterParts;
            ring.poolWater = lotScene.paintedTerrain->secondMode;
        }
        surroundings.emplace(surroundingsKey, std::move(ring));
    }
    applyLotViewOptions(); // the margin the options want is built in the background unless it is this one
}

void Game::setLotCameras(LotBuilt& shown) {
    hoodOrbit = orbit;
    const bool ceilings = lotCeilings;
    lotView = shown.lotView;
    lotCeilings = ceilings;
    orbit = std::move(shown.orbit);
    lotCameraStates = {};
    lotCamera = liveCamera;
    toggledLotCamera = liveCamera;
    orbit.followTightly = options.smoothFollow;
    orbit.goal = orbit.focus;
    orbit.useRigEasing();
    cameraHeight->reset(); // the next lot is moved into the same scene, so it is collected again
    lotPlacement = shown.placement;
    applyNeighborHouses(); // they are built in the frames after, while the lot is shown

    if (orbit.config) {
        const auto found = orbit.config->params.find(kConstraintWidth);
        orbit.constraint = keepNearLot(found != orbit.config->params.end() ? found->second : 0.0f);
        if (orbit.constraint && shown.savedView) {
            orbit.constraint(*orbit.goal);
            orbit.focus = *orbit.goal;
        }
    }
    viewToRestore = shown.savedView;
    if (viewToRestore) {
        restoreFocus = orbit.focus;
        restoreYaw = orbit.yaw;
    }
}

// The screen's root goes with the rest of what it shows.
void Game::leaveNeighborhoodScreen() {
    hoodUi->showOptions(false);
    hoodUi->showBin(NeighborhoodUi::Bin::none);
    hoodUi->showTag(0, 0, 0);
    hoodUi->hideAll(true);
}

LotConstraint Game::keepNearLot(float margin) const { return app::keepNearLot(lotScene.lotSize, lotPlacement, margin); }

} // namespace app
