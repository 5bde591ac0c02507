#pragma once

#include <cstdint>

namespace wrn::scene {

// One draw of particle quads: a range of the frame's particle vertex list with one picture, mode and layer.
struct ParticleBatch {
    std::int32_t texture = -1; // scene image; negative or missing is not drawn
    std::uint8_t mode = 0;     // particle pipeline 0..7; above 7 is not drawn
    std::int32_t layer = 0;    // drawn after the blended draws of this layer; batches come sorted by it
    std::int32_t firstVertex = 0;
    std::int32_t vertexCount = 0;
};

} // namespace wrn::scene
