#pragma once

#include "seed_sink.h"

// Seeds shared by the picture targets: each kind of picture file the decoders tell apart.
namespace wrn::fuzz {

void addJpegSeeds(SeedSink& seeds);
void addTgaSeeds(SeedSink& seeds);
void addStbSeeds(SeedSink& seeds); // PNG and BMP

} // namespace wrn::fuzz
