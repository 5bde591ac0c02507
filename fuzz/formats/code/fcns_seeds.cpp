/*
 * Adds two seeds built by test::fcnsResource, one with three pairs of a name and a float, the
 * other from an empty spec.
 */
#include "seed_sink.h"
#include "support/object_code_builder.h"

void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    seeds.add("autonomy.fcns", test::fcnsResource({.values = {{"min autonomy score for family", 10.0f},
                                                              {"random selection count", 3.0f},
                                                              {"autonomy memory count", 5.0f}}})
                                   .bytes);
    seeds.add("empty.fcns", test::fcnsResource({}).bytes);
}
