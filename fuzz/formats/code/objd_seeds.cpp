/*
 * Adds one seed of 108 patterned words, where word 5 is 0x0505, and a short one of 15 words.
 */
#include "seed_sink.h"
#include "support/object_code_builder.h"

void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    std::vector<std::uint16_t> words(108);
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] = static_cast<std::uint16_t>(i * 0x0101);
    seeds.add("full.objd", test::objdResource("object", words).bytes);
    seeds.add("guid-only.objd",
              test::objdResource("short", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, {0}).bytes);
}
