#include "seed_sink.h"
#include "support/effects_samples.h"
#include "support/effects_writer.h"

#include <string>

// The sample file at the oldest and newest block and section versions, with names that point at its effects.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    effects::File sample = test::sampleEffectsFile(1);
    std::vector<std::pair<std::string, std::uint32_t>> names = {{"Smoke", 0}, {"smoke", 1}, {"spark", 0}};
    seeds.add("newest.fx", test::writeEffectsFile(sample, {.names = names}));
    seeds.add("oldest.fx",
              test::writeEffectsFile(
                  sample, {.particleVersion = 1, .metaParticleVersion = 1, .sectionVersion = 1, .names = names}));
    seeds.add(
        "middle-trailing.fx",
        test::writeEffectsFile(
            sample, {.particleVersion = 6, .metaParticleVersion = 2, .sectionVersion = 2, .trailingLists = true}));
    seeds.add("empty.fx", test::writeEffectsFile(effects::File{}));
}
