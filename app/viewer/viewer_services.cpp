/*
 * Connects the viewer's abstract services to the app's free functions through a class that keeps
 * no state and forwards its calls. Some results are meant to be handed back: the loaded simulation
 * goes into makeLotLife, the light base from lightLot into makeDaylight, and the neighborhood's
 * stats into neighborhoodCamera. The light base travels as an opaque ViewerLightBase, so the
 * viewer can hold it without knowing what is in it.
 */
#include "app/viewer/viewer_services.h"

#include "app/lot_light/light_lot.h"
#include "app/neighborhood/neighborhood_build.h"
#include "app/neighborhood/neighborhood_camera.h"
#include "app/viewer/viewer_lot_life.h"
#include "app/viewer/viewer_lot_light.h"
#include "diag/log.h"

#include <stdexcept>
#include <utility>

namespace app {

namespace {

class PendingViewerServices : public ViewerServices {
public:
    std::unique_ptr<ViewerSimulation> loadSimulation(const std::filesystem::path& installFolder,
                                                     const std::filesystem::path& lotPackage,
                                                     std::optional<std::uint32_t> seed) override {
        return loadViewerSimulation(installFolder, lotPackage, seed);
    }

    std::unique_ptr<ViewerLotLife> makeLotLife(std::unique_ptr<ViewerSimulation> simulation,
                                               wrn::scene::Assets& assets) override {
        // Ownership moves on with the simulation; the caller's pointer is empty afterwards.
        return makeViewerLotLife(std::move(simulation), assets);
    }

    std::shared_ptr<const ViewerLightBase> lightLot(wrn::scene::Assets& assets, wrn::scene::Scene& scene,
                                                    const wrn::content::Lot& lot,
                                                    const std::filesystem::path& lotPackage,
                                                    const std::string& stateName, bool skirtLamps) override {
        // app:: is needed because the member of the same name hides the free function inside this
        // class. The neighborhood calls below need it for the same reason.
        std::shared_ptr<LotLightBase> base = app::lightLot(assets, scene, lot, lotPackage, stateName, skirtLamps);
        // Null has to stay null: wrapped, it would become a non-null LitLotBase around nothing,
        // and the caller's test for a missing base would pass.
        if (!base) return nullptr;
        return std::make_shared<LitLotBase>(std::move(base));
    }

    std::unique_ptr<ViewerDaylight> makeDaylight(std::shared_ptr<const ViewerLightBase> base,
                                                 const std::string& stateName, const std::array<float, 3>& environment,
                                                 const wrn::scene::Transform& placement) override {
        // The result is null when the base isn't one that lightLot above made, so test it before
        // use.
        return makeViewerDaylight(base, stateName, environment, placement);
    }

    wrn::scene::NeighborhoodSceneStats buildNeighborhood(wrn::scene::SceneBuilder& builder,
                                                         const std::filesystem::path& installFolder,
                                                         const std::filesystem::path& neighborhoodFolder,
                                                         wrn::content::EffectsFiles& effects,
                                                         std::optional<std::uint32_t> seed, NeighborhoodTimes* times,
                                                         const std::filesystem::path& imposterCache) override {
        return app::buildNeighborhood(builder, installFolder, neighborhoodFolder, effects, seed, times, imposterCache);
    }

    void neighborhoodCamera(Orbit& orbit, const std::filesystem::path& installFolder,
                            const wrn::scene::NeighborhoodSceneStats& stats) override {
        app::neighborhoodCamera(orbit, installFolder, stats);
    }
};

} // namespace

std::unique_ptr<ViewerServices> pendingViewerServices() { return std::make_unique<PendingViewerServices>(); }

} // namespace app
