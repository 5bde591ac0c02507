/*
 * Carries the settings of two graphics pages, the lot screen's and the neighborhood screen's, to
 * the renderer, the window, the water, the sky and the frame pacing. tickGraphicsOptions polls
 * both pages; a changed page is first copied to the other, so the apply methods can read the lot's
 * page whichever one was used. applyFrameLimit turns the limit into keepCount and pacingRate,
 * which paceFrame follows after a frame is drawn. Both UIs must exist before the first tick,
 * whichever screen is shown.
 */
#include "app/game/graphics_options.h"

#include "app/game/frame_pacing.h"
#include "app/game/game.h"
#include "app/lot/lot_effects.h"
#include "app/lot_light/lot_daylight.h"
#include "app/lot_ui/lot_ui.h"
#include "app/neighborhood/hood_effects.h"
#include "app/neighborhood_ui/neighborhood_ui.h"
#include "app/options/graphics_options_panel.h"
#include "scene/assets/assets.h"
#include "scene/effects/effect_player.h"

#include <algorithm>
#include <array>
#include <chrono>

namespace app {
namespace {

constexpr std::array<float, 4> kOcclusionStrengths{0, 0.6f, 1.4f, 2.0f};
constexpr std::int32_t kDefaultEffectLevel = 3;
constexpr std::int32_t kDefaultParticleTarget = 10000;

} // namespace

void drawDisplay(wrn::render::IRenderer& renderer, const GraphicsOptionsPanel::Display& display) {
    renderer.setSmoothEdges(display.smoothEdges);
    // The clamp keeps the index inside the table: a choice of 7 becomes 3 and gives 2.0, while -1
    // becomes 0 and gives no occlusion.
    const auto occlusion = static_cast<std::size_t>(std::clamp(display.ambientOcclusion, 0, 3));
    renderer.setAmbientOcclusion(kOcclusionStrengths[occlusion]);
    renderer.setAmbientOcclusionHalfSize(display.ambientOcclusionHalfSize);
    renderer.setTerrainTiles(static_cast<float>(GraphicsOptionsPanel::terrainTiles(display.terrainDetail)));
}

// The graphics pages count their confirmation down and may put a set back on their own, so their changes are
// taken here rather than from clicks; the audio pages' song lists repeat a held scroll button.
void Game::tickGraphicsOptions(std::uint64_t ms) {
    GraphicsOptionsPanel& lotPage = lotUi->graphicsOptions;
    GraphicsOptionsPanel& hoodPage = hoodUi->graphicsOptions;
    // The ticks come before takeChanged(), so a set put back by the countdown is applied in the
    // same frame.
    lotPage.tick(ms);
    hoodPage.tick(ms);
    lotUi->audioOptions.tick(ms);
    hoodUi->audioOptions.tick(ms);
    if (lotPage.takeChanged()) applyGraphicsPage(lotPage);
    if (hoodPage.takeChanged()) applyGraphicsPage(hoodPage);
}

// The other screen's page takes the settings, then the game follows them.
void Game::applyGraphicsPage(GraphicsOptionsPanel& page) {
    // The pages are told apart by address, so page must be one of these two members and not a
    // copy.
    GraphicsOptionsPanel& other = &page == &lotUi->graphicsOptions ? hoodUi->graphicsOptions : lotUi->graphicsOptions;
    other.takeSettings(page);
    applyGraphicsOptions();
    applyDisplayOptions();
}

void Game::applyGraphicsOptions() {
    const GraphicsOptionsPanel& page = lotUi->graphicsOptions;
    applyEffectOptions();
    renderer.setBumpMapping(options.bumpMapping && page.propOn("MaterialDetail", "bumpMapping"));
    renderer.setFloorAndWallNormalMapping(options.floorAndWallNormalMapping &&
                                          page.propOn("LightingQuality", "floorAndWallNormalMapping"));
    renderer.setSpecularHighlights(page.propOn("LightingQuality", "specHighlights"));
    renderer.setSoftSkinLight(options.softSkinLight);
    renderer.setShadowOptions({.zoraShadows = page.propOn("Shadows", "zoraShadows"),
                               .objectShadows = page.propOn("Shadows", "objectShadows"),
                               .guob = page.propOn("Shadows", "guob")});
    renderer.setReflections(page.propOn("Reflection", "reflectionWithExtraViewer"));

    const std::array<bool, 2> lotLight{page.propOn("Shadows", "heightMapShadows"),
                                       page.propOn("LightingQuality", "portalLighting")};
    // The lot is relit only when one of these two switches has changed, so accepting other
    // settings leaves its light alone.
    if (lotLight == lotLightSwitches) return;
    lotLightSwitches = lotLight;
    setLotLightOptions({.heightMapShadows = lotLight[0], .portalLighting = lotLight[1]});
    if (lotShown && lotDaylight) lotDaylight->relightAsked = true;
}

void Game::applyDisplayOptions() {
    GraphicsOptionsPanel& lotPage = lotUi->graphicsOptions;
    GraphicsOptionsPanel& hoodPage = hoodUi->graphicsOptions;
    // Both flags are taken before the test; calling the second inside the condition would leave
    // the neighborhood's flag pending whenever the lot's was set. If both changed, the lot's page
    // wins.
    const bool lotChanged = lotPage.takeDisplayChanged();
    const bool hoodChanged = hoodPage.takeDisplayChanged();
    if (!lotChanged && !hoodChanged) return;
    const GraphicsOptionsPanel::Display display = lotChanged ? lotPage.current : hoodPage.current;

    platform.setFirstWindowFullscreen(display.fullscreen);
    // A size of 0 is no saved size: the window keeps its own.
    if (!display.fullscreen && display.width > 0 && display.height > 0)
        platform.resizeFirstWindow(display.width, display.height);

    // The page's realistic water and the run's own options each suffice: with poolStylePonds
    // alone, ponds is 1 and sea is 0.
    const std::uint8_t ponds = display.realisticWater || options.poolStylePonds ? 1 : 0;
    const std::uint8_t sea = display.realisticWater || options.poolStyleSea ? 1 : 0;
    if (ponds != poolStylePonds || sea != poolStyleSea) {
        poolStylePonds = ponds;
        poolStyleSea = sea;
        applySeaWater();
    }

    realisticSky = display.realisticSky ? 1 : 0;
    // Waiting zero seconds only asks whether the assets have loaded, so the frame isn't held up by
    // a load still running.
    if (assets.valid() && assets.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        if (const std::shared_ptr<wrn::scene::Assets>& shared = assets.get())
            shared->realisticSky.store(display.realisticSky, std::memory_order_release);

    const bool scaleChanged = display.uiScale != uiScalePercent;
    uiScalePercent = display.uiScale;
    takeWindowSize(scaleChanged);

    frameLimit = display.frameLimit;
    applyFrameLimit();

    drawDisplay(renderer, display);
}

void Game::applyFrameLimit() {
    screenRefreshRate = renderer.screenRefreshRate();
    lotUi->graphicsOptions.setScreenRefreshRate(screenRefreshRate);
    hoodUi->graphicsOptions.setScreenRefreshRate(screenRefreshRate);
    const FramePlan plan = framePlan(frameLimit, screenRefreshRate);
    keepCount = plan.keepCount;
    pacingRate = plan.pacingRate;
    renderer.setWaitForScreen(plan.waitForScreen);
    // Frames are kept for paceFrame's showAgain calls, which are made for a keepCount of 2 or
    // more.
    renderer.setKeepFrames(plan.keepCount > 1);
}

// A frame kept on the screen for several refreshes is presented again instead of drawn; the clock paces what the
// screen can't.
void Game::paceFrame() {
    if (frameLimit == 0 || frameLimit == -1) return;
    // The refresh rate can change while the game runs, for instance when the window moves to
    // another screen, and the plan rests on it, so it is worked out anew.
    if (renderer.screenRefreshRate() != screenRefreshRate) applyFrameLimit();
    if (keepCount == 1) {
        // A deadline left from pacing by the clock is dropped, so that it isn't carried into a
        // later return to the clock.
        nextDeadline = 0;
        return;
    }
    if (keepCount >= 2) {
        bool shown = false;
        // A keepCount of 3 presents the drawn frame twice more, three showings in all. If one
        // fails, the loop stops and the clock below takes over.
        for (std::int32_t again = 1; again < keepCount; ++again)
            if (!(shown = renderer.showAgain())) break;
        if (shown) {
            nextDeadline = 0;
            return;
        }
    }
    if (pacingRate < 1) return;
    nextDeadline = waitForDeadline({platform.ticksNs, platform.delayMs}, nextDeadline, pacingRate);
}

void Game::applyEffectOptions() {
    const GraphicsOptionsPanel& page = lotUi->graphicsOptions;
    // Negative numbers are raised to 0, because the unsigned casts below would turn -1 into 65535
    // for the level and 4294967295 for the particles.
    const std::int32_t level =
        std::max(page.propNumber("EffectsQuality", "effectPriorityLevel", kDefaultEffectLevel), 0);
    const std::int32_t particles =
        std::max(page.propNumber("EffectsQuality", "maxParticlesTarget", kDefaultParticleTarget), 0);
    for (wrn::scene::EffectPlayer* player :
         {lotEffects ? lotEffects->player.get() : nullptr, hoodEffects ? hoodEffects->player.get() : nullptr}) {
        if (!player) continue;
        player->setLevel(static_cast<std::uint16_t>(level));
        player->particleBudget = static_cast<std::uint32_t>(particles);
    }
}

} // namespace app
