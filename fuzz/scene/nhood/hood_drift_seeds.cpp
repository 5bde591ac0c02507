#include "seed_sink.h"
#include "support/drift_effects.h"
#include "support/effects_writer.h"

// The drift's three effects as written, at the oldest meta-particle version, and with waits summing to 0.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    test::DriftEffects drift;
    seeds.add("drift.fx", test::writeEffectsFile(drift.file, {.names = drift.names}));
    seeds.add("drift-oldest.fx", test::writeEffectsFile(drift.file, {.metaParticleVersion = 1, .names = drift.names}));
    drift.file.sequences[0].items.erase(drift.file.sequences[0].items.begin(),
                                        drift.file.sequences[0].items.begin() + 2);
    seeds.add("drift-no-wait.fx", test::writeEffectsFile(drift.file, {.names = drift.names}));
}
