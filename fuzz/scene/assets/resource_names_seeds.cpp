#include "seed_sink.h"

// Names of each form: plain, with each group prefix, and prefixes whose number doesn't read.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    seeds.add("plain.txt", "lamp");
    seeds.add("long_prefix.txt", "##0x7F001234!lamp");
    seeds.add("character_prefix.txt", "##0x6F001234!lamp");
    seeds.add("short_prefix.txt", "#0x1C0532FA!lamp");
    seeds.add("spaced.txt", "##0x \t0x7F001234!lamp");
    seeds.add("signed.txt", "##0x-0!lamp");
    seeds.add("no_digit.txt", "##0x!lamp");
    seeds.add("past_32_bits.txt", "##0x100000000!lamp");
    seeds.add("no_bang.txt", "##0xAB");
    seeds.add("character_only.txt", "mine");
}
