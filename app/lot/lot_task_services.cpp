/*
 * Connects the lot's background tasks to the parts of the game that do the work, by forwarding
 * each call to a free function, the Game class or the lot screens. One stateless object serves all
 * callers.
 */
#include "app/lot/lot_task_services.h"

#include "app/game/game.h"
#include "app/live_lot/route_sources.h"
#include "app/lot_light/light_lot.h"
#include "app/lot_ui/lot_ui.h"
#include "app/neighborhood/neighborhood_build.h"
#include "app/tools/floor_support.h"
#include "diag/log.h"

namespace app {
namespace {

// Has no fields and only const methods, so calls from several threads share nothing through the
// object itself; what they share is what the caller passes in and what the called functions use.
class LandedLotTaskServices : public LotTaskServices {
public:
    LoadedSimulation loadSimulation(const std::filesystem::path& install, const std::filesystem::path& lotPackage,
                                    std::optional<std::uint32_t> seed,
                                    std::optional<std::int16_t> previousNeighborhood) const override {
        // The app:: prefix is needed here and in the namesakes below: the bare name would find
        // this method first, and it would call itself without end.
        return app::loadSimulation(install, lotPackage, seed, previousNeighborhood);
    }

    std::shared_ptr<wrn::scene::Assets> openHouseAssets(const std::filesystem::path& install) const override {
        return std::make_shared<wrn::scene::Assets>(install);
    }

    void setObjectThumbnails(LotUi* lotUi, const std::filesystem::path& package) const override {
        if (lotUi) lotUi->setObjectThumbnails(package);
    }

    LotViewOptions lotView(const LotUi* lotUi) const override {
        // A null lotUi gives default options, so a lot can be built without lot screens.
        return lotUi ? lotUi->gameOptions.lotView() : LotViewOptions{};
    }

    std::shared_ptr<LotLightBase> lightLot(wrn::scene::Assets& assets, wrn::scene::Scene& scene,
                                           const wrn::content::Lot& lot, const std::filesystem::path& lotPackage,
                                           const std::string& stateName, bool skirtLamps) const override {
        return app::lightLot(assets, scene, lot, lotPackage, stateName, skirtLamps);
    }

    std::shared_ptr<const RouteModelTable> readRouteModels(wrn::scene::Assets& assets,
                                                           const std::filesystem::path& lotPackage) const override {
        return app::readRouteModels(assets, lotPackage);
    }

    std::optional<BuiltSkirt> makeSkirt(const SkirtSource& source, std::int32_t margin) const override {
        return Game::makeSkirt(source, margin);
    }

    std::int32_t lotSkirtMargin(const std::filesystem::path& install) const override {
        return app::lotSkirtMargin(install);
    }

    wrn::sim::FloorSupport floorSupport(const wrn::content::Lot& lot, wrn::scene::Assets& assets) const override {
        return app::floorSupport(lot, assets, nullptr, {});
    }
};

} // namespace

// The static is created on the first call, which C++ makes safe for threads arriving together;
// later calls return the same object.
std::shared_ptr<const LotTaskServices> landedLotTaskServices() {
    static const std::shared_ptr<const LotTaskServices> services = std::make_shared<LandedLotTaskServices>();
    return services;
}

} // namespace app
