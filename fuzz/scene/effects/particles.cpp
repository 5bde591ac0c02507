/*
 * Plays each particle block of a parsed effects description and checks the limits an emitter has
 * to keep. A block gets its own emitter, which is started warm, moved and updated, turned into
 * quads after each update, and then stopped softly and hard.
 */
#include "formats/effects/effects.h"
#include "scene/effects/particle_emitter.h"
#include "scene/effects/particle_quads.h"

#include "fuzz_target.h"

#include <cmath>
#include <exception>

namespace {

using wrn::fuzz::require;
using namespace wrn::scene;

ParticleView camera() {
    ParticleView view{.right = {1, 0, 0}, .up = {0, 0, 1}, .forward = {0, 1, 0}};
    // Steps of five walk the diagonal of a 4 by 4 matrix, giving the identity.
    for (std::size_t i = 0; i < 4; ++i)
        view.viewProjection[i * 5] = 1;
    return view;
}

// One block's emitter through a warm start, a few updates of a moving place and its quads.
void play(const wrn::effects::ParticleBlock& block) {
    ParticleEmitter emitter(block, 7);
    emitter.start(true);
    const EmitterPlace target{.scale = 1.5f, .position = {3, 4, 5}};
    const EffectConditions conditions{.emitScale = 0.7f, .sizeScale = 1.2f, .wind = {1, 0, 0}};
    std::vector<ParticleVertex> quads;
    for (int i = 0; i < 4; ++i) {
        // The integer division keeps the height at 0 for two steps and then jumps it to 2, while x
        // moves evenly.
        emitter.place.position = {0.3f * static_cast<float>(i), 0, static_cast<float>(i / 2) * 2};
        emitter.update(i == 3 ? 0.5f : 0.1f, conditions);
        require(emitter.particles.size() <= ParticleEmitter::kMostParticles, "an emitter holds too many particles");
        require(emitter.deaths.size() <= ParticleEmitter::kMostDeaths, "an emitter keeps too many deaths");
        // Quads are appended, so leftovers from the last round would break the count of six per
        // particle.
        quads.clear();
        appendParticleQuads(block, emitter, target, camera(), quads);
        require(quads.size() == 6 * emitter.particles.size(), "a particle without its six vertices");
    }
    static_cast<void>(particleDrawLayer(block));
    static_cast<void>(emitter.takeDeaths());
    // A soft stop may leave particles alive, so only the hard stop is held to an empty emitter.
    emitter.stop(false);
    emitter.update(0.1f, conditions);
    emitter.stop(true);
    require(emitter.particles.empty() && !emitter.running, "a hard stop left particles");
}

} // namespace

// The input is an effects description; every particle block of it is played.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    wrn::effects::File file;
    try {
        file = wrn::effects::parse({data, size});
    } catch (const std::exception&) {
        // A description the parser refuses is an expected outcome.
        return 0;
    }
    for (const wrn::effects::ParticleBlock& block : file.particles)
        play(block);
    return 0;
}
