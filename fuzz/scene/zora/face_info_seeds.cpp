#include "seed_sink.h"
#include "support/skins_fixture.h"

#include <string>

// The skin fixture's FaceInfo records: none, pairs only, pairs and ranges.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    int number = 0;
    for (const wrn::scene::FaceInfo& info : wrn::test::faceInfoSamples())
        seeds.add("face-info-" + std::to_string(number++) + ".bin", wrn::test::faceInfoBytes(info));
}
