#pragma once

#include "formats/effects/effects.h"
#include "support/effects_samples.h"

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace wrn::test {

// A part played at every detail level with whole emission, size and alpha.
inline void playedAtEveryDetail(effects::Component& part) {
    part.detailFirst = 1;
    part.detailEnd = 5;
    for (std::uint32_t& value : part.values)
        value = std::bit_cast<std::uint32_t>(1.0f);
    part.extra = std::bit_cast<std::uint32_t>(1.0f);
}

// An effects description in which each named effect shows one particle system of long-lived glows drawing
// `texture`, played on the game's clock or, with `realTime`, on the frames'.
inline effects::File glowEffects(const std::vector<std::string>& names, const std::string& texture,
                                 bool realTime = false) {
    effects::File file;
    effects::ParticleBlock glow = beaconGlow(texture, 2);
    glow.lifeMin = glow.lifeMax = 100;
    file.particles.push_back(glow);
    for (const std::string& name : names) {
        effects::Component part{.name = "part", .kind = effects::kParticleKind, .block = 0, .scale = 1};
        part.orientation = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        playedAtEveryDetail(part);
        file.names[effects::lower(name)].push_back(static_cast<std::uint32_t>(file.effects.size()));
        file.effects.push_back({.flags = realTime ? 0x1003u : 3u, .level = 1, .components = {part}});
    }
    return file;
}

} // namespace wrn::test
