#include "seed_sink.h"

// UTF-8 and Windows-1252 texts, and caption lines with constants.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    seeds.add("utf8.txt", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80");
    seeds.add("windows1252.txt", "caf\xE9 \x80\x81\x8D\x9F");
    seeds.add("cut-short.txt", "ab\xE2\x82");
    seeds.add("caption.txt", "kLocationX=12\nkLocationY=-40\nkAnimationSteps=8\nkLocationX=3");
    seeds.add("bad-constant.txt", "kLocationX= 2147483648\n");
}
