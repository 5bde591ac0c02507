#pragma once

#include "app/live_lot/lot_life.h"
#include "scene/assets/assets.h"
#include "scene/model/scene.h"
#include "support/sample_install.h"
#include "support/sample_lot_scene.h"

#include <memory>

namespace wrn::test {

// The sample install with its scene side, the lot's scene built as the viewer builds it, and a live lot made from
// the lot's simulation as the viewer makes it (seed 1234).
class LiveLotFixture {
public:
    static constexpr std::uint32_t kSeed = 1234;

    explicit LiveLotFixture(const SampleInstallOptions& options = {});

    const SampleInstall& sample() const { return drawn.sample; }
    // The lot's simulation loaded again, as the live lot was made from.
    app::LoadedSimulation load() const;

    DrawnSample drawn;
    std::unique_ptr<scene::Assets> assets;
    scene::Scene scene;
    std::unique_ptr<app::LotLife> life;
};

} // namespace wrn::test
