/*
 * Puts the game's simulation and live lot behind the viewer's own interfaces. loadViewerSimulation
 * wraps a loaded simulation, whose clock the viewer may still set through globals(), and
 * makeViewerLotLife then takes that wrapper apart to build the LotLife that LiveViewerLotLife
 * forwards to. The two must be used as a pair, since the second accepts no other kind of
 * simulation.
 */
#include "app/viewer/viewer_lot_life.h"

#include "app/live_lot/pose_dump.h"
#include "app/live_lot/route_sources.h"
#include "diag/log.h"

#include <exception>
#include <string>

#include <stdexcept>
#include <utility>
#include <vector>

namespace app {

LoadedViewerSimulation::LoadedViewerSimulation(LoadedSimulation loaded, std::filesystem::path lotPackage)
    : loaded(std::move(loaded)), lotPackage(std::move(lotPackage)) {}

// A view into the simulation's own globals, so what the viewer writes for its clock lands there.
// It must not be used once makeViewerLotLife has moved the simulation out.
std::span<std::int16_t> LoadedViewerSimulation::globals() { return loaded.simulation->vm().globals; }

LiveViewerLotLife::LiveViewerLotLife(std::unique_ptr<LotLife> life, std::filesystem::path lotPackage)
    : life_(std::move(life)), lotPackage_(std::move(lotPackage)) {}

void LiveViewerLotLife::traceIn(wrn::scene::Scene& scene, const wrn::scene::ScenePose& pose,
                                const std::vector<std::uint8_t>& visibility) {
    life_->traceIn(scene, pose, visibility);
}

void LiveViewerLotLife::setPaused(bool paused) { life_->setPaused(paused); }

// Gives only the number of entries. The id becomes unsigned, so callers keep negative ones out, as
// the viewer does by asking for at least 1.
std::size_t LiveViewerLotLife::pieMenu(int object, bool extraChoices) {
    return life_->pieMenu(static_cast<std::uint32_t>(object), extraChoices).size();
}

// The menu is built again, as a click without shift would, and its entry at the index chosen.
void LiveViewerLotLife::choose(int object, int choice) {
    const auto id = static_cast<std::uint32_t>(object);
    const std::vector<wrn::sim::PieChoice> choices = life_->pieMenu(id, false);
    // The menu is a fresh one and may differ from the one a caller counted, so the index is
    // checked again. With 3 entries, -1 and 3 both do nothing.
    if (choice < 0 || static_cast<std::size_t>(choice) >= choices.size()) return;
    life_->choose(id, choices[static_cast<std::size_t>(choice)]);
}

void LiveViewerLotLife::update(double milliseconds, wrn::scene::Scene& scene) { life_->update(milliseconds, scene); }

// The world's time plus the milliseconds the lot is ahead of it: 5000 and 40 give 5040, which the
// viewer poses as 5.04 seconds.
double LiveViewerLotLife::sceneMilliseconds() const {
    return life_->simulation->world().simulationTime + life_->aheadMs;
}

void LiveViewerLotLife::setCameraEye(const std::array<float, 3>& eye) { life_->cameraEye = eye; }

std::span<std::int16_t> LiveViewerLotLife::globals() { return life_->globals(); }

LotChanges LiveViewerLotLife::takeChanges() { return takeLotChanges(*life_); }

bool LiveViewerLotLife::writePoseNumbers(wrn::scene::Scene& scene, double seconds, const std::filesystem::path& path) {
    // The member hides the free function of the same name, so without `app::` the call wouldn't
    // find it.
    return app::writePoseNumbers(*life_, scene, seconds, path);
}

std::unique_ptr<ViewerSimulation> loadViewerSimulation(const std::filesystem::path& installFolder,
                                                       const std::filesystem::path& lotPackage,
                                                       std::optional<std::uint32_t> seed) {
    LoadedSimulation loaded = loadSimulation(installFolder, lotPackage, seed, std::nullopt);
    // Null is an ordinary result: the viewer then shows the lot without life.
    if (!loaded.simulation) return nullptr;
    return std::make_unique<LoadedViewerSimulation>(std::move(loaded), lotPackage);
}

std::unique_ptr<ViewerLotLife> makeViewerLotLife(std::unique_ptr<ViewerSimulation> simulation,
                                                 wrn::scene::Assets& assets) {
    // A null simulation fails the cast just as one of another type does, and both throw. `loaded`
    // only borrows; the parameter owns the wrapper until the return.
    auto* loaded = dynamic_cast<LoadedViewerSimulation*>(simulation.get());
    if (!loaded) throw std::invalid_argument("the live lot needs a simulation its own load made");
    // The viewer has read the lot already; should its route models fail, they are read as routing asks for them.
    std::shared_ptr<const RouteModelTable> routeModels;
    try {
        routeModels = readRouteModels(assets, loaded->lotPackage);
    } catch (const std::exception& error) {
        wrn::diag::error(std::string("the lot's route models could not be read: ") + error.what());
    }
    // Empties the wrapper of its simulation; only its package path is used afterwards.
    auto life = std::make_unique<LotLife>(std::move(loaded->loaded), assets, std::move(routeModels));
    return std::make_unique<LiveViewerLotLife>(std::move(life), loaded->lotPackage);
}

} // namespace app
