/*
 * Writes three small resources: several values including a negative one, a flagged one, and an
 * empty one.
 */
#include "seed_sink.h"
#include "support/object_code_builder.h"

void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    seeds.add("plain.bcon", test::bconResource({.values = {1, -1, 300}}).bytes);
    seeds.add("flagged.bcon", test::bconResource({.flag = true, .values = {7}}).bytes);
    seeds.add("empty.bcon", test::bconResource({}).bytes);
}
