#include "formats/code/bcon.h"

#include "formats/binary_reader.h"

#include <algorithm>

namespace wrn::bcon {

Constants parse(std::span<const std::uint8_t> bytes) {
    BinaryReader reader{bytes};
    Constants constants;
    constants.name = reader.nameHeader();
    std::uint16_t countWord = reader.u16();
    std::size_t count = countWord & 0x7FFF;
    if (countWord & 0x8000) constants.flag = 0x80;
    // A short table fails at its first missing value; never reserve more than the data could hold.
    constants.values.reserve(std::min(count, reader.left() / 2));
    for (std::size_t i = 0; i < count; ++i)
        constants.values.push_back(reader.i16());
    return constants;
}

} // namespace wrn::bcon
