/*
 * Reads the weather values in the order of the Weather enum; the version decides which parts are
 * stored.
 */
#include "formats/nhood/weather.h"

#include "formats/binary_reader.h"

namespace wrn::weather {

Weather parse(std::span<const std::uint8_t> bytes) {
    BinaryReader reader{bytes};
    Weather weather;
    std::uint32_t version = reader.u32();
    if (version == 0) {
        weather[Weather::season] = 1;
        return weather;
    }
    if (version >= 3) reader.skip(reader.u32());
    for (int value = Weather::season; value <= Weather::skyClarity; ++value)
        weather.values[value] = reader.u32();
    // Version 1 ends before this value, which then stays 0.
    if (version != 1) weather[Weather::pondFrozenState] = reader.u32();
    return weather;
}

} // namespace wrn::weather
