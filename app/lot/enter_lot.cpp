/*
 * Starts loading a lot from the neighborhood on background tasks: one reads the simulation,
 * another builds the lot's view from a bundle of inputs. When the view wants real houses, the
 * neighbour-house workers that still need them also begin opening their assets. The game stores
 * the futures and doesn't wait for the new tasks here.
 */
#include "app/game/game.h"

#include "diag/log.h"
#include "diag/timings.h"
#include "scene/nhood/lot_footprints.h"

#include <fmt/format.h>

#include <future>
#include <utility>

namespace app {
namespace {

std::optional<wrn::scene::LotFootprint> footprintOf(const std::vector<wrn::scene::LotFootprint>& footprints,
                                                    std::uint32_t lotNumber) {
    for (const wrn::scene::LotFootprint& footprint : footprints)
        if (footprint.lotId == lotNumber) return footprint;
    return std::nullopt;
}

// Stores a new task's future; a task the old one still runs is waited for before this returns.
template <class T> void replaceTask(std::future<T>& task, std::future<T> started) {
    // The new task is already running at this point, so it may overlap the old one. The wait comes
    // from destroying `old`: the last future of a std::async task blocks until that task ends.
    std::future<T> old = std::exchange(task, std::move(started));
}

} // namespace

void Game::enterLot(std::uint32_t lotNumber) {
    if (freeCamera) toggleFreeCamera();
    playedLotNumber = lotNumber;
    lotPackage = wrn::scene::lotPackagePath(hoodFolder, lotNumber);
    wrn::diag::write(wrn::diag::Level::step, fmt::format("entering lot {}", lotNumber));
    lotEnteredAt = platform.ticksNs();
    std::optional<wrn::scene::LotFootprint> footprint = footprintOf(built.statistics.lotFootprints, lotNumber);

    // The folder, package and identity are copied into the task, so it doesn't read game members
    // that entering another lot changes.
    replaceTask(lotSimulation,
                std::async(std::launch::async, [services = lotServices, folder = install, package = lotPackage,
                                                previous = static_cast<std::int16_t>(previousHoodIdentity)] {
                    return services->loadSimulation(folder, package, std::nullopt, previous);
                }));
    // Two folders up from the neighborhood: A/B/C leads to A/Thumbnails/ObjectThumbnails.package.
    lotServices->setObjectThumbnails(lotUi.get(), hoodFolder.parent_path().parent_path() / "Thumbnails" /
                                                      "ObjectThumbnails.package");
    const LotViewOptions view = lotServices->lotView(lotUi.get());
    if (view.realHouses) startHouseAssets();

    LotTaskInputs inputs;
    inputs.assets = assets;
    inputs.lotPackage = lotPackage;
    inputs.install = install;
    inputs.footprint = std::move(footprint);
    // A pointer, not a copy: the neighborhood's scene must stay in place until the build has
    // finished.
    inputs.neighborhood = &built.scene;
    inputs.terrainType = built.statistics.terrainType;
    inputs.renderer = &renderer;
    inputs.lotView = view;
    inputs.poolStylePonds = poolStylePonds != 0;
    inputs.poolStyleSea = poolStyleSea != 0;
    inputs.smoothLotSkirts = options.smoothLotSkirts;
    inputs.realisticSky = realisticSky != 0;
    replaceTask(lotBuild,
                std::async(std::launch::async, [task = lotTask, services = lotServices, inputs = std::move(inputs)] {
                    return task(inputs, *services);
                }));
}

// Each neighbour-house worker with neither assets nor their task gets the task, the first worker first.
void Game::startHouseAssets() {
    for (HouseWorker& worker : houseWorkers) {
        // A worker that holds or awaits its assets is skipped, so a repeated call doesn't open
        // them twice.
        if (worker.assets || worker.assetsTask.valid()) continue;
        worker.assetsTask = std::async(std::launch::async, [services = lotServices, folder = install] {
            const wrn::diag::Timer timer("house: open assets");
            return services->openHouseAssets(folder);
        });
    }
}

} // namespace app
