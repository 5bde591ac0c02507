#pragma once

#include "app/lot/lot_task_services.h"

#include <fmt/format.h>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace wrn::test {

// Entering a lot's services as a test sets them up: every call is noted in order, from whichever thread makes it.
// The scene's services (light, route models, floor support) are the landed ones unless a test replaces them; the
// live lot isn't loaded and no assets are opened for houses.
class RecordingLotTaskServices : public app::LotTaskServices {
public:
    ~RecordingLotTaskServices() override;

    std::shared_ptr<const app::LotTaskServices> landed = app::landedLotTaskServices();
    app::LotViewOptions options{};
    std::optional<std::int32_t> configuredMargin{}; // none: the landed one
    std::function<std::optional<app::BuiltSkirt>(const app::SkirtSource&, std::int32_t)> skirt{}; // empty: landed
    std::function<void()> houseAssetsWait{}; // a house assets task runs it first, when set

    std::vector<std::string> calls() const {
        const std::lock_guard<std::mutex> held(lock);
        return noted;
    }
    void note(std::string call) const {
        const std::lock_guard<std::mutex> held(lock);
        noted.push_back(std::move(call));
    }

    app::LoadedSimulation loadSimulation(const std::filesystem::path& install, const std::filesystem::path& lotPackage,
                                         std::optional<std::uint32_t> seed,
                                         std::optional<std::int16_t> previous) const override {
        note(fmt::format("loadSimulation {} {} {} {}", install.string(), lotPackage.string(),
                         seed ? std::to_string(*seed) : "none", previous ? std::to_string(*previous) : "none"));
        return {};
    }
    std::shared_ptr<scene::Assets> openHouseAssets(const std::filesystem::path& install) const override {
        if (houseAssetsWait) houseAssetsWait();
        note("openHouseAssets " + install.string());
        return nullptr;
    }
    void setObjectThumbnails(app::LotUi* lotUi, const std::filesystem::path& package) const override {
        note("setObjectThumbnails " + package.string());
        landed->setObjectThumbnails(lotUi, package);
    }
    app::LotViewOptions lotView(const app::LotUi*) const override {
        note("lotView");
        return options;
    }
    std::shared_ptr<app::LotLightBase> lightLot(scene::Assets& assets, scene::Scene& scene, const content::Lot& lot,
                                                const std::filesystem::path& lotPackage, const std::string& stateName,
                                                bool skirtLamps) const override {
        note(fmt::format("lightLot {} {}", stateName, skirtLamps));
        return landed->lightLot(assets, scene, lot, lotPackage, stateName, skirtLamps);
    }
    std::shared_ptr<const app::RouteModelTable>
    readRouteModels(scene::Assets& assets, const std::filesystem::path& lotPackage) const override {
        note("readRouteModels");
        return landed->readRouteModels(assets, lotPackage);
    }
    std::optional<app::BuiltSkirt> makeSkirt(const app::SkirtSource& source, std::int32_t margin) const override {
        note(fmt::format("makeSkirt {}", margin));
        return skirt ? skirt(source, margin) : landed->makeSkirt(source, margin);
    }
    std::int32_t lotSkirtMargin(const std::filesystem::path& install) const override {
        note("lotSkirtMargin");
        return configuredMargin ? *configuredMargin : landed->lotSkirtMargin(install);
    }
    sim::FloorSupport floorSupport(const content::Lot& lot, scene::Assets& assets) const override {
        // The build asks it first: the realistic-sky switch must be stored by then.
        note(fmt::format("floorSupport sky {}", assets.realisticSky.load() ? 1 : 0));
        return landed->floorSupport(lot, assets);
    }

private:
    mutable std::mutex lock;
    mutable std::vector<std::string> noted;
};

} // namespace wrn::test
