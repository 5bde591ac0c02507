#pragma once

#include "formats/effects/effects.h"
#include "scene/builder/scene_builder.h"
#include "scene/model/transform.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace wrn::scene {

// The beacons over lived-in lots: a beacon effect turned once into fixed meshes over each position, whose parts are
// then placed every frame from the effect's curves, since the neighborhood view runs no particle systems.
struct NeighborhoodBeacons {
    struct Part {
        std::uint64_t instance = 0; // index of the placed instance in the scene
        std::uint64_t block = 0;    // index into `blocks`
        std::array<float, 3> position{};
        float scale = 1;
        std::array<float, 3> offset{}; // toward the camera, along its right, along its up
    };

    std::vector<effects::ParticleBlock> blocks{}; // copies of the blocks the parts animate by
    std::vector<Part> parts{};

    // Places every part the effect can show over every position and returns the number of parts it made per
    // position. Pieces it can't show are left out with a warning; nothing throws. Calls accumulate.
    std::size_t add(SceneBuilder& builder, const effects::File& file, const std::string& effect,
                    const std::vector<std::array<float, 3>>& positions);

    // Appends each part's instance and its placement at `seconds` since the neighborhood was shown, facing a camera
    // with these right and up directions; a part outside its life gets an all-zero placement. Allocates only when
    // `out` grows.
    void place(double seconds, std::array<float, 3> right, std::array<float, 3> up,
               std::vector<std::pair<unsigned long, Transform>>& out) const;
};

} // namespace wrn::scene
