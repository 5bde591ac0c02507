/*
 * Adds a table of two function pairs and one from an empty spec.
 */
#include "seed_sink.h"
#include "support/object_code_builder.h"

void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    seeds.add("two.objf", test::objfResource({.functions = {{0x1001, 0x1002}, {0, 0x2003}}}).bytes);
    seeds.add("empty.objf", test::objfResource({}).bytes);
}
