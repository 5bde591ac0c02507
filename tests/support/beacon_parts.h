#pragma once

#include "scene/nhood/neighborhood_beacons.h"

#include <cstddef>

namespace wrn::test {

// A hundred beacon parts over 25 lots as the neighborhood view places them each frame: two model parts (one
// spinning and bobbing, one repeating) and two pictures (one turning and stretching, one delayed) per lot.
inline scene::NeighborhoodBeacons hundredBeaconParts() {
    scene::NeighborhoodBeacons beacons;
    for (std::size_t kind = 0; kind < 4; ++kind) {
        effects::ParticleBlock b{};
        const bool model = kind < 2;
        b.flags = (kind % 2 == 0 ? 2u : 1u) | (model ? 1ull << 22 : 0);
        b.lifeMin = b.lifeMax = 4;
        b.cycleLength = 5;
        b.startDelayMin = kind == 3 ? 0.5f : 0;
        b.sizeCurve = {{0.5f, 1, 1.5f, 1, 0.5f}};
        b.aspectCurve = {{1, 1.25f, 1}};
        b.spinCurve = {{0, 0.5f, 1}};
        b.spinMin = model ? 6.2831855f : 1;
        b.values3 = {0, 0, 1};
        b.alphaCurve = {{1}};
        beacons.blocks.push_back(b);
    }
    for (std::size_t lot = 0; lot < 25; ++lot)
        for (std::size_t kind = 0; kind < 4; ++kind)
            beacons.parts.push_back({.instance = lot * 4 + kind,
                                     .block = kind,
                                     .position = {float(lot % 5) * 300, float(lot / 5) * 300, 20},
                                     .scale = 2,
                                     .offset = {kind == 3 ? 0.5f : 0, 0, kind == 2 ? 1.0f : 0}});
    return beacons;
}

} // namespace wrn::test
