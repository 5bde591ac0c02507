#pragma once

#include "formats/effects/effects_particles.h"
#include "scene/effects/effect_player.h"
#include "scene/effects/particle_emitter.h"
#include "scene/effects/particle_vertex.h"

#include <vector>

namespace wrn::scene {

// The block's draw layer: its layer rounded and clamped to +-100000, stepped by 8 unless flag 0x80000000 says
// otherwise, and 10 above every layer above 0.
int particleDrawLayer(const effects::ParticleBlock& block);

// Six vertices (two triangles) for each live particle of the emitter, in its particle order. `target` is the
// space the particles live in.
void appendParticleQuads(const effects::ParticleBlock& block, const ParticleEmitter& emitter,
                         const EmitterPlace& target, const ParticleView& view, std::vector<ParticleVertex>& out);

} // namespace wrn::scene
