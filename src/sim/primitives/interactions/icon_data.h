#pragma once

#include <array>
#include <cstdint>

namespace wrn::sim {

// A queue entry's icon data: the GUID, then its value, little-endian.
inline std::array<std::uint8_t, 8> iconDataOf(std::uint32_t guid, std::uint32_t value) {
    std::array<std::uint8_t, 8> bytes{};
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<std::uint8_t>(guid >> (8 * i));
        bytes[4 + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
    return bytes;
}

} // namespace wrn::sim
