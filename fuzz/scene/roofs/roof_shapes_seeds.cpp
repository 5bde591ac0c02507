#include "seed_sink.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

namespace {

template <typename Value> void put(std::string& bytes, Value value) {
    char raw[sizeof value];
    std::memcpy(raw, &value, sizeof value);
    bytes.append(raw, sizeof value);
}

// A byte of switches (bits 0 to 3: which eave is set, bit 5: no tuning), the slope control and the four eaves.
std::string tuning(std::uint8_t switches, float slopeControl, std::initializer_list<float> eaves) {
    std::string bytes(1, char(switches));
    put(bytes, slopeControl);
    for (float eave : eaves)
        put(bytes, eave);
    return bytes;
}

// One 44-byte entry; the seventh word doubles as the base height.
std::string entry(std::uint32_t kind, float x1, float y1, float x2, float y2, float slope, int level = 0) {
    std::string bytes;
    put(bytes, std::uint32_t(3));
    put(bytes, x1);
    put(bytes, y1);
    put(bytes, std::int32_t(level));
    put(bytes, x2);
    put(bytes, y2);
    put(bytes, 1.5f);
    put(bytes, kind);
    put(bytes, std::uint32_t(0));
    put(bytes, slope);
    put(bytes, std::uint32_t(0));
    return bytes;
}

} // namespace

// Straight, turned and pagoda roofs over small footprints, with and without a tuning.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    const std::string plain = tuning(0x20, 1, {0, 0, 0, 0});
    const std::string tuned = tuning(0x0F, 0.6f, {1, 2, 1, 0.5f});
    seeds.add("straight.bin", plain + entry(4, 0, 0, 2, 3, 0.5f) + entry(3, 0, 0, 2, 3, 0.3f) +
                                  entry(1, 2, 4, 0, 0, 0) + entry(2, 0, 0, 4, 2, 0.5f) + entry(5, 0, 0, 4, 4, 0.7f) +
                                  entry(6, 0, 0, 20, 20, 0.5f));
    seeds.add("turned.bin", plain + entry(12, 2, 0, 2, 4, 0.5f) + entry(10, 2, 0, 2, 4, 0.5f) +
                                entry(11, 0, 0, 4, 1, 0.5f) + entry(13, 2, 4, 2, 0, 0.2f) +
                                entry(14, 2, 0, 2, 4, 0.5f));
    seeds.add("pagodas.bin", tuned + entry(16, 0, 0, 5, 5, 0.5f) + entry(17, 0, 0, 2, 3, 0.5f) +
                                 entry(18, 4, 1, 0, 0, 0.5f) + entry(19, 3, 0, 3, 6, 0.5f) +
                                 entry(20, 1, 5, 3, 0, 0.5f) + entry(21, 0, 0, 4, 1, 0.5f));
    seeds.add("default_tuning.bin",
              tuning(0, 1, {0, 0, 0, 0}) + entry(16, 0, 0, 2, 3, 0.5f) + entry(21, 2, 0, 2, 4, 0.5f));
    seeds.add("far_corners.bin", plain + entry(4, -256, -256, 256, 256, 0.5f) + entry(12, -256, 0, 256, 0, 0.5f));
}
