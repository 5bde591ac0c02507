#include "seed_sink.h"

#include <string>

// Offsets that read, are refused and are left out, each beside a margin.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    using namespace std::string_literals;
    seeds.add("two_offsets.bin", "ImposterZOffset=1.5\r\nImposterZOffset=-2\n\0"s + "12");
    seeds.add("empty_offset.bin", "ImposterZOffset=\n\0"s + "0");
    seeds.add("huge_offset.bin", "Other=1\nImposterZOffset=1e99\n\0"s + "-7");
    seeds.add("no_equals.bin", "ImposterZOffset\n\0"s + "99999999999999999999");
    seeds.add("hex_offset.bin", "ImposterZOffset= 0x1p3 tail\n\0"s + " +3 tiles");
}
