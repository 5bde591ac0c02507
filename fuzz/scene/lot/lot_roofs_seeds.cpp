#include "seed_sink.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

template <typename Value> void put(std::string& bytes, Value value) {
    char raw[sizeof value];
    std::memcpy(raw, &value, sizeof value);
    bytes.append(raw, sizeof value);
}

// One 44-byte entry as the target reads it.
std::string entry(std::uint32_t kind, float x1, float y1, float x2, float y2, float slope, std::uint32_t level = 1) {
    std::string bytes;
    put(bytes, std::uint32_t(1));
    put(bytes, x1);
    put(bytes, y1);
    put(bytes, level);
    put(bytes, x2);
    put(bytes, y2);
    put(bytes, std::uint32_t(0));
    put(bytes, kind);
    put(bytes, std::uint32_t(0));
    put(bytes, slope);
    put(bytes, std::uint32_t(0));
    return bytes;
}

} // namespace

// Straight roofs that meet, a turned one, round and faceted roofs that cross, a greenhouse, and broken numbers.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    seeds.add("straight.bin", entry(4, 2, 2, 7, 4, 0.5f) + entry(5, 6, 2, 9, 6, 0.5f) + entry(1, 2, 4, 7, 2, 0.25f));
    seeds.add("turned.bin", entry(10, 4, 2, 6, 6, 0.5f) + entry(14, 4, 2, 8, 6, 0.5f));
    seeds.add("faceted.bin", entry(22, 1, 1, 4, 4, 0) + entry(22, 2, 2, 5, 5, 1) + entry(7, 2, 2, 4, 4, 0.5f));
    seeds.add("greenhouse.bin", entry(15, 2, 2, 5, 6, 0.5f));
    seeds.add("broken.bin", entry(3, 2, 2, 300, 5, 0.5f) + entry(4, 1e30f, 2, 3, 4, -1) + entry(9, 2, 2, 2, 2, 0));
}
