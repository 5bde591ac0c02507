/*
 * Hands the sink to the shared TGA samples, adding nothing else.
 */
#include "picture_samples.h"

void wrn::fuzz::writeSeeds(SeedSink& seeds) { addTgaSeeds(seeds); }
