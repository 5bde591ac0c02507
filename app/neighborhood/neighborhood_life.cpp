/*
 * Builds a neighborhood on a background thread and puts the finished result on screen. The inputs
 * are gathered from the game's state before the task starts, and the result comes back through a
 * future as one Built. That is either shown as a newly opened neighborhood or merged into the one
 * on screen after a change of water style. Both ways upload to the renderer first and then start
 * the effects and the imposter baker for the new scene. The remaining methods work on the shown
 * result: day and night, relighting, and placing the beacons along the camera's axes.
 */
#include "app/neighborhood/neighborhood_life.h"

#include "app/imposter_baker/imposter_quality.h"
#include "app/neighborhood/neighborhood_build.h"
#include "app/neighborhood/neighborhood_camera.h"
#include "diag/log.h"
#include "platform/lifecycle.h"
#include "scene/assets/assets.h"
#include "scene/nhood/nhood_light_map.h"

#include <fmt/format.h>

#include <cmath>
#include <utility>

namespace app {

Game::Built buildNeighborhoodTask(const Game::BuildInputs& inputs) {
    const std::shared_ptr<wrn::scene::Assets> assets = inputs.assets.get();
    // Written into the shared assets before the builder gets them, so that the setting is in place
    // for all that is built below.
    assets->realisticSky = inputs.realisticSky;
    wrn::scene::SceneBuilder builder{.assets = *assets};
    builder.poolStyleSea = inputs.poolStyleSea;
    builder.poolStylePonds = inputs.poolStylePonds;

    Game::Built built;
    // Made before the scene, since both the build and the beacons read from it; it then travels
    // with the result because the shown effects play from it.
    built.effects = std::make_unique<wrn::content::EffectsFiles>(inputs.install);
    built.statistics = buildNeighborhood(builder, inputs.install, inputs.folder, *built.effects, inputs.seed,
                                         &built.times, inputs.imposterCache);
    // The beacons go into the builder's scene and use the statistics, so this belongs after the
    // build and before the scene is moved out.
    addBeacons(builder, *built.effects, inputs.folder, built.statistics, built.beacons);
    built.scene = std::move(builder.scene);
    neighborhoodCamera(built.camera, inputs.install, built.statistics);
    built.freeCameraConfig = wrn::content::findCamera(inputs.install, "CameraManNH");
    built.poolStyleSea = inputs.poolStyleSea;
    built.poolStylePonds = inputs.poolStylePonds;
    // A missing drift is only worth a warning and the build goes on. The tick count is cut to its
    // low 32 bits, which wrap about every 4.3 seconds, so the number passed differs from build to
    // build.
    if (const wrn::effects::File* effects = built.effects->all()) {
        built.drift = wrn::scene::HoodDrift::load(*effects, static_cast<std::uint32_t>(wrn::platform::ticksNs()));
        if (!built.drift)
            wrn::diag::write(wrn::diag::Level::warning,
                             "the neighborhood camera won't drift: the effects file has no usable nhoodcam effect");
    }
    built.uiContent = NeighborhoodUi::read(inputs.folder, inputs.saveFolder);
    built.identity = neighborhoodId(inputs.folder);
    // Runs on the finished scene, beacons included. Without a renderer the prepared part stays as
    // it was constructed.
    if (inputs.renderer) built.prepared = inputs.renderer->prepare(built.scene);
    return built;
}

// Reads the game's members on the calling thread, so the task itself works from its own inputs.
// The renderer is passed by address and has to outlive the task.
std::future<Game::Built> Game::startNeighborhoodBuild(const std::filesystem::path& folder) {
    // The cache path is empty unless high imposters are wanted. Its flag is true only when sea and
    // ponds are both pool style: a pool-style sea with other ponds asks for the same cache as
    // neither.
    BuildInputs inputs{.assets = assets,
                       .install = install,
                       .folder = folder,
                       .saveFolder = options.saveFolder,
                       .seed = options.seed,
                       .imposterCache = highImpostersWanted(lotServices->lotView(lotUi.get()))
                                            ? imposterCache(folder, poolStyleSea != 0 && poolStylePonds != 0)
                                            : std::filesystem::path(),
                       .poolStyleSea = poolStyleSea != 0,
                       .poolStylePonds = poolStylePonds != 0,
                       .realisticSky = realisticSky != 0,
                       .renderer = &renderer};
    // The builder is copied into the task, so replacing the member later doesn't touch a running
    // build. What the builder throws is kept in the future and comes out of its get(), and
    // destroying the future of an unfinished task waits for it.
    return std::async(std::launch::async,
                      [builder = hoodBuilder, inputs = std::move(inputs)] { return builder(inputs); });
}

// Takes over everything from the build, including camera, drift and screen content, which a
// refresh leaves alone.
void Game::showNeighborhood(Built shown) {
    hoodEffects.reset(); // it plays the effects file the new build replaces
    built = std::move(shown);
    // Only the low 16 bits count: identities 0x10005 and 0x0005 are the same neighborhood here.
    // Opening the same one again, or one without an identity, keeps the previous identity as it
    // was.
    if (built.identity && static_cast<std::uint16_t>(*built.identity) != hoodIdentity) {
        previousHoodIdentity = hoodIdentity;
        hoodIdentity = static_cast<std::uint16_t>(*built.identity);
    }
    const wrn::scene::NeighborhoodSceneStats& stats = built.statistics;
    const double seconds = static_cast<double>(platform.ticksNs() - hoodBuildStartedAt) / 1e9;
    wrn::diag::write(wrn::diag::Level::info,
                     fmt::format("neighborhood {} x {} tiles, {} lots, {} plants, {} decorations, {} of {} lot "
                                 "imposter objects, built in {:.1f} s",
                                 stats.terrainSize[0], stats.terrainSize[1], stats.lotCount, stats.plantsPlaced,
                                 stats.decorationsPlaced, stats.imposterObjectsPlaced, stats.imposterObjectsListed,
                                 seconds));
    // The prepared data is given up here, while built.scene stays, because relighting later reads
    // and changes its painted terrain.
    renderer.upload(std::move(built.prepared));
    renderer.setImposterLight(built.times.shown().environment);
    // The zero point of the beacons' clock in placeBeacons.
    hoodShownAt = platform.ticksNs();
    orbit = built.camera;
    freeCameraConfig = built.freeCameraConfig;
    drift = built.drift;
    // The styles this scene was built with, which may differ from the current settings if those
    // changed during the build; applySeaWater compares the two.
    shownPoolStyleSea = built.poolStyleSea;
    shownPoolStylePonds = built.poolStylePonds;
    hoodUi->open(hoodFolder, hoodName, std::move(built.uiContent));
    startHoodEffects();
    startImposterBaker(highImpostersWanted(lotServices->lotView(lotUi.get()))); // frees the running baker first
    applyBinOption();
    if (menuWindow >= 0) screen.setVisible(menuWindow, false);
    if (previewWindow >= 0) screen.setVisible(previewWindow, false);
    renderer.setClearColor(0, 0, 0);
    hoodShown = true;
    if (audio && options.picturePath.empty()) {
        seams.fadeOutMusic("splash", 6000);
        seams.startMusic("nhood");
    }
    if (options.bin == "chooser") showChooser();
    if (options.bin == "quit") seams.openQuitBox(false, false);
    scriptedNeighborhoodStart();
}

// "--bin": a bin or the options box open from the start, the options with one of their pages.
void Game::applyBinOption() {
    const std::string& bin = options.bin;
    if (bin == "families") return hoodUi->showBin(NeighborhoodUi::Bin::families);
    if (bin == "lots") return hoodUi->showBin(NeighborhoodUi::Bin::lots);
    // A null page opens the options box without choosing a page in it. A value outside the table
    // falls through with no effect, as "chooser" and "quit" do, which showNeighborhood handles
    // itself.
    const std::pair<const char*, const char*> pages[] = {{"options", nullptr},
                                                         {"gameoptions", "Game Options"},
                                                         {"audiooptions", "Audio"},
                                                         {"graphicsoptions", "Graphics"}};
    for (const auto& [name, page] : pages) {
        if (bin != name) continue;
        hoodUi->showOptions(true);
        if (bin == "audiooptions") waitForAudioIndex(); // the page lists the stations the index knows
        if (page) seams.openOptionsPage(page);
        return;
    }
}

// Carries out at most one scripted start: the lot number comes before the click point, and that
// before the card point. A negative x means that the point isn't set.
void Game::scriptedNeighborhoodStart() {
    if (options.lotNumber >= 1) {
        seams.enterLot(static_cast<std::uint32_t>(options.lotNumber));
        return;
    }
    if (options.clickPoint.x >= 0) {
        const std::uint32_t lot =
            lotAt(static_cast<float>(options.clickPoint.x), static_cast<float>(options.clickPoint.y));
        wrn::diag::write(wrn::diag::Level::step, fmt::format("clicked lot {}", lot));
        if (lot != 0) seams.enterLot(lot);
        return;
    }
    // Makes the choice a single click would, but shows the card at once instead of waiting out the
    // double-click time.
    if (options.cardPoint.x < 0) return;
    const std::uint32_t lot = lotAt(static_cast<float>(options.cardPoint.x), static_cast<float>(options.cardPoint.y));
    if (seams.lotForSale(lot) && !seams.binOpen())
        showForSaleMessage();
    else if (seams.lotClickable(lot) && !neighborhoodCovered())
        showLotCard(lot);
}

// Does nothing while an opening or another refresh is under way. A style changed in the meantime
// isn't lost, because showRefreshedNeighborhood compares the styles at its end and calls this
// again.
void Game::refreshNeighborhood() {
    if (hoodBuild.valid() || hoodRefresh.valid() || !hoodShown) return;
    hoodRefreshFolder = hoodFolder;
    hoodRefresh = startNeighborhoodBuild(hoodRefreshFolder);
}

// Swaps in the parts that depend on the scene and keeps the camera, drift, identity and screen
// content, so the player's view doesn't jump.
void Game::showRefreshedNeighborhood(Built rebuilt) {
    // A result for a folder that is no longer the open one is dropped.
    if (!hoodShown || hoodRefreshFolder != hoodFolder) return;
    // The new times bring their own flag. If night was shown and the new flag says day, the scene
    // goes up lit for day and toggleNight at the end relights it.
    const bool night = built.times.nightFlag;
    built.scene = std::move(rebuilt.scene);
    built.statistics = std::move(rebuilt.statistics);
    built.beacons = std::move(rebuilt.beacons);
    built.times = std::move(rebuilt.times);
    // Has to go before the next line, which destroys the effects file it plays from.
    hoodEffects.reset();
    built.effects = std::move(rebuilt.effects);
    shownPoolStyleSea = rebuilt.poolStyleSea;
    shownPoolStylePonds = rebuilt.poolStylePonds;
    renderer.upload(std::move(rebuilt.prepared));
    renderer.setImposterLight(built.times.shown().environment);
    startHoodEffects();
    startImposterBaker(highImpostersWanted(lotServices->lotView(lotUi.get()))); // frees the running baker first
    if (built.times.nightFlag != night) toggleNight();
    wrn::diag::write(wrn::diag::Level::info, "neighborhood: built again for the new Water");
    if (shownPoolStyleSea != (poolStyleSea != 0) || shownPoolStylePonds != (poolStylePonds != 0)) refreshNeighborhood();
}

// The lot's skirt follows the water with the lot's own part; the neighborhood is rebuilt here.
// On a lot the ring of the other sea style is shown, built first when new; a running ring build keeps the source
// it was given.
void Game::applySeaWater() {
    if (hoodShown && !lotShown &&
        (shownPoolStyleSea != (poolStyleSea != 0) || shownPoolStylePonds != (poolStylePonds != 0)))
        refreshNeighborhood();
    if (!lotShown || !skirtSource || skirtSource->poolStyleSea == (poolStyleSea != 0)) return;
    auto changed = std::make_shared<SkirtSource>(*skirtSource);
    changed->poolStyleSea = poolStyleSea != 0;
    skirtSource = std::move(changed);
    // A skirt size set in the view options wins over the configured margin.
    showMargin(lotViewOptions.skirtSize.value_or(skirtSource->configuredMargin));
}

void Game::toggleNight() {
    // Without a night time the flag stays as it is and nothing is relit.
    if (!built.times.night) return;
    built.times.nightFlag = !built.times.nightFlag;
    wrn::diag::write(wrn::diag::Level::step, built.times.nightFlag ? "neighborhood: night" : "neighborhood: day");
    lightShownTime();
}

// Applies the shown time to the scene already uploaded, without a rebuild. The terrain's own
// copies of the light map and sea light are updated along with the renderer's.
void Game::lightShownTime() {
    const NeighborhoodTime& time = built.times.shown();
    if (built.scene.paintedTerrain) {
        wrn::scene::PaintedTerrain& terrain = *built.scene.paintedTerrain;
        if (terrain.width > 1 && terrain.height > 1) {
            terrain.lightMap = wrn::scene::neighborhoodLightMap(terrain.width, terrain.height, terrain.heights,
                                                                terrain.normals, terrain.cellSize, time.light, {});
            renderer.setTerrainLightMap(terrain.lightMap);
        }
        if (terrain.hasSea) {
            terrain.seaLight = seaLight(built.times);
            renderer.setSeaLight(terrain.seaLight);
        }
    }
    renderer.setObjectLighting(time.outdoorLighting);
    renderer.setImposterLight(time.environment);
    // A time without sky faces leaves the renderer's present sky in place.
    if (!time.skyFaces.empty()) renderer.setNeighborhoodSky(time.skyFaces);
    updateHoodEffectState();
}

void Game::placeBeacons(std::uint64_t nowNs) {
    if (built.beacons.parts.empty()) return;
    const wrn::render::Camera camera = orbit.camera();
    using Vector = std::array<float, 3>;
    const auto normalised = [](const Vector& v) {
        const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        // A vector of no length is returned unchanged, which avoids dividing by zero.
        return length > 0 ? Vector{v[0] / length, v[1] / length, v[2] / length} : v;
    };
    const auto cross = [](const Vector& a, const Vector& b) {
        return Vector{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    };
    const Vector forward = normalised(
        {camera.target[0] - camera.eye[0], camera.target[1] - camera.eye[1], camera.target[2] - camera.eye[2]});
    Vector side = cross(forward, {0, 0, 1});
    // Looking straight up or down, forward is parallel to z and the cross product vanishes, so y
    // is used instead. For forward (0, 0, -1) that gives side (1, 0, 0) and up (0, 1, 0).
    if (side[0] * side[0] + side[1] * side[1] + side[2] * side[2] <= 1e-8f) side = cross(forward, {0, 1, 0});
    const Vector right = normalised(side);
    // Already of unit length, being the product of two perpendicular unit vectors.
    const Vector up = cross(right, forward);
    beaconPlaces.clear();
    // The ticks are unsigned, so a time before hoodShownAt would wrap to a huge number; it counts
    // as 0 instead.
    const double seconds = nowNs > hoodShownAt ? static_cast<double>(nowNs - hoodShownAt) / 1e9 : 0.0;
    built.beacons.place(seconds, right, up, beaconPlaces);
    for (const auto& [instance, place] : beaconPlaces)
        renderer.setPlace(instance, place);
}

} // namespace app
