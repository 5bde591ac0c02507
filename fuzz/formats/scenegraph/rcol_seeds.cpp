#include "seed_sink.h"
#include "support/rcol_samples.h"

// Every block kind and version the lossless reader knows, as the round-trip tests use them.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    for (const test::RcolSample& sample : test::rcolSamples())
        seeds.add(sample.name, sample.bytes);
}
