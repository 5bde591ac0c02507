/*
 * Builds lists of a three-word header and numbered words; the count in the header is set apart
 * from the words really written.
 */
#include "seed_sink.h"

#include <vector>

namespace {

std::vector<std::uint8_t> list(std::uint32_t version, std::uint32_t count, std::uint32_t words) {
    std::vector<std::uint8_t> bytes;
    auto word = [&bytes](std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    word(0xDEADBEEF);
    word(version);
    word(count);
    for (std::uint32_t i = 0; i < words; ++i)
        word(0x1000 + i);
    return bytes;
}

} // namespace

// Both reference widths, and a list cut short of its count.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    // Two references take 6 words in version 1 and 8 in version 2; the last seed claims 3, which
    // needs 12, but holds 9.
    seeds.add("version1.3idr", list(1, 2, 6));
    seeds.add("version2.3idr", list(2, 2, 8));
    seeds.add("short.3idr", list(2, 3, 9));
}
