#pragma once

#include "formats/effects/effects.h"

#include <cstddef>
#include <string>

namespace wrn::test {

// Records with a distinct value in every field, so that a field read from the wrong place shows. The particle
// block has flag bit 27 set and three attractors, the second of mode 0.
effects::ParticleBlock sampleParticleBlock();
effects::MetaParticleBlock sampleMetaParticleBlock();
// `repeats` blocks of every kind and as many effects, each with a component per retained block kind; it
// reads back as written at the newest block versions.
effects::File sampleEffectsFile(std::size_t repeats);

// A beacon's picture: one particle of the texture and size shown for its whole life of 2 seconds.
effects::ParticleBlock beaconGlow(const std::string& texture, float size = 1);

} // namespace wrn::test
