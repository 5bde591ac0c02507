#include "app/game/game.h"

#include "app/game/ui_sprites.h"
#include "app/start/window_renderer.h"
#include "diag/timings.h"

#include <fmt/format.h>

namespace app {
namespace {

constexpr std::uint64_t kReportGapNs = 10'000'000'000;
constexpr double kSlowFrameMs = 100;

} // namespace

void Game::run() {
    startFromOptions();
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

    if (running && platform.firstWindowMinimized() && !simInBackground()) {
        platform.waitForEvent(100);
        return;
    }
    showDamagedFiles();
    takeResults();

    const std::uint64_t now = platform.ticksNs();
    reportFrame(now);
    showPendingPreview(now);
    // The menu's world is empty: nothing to step here until a neighborhood or a lot is shown.
    if (!(lotShown || hoodShown) || screen.visible(menuWindow)) playVideos();
    showBeacon();
    lastFrame = now;
    showSprites(static_cast<double>(platform.ticksNs()) / 1e9, lotShown || hoodShown);
    pictureOrDraw();
}

// Without the game options panel the option reads its default, off.
bool Game::simInBackground() const { return false; }

void Game::showDamagedFiles() {
    if (!options.picturePath.empty() || !options.damagedFilesMessage) return;
    if (const std::string text = options.damagedFilesMessage(); !text.empty())
        showMessage(wrn::platform::MessageKind::Warning, text, platform.mouseFocus());
}

void Game::takeResults() {
    // A finished build is shown by the neighborhood's own screen once the game has one; until then every build
    // ends in its error, which `finished` logs.
    finished(hoodBuild, "neighborhood");
    if (releasedPrepared) releasedPrepared->releaseSome(32);
}

void Game::pictureOrDraw() {
    if (!options.picturePath.empty()) return; // the picture of a shown neighborhood or lot is taken by their run
    const bool drew = renderer.draw(lotShown || hoodShown ? orbit.camera() : menuCamera());
    if (!windowShown) {
        platform.showFirstWindow();
        windowShown = true;
    }
    if (!drew) platform.delayMs(16);
}

void Game::reportFrame(std::uint64_t now) {
    const double ms = static_cast<double>(now - lastFrame) / 1e6;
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
    for (std::size_t i = 0; i < uploads.size(); ++i)
        uploadSlots.emplace_back(uploads[i], &uploadPictures[i]);
    renderer.setSprites(uploadSlots);
    renderer.setSpriteScale(uiScale);
    renderer.showSprites(spriteBuffer, overScene);
}

} // namespace app
