#pragma once

#include "app/camera/orbit.h"
#include "app/neighborhood/neighborhood_build.h"
#include "app/neighborhood/neighborhood_camera.h"
#include "scene/assets/assets.h"
#include "support/sample_install.h"
#include "support/sample_scene.h"

#include <array>

namespace app::test {

// The camera the viewer starts the sample's neighborhood at, worked out here as the neighborhood view places it.
inline wrn::render::Camera sampleNeighborhoodCamera(const wrn::test::SampleInstall& sample) {
    wrn::scene::Assets assets(sample.install());
    wrn::scene::SceneBuilder builder{.assets = assets};
    wrn::content::EffectsFiles effects(sample.install());
    const wrn::scene::NeighborhoodSceneStats stats =
        buildNeighborhood(builder, sample.install(), sample.neighborhoodFolder(), effects, 1, nullptr, {});
    Orbit orbit;
    neighborhoodCamera(orbit, sample.install(), stats);
    return orbit.camera();
}

// The middle of a lot's imposter square of `side` cells: lots are placed by their cells, ten world units each.
inline std::array<float, 3> lotMiddle(const std::array<std::uint32_t, 2>& cell, float side) {
    return {float(cell[0]) * 10 + side * 5, float(cell[1]) * 10 + side * 5, wrn::test::kImposterHeight};
}

} // namespace app::test
