#pragma once

#include "content/lot/lot_reader.h"
#include "scene/assets/assets.h"
#include "scene/builder/scene_builder.h"
#include "scene/lot/lot_scene.h"
#include "support/sample_install.h"
#include "support/sample_scene.h"
#include "support/temp_folder.h"

#include <utility>

namespace wrn::test {

// The sample install with its scene side, in a folder of its own.
struct DrawnSample {
    explicit DrawnSample(const SampleInstallOptions& options = {}) : sample(folder.path(), options) {
        writeSampleScene(sample);
    }
    TempFolder folder;
    SampleInstall sample;
};

// The sample lot built as the one-lot viewer builds it, before anything lights it.
inline scene::Scene sampleLotScene(const SampleInstall& sample) {
    scene::Assets assets(sample.install());
    scene::SceneBuilder builder{.assets = assets};
    scene::addLot(builder, content::loadLot(sample.lotPackage()), sample.lotPackage(), false);
    return std::move(builder.scene);
}

} // namespace wrn::test
