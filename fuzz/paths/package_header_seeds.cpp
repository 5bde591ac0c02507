/*
 * Lays out each seed as the target reads it: 8 size bytes, low byte first, then the head. The size
 * is given apart from the bytes, so a seed can claim a longer file than it carries.
 */
#include "seed_sink.h"
#include "support/raw_package.h"

#include <cstdint>
#include <vector>

// A sound package's head and size, a head whose index wraps in 32 bits, a short file and AppleDouble metadata.
namespace {

std::vector<std::uint8_t> sizedHead(std::uint64_t size, std::vector<std::uint8_t> bytes) {
    std::vector<std::uint8_t> seed;
    for (int i = 0; i < 8; ++i)
        seed.push_back(static_cast<std::uint8_t>(size >> (8 * i)));
    // Only shortens: a head under 96 bytes must stay short to test that case.
    if (bytes.size() > 96) bytes.resize(96);
    seed.insert(seed.end(), bytes.begin(), bytes.end());
    return seed;
}

} // namespace

void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    test::RawPackageBuilder sound;
    for (std::uint32_t i = 0; i < 4; ++i)
        sound.add(1, 2, i, {1, 2, 3});
    const std::vector<std::uint8_t> package = sound.build();
    seeds.add("sound.bin", sizedHead(package.size(), package));
    test::RawPackageBuilder wrapping = sound;
    // At 20 bytes an entry, 214748365 entries take 4294967300 bytes, which is 4 in 32 bits and so
    // agrees with the index size below.
    wrapping.indexCount = 0x0CCCCCCD;
    wrapping.indexSize = 4;
    seeds.add("wrapping-count.bin", sizedHead(package.size(), wrapping.build()));
    seeds.add("short.bin", sizedHead(40, std::vector<std::uint8_t>(package.begin(), package.begin() + 40)));
    seeds.add("apple-double.bin", sizedHead(4096, {0x00, 0x05, 0x16, 0x07, 0x00, 0x02, 0x00, 0x00}));
}
