#pragma once

#include <array>
#include <cstdint>

namespace wrn::scene {

// One corner of a particle quad, laid out as the renderer streams it.
struct ParticleVertex {
    std::array<float, 3> position{}; // world space
    std::array<float, 2> texCoord{}; // v grows downwards
    std::uint32_t colour = 0;        // r in the lowest byte, a in the highest
};
static_assert(sizeof(ParticleVertex) == 24);

} // namespace wrn::scene
