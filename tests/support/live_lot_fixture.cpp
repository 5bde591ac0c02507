/*
 * Brings up a whole live lot in one constructor: install, assets, scene, then the running lot
 * life, whose simulation comes from the same load() that tests can call for a second copy.
 */
#include "support/live_lot_fixture.h"

#include "content/lot/lot_reader.h"
#include "scene/builder/scene_builder.h"
#include "scene/lot/lot_scene.h"

#include <stdexcept>
#include <utility>

namespace wrn::test {

// The header declares drawn before assets, so the install exists when the assets open it.
LiveLotFixture::LiveLotFixture(const SampleInstallOptions& options)
    : drawn(options), assets(std::make_unique<scene::Assets>(drawn.sample.install())) {
    scene::SceneBuilder builder{.assets = *assets};
    scene::addLot(builder, content::loadLot(sample().lotPackage()), sample().lotPackage(), false);
    scene = std::move(builder.scene);
    app::LoadedSimulation loaded = load();
    if (!loaded.simulation) throw std::runtime_error("the sample lot's simulation didn't load");
    life = std::make_unique<app::LotLife>(std::move(loaded), *assets, nullptr);
}

app::LoadedSimulation LiveLotFixture::load() const {
    return app::loadSimulation(sample().install(), sample().lotPackage(), kSeed, std::nullopt);
}

} // namespace wrn::test
