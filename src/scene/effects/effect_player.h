#pragma once

#include <array>
#include <cstdint>

namespace wrn::scene {

struct EffectTerrain;

// Where something sits: turn (3x3, row by row, on column vectors), then uniform scale, then position (z up).
struct EmitterPlace {
    std::array<float, 9> turn{1, 0, 0, 0, 1, 0, 0, 0, 1};
    float scale = 1;
    std::array<float, 3> position{};
};

// `inner` expressed in the space `outer` sits in.
EmitterPlace inside(const EmitterPlace& outer, const EmitterPlace& inner);

// What the player imposes on every particle and metaparticle system.
struct EffectConditions {
    float emitScale = 1; // lowered by the player's particle budget
    float sizeScale = 1;
    std::array<float, 3> wind{};
    const EffectTerrain* terrain = nullptr; // the neighborhood's ground, when its view sets one
};

// The camera as particle drawing needs it: unit axes (z up) and the view-projection, row by row, on (x, y, z, 1).
struct ParticleView {
    std::array<float, 3> right{};
    std::array<float, 3> up{};
    std::array<float, 3> forward{};
    std::array<float, 16> viewProjection{};
};

// The effects' own xorshift generator: the player, each sequence and each emitter keep one 32-bit state, never 0.
std::uint32_t effectSeed(std::uint32_t seed); // 0 and 1 both give 1
std::uint32_t effectStep(std::uint32_t& state);
// In [0, 1), after one step. Kept as a double: the last state below 2^32 would round to 1 in float.
double effectDraw(std::uint32_t& state);
// lo + (hi - lo) * draw.
float effectRandom(std::uint32_t& state, float lo, float hi);

} // namespace wrn::scene
