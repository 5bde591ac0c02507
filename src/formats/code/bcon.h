#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace wrn::bcon {

struct Constants {
    std::string name;
    std::uint8_t flag = 0; // 0x80 when bit 15 of the stored count word is set
    std::vector<std::int16_t> values;
};

// Throws "BinaryReader: unexpected end of data" when the data ends early.
Constants parse(std::span<const std::uint8_t> bytes);

} // namespace wrn::bcon
