/*
 * Assembles one seed by hand: a count word, then for each entry two words, a name length and the
 * name's bytes with no terminator.
 */
#include "seed_sink.h"

#include <string_view>
#include <vector>

namespace {

// Appends the value least significant byte first, so 2 becomes 02 00 00 00 on any host.
void word(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

} // namespace

// A material name map of two entries, one with an empty name.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    std::vector<std::uint8_t> bytes;
    word(bytes, 2);
    std::string_view name = "wood_light";
    word(bytes, 0x49596978);
    word(bytes, 1);
    word(bytes, static_cast<std::uint32_t>(name.size()));
    bytes.insert(bytes.end(), name.begin(), name.end());
    word(bytes, 0x49596978);
    word(bytes, 2);
    word(bytes, 0);
    seeds.add("two-names.nmap", bytes);
}
