/*
 * Gives the sink four curve texts: a plain one, one with a repeated x out of order, one of
 * malformed or non-finite points, and one too long.
 */
#include "seed_sink.h"

#include <string>

void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    seeds.add("weights", "(-100;2)(-50;1.5)(0;1)(50;0.8)(100;0.5)");
    seeds.add("repeated and unsorted", "(1;2)(1;5)(0;0)( 3;1e2)");
    seeds.add("skipped", "(1 ;2)(1;)(inf;1)(2;nan)(;3)((4;5)(6;7");
    std::string full;
    // Makes 260 points, four more than the target lets a curve keep.
    for (int i = 0; i < 260; ++i)
        full += "(" + std::to_string(i) + ";" + std::to_string(i % 7) + ")";
    seeds.add("past 256 points", full);
}
