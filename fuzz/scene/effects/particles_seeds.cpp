#include "seed_sink.h"
#include "support/effects_samples.h"
#include "support/effects_writer.h"

// The sample file, and its particle block in each emission mode with a death effect and attractors.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    const effects::File sample = test::sampleEffectsFile(1);
    seeds.add("sample.fx", test::writeEffectsFile(sample));
    effects::File modes;
    for (std::uint64_t flags : {0x0ull, 0x1ull, 0x2ull, 0x4004105ull}) {
        effects::ParticleBlock block = test::sampleParticleBlock();
        block.flags = flags;
        block.deathEffect = "puff";
        block.rateCurve.values = {40, 80};
        block.attractors.push_back(
            {.mode = 4, .position = {0, 0, 1}, .strengthCurve = {.values = {1, 0}}, .range = 2, .killRadius = 0.1f});
        modes.particles.push_back(block);
    }
    seeds.add("modes.fx", test::writeEffectsFile(modes));
}
