#include "app/game/game.h"

#include "app/game/ui_point.h"

#include <algorithm>
#include <stdexcept>

namespace app {

// The picture of a shown neighborhood or lot, once the scripted steps before it are done; true once it is written.
bool Game::takePicture() {
    const double now = static_cast<double>(platform.ticksNs()) / 1e9;
    if (hoodShown && !lotShown && !uiClicksDone && !options.uiClicks.empty()) {
        uiClicksDone = true;
        for (const UiClick& click : options.uiClicks) {
            const wrn::ui::Point at = uiPoint(click.x, click.y, uiScale);
            screen.mouse(at.x, at.y, true, 0);
            if (const std::optional<int> clicked = screen.mouse(at.x, at.y, false, 0)) windowClicked(*clicked);
        }
        showSprites(now, true);
    }
    if (hoodRefresh.valid()) return false;
    // A picture of the neighborhood shows the imposters of the chosen quality, so it waits for the baker.
    if (hoodShown && !lotShown && imposterBaker) return false;
    if (lotShown && !scriptedLotSteps(now)) return false;
    // The neighbors' real houses are part of the view: a picture waits for those on their way. A failed build
    // leaves the waiting list too, so this ends.
    const bool housesComing =
        !housesToBuild.empty() ||
        std::any_of(houseWorkers.begin(), houseWorkers.end(), [](const HouseWorker& w) { return w.task.valid(); });
    if (lotShown && housesComing) return false;
    if (options.view) {
        orbit.yaw = options.view->yaw;
        orbit.yawGoal = options.view->yaw;
        orbit.pitch = options.view->pitch;
        orbit.distance = options.view->distance;
        orbit.rotationVelocity = 0;
    }
    if ((lotShown || hoodShown) && options.runSeconds > 0) {
        const std::uint64_t ticks = platform.ticksNs();
        if (!runStartedAt) runStartedAt = ticks;
        const double elapsed = static_cast<double>(ticks - *runStartedAt) / 1e9;
        if (lotShown) timedLotInput(elapsed);
        if (elapsed < options.runSeconds) return false;
    }
    if (lotShown) finalLotSteps();
    renderer.setTime(0);
    if (hoodShown && !lotShown) placeBeacons(hoodShownAt);
    if (!renderer.drawToFile(freeCamera ? freeCamera->camera() : orbit.camera(), static_cast<unsigned>(windowWidth),
                             static_cast<unsigned>(windowHeight), options.picturePath))
        throw std::runtime_error("couldn't save the picture");
    wrn::diag::write(wrn::diag::Level::info, "wrote " + wrn::diag::utf8(options.picturePath));
    return true;
}

} // namespace app
