#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

// The lot cards target's input: records, each a kind byte (one of the four record types, taken modulo 4), an
// instance byte, a 16-bit little-endian length and that many bytes (fewer where the input ends).
namespace wrn::fuzz::lotcards {

inline constexpr std::array<std::uint32_t, 4> kTypes{0x0BF999E7, 0x46414D49, 0x53545223, 0xAACE2EFB};

struct Record {
    std::uint32_t type = 0;
    std::uint32_t instance = 0;
    std::vector<std::uint8_t> bytes;
};

inline std::vector<Record> records(std::span<const std::uint8_t> input) {
    std::vector<Record> out;
    while (input.size() >= 4) {
        const std::size_t size = std::min<std::size_t>(std::size_t(input[2] | input[3] << 8), input.size() - 4);
        out.push_back({kTypes[input[0] % 4], input[1], {input.begin() + 4, input.begin() + 4 + std::ptrdiff_t(size)}});
        input = input.subspan(4 + size);
    }
    return out;
}

inline void append(std::vector<std::uint8_t>& input, std::uint8_t kind, std::uint8_t instance,
                   const std::vector<std::uint8_t>& bytes) {
    input.insert(input.end(), {kind, instance, std::uint8_t(bytes.size()), std::uint8_t(bytes.size() >> 8)});
    input.insert(input.end(), bytes.begin(), bytes.end());
}

} // namespace wrn::fuzz::lotcards
