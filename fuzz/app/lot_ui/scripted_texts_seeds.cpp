#include "seed_sink.h"

#include <string>

// Tables of one and three items, a table that stops inside an item, prices past the 32-bit range and build tips.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    using namespace std::string_literals;
    const std::string first = "\0\0\0\0\0\0\0\0"s;
    const std::string third = "\x02\0\0\0\x01\0\0\0"s;
    seeds.add("scripted_one.bin", first + "120\0Oak stairs\0Sturdy.\0"s);
    seeds.add("scripted_third.bin", third + "1\0a\0b\0-5\0c\0d\0 12abc\0e\0f\0\x01Hold shift.\0Two\0"s);
    seeds.add("scripted_cut.bin", third + "1\0a\0b\0-5\0c\0d\0 12abc\0e\0"s);
    seeds.add("scripted_long.bin", first + "99999999999\0a\0b\0-99999999999\0"s);
}
