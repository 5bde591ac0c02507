#include "app/camera/screen_ray.h"
#include "app/game/game.h"
#include "app/live_lot/lot_life.h"
#include "app/tools/eyedropped_pattern.h"

#include <algorithm>

namespace app {

namespace {

constexpr std::uint64_t kWorldTipNs = 2'999'999'999;
constexpr float kFarthestTipPixel = 1'000'000;

int tipCoordinate(int pixel, float scale) {
    return static_cast<int>(std::clamp(static_cast<float>(pixel) / scale, -kFarthestTipPixel, kFarthestTipPixel));
}

} // namespace

void Game::showWorldTip(const std::string& text, const std::array<float, 3>& point) {
    if (!lotPlayed || !lotLife) return;
    worldTip.shown = false;
    screen.setWorldTip("");
    worldTip = {.shown = true, .point = point, .shownAt = platform.ticksNs()};
    screen.setWorldTip(text);
}

void Game::hideWorldTip() {
    worldTip.shown = false;
    screen.setWorldTip("");
}

void Game::showEyedropTip(const std::string& text, const std::array<float, 3>& point) {
    if (!lotPlayed || !lotLife) return;
    if (text.empty()) {
        if (eyedropTipText.empty()) return;
        eyedropTipText.clear();
        hideWorldTip();
        return;
    }
    if (text != eyedropTipText) {
        eyedropTipText = text;
        showWorldTip(text, point);
    }
    // Restamped every frame, so a tip that stays under the cursor neither times out nor stays behind.
    worldTip = {.shown = true, .point = point, .shownAt = platform.ticksNs()};
}

const wrn::content::Covering* Game::eyedropCovering(const wrn::scene::Picker::Hit& hit,
                                                    const std::array<float, 3>& point) {
    if (!lotPlayed || !lotLife || !lotRecord || hit.id != 0 || hit.instance >= lotScene.instances.size())
        return nullptr;
    const LotLife& life = *lotLife;
    const auto routePoint = [&life](const std::array<float, 3>& at) { return life.routePoint(at); };
    if (!eyedroppedPattern(lotScene, *lotRecord, hit, point, routePoint)) return nullptr;
    WRN_WARN_ONCE("eyedropper: the lot screen's coverings aren't part of this version yet");
    return nullptr;
}

void Game::keepWorldTip(std::uint64_t now) {
    if (!worldTip.shown) return;
    if (freeCamera || (now > worldTip.shownAt && now - worldTip.shownAt > kWorldTipNs)) {
        hideWorldTip();
        return;
    }
    const std::optional<std::array<int, 2>> pixel =
        screenPixel(orbit.camera(), windowWidth, windowHeight, worldTip.point);
    const bool inView =
        pixel && (*pixel)[0] >= 0 && (*pixel)[1] >= 0 && (*pixel)[0] < windowWidth && (*pixel)[1] < windowHeight;
    if (!inView) {
        hideWorldTip();
        return;
    }
    screen.moveWorldTip(tipCoordinate((*pixel)[0], uiScale), tipCoordinate((*pixel)[1], uiScale));
}

} // namespace app
