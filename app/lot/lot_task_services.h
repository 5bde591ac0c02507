#pragma once

#include "app/live_lot/lot_life.h"
#include "app/lot/lot_built.h"
#include "app/options/option_values.h"
#include "content/lot/lot.h"
#include "scene/assets/assets.h"
#include "scene/model/scene.h"
#include "scene/skirt/lot_skirt.h"
#include "sim/placement/floor_support.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace app {

class LotUi;

// The skirt scene and the terrain tiles it covers.
struct BuiltSkirt {
    wrn::scene::Scene scene{};
    wrn::scene::SkirtArea area{};
};

// What entering a lot uses of the live lot, the lot's light, the lot screens, the options, the build tools and the
// neighborhood view. Called from the lot's background tasks as well as the main thread, so every call must be safe
// to make from several threads at once.
class LotTaskServices {
public:
    virtual ~LotTaskServices() = default;

    virtual LoadedSimulation loadSimulation(const std::filesystem::path& install,
                                            const std::filesystem::path& lotPackage, std::optional<std::uint32_t> seed,
                                            std::optional<std::int16_t> previousNeighborhood) const = 0;
    // Scene assets opened ahead for a neighbour's house.
    virtual std::shared_ptr<wrn::scene::Assets> openHouseAssets(const std::filesystem::path& install) const = 0;
    // Tells the lot screens (when there are any) where the catalog's object thumbnails are.
    virtual void setObjectThumbnails(LotUi* lotUi, const std::filesystem::path& package) const = 0;
    // The lot screens' game options page's; the defaults without lot screens.
    virtual LotViewOptions lotView(const LotUi* lotUi) const = 0;

    virtual std::shared_ptr<LotLightBase> lightLot(wrn::scene::Assets& assets, wrn::scene::Scene& scene,
                                                   const wrn::content::Lot& lot,
                                                   const std::filesystem::path& lotPackage,
                                                   const std::string& stateName, bool skirtLamps) const = 0;
    virtual std::shared_ptr<const RouteModelTable> readRouteModels(wrn::scene::Assets& assets,
                                                                   const std::filesystem::path& lotPackage) const = 0;
    // None when no skirt could be built.
    virtual std::optional<BuiltSkirt> makeSkirt(const SkirtSource& source, std::int32_t margin) const = 0;
    virtual std::int32_t lotSkirtMargin(const std::filesystem::path& install) const = 0;
    virtual wrn::sim::FloorSupport floorSupport(const wrn::content::Lot& lot, wrn::scene::Assets& assets) const = 0;
};

// The services of this version: the live lot's load, the lot's light, the route models, the lot skirt and the lot
// screens' thumbnails and the game options' lot view as they are. The floor support knows no walls or columns.
std::shared_ptr<const LotTaskServices> landedLotTaskServices();

} // namespace app
