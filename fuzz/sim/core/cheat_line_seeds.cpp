/*
 * Gives the sink four runs of console lines: help, property switches with quoted names, lot cheats
 * and console commands.
 */
#include "seed_sink.h"

void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    seeds.add("help", "HELP\nhelp *Motive -all");
    seeds.add("switches", "boolProp testingCheatsEnabled TRUE\nboolProp \"a b\" off\nboolProp \"open");
    seeds.add("lot", "setHour 7\nmaxMotives\nmotiveDecay off\nlockAspiration on\nsetHour 24");
    seeds.add("console", "expand\nclear\nhide\nfly\n\n \t");
}
