#pragma once

#include "formats/effects/effects.h"
#include "scene/effects/effect_player.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace wrn::scene {

// The effects reader keeps some float fields as their raw 32 bits; these are the reads the player makes of them.
using ScaleRange = std::array<float, 2>;

inline float componentFloat(const effects::Component& component, std::size_t index) {
    return std::bit_cast<float>(component.values[index]);
}
// At the component's first detail level and at its end level.
inline ScaleRange emitScales(const effects::Component& c) { return {componentFloat(c, 0), componentFloat(c, 1)}; }
inline ScaleRange sizeScales(const effects::Component& c) { return {componentFloat(c, 2), componentFloat(c, 3)}; }
inline ScaleRange alphaScales(const effects::Component& c) { return {componentFloat(c, 4), componentFloat(c, 5)}; }
inline float timeScale(const effects::Component& c) { return std::bit_cast<float>(c.extra); }
inline std::uint32_t stateMask(const effects::VisualEffect& effect) { return effect.extra; }
inline float minTime(const effects::SequenceBlock::Item& item) { return std::bit_cast<float>(item.first); }
inline float maxTime(const effects::SequenceBlock::Item& item) { return std::bit_cast<float>(item.second); }

inline EmitterPlace componentPlace(const effects::Component& c) {
    return {.turn = c.orientation, .scale = c.scale, .position = {c.offset[0], c.offset[1], c.offset[2]}};
}

} // namespace wrn::scene
