#include "seed_sink.h"

#include <string>

// The test table's lines, and pieces that are empty, prefixed, too long or no number.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    seeds.add("table.bin", "kUpperLeft=1A;2B\nkLowerRight=;;\nother=3\nnoequals");
    seeds.add("pieces.bin", "kLowerRight=0x10;;zz;ff\nkUpperLeft\nkupperleft=5\nkUpperLeft=123456789ABCDEF;=;");
    seeds.add("blank.bin", "kUpperLeft= 1 ;\t2\r\nkLowerRight==");
}
