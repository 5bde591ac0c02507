#include "scene/effects/effect_player.h"

namespace wrn::scene {

EmitterPlace inside(const EmitterPlace& outer, const EmitterPlace& inner) {
    EmitterPlace place;
    for (std::size_t r = 0; r < 3; ++r) {
        float moved = 0;
        for (std::size_t c = 0; c < 3; ++c) {
            float sum = 0;
            for (std::size_t k = 0; k < 3; ++k)
                sum += outer.turn[r * 3 + k] * inner.turn[k * 3 + c];
            place.turn[r * 3 + c] = sum;
            moved += outer.turn[r * 3 + c] * inner.position[c];
        }
        place.position[r] = outer.position[r] + outer.scale * moved;
    }
    place.scale = outer.scale * inner.scale;
    return place;
}

std::uint32_t effectSeed(std::uint32_t seed) { return seed <= 1 ? 1 : seed; }

std::uint32_t effectStep(std::uint32_t& state) {
    if (state == 0) state = 1;
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

double effectDraw(std::uint32_t& state) { return static_cast<double>(effectStep(state) - 1) * 0x1p-32; }

float effectRandom(std::uint32_t& state, float lo, float hi) {
    return static_cast<float>(lo + (static_cast<double>(hi) - lo) * effectDraw(state));
}

} // namespace wrn::scene
