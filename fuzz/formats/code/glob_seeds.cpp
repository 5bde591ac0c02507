#include "seed_sink.h"
#include "support/object_code_builder.h"

void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    seeds.add("counted.glob", test::globResource("link", "SemiGlobals").bytes);
    // A first byte larger than the rest: the name is read as zero-terminated text from that byte on.
    seeds.add("terminated.glob", test::CodeBytes().name("link").raw({'G', 'a', 'b', 'c', 0}).bytes);
}
