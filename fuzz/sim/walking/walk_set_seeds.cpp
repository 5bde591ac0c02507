/*
 * Seeds the walk-set target with three inputs whose header is given an explicit length of 3,
 * because its zero bytes would otherwise end the string early.
 */
#include "seed_sink.h"

#include <string>

void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    // Age, sex and species bytes, then the three lines.
    seeds.add("adult-woman", std::string("\x1e\x01\x00", 3) + "turnAndGo(turnAndStop), \twalkPose@idle \nwalk\n" +
                                 "walk-alt2-sexy,stepInPlace,step");
    seeds.add("teen", std::string("\x11\x02\x00", 3) + "walk-alt0-normal,TurnAround\n\n(stroll");
    seeds.add("elder-pet", std::string("\x3c\x00\x02", 3) + "walk,run(trot@fast)\nsitPose\n((x)),)(");
}
