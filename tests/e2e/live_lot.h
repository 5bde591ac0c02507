#pragma once

#include "app/live_lot/lot_life.h"
#include "app/live_lot/route_sources.h"
#include "content/downloads/downloads.h"
#include "content/lot/lot_reader.h"
#include "scene/assets/assets.h"
#include "scene/builder/scene_builder.h"
#include "scene/lot/lot_scene.h"
#include "scene/posing/scene_pose.h"
#include "sim/core/lot_simulation.h"
#include "support/sample_install.h"
#include "support/sample_scene.h"

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace wrn::test {

// A played sample lot as the game plays it: its simulation in a live lot that answers from the install's own
// models and animations, pointed at the lot's scene as drawn at its start.
struct LiveSampleLot {
    std::unique_ptr<scene::Assets> assets;
    std::unique_ptr<scene::Scene> scene;
    std::unique_ptr<scene::ScenePose> pose;
    std::unique_ptr<std::vector<std::uint8_t>> shown; // owned apart, so that the live lot's rays keep it when moved
    std::unique_ptr<app::LotLife> life;

    sim::LotSimulation* operator->() const { return life->simulation.get(); }
    sim::LotSimulation& operator*() const { return *life->simulation; }
};

// Writes the sample's scene side (its models and animations) unless the install has it already.
inline void withSampleScene(const SampleInstall& sample) {
    if (!std::filesystem::exists(sample.install() / "Base/TZData/Res/3D/sample_models.package"))
        writeSampleScene(sample);
}

// The lot of a package in an install whose scene side is written, loaded and made live the way the game does it,
// with a fixed seed.
inline LiveSampleLot startLot(const std::filesystem::path& install, const std::filesystem::path& saveFolder,
                              const std::filesystem::path& lotPackage) {
    content::loadDownloads(saveFolder, {});
    LiveSampleLot lot{.assets = std::make_unique<scene::Assets>(install),
                      .scene = std::make_unique<scene::Scene>(),
                      .pose = std::make_unique<scene::ScenePose>(),
                      .shown = std::make_unique<std::vector<std::uint8_t>>(),
                      .life = nullptr};
    scene::SceneBuilder builder{.assets = *lot.assets};
    scene::addLot(builder, content::loadLot(lotPackage), lotPackage, false);
    *lot.scene = std::move(builder.scene);
    scene::poseActors(*lot.scene, 0, *lot.pose);
    app::LoadedSimulation loaded = app::loadSimulation(install, lotPackage, 1234u, std::nullopt);
    if (!loaded.simulation) throw std::runtime_error("the sample lot's simulation didn't load");
    lot.life =
        std::make_unique<app::LotLife>(std::move(loaded), *lot.assets, app::readRouteModels(*lot.assets, lotPackage));
    lot.life->traceIn(*lot.scene, *lot.pose, *lot.shown);
    return lot;
}

// The same for a package of the sample install.
inline LiveSampleLot startSampleLot(const SampleInstall& sample, const std::filesystem::path& lotPackage) {
    withSampleScene(sample);
    return startLot(sample.install(), sample.save(), lotPackage);
}

} // namespace wrn::test
