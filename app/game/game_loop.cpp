/*
 * Runs the game's main loop and keeps the order of steps within one frame. run() prepares the
 * start and calls frame() until running goes false; a frame handles input, takes in finished
 * background builds, steps the lot or the neighborhood, lays the UI sprites over it and draws.
 * lotShown and hoodShown choose which world is stepped, and the lot wins when both are set. The
 * steps measure time from lastFrame, so it may move on only after they have run. With a picture
 * path set, the loop ends once a picture is taken and presents no frames.
 */
#include "app/game/game.h"

#include "app/cursors/cursors.h"
#include "app/dialogs/cheat_console.h"
#include "app/game/ui_sprites.h"
#include "app/lot_ui/lot_ui.h"
#include "app/start/window_renderer.h"
#include "diag/timings.h"

#include <fmt/format.h>

#include <algorithm>

namespace app {
namespace {

constexpr std::uint64_t kReportGapNs = 10'000'000'000;
constexpr double kSlowFrameMs = 100;
constexpr float kDriftStepSeconds = 0.008333334f; // the orbit's fixed step

} // namespace

void Game::run() {
    startFromOptions();
    // A picture run with no neighborhood build under way skips the loop, while a run without a
    // picture path enters it regardless.
    running = options.picturePath.empty() || hoodBuild.valid();
    lastFrame = platform.ticksNs();
    lastTimingsReport = lastFrame;
    while (running)
        frame();
    if (gameWide) gameWide->save(options.saveFolderLock);
}

void Game::frame() {
    const wrn::diag::Timer timer("frame");
    lotJustShown = false;

    wrn::platform::Event event;
    while (platform.pollEvent(event))
        handleEvent(event);
    runShownSave();

    // A minimized game waits for an event and skips the rest of the frame, unless the simulation
    // may run in the background. lastFrame stays untouched, so the next full frame measures the
    // whole gap, which stepNeighborhood caps.
    if (running && platform.firstWindowMinimized() && !simInBackground()) {
        platform.waitForEvent(100);
        return;
    }
    showDamagedFiles();
    takeResults();

    const std::uint64_t now = platform.ticksNs();
    reportFrame(now);
    if (cursors) {
        if (!lotShown && !hoodShown) cursors->show(1);
        cursors->setBusy(busy()); // while a neighborhood, a lot or its simulation loads
        cursors->animate(static_cast<double>(now) / 1e9);
    }
    showPendingPreview(now);
    updateAudio();
    if (cheatConsole) cheatConsole->tick(screen, now / 1000000);
    tickGraphicsOptions(now / 1000000);
    if (lotShown) updateLot(now);
    if (hoodShown && !lotShown) stepNeighborhood(now);
    if (!(lotShown || hoodShown) || screen.visible(menuWindow)) playVideos();
    tickTextBoxes();
    if (hoodShown && !lotShown && hoodUi->shownLot != 0) followCardLot();
    showBeacon();
    lastFrame = now;
    // The clock is read again because the steps above may have taken a while since now was read.
    showSprites(static_cast<double>(platform.ticksNs()) / 1e9, lotShown || hoodShown);
    pictureOrDraw();
    // A picture run presents nothing, so it isn't held to the frame limit.
    if (options.picturePath.empty()) paceFrame();
}

void Game::showDamagedFiles() {
    if (!options.picturePath.empty() || !options.damagedFilesMessage) return;
    if (const std::string text = options.damagedFilesMessage(); !text.empty())
        showMessage(wrn::platform::MessageKind::Warning, text, platform.mouseFocus());
}

void Game::takeResults() {
    if (std::optional<Built> shown = finished(hoodBuild, "neighborhood")) showNeighborhood(std::move(*shown));
    if (std::optional<Built> rebuilt = finished(hoodRefresh, "neighborhood"))
        showRefreshedNeighborhood(std::move(*rebuilt));
    if (releasedPrepared) releasedPrepared->releaseSome(32);
    // The lot screen loads a stage a frame while its lot is built, so that it is ready when the lot is.
    if (loading(lotBuild)) {
        // The cheat switch is set before load(), so it is current for the stage loaded in this
        // frame.
        lotUi->testingCheats = testingCheatsOn(cheatConsole.get());
        lotUi->load();
    }
    if (std::optional<LotBuilt> lot = finished(lotBuild, "lot")) showLot(std::move(*lot));
    if (std::optional<SurroundingsBuilt> ring = finished(surroundingsTask, "lot surroundings"))
        addSurroundings(std::move(*ring));
    for (HouseWorker& worker : houseWorkers)
        if (std::optional<NeighborBuilt> house = finished(worker.task, "neighbor's house"))
            addNeighborHouse(std::move(*house));
    buildNextNeighborHouse();
}

// The neighborhood's world step: the free camera, or the orbit and the lot tag; a single click's card, the time
// and the beacons.
void Game::stepNeighborhood(std::uint64_t now) {
    // Capped at 0.1 s: after a gap of 2 s the camera and the effects move on by a tenth of a
    // second instead of leaping.
    const float dt = static_cast<float>(std::min(static_cast<double>(now - lastFrame) / 1e9, 0.1));
    if (freeCamera) {
        freeCameraLook();
        stepFreeCamera(*freeCamera, dt, hoodFreeGround(), hoodFreeBounds());
    } else {
        stepHoodOrbit(dt);
        showLotTag();
    }
    updateHoodEffects(dt);
    stepImposterBaker();
    showPendingCard(now);
    renderer.setTime(static_cast<float>(static_cast<double>(now) / 1e9));
    placeBeacons(now);
}

// The idle drift steps with the orbit's fixed steps; a scripted picture keeps the camera where it was set.
void Game::stepHoodOrbit(float dt) {
    stepOrbit(hoodUi->heldCameraButton(), dt, [this] {
        // This is the callback for the orbit's steps, so the drift advances by 1/120 s a step
        // rather than by the frame's dt, and its pace doesn't hang on the frame rate.
        if (drift && options.picturePath.empty()) applyDrift(orbit, drift->step(orbit.focus, kDriftStepSeconds));
    });
}

// The orbit under a screen's held camera button; the buttons' sounds come with the game's sounds.
void Game::stepOrbit(std::int32_t button, float dt, const std::function<void()>& perStep) {
    orbit.zoomButtonDirection = button == 3 ? -1 : button == 4 ? 1 : 0;
    // Button 1 turns by -1 and button 2 by 1; rotateCameraZora1Mode swaps the signs, so button 1
    // then gives 1. The orbit's inputs must all be set before orbitStep runs at the end.
    const int turn = button == 1 ? -1 : button == 2 ? 1 : 0;
    orbit.rotateButtonDirection = rotateCameraZora1Mode ? -turn : turn;
    playPuckSounds(button == 3, button == 4, turn != 0);
    orbit.keysBlocked = cheatConsole && cheatConsole->open && cheatConsole->focused;
    orbit.uiBlocked = dialogOpen();
    orbit.displayScale = wrn::platform::firstWindowDisplayScale();
    orbitStep(orbit, dt, windowWidth, windowHeight, perStep);
}

void Game::pictureOrDraw() {
    if (!options.picturePath.empty()) {
        // A lot's picture waits for the lot, and for its life while the simulation still loads; the
        // neighborhood's for the neighborhood.
        const bool lotAsked = options.lotNumber > 0 || options.clickPoint.x >= 0;
        // The household is waited for only when UI clicks are scripted. If takePicture() returns
        // false the loop runs on, and the picture is tried again in the next frame.
        const bool lotReady = lotShown && !loading(lotSimulation) && (options.uiClicks.empty() || householdDrawn);
        if ((lotAsked ? lotReady : hoodShown) && takePicture()) running = false;
        return;
    }
    const bool world = lotShown || hoodShown;
    const bool drew = renderer.draw(world ? (freeCamera ? freeCamera->camera() : orbit.camera()) : menuCamera());
    if (!windowShown) {
        platform.showFirstWindow();
        windowShown = true;
    }
    // When nothing was drawn, a short sleep keeps the loop from spinning at full processor load.
    if (!drew) platform.delayMs(16);
}

void Game::reportFrame(std::uint64_t now) {
    const double ms = static_cast<double>(now - lastFrame) / 1e6;
    // A lastSlowReport of 0 means that none was logged yet, so the first slow frame is reported at
    // once. Another of 250 ms coming 3 s later stays silent, since more than 10 s must pass
    // between reports.
    if (ms > kSlowFrameMs && (lastSlowReport == 0 || now - lastSlowReport > kReportGapNs)) {
        lastSlowReport = now;
        const std::string place = lotShown    ? fmt::format("in lot {}", playedLotNumber)
                                  : hoodShown ? std::string("in the neighborhood")
                                              : std::string("in the menu");
        wrn::diag::write(wrn::diag::Level::warning, fmt::format("slow frame: {:.0f} ms {}", ms, place));
    }
    if (wrn::diag::timingsOn() && now - lastTimingsReport > kReportGapNs) {
        lastTimingsReport = now;
        wrn::diag::write(wrn::diag::Level::info, "timings:\n" + wrn::diag::takeTimings());
    }
}

void Game::showSprites(double seconds, bool overScene) {
    for (const int slot : screen.takeChangedTextures())
        pendingTextures.insert(slot);
    screen.quads(seconds, quadBuffer);
    spritesFromQuads(quadBuffer, uiScale, spriteBuffer);
    takeUploads(pendingTextures, spriteBuffer, screen.textures, uploads);

    uploadPictures.clear();
    uploadSlots.clear();
    uploadPictures.reserve(uploads.size());
    for (const int slot : uploads) {
        const wrn::tga::Pixels& pixels = screen.textures[static_cast<std::size_t>(slot)];
        wrn::scene::Image& image = uploadPictures.emplace_back();
        image.width = pixels.width;
        image.height = pixels.height;
        image.pixels = pixels.rgba;
    }
    // The addresses are taken in a second pass, when uploadPictures no longer grows and its images
    // can't move. They hold until the next call clears the list.
    for (std::size_t i = 0; i < uploads.size(); ++i)
        uploadSlots.emplace_back(uploads[i], &uploadPictures[i]);
    renderer.setSprites(uploadSlots);
    renderer.setSpriteScale(uiScale);
    renderer.showSprites(spriteBuffer, overScene);
}

} // namespace app
